/*
 * Keeps the clips, mixers and voices, and turns them into stereo blocks for a device. Update asks
 * the device how many frames it wants, then either mixes and submits them or, for a device that
 * discards samples, just moves the voice cursors along. Voices live in reused slots, and the
 * generation in a handle tells a slot's present voice from earlier ones. A clip is looked for in
 * the cache, then in the batch of the worker thread, and is otherwise synthesised or loaded.
 * Voices point at mixers directly, which works because mixers are not removed while the system
 * lives.
 */
#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/audio/audio.h"
#include "platform/fs/fs.h"
#include "platform/log/log.h"

namespace sr {

float DbToLinear(float db) {
  if (!(db > kSilentDb)) return 0.0f;  // also catches NaN
  return std::pow(10.0f, db / 20.0f);
}

float LinearToDb(float gain) {
  // The negated comparison sends NaN to silence as well.
  if (!(gain > 0.0f)) return kSilentDb;
  return std::max(kSilentDb, 20.0f * std::log10(gain));
}

bool AudioMixer::SetFloat(std::string_view param, float value) {
  // NaN has to be refused here because std::clamp would let it through; the old level then stays.
  if (param != "Volume" || std::isnan(value)) return false;
  volumeDb_ = std::clamp(value, kSilentDb, 20.0f);
  return true;
}

bool AudioMixer::GetFloat(std::string_view param, float* value) const {
  if (param != "Volume") return false;
  *value = volumeDb_;
  return true;
}

float AudioMixer::Gain() const {
  // Recurses up to the root, so gains multiply: a group at -6 dB under a Master at -6 dB comes out
  // at about 0.25.
  float g = DbToLinear(volumeDb_);
  return parent_ ? g * parent_->Gain() : g;
}

int SilentAudioDevice::FramesWanted(double dt) {
  // The fraction of a frame is carried over so that rounding does not lose time. Steps of 0.0167 s
  // are 736.47 frames each and give 736, 736, then 737.
  carry_ += dt * kAudioSampleRate;
  int frames = static_cast<int>(carry_);
  carry_ -= frames;
  return frames;
}

void SilentAudioDevice::Submit(const float* stereo, int frames) {
  float peak = 0;
  for (int i = 0; i < frames * 2; ++i) peak = std::max(peak, std::fabs(stereo[i]));
  lastPeak_ = peak;
  framesSubmitted_ += frames;
}

void SilentAudioDevice::Skip(int frames) {
  lastPeak_ = 0;
  framesSubmitted_ += frames;
}

namespace {
std::unique_ptr<AudioSystem>& Installed() {
  static std::unique_ptr<AudioSystem> system;
  return system;
}
}  // namespace

// Clips shared between the worker and the main thread: each is made by whichever comes to
// it first; the other waits for it or takes it.
struct AudioSystem::Preparing {
  // A state only moves forward, and under the mutex. The clip is stored before its state becomes
  // kMade, so whoever sees kMade can read the clip.
  enum State { kWaiting, kMaking, kMade };
  std::mutex mutex;
  std::condition_variable made;
  std::vector<std::string> names;
  std::vector<ClipRef> clips;
  std::vector<State> state;
  std::thread worker;

