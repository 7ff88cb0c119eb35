/*
 * Plays the game's sounds through four audio sources (effects, ambience, loops, music), which are
 * made as child objects when the scene sets none. Awake reads the sound setting and has the clips
 * prepared; Start then applies the setting to the mixers. Named sounds end in one of the channel
 * methods, which drop the request while soundOn_ is false or the clip name is empty.
 */
#include "presentation/sound_manager.h"

#include "platform/audio/audio.h"
#include "presentation/scene_db.h"

namespace sr {

void SoundManager::Awake() {
  SceneSingleton<SoundManager>::Register(this);
  if (DbManager* db = SceneDb()) soundOn_ = db->allowSound();
  // Every clip of the board is made on the audio system's worker while the scene starts
  // (once a run: the system keeps them), not on the frame it first plays, such as the
  // frame a level ends.
  std::vector<std::string> clips;
// Pushes the field's current value, not the list's built-in clip, so a clip replaced in the scene
// before Awake is the one prepared.
#define SR_SOUND_PREPARE(name, clip, volume) clips.push_back(name);
  SR_SOUND_LIST(SR_SOUND_PREPARE)
#undef SR_SOUND_PREPARE
  AudioSystem::Get().PrepareClips(clips);
}

void SoundManager::Start() {
  Source(loopsAudioSource, "loops", masterAudioMixer)->SetLoop(true);
  ApplyMixers();
}

void SoundManager::OnDestroy() {
  SceneSingleton<SoundManager>::Unregister(this);
}

// Muting the mixers alone would leave the sources running, so switching off stops them too.
// Switching on again restarts nothing: a loop has to be asked for anew. The database is not
// written here.
void SoundManager::SetSoundOn(bool on) {
  soundOn_ = on;
  ApplyMixers();
  if (!on) {
    for (Ref<AudioSource>* s :
         {&sfxAudioSource, &ambientAudioSource, &loopsAudioSource, &musicAudioSource})
      if (AudioSource* src = s->Get()) src->Stop();
  }
}

void SoundManager::ApplyMixers() {
  const float db = soundOn_ ? 0.0f : kSilentDb;
  AudioSystem& audio = AudioSystem::Get();
  audio.Mixer(sfxAudioMixer).SetFloat("Volume", db);
  audio.Mixer(masterAudioMixer).SetFloat("Volume", db);
}

// Returns the source held by ref, or builds one and stores it there. The name and mixer matter
// only on creation: a source set beforehand keeps its own output.
AudioSource* SoundManager::Source(Ref<AudioSource>& ref, const char* name,
                                  const std::string& mixer) {
  if (AudioSource* s = ref.Get()) return s;
  GameObject& child = CreateGameObject(std::string(name) + " source", &transform());
  AudioSource& s = child.AddComponent<AudioSource>();
  s.output = mixer;
  ref = &s;
  return &s;
}

void SoundManager::PlaySFX(const std::string& clip, float volume) {
  if (!soundOn_ || clip.empty()) return;
  Source(sfxAudioSource, "sfx", sfxAudioMixer)->PlayOneShot(clip, volume);
}

void SoundManager::PlayAmbient(const std::string& clip, float volume) {
  if (!soundOn_ || clip.empty()) return;
  Source(ambientAudioSource, "ambient", masterAudioMixer)->PlayOneShot(clip, volume);
}

void SoundManager::PlayMusic(const std::string& clip, float volume) {
  if (!soundOn_ || clip.empty()) return;
  Source(musicAudioSource, "music", masterAudioMixer)->PlayOneShot(clip, volume);
}

void SoundManager::PlayLoop(const std::string& clip, float volume) {
  if (!soundOn_ || clip.empty()) return;
  AudioSource* s = Source(loopsAudioSource, "loops", masterAudioMixer);
  // One source holds the loop, so a new loop replaces the old one.
  if (s->isPlaying()) s->Stop();
  s->SetLoop(true);
  s->volume = volume;
  s->PlayClip(clip);
}

void SoundManager::StopLoop() {
  // Looks at the reference directly, as Source() would create a source just to stop it.
  if (AudioSource* s = loopsAudioSource.Get())
    if (s->isPlaying()) s->Stop();
}

void SoundManager::PlayCharacterHappy() {
  if (Random::Value() > 0.5f)
    PlaySFX(characterHappy, characterHappyVolume);
  else
    PlaySFX(characterHappy2, characterHappy2Volume);
}

void SoundManager::PlayCharacterBad() {
  if (Random::Value() > 0.5f)
    PlaySFX(characterBad, characterBadVolume);
  else
    PlaySFX(characterBad2, characterBad2Volume);
}

void SoundManager::PlayUnlockedSkin() {
  if (Random::Value() > 0.5f)
    PlaySFX(unlockedSkin00, unlockedSkin00Volume);
  else
    PlaySFX(unlockedSkin01, unlockedSkin01Volume);
}

void SoundManager::PlayTelaranaAdherida() {
  switch (StickVariant(Random::Value())) {
    case 0:
      PlaySFX(telaranaAdherida00, telaranaAdherida00Volume);
      break;
    case 1:
      PlaySFX(telaranaAdherida01, telaranaAdherida01Volume);
      break;
    default:
      PlaySFX(telaranaAdherida02, telaranaAdherida02Volume);
      break;
  }
}

// Loop and honk use different sources, so the honk does not replace the loop, and a later PlayLoop
// does not stop the honk.
void SoundManager::PlayCoche() {
  PlayLoop(coche, cocheVolume);
  PlaySFX(cocheHonk, cocheHonkVolume);
}

void SoundManager::PlayTren() {
  PlayLoop(tren, trenVolume);
  PlaySFX(trenHonk, trenHonkVolume);
}

void SoundManager::PlayAmbient(AmbientType type) {
  switch (type) {
    case AmbientType::CITY:
      PlayAmbientCity();
      break;
    case AmbientType::PARK:
      PlayAmbientPark();
      break;
    case AmbientType::BEACH:
      PlayAmbientBeach();
      break;
    // Starts nothing, and leaves an ambience already playing alone.
    case AmbientType::NULL_AMBIENT:
      break;
  }
}

}  // namespace sr
