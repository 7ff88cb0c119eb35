// Sound: clips (loaded WAV or generated in code), a mixer tree with an exposed "Volume" in dB,
// voices played by sources, and an output device (SDL on desktop, a silent one headless).
// Everything runs on the main loop: the device is fed from AudioSystem::Update, never from a
// callback thread, so no state here needs a lock.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/core.h"

namespace sr {

constexpr int kAudioSampleRate = 44100;
// The quietest level a mixer can take; at or below it the output is silent.
constexpr float kSilentDb = -80.0f;

// Decibels to a linear gain: 0 dB is 1, -6 dB about 0.5, kSilentDb or lower is exactly 0.
float DbToLinear(float db);
// Linear gain to decibels; 0 (or less) gives kSilentDb, never below it.
float LinearToDb(float gain);

// A mono clip of float samples in -1..1.
struct AudioClip {
  std::string name;
  int sampleRate = kAudioSampleRate;
  std::vector<float> samples;
  float Length() const { return sampleRate > 0 ? float(samples.size()) / float(sampleRate) : 0; }
};
using ClipRef = std::shared_ptr<const AudioClip>;

// Parses a RIFF/WAVE file (PCM 8, 16, 24, 32 bit or float 32, any channel count, mixed down
// to mono). Logs one error and returns null when the data is not a WAV we can read.
ClipRef ParseWav(std::string_view name, std::string_view bytes);
ClipRef LoadWavFile(const std::string& path);
// Encodes a clip as 16-bit PCM WAV (for tools and tests).
std::string EncodeWav(const AudioClip& clip);

// A clip from a function of time in seconds.
ClipRef GenerateClip(std::string name, float seconds, const std::function<float(float)>& wave);

// The built-in sound set, synthesised in code so the game is never silent. Names are listed in
// docs/ui.md; unknown names return null.
const std::vector<std::string>& ProceduralSoundNames();
ClipRef MakeProceduralSound(std::string_view name);

// A mixer group. Its output gain is its own "Volume" times its parent's gain.
class AudioMixer {
 public:
  AudioMixer(std::string name, AudioMixer* parent) : name_(std::move(name)), parent_(parent) {}
  const std::string& name() const { return name_; }
  AudioMixer* parent() const { return parent_; }
  // Exposed parameters; only "Volume" (dB, clamped to kSilentDb..20) exists.
  bool SetFloat(std::string_view param, float value);
  bool GetFloat(std::string_view param, float* value) const;
  float volumeDb() const { return volumeDb_; }
  float Gain() const;

 private:
  std::string name_;
  AudioMixer* parent_;
  float volumeDb_ = 0;
};

struct VoiceHandle {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0: no voice
  explicit operator bool() const { return generation != 0; }
  bool operator==(const VoiceHandle&) const = default;
};

struct PlayRequest {
  ClipRef clip;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  std::string mixer;    // empty: "Master"
  uint32_t source = 0;  // the playing source, so it can stop all its voices
  std::string sourceName;
};

// What was started, kept for tests and the autoplay log.
struct PlayRecord {
  std::string clip;
  std::string source;
  std::string mixer;
  float volume = 0;  // the voice's own volume, 0..1
  float gain = 0;    // volume times the mixer chain at the time of the call
  float pitch = 1;
  bool loop = false;
  double time = 0;     // AudioSystem time, real seconds
  int64_t frame = -1;  // the engine's frame count when it started (-1 without an engine)
};

// Where mixed samples go.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual bool silent() const = 0;
  // Interleaved stereo frames the device wants now for a frame of `dt` real seconds.
  virtual int FramesWanted(double dt) = 0;
  virtual void Submit(const float* stereo, int frames) = 0;
  // False when the samples would be thrown away unheard: voices then only advance.
  virtual bool wantsSamples() const { return true; }
  // Stands for Submit when the device wants no samples.
  virtual void Skip(int /*frames*/) {}
};

// The headless device. It records nothing itself (the system keeps what played); made with
// `mixes` it takes the mixed samples and keeps their peak, so tests can hear the mix.
class SilentAudioDevice final : public AudioDevice {
 public:
  explicit SilentAudioDevice(bool mixes = false) : mixes_(mixes) {}
  bool silent() const override { return true; }
  bool wantsSamples() const override { return mixes_; }
  void Skip(int frames) override;
  int FramesWanted(double dt) override;
  void Submit(const float* stereo, int frames) override;
  float lastPeak() const { return lastPeak_; }
  int64_t framesSubmitted() const { return framesSubmitted_; }