  explicit Preparing(std::vector<std::string> todo)
      : names(std::move(todo)), clips(names.size()), state(names.size(), kWaiting) {
    // Started in the constructor body, when all the members the thread uses have been built.
    worker = std::thread([this] {
      for (size_t i = 0; i < names.size(); ++i) Make(i, false);
    });
  }
  // Waits for the rest of the batch to be made; destroying a thread that is still joinable would
  // end the program.
  ~Preparing() { worker.join(); }
  // Makes clip i unless someone else does; with wait, returns once it is made.
  void Make(size_t i, bool wait) {
    std::unique_lock lock(mutex);
    if (state[i] == kWaiting) {
      state[i] = kMaking;
      // Synthesis runs unlocked, so the other thread can make a different clip or look at the
      // states meanwhile. kMaking keeps it off this one.
      lock.unlock();
      ClipRef clip = MakeProceduralSound(names[i]);
      lock.lock();
      clips[i] = std::move(clip);
      state[i] = kMade;
      made.notify_all();
    } else if (wait) {
      // The state is checked again on each wake-up, since a notification may be for another clip.
      made.wait(lock, [&] { return state[i] == kMade; });
    }
  }
};

AudioSystem& AudioSystem::Get() {
  auto& s = Installed();
  if (!s) s = std::make_unique<AudioSystem>();
  return *s;
}

void AudioSystem::Install(std::unique_ptr<AudioSystem> system) {
  // The previous system is destroyed here, so references from an earlier Get become invalid. After
  // installing null, the next Get makes a silent system.
  Installed() = std::move(system);
}

AudioSystem::AudioSystem(std::unique_ptr<AudioDevice> device) : device_(std::move(device)) {
  if (!device_) device_ = std::make_unique<SilentAudioDevice>();
  // Mixer relies on this entry: it looks Master up without checking that it was found.
  mixers_.emplace("Master", std::make_unique<AudioMixer>("Master", nullptr));
}

AudioSystem::~AudioSystem() = default;

void AudioSystem::PrepareClips(const std::vector<std::string>& names) {
#ifdef __EMSCRIPTEN__
  (void)names;
#else
  // The batch is kept after it is done, so later calls do nothing. A call that found nothing to
  // make does not count as the batch.
  if (preparing_) return;  // one batch a run: the board's clips
  const std::vector<std::string>& builtIn = ProceduralSoundNames();
  std::vector<std::string> todo;
  for (const std::string& n : names)
    if (!clips_.count(n) && std::find(todo.begin(), todo.end(), n) == todo.end() &&
        std::find(builtIn.begin(), builtIn.end(), n) != builtIn.end())
      todo.push_back(n);
  if (!todo.empty()) preparing_ = std::make_unique<Preparing>(std::move(todo));
#endif
}

bool AudioSystem::ClipsPrepared() {
  if (!preparing_) return true;
  Preparing& p = *preparing_;
  std::lock_guard lock(p.mutex);
  return std::all_of(p.state.begin(), p.state.end(),
                     [](Preparing::State s) { return s == Preparing::kMade; });
}

ClipRef AudioSystem::TakePrepared(std::string_view name) {
  if (!preparing_) return nullptr;
  Preparing& p = *preparing_;
  const auto it = std::find(p.names.begin(), p.names.end(), name);
  if (it == p.names.end()) return nullptr;
  const size_t i = static_cast<size_t>(it - p.names.begin());
  // Makes the clip on this thread if the worker has not reached it, or else blocks until the
  // worker is done with it.
  p.Make(i, true);
  std::lock_guard lock(p.mutex);
  return p.clips[i];
}

ClipRef AudioSystem::Clip(std::string_view name) {
  if (auto it = clips_.find(name); it != clips_.end()) return it->second;
  if (ClipRef made = TakePrepared(name)) {
    clips_.emplace(std::string(name), made);
    return made;
  }
  ClipRef clip = MakeProceduralSound(name);
  // The size test keeps the substr offset from wrapping below zero and rejects a bare ".wav".
  if (!clip && name.size() > 4 && name.substr(name.size() - 4) == ".wav") {
    // Names come from content files: only plain relative names below the asset folder.
    if (auto path = fs::JoinAssetPath(fs::AssetDir(), name)) clip = LoadWavFile(path->string());
  }
  if (!clip) LogError("audio: unknown clip \"{}\"", name);
  clips_.emplace(std::string(name), clip);  // a miss is cached too, so it logs once
  return clip;
}

void AudioSystem::AddClip(const ClipRef& clip) {
  // Replaces a cached clip of that name, or a cached miss. Voices already playing the old clip
  // hold their own reference to it.
  if (clip) clips_[clip->name] = clip;
}

AudioMixer& AudioSystem::Mixer(std::string_view name) {
  if (name.empty()) name = "Master";
  if (auto it = mixers_.find(name); it != mixers_.end()) return *it->second;
  AudioMixer* master = mixers_.find("Master")->second.get();
  auto [it, ok] =
      mixers_.emplace(std::string(name), std::make_unique<AudioMixer>(std::string(name), master));
  return *it->second;
}

AudioSystem::Voice* AudioSystem::Find(VoiceHandle h) {
  // A handle goes stale when its voice ends or its slot is taken again. Callers then get null and
  // do nothing.
  if (!h || h.index >= voices_.size()) return nullptr;
  Voice& v = voices_[h.index];
  return v.active && v.generation == h.generation ? &v : nullptr;
}

const AudioSystem::Voice* AudioSystem::Find(VoiceHandle h) const {
  return const_cast<AudioSystem*>(this)->Find(h);
}

VoiceHandle AudioSystem::Play(const PlayRequest& r) {
  if (!r.clip || r.clip->samples.empty()) return {};
  // A name not seen before creates a mixer, so a misspelt one plays through a new child of Master.
  AudioMixer& mixer = Mixer(r.mixer);
  played_.push_back({r.clip->name, r.sourceName, mixer.name(), r.volume, r.volume * mixer.Gain(),
                     r.pitch, r.loop, time_, Engine::Current() ? Time::FrameCount() : -1});
  // Keep the record bounded over long autoplay runs.
  if (played_.size() > 8192) played_.erase(played_.begin(), played_.begin() + 4096);

  // Takes the first free slot and grows the list when there is none. Growing may move the voices,
  // so a Voice pointer must not be kept across Play.
  size_t slot = 0;
  while (slot < voices_.size() && voices_[slot].active) ++slot;
  if (slot == voices_.size()) voices_.emplace_back();
  Voice& v = voices_[slot];
  uint32_t gen = v.generation + 1;
  // After 2^32 uses the counter wraps to 0, which means no voice, so that value is skipped.
  if (gen == 0) gen = 1;
  // The floor on pitch keeps the cursor moving forward, so a voice that does not loop comes to its
  // end.
  v = Voice{r.clip, gen,    true,    0.0, std::max(0.0f, r.volume), std::max(0.01f, r.pitch),
            r.loop, &mixer, r.source};
  return {static_cast<uint32_t>(slot), gen};
}

void AudioSystem::Stop(VoiceHandle h) {
  if (Voice* v = Find(h)) {
    // The generation stays as it is, so that the next voice in this slot gets a higher one and old
    // handles fail.
    v->active = false;
    v->clip.reset();
  }
}

void AudioSystem::StopSource(uint32_t source) {
  for (Voice& v : voices_)
    if (v.active && v.source == source) {
      v.active = false;
      v.clip.reset();
    }
}

void AudioSystem::StopAll() {
  for (Voice& v : voices_) {
    v.active = false;
    v.clip.reset();
  }
}

bool AudioSystem::IsPlaying(VoiceHandle h) const {
  return Find(h) != nullptr;
}

bool AudioSystem::IsSourcePlaying(uint32_t source) const {
  return std::any_of(voices_.begin(), voices_.end(),
                     [&](const Voice& v) { return v.active && v.source == source; });
}

void AudioSystem::SetVoiceVolume(VoiceHandle h, float volume) {
  if (Voice* v = Find(h)) v->volume = std::max(0.0f, volume);
}

void AudioSystem::SetVoicePitch(VoiceHandle h, float pitch) {
  if (Voice* v = Find(h)) v->pitch = std::max(0.01f, pitch);
}

int AudioSystem::activeVoices() const {
  return static_cast<int>(
      std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.active; }));
}

