/*
 * Opens an SDL output for interleaved float stereo and wraps it as an AudioDevice. Each update,
 * the device reports how far its queue has fallen short of the target, and the mixed frames are
 * appended to it. When opening fails the audio subsystem is shut again; on success that duty
 * passes to the device's destructor.
 */
#include <SDL.h>

#include <algorithm>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/log/log.h"

namespace sr {
namespace {

// Fed from the main loop with SDL_QueueAudio: no callback thread, so nothing needs a lock.
// The queue is kept about 60 ms ahead of the speaker.
class SdlAudioDevice final : public AudioDevice {
 public:
  // SDL opens devices paused; nothing would be heard without this call.
  explicit SdlAudioDevice(SDL_AudioDeviceID id) : id_(id) { SDL_PauseAudioDevice(id_, 0); }
  ~SdlAudioDevice() override {
    SDL_CloseAudioDevice(id_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  bool silent() const override { return false; }
  int FramesWanted(double) override {
    // A stereo float frame is 8 bytes. The target is 2646 frames, so with 2000 queued the device
    // asks for 646.
    const Uint32 queuedFrames = SDL_GetQueuedAudioSize(id_) / (2 * sizeof(float));
    const Uint32 target = kAudioSampleRate * 60 / 1000;
    return queuedFrames >= target ? 0 : static_cast<int>(target - queuedFrames);
  }
  void Submit(const float* stereo, int frames) override {
    if (SDL_QueueAudio(id_, stereo, static_cast<Uint32>(frames) * 2 * sizeof(float)) != 0)
      LogWarning("audio: queue failed: {}", SDL_GetError());
  }

 private:
  SDL_AudioDeviceID id_;
};

}  // namespace

std::unique_ptr<AudioDevice> CreateSdlAudioDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    LogWarning("audio: no SDL audio ({}); playing silently", SDL_GetError());
    return nullptr;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = kAudioSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  // The last argument allows no changes to the format, so SDL converts if the hardware differs and
  // the queue can take our samples as they are.
  SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) {
    LogWarning("audio: cannot open an output device ({}); playing silently", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  return std::make_unique<SdlAudioDevice>(id);
}

}  // namespace sr