 private:
  bool mixes_;
  double carry_ = 0;
  float lastPeak_ = 0;
  int64_t framesSubmitted_ = 0;
};

// SDL output; null when SDL audio cannot open (the caller then falls back to silence).
std::unique_ptr<AudioDevice> CreateSdlAudioDevice();

class AudioSystem {
 public:
  explicit AudioSystem(std::unique_ptr<AudioDevice> device = nullptr);
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // The process-wide system the components use; created silent on first use unless the app
  // installed one (the desktop app installs one with the SDL device).
  static AudioSystem& Get();
  static void Install(std::unique_ptr<AudioSystem> system);

  AudioDevice& device() { return *device_; }

  // Clips by name: a built-in sound name, or a WAV path under the asset folder
  // ("sounds/x.wav"). Cached; a missing clip logs once and returns null.
  ClipRef Clip(std::string_view name);
  void AddClip(const ClipRef& clip);
  // Makes the named built-in clips on a worker thread (pure computation), so that a scene
  // that will play them waits neither while it loads nor on the frame a clip first plays.
  // Clip() of one not yet started makes it at once; of one being made, waits for it. Names
  // already made and names that are not built in are skipped. The page, which has no
  // threads, makes each clip when it is first asked for.
  void PrepareClips(const std::vector<std::string>& names);
  // True once every clip handed to PrepareClips is made (always true without a batch).
  bool ClipsPrepared();

  // "Master" always exists; other mixers are created on first use as children of Master.
  AudioMixer& Mixer(std::string_view name);

  VoiceHandle Play(const PlayRequest& request);
  void Stop(VoiceHandle voice);
  void StopSource(uint32_t source);
  void StopAll();
  bool IsPlaying(VoiceHandle voice) const;
  bool IsSourcePlaying(uint32_t source) const;
  void SetVoiceVolume(VoiceHandle voice, float volume);
  void SetVoicePitch(VoiceHandle voice, float pitch);
  int activeVoices() const;
  uint32_t NewSourceId() { return ++lastSource_; }

  // Advances audio time by `dt` real seconds and mixes what the device asks for.
  void Update(double dt);
  // Mixes `frames` interleaved stereo frames into `out` (overwritten) and advances the voices.
  void Mix(float* out, int frames);
  void Advance(int frames);
  double time() const { return time_; }

  const std::vector<PlayRecord>& played() const { return played_; }
  void ClearPlayed() { played_.clear(); }

 private:
  struct Voice {
    ClipRef clip;
    uint32_t generation = 0;
    bool active = false;
    double cursor = 0;
    float volume = 1, pitch = 1;
    bool loop = false;
    AudioMixer* mixer = nullptr;
    uint32_t source = 0;
  };
  Voice* Find(VoiceHandle h);
  const Voice* Find(VoiceHandle h) const;
  struct Preparing;
  ClipRef TakePrepared(std::string_view name);

  std::unique_ptr<AudioDevice> device_;
  std::map<std::string, std::unique_ptr<AudioMixer>, std::less<>> mixers_;
  std::map<std::string, ClipRef, std::less<>> clips_;
  std::unique_ptr<Preparing> preparing_;
  std::vector<Voice> voices_;
  std::vector<float> scratch_;
  std::vector<PlayRecord> played_;
  double time_ = 0;
  uint32_t lastSource_ = 0;
};

// ---- components

// Plays clips on the AudioSystem: one main clip (Play, looped or not) and any number of
// one-shots. Volume and pitch changes reach the playing main clip. Stops when disabled.
class AudioSource : public Component {
 public:
  std::string clip;  // a built-in sound name or "sounds/x.wav"
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  bool playOnAwake = false;
  bool mute = false;
  std::string output = "Master";  // mixer name

  void Play();
  void PlayClip(const std::string& clipName);  // sets the clip, then Play
  void PlayOneShot(const std::string& clipName, float volumeScale = 1);
  void PlayOneShotClip(const ClipRef& c, float volumeScale = 1);
  void Stop();
  bool isPlaying() const;
  void SetVolume(float v);
  void SetPitch(float p);
  void SetLoop(bool l) { loop = l; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  uint32_t Id();
  uint32_t id_ = 0;
  const AudioSystem* system_ = nullptr;  // the system that gave id_
  VoiceHandle main_;
};

// Feeds the audio device once per frame with the frame's real time. Add it to the engine:
//   engine.AddSystem<AudioFrameSystem>();
class AudioFrameSystem : public EngineSystem {
 public:
  void EndOfFrame() override;
};

void RegisterAudioComponents(ComponentRegistry& r);

}  // namespace sr