void AudioSystem::Update(double dt) {
  // Time does not run backwards on a negative step. The device is asked either way, as it may go
  // by its own queue and not by dt.
  if (dt > 0) time_ += dt;
  int frames = device_->FramesWanted(dt);
  if (frames <= 0) return;
  if (!device_->wantsSamples()) {
    Advance(frames);
    device_->Skip(frames);
    return;
  }
  scratch_.resize(static_cast<size_t>(frames) * 2);
  Mix(scratch_.data(), frames);
  device_->Submit(scratch_.data(), frames);
}

void AudioSystem::Advance(int frames) {
  for (Voice& v : voices_) {
    if (!v.active || frames <= 0) continue;
    const double len = static_cast<double>(v.clip->samples.size());
    // Clip samples per output frame: a 22050 Hz clip at pitch 1 advances 0.5, a 44100 Hz clip at
    // pitch 2 advances 2.
    const double step = v.pitch * double(v.clip->sampleRate) / kAudioSampleRate;
    // A mix ends a voice at the first sample of a block that starts past its end.
    const double last = v.cursor + (frames - 1) * step;
    // With 100 samples, step 1 and 100 frames, last is 99: the voice stays active with its cursor
    // at 100 and ends in the next block, just as in Mix.
    if (last < len) {
      v.cursor += frames * step;
    } else if (v.loop && len > 0) {
      v.cursor = std::fmod(v.cursor + frames * step, len);
    } else {
      v.active = false;
      v.clip.reset();
    }
  }
}

void AudioSystem::Mix(float* out, int frames) {
  std::fill(out, out + frames * 2, 0.0f);
  for (Voice& v : voices_) {
    if (!v.active) continue;
    const std::vector<float>& s = v.clip->samples;
    const double len = static_cast<double>(s.size());
    const double step = v.pitch * double(v.clip->sampleRate) / kAudioSampleRate;
    // Worked out once per block, so a mixer change is heard from the next block on.
    const float gain = v.volume * v.mixer->Gain();
    for (int i = 0; i < frames; ++i) {
      if (v.cursor >= len) {
        if (!v.loop || len <= 0) {
          v.active = false;
          break;
        }
        // Keeps the overshoot, so the loop stays in time: 100.5 in a clip of 100 samples becomes
        // 0.5.
        v.cursor = std::fmod(v.cursor, len);
      }
      // Linear interpolation between neighbours; wraps for loops.
      size_t i0 = static_cast<size_t>(v.cursor);
      size_t i1 = i0 + 1 < s.size() ? i0 + 1 : (v.loop ? 0 : i0);
      float f = static_cast<float>(v.cursor - double(i0));
      float sample = (s[i0] + (s[i1] - s[i0]) * f) * gain;
      out[i * 2] += sample;
      out[i * 2 + 1] += sample;
      v.cursor += step;
    }
    // Released after the loop because s refers to samples that may be freed with this reference.
    if (!v.active) v.clip.reset();
  }
  // Clamped after all voices are added, so a loud voice and an opposite one can still cancel out.
  for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace sr
