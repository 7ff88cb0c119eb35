// The browser's speaker: Web Audio, fed from the main loop like the desktop's queue. A page
// may only start sound after a touch, so until the first one voices advance unheard.
#include <emscripten.h>

#include <algorithm>

#include "platform/audio/audio.h"
#include "platform/log/log.h"

// clang-format off
EM_JS(int, sr_audio_open, (int rate), {
  var Ctx = window.AudioContext || window.webkitAudioContext;
  if (!Ctx) return 0;
  var a = {ctx: new Ctx({sampleRate: rate}), next: 0, rate: rate};
  Module.srAudio = a;
  var resume = function() {
    if (a.ctx.state !== 'running') a.ctx.resume();
  };
  ['pointerdown', 'touchstart', 'touchend', 'mousedown', 'keydown'].forEach(function(t) {
    document.addEventListener(t, resume, {capture: true, passive: true});
  });
  return 1;
});
EM_JS(int, sr_audio_running, (), {
  return Module.srAudio && Module.srAudio.ctx.state === 'running' ? 1 : 0;
});
EM_JS(int, sr_audio_queued, (), {
  var a = Module.srAudio;
  return Math.max(0, Math.floor((a.next - a.ctx.currentTime) * a.rate));
});
EM_JS(void, sr_audio_submit, (const float* stereo, int frames), {
  var a = Module.srAudio;
  var buffer = a.ctx.createBuffer(2, frames, a.rate);
  var l = buffer.getChannelData(0), r = buffer.getChannelData(1);
  var base = stereo >> 2;
  for (var i = 0; i < frames; ++i) {
    l[i] = HEAPF32[base + 2 * i];
    r[i] = HEAPF32[base + 2 * i + 1];
  }
  var node = a.ctx.createBufferSource();
  node.buffer = buffer;
  node.connect(a.ctx.destination);
  // A late block (a stalled frame) starts a little ahead instead of in the past.
  a.next = Math.max(a.next, a.ctx.currentTime + 0.02);
  node.start(a.next);
  a.next += frames / a.rate;
});
// clang-format on

namespace sr {
namespace {

class WebAudioDevice final : public AudioDevice {
 public:
  bool silent() const override { return false; }
  bool wantsSamples() const override { return sr_audio_running() != 0; }
  int FramesWanted(double dt) override {
    if (!wantsSamples()) {
      carry_ += dt * kAudioSampleRate;
      const int frames = static_cast<int>(carry_);
      carry_ -= frames;
      return frames;
    }
    // About 80 ms ahead of the speaker: a browser frame can come late.
    const int target = kAudioSampleRate * 80 / 1000;
    return std::max(0, target - sr_audio_queued());
  }
  void Submit(const float* stereo, int frames) override { sr_audio_submit(stereo, frames); }

 private:
  double carry_ = 0;
};

}  // namespace

// The browser build's speaker, under the name the game asks for.
std::unique_ptr<AudioDevice> CreateSdlAudioDevice() {
  if (!sr_audio_open(kAudioSampleRate)) {
    LogWarning("audio: the browser has no Web Audio; playing silently");
    return nullptr;
  }
  return std::make_unique<WebAudioDevice>();
}

}  // namespace sr
