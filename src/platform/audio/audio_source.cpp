/*
 * Turns a component's settings into voices on the current AudioSystem, and drives that system once
 * per frame. The main clip is tracked by a handle, so later volume and pitch changes reach it,
 * while one-shots share just the source id and keep the volume they started with. Stop goes by the
 * id and so ends both kinds. An id means something only to the system that issued it, so the
 * stored system is compared with the current one before the id is used.
 */
#include "platform/audio/audio.h"

namespace sr {

uint32_t AudioSource::Id() {
  // A replaced AudioSystem numbers its sources afresh: take a new id from it.
  AudioSystem& audio = AudioSystem::Get();
  if (id_ == 0 || system_ != &audio) {
    id_ = audio.NewSourceId();
    system_ = &audio;
    // The old handle indexes the former system's voices and could match an unrelated voice in the
    // new one.
    main_ = {};
  }
  return id_;
}

void AudioSource::Play() {
  AudioSystem& audio = AudioSystem::Get();
  const uint32_t id = Id();
  // Cuts off the main voice alone; one-shots of this source that are still sounding play on.
  audio.Stop(main_);
  main_ = {};
  if (clip.empty()) return;
  PlayRequest r{audio.Clip(clip), mute ? 0.0f : volume, pitch, loop, output, id, name()};
  main_ = audio.Play(r);
}

void AudioSource::PlayClip(const std::string& clipName) {
  clip = clipName;
  Play();
}

void AudioSource::PlayOneShot(const std::string& clipName, float volumeScale) {
  PlayOneShotClip(AudioSystem::Get().Clip(clipName), volumeScale);
}

void AudioSource::PlayOneShotClip(const ClipRef& c, float volumeScale) {
  // Clip gives null for an unknown name, so a one-shot with a bad name ends here without a sound.
  if (!c) return;
  PlayRequest r{c, mute ? 0.0f : volume * volumeScale, pitch, false, output, Id(), name()};
  AudioSystem::Get().Play(r);
}

void AudioSource::Stop() {
  if (id_ != 0 && system_ == &AudioSystem::Get()) AudioSystem::Get().StopSource(id_);
  main_ = {};
}

bool AudioSource::isPlaying() const {
  return AudioSystem::Get().IsPlaying(main_);
}

void AudioSource::SetVolume(float v) {
  volume = v;
  if (system_ == &AudioSystem::Get()) AudioSystem::Get().SetVoiceVolume(main_, mute ? 0.0f : v);
}

void AudioSource::SetPitch(float p) {
  pitch = p;
  if (system_ == &AudioSystem::Get()) AudioSystem::Get().SetVoicePitch(main_, p);
}

void AudioSource::Awake() {
  // Synthesising a clip takes milliseconds: do it while the scene loads, not on first play.
  if (!clip.empty()) AudioSystem::Get().Clip(clip);
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
  Stop();
}

void AudioFrameSystem::EndOfFrame() {
  AudioSystem::Get().Update(Time::UnscaledDeltaTime());
}

void RegisterAudioComponents(ComponentRegistry& r) {
  r.Register<AudioSource>("AudioSource")
      .Field("clip", &AudioSource::clip)
      .Field("volume", &AudioSource::volume)
      .Field("pitch", &AudioSource::pitch)
      .Field("loop", &AudioSource::loop)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("mute", &AudioSource::mute)
      .Field("output", &AudioSource::output)
      .Operation("Play", &AudioSource::Play)
      .Operation("PlayClip", &AudioSource::PlayClip)
      .Operation("Stop", &AudioSource::Stop)
      .Operation("SetVolume", &AudioSource::SetVolume)
      .Operation("SetPitch", &AudioSource::SetPitch)
      .Operation("SetLoop", &AudioSource::SetLoop);
}

}  // namespace sr
