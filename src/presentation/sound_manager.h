// The sound board: one call per game sound, each a clip and a volume set in the scene,
// played on one of four sources; silent while the player has switched sound off.
#pragma once

#include <string>

#include "characters/characters.h"
#include "flow/flow.h"
#include "objects/objects.h"
#include "platform/audio/audio.h"
#include "web/web_seams.h"

namespace sr {

// name, built-in clip, volume field name
#define SR_SOUND_LIST(X)                                                         \
  X(coinPick, "coin", coinPickVolume)                                            \
  X(webThrow, "web_throw", webThrowVolume)                                       \
  X(buttonPress, "button_press", buttonPressVolume)                              \
  X(buttonClick, "button_click", buttonClickVolume)                              \
  X(errorSelection, "error", errorSelectionVolume)                               \
  X(characterScream, "scream", characterScreamVolume)                            \
  X(characterHappy, "happy_0", characterHappyVolume)                             \
  X(characterHappy2, "happy_1", characterHappy2Volume)                           \
  X(characterBad, "sad_0", characterBadVolume)                                   \
  X(characterBad2, "sad_1", characterBad2Volume)                                 \
  X(loose, "lose", looseVolume)                                                  \
  X(phaseCompleted, "phase_complete", phaseCompletedVolume)                      \
  X(levelCompleted, "win_fanfare", levelCompletedVolume)                         \
  X(prizeUnlocked, "prize_unlocked", prizeUnlockedVolume)                        \
  X(currencyRise, "currency_rise", currencyRiseVolume)                           \
  X(deathCharacter, "death", deathCharacterVolume)                               \
  X(deathBadCharacter, "death", deathBadCharacterVolume)                         \
  X(bombFalling, "bomb_falling", bombFallingVolume)                              \
  X(shoot, "shoot", shootVolume)                                                 \
  X(groundTouch, "ground_touch", groundTouchVolume)                              \
  X(bomb, "explosion", bombVolume)                                               \
  X(cocoon, "cocoon", cocoonVolume)                                              \
  X(rope, "rope", ropeVolume)                                                    \
  X(candy, "candy", candyVolume)                                                 \
  X(notification, "notification", notificationVolume)                            \
  X(button00, "button_select", button00volume)                                   \
  X(button01, "button_click", button01volume)                                    \
  X(button02, "button_press", button02volume)                                    \
  X(button03, "button_click", button03volume)                                    \
  X(button04, "button_select", button04volume)                                   \
  X(buttonSeleccionCofrePopup, "button_select", buttonSeleccionCofrePopupVolume) \
  X(buttonSeleccionItemTienda, "button_select", buttonSeleccionItemTiendaVolume) \
  X(unlockedSkin00, "unlocked_skin_0", unlockedSkin00Volume)                     \
  X(unlockedSkin01, "unlocked_skin_1", unlockedSkin01Volume)                     \
  X(coinsFalling00, "coins_falling_0", coinsFalling00Volume)                     \
  X(coinsFalling01, "coins_falling_1", coinsFalling01Volume)                     \
  X(telaranaAdherida00, "web_stick_0", telaranaAdherida00Volume)                 \
  X(telaranaAdherida01, "web_stick_1", telaranaAdherida01Volume)                 \
  X(telaranaAdherida02, "web_stick_2", telaranaAdherida02Volume)                 \
  X(terremoto, "loop_earthquake", terremotoVolume)                               \
  X(coche, "loop_car", cocheVolume)                                              \
  X(cocheHonk, "car_honk", cocheHonkVolume)                                      \
  X(tren, "loop_train", trenVolume)                                              \
  X(trenHonk, "train_honk", trenHonkVolume)                                      \
  X(ambientCity, "ambient_city", ambientCityVolume)                              \
  X(ambientPark, "ambient_park", ambientParkVolume)                              \
  X(ambientBeach, "ambient_beach", ambientBeachVolume)

// Sounds are asked for in two ways: through the four listener interfaces the board joins while
// enabled, and by code that calls Sounds() directly. Named sounds pair a clip with a volume field
// and pass both to a channel method, where the mute check sits, so they need no check of their
// own. A new sound takes a row in SR_SOUND_LIST plus a method that plays it.
class SoundManager : public Component,
                     public SoundListener,
                     public ObjectsListener,
                     public WebListener,
                     public CharacterSounds {
 public:
  static SoundManager* get() { return SceneSingleton<SoundManager>::Get(); }

  // ---- scene settings: a clip (built-in sound name or "sounds/x.wav") and a volume each
#define SR_SOUND_FIELD(name, clip, volume) \
  std::string name = clip;                 \
  float volume = 1;
  // Each row becomes two public fields: the coinPick row yields a string coinPick holding "coin"
  // and a float coinPickVolume of 1. Awake expands the same list, so a new row is also prepared
  // without further code.
  SR_SOUND_LIST(SR_SOUND_FIELD)
#undef SR_SOUND_FIELD

  std::string sfxAudioMixer = "SFX";
  // Carries the ambient, loop and music sources, while effects go to sfxAudioMixer. ApplyMixers
  // looks both mixers up by these names, but a source takes its name only when it is made, so a
  // later change would mute a mixer the source does not feed.
  std::string masterAudioMixer = "Master";
  // Created on this object when not set.
  Ref<AudioSource> sfxAudioSource, ambientAudioSource, loopsAudioSource, musicAudioSource;

  void Awake() override;
  // Hears the match while live.
  void OnEnable() override {
    // The type list has to match the one in OnDisable, or an interface would stay joined after the
    // board is switched off.
    JoinListeners<SoundListener, ObjectsListener, WebListener, CharacterSounds>(this);
  }
  void OnDisable() override {
    LeaveListeners<SoundListener, ObjectsListener, WebListener, CharacterSounds>(this);
  }
  void Start() override;
  void OnDestroy() override;

  // Sound on or off (the stored "AllowSound"); the mixers follow at once.
  bool SoundOn() const {
    return soundOn_;
  }
  void SetSoundOn(bool on);

  // ---- channels
  void PlaySFX(const std::string& clip, float volume);
  void PlayAmbient(const std::string& clip, float volume);
  void PlayMusic(const std::string& clip, float volume);
  // The volume is set on the source itself, unlike the other channels, which pass it along with
  // the one-shot.
  void PlayLoop(const std::string& clip, float volume);
  // Ends whatever loop is running, so car, train and earthquake share this one call; a honk
  // already started is not stopped by it.
  void StopLoop() override;

  // ---- named sounds
  void PlayCoin() {
    PlaySFX(coinPick, coinPickVolume);
  }
  // The caller chooses the clip and the board supplies only the volume. An empty name plays
  // nothing; there is no fallback as in PlayBomb.
  void PlayWebThrow(const std::string& clip) override {
    PlaySFX(clip, webThrowVolume);
  }
  void PlayButtonPress() {
    PlaySFX(buttonPress, buttonPressVolume);
  }
  void PlayButtonClick() {
    PlaySFX(buttonClick, buttonClickVolume);
  }
  void PlayErrorSelection() {
    PlaySFX(errorSelection, errorSelectionVolume);
  }
  void PlayCharacterScream() override {
    PlaySFX(characterScream, characterScreamVolume);
  }
  // Picks one of two clips at random, about half the time each, with a volume of its own for
  // either.
  void PlayCharacterHappy() override;
  void PlayCharacterBad() override;
  void PlayLoose() override {
    PlaySFX(loose, looseVolume);
  }
  void PlayPhaseCompleted() {
    PlaySFX(phaseCompleted, phaseCompletedVolume);
  }
  void PlayResults() {
    PlaySFX(levelCompleted, levelCompletedVolume);
  }
  void PlayPrizeUnlocked() {
    PlaySFX(prizeUnlocked, prizeUnlockedVolume);
  }
  void PlayCurrencyRise() override {
    PlaySFX(currencyRise, currencyRiseVolume);
  }
  void PlayDeathCharacter() override {
    PlaySFX(deathCharacter, deathCharacterVolume);
  }
  // Starts out with the same clip as PlayDeathCharacter but has its own fields, so a scene can set
  // the two apart.
  void PlayDeathBadCharacter() override {
    PlaySFX(deathBadCharacter, deathBadCharacterVolume);
  }
  void PlayBombFalling() override {
    PlaySFX(bombFalling, bombFallingVolume);
  }
  void PlayShoot() override {
    PlaySFX(shoot, shootVolume);
  }
  void PlayGroundTouch() override {
    PlaySFX(groundTouch, groundTouchVolume);
  }
  // An empty name selects the board's own bomb clip; a given name replaces it for this call. Both
  // play at bombVolume.
  void PlayBomb(const std::string& clip) override {
    PlaySFX(clip.empty() ? bomb : clip, bombVolume);
  }
  void PlayCocoon() {
    PlaySFX(cocoon, cocoonVolume);
  }
  void PlayRope() override {
    PlaySFX(rope, ropeVolume);
  }
  void PlayCandy() override {
    PlaySFX(candy, candyVolume);
  }
  void PlayNotification() {
    PlaySFX(notification, notificationVolume);
  }
  void PlayButton00() {
    PlaySFX(button00, button00volume);
  }
  // By default button01 and button03 share one clip, as button00 and button04 do; separate fields
  // let a scene change one button alone.
  void PlayButton01() {
    PlaySFX(button01, button01volume);
  }
  void PlayButton02() {
    PlaySFX(button02, button02volume);
  }
  void PlayButton03() {
    PlaySFX(button03, button03volume);
  }
  void PlayButton04() {
    PlaySFX(button04, button04volume);
  }
  void PlayButtonSeleccionCofrePopup() {
    PlaySFX(buttonSeleccionCofrePopup, buttonSeleccionCofrePopupVolume);
  }
  void PlayButtonSeleccionItemTienda() {
    PlaySFX(buttonSeleccionItemTienda, buttonSeleccionItemTiendaVolume);
  }
  void PlayUnlockedSkin();
  // FinalSceneManager plays this for each amount it adds to the count, and the other variant once,
  // when the coin fountain starts.
  void PlayCoinsFalling00() {
    PlaySFX(coinsFalling00, coinsFalling00Volume);
  }
  void PlayCoinsFalling01() {
    PlaySFX(coinsFalling01, coinsFalling01Volume);
  }
  // The web sticks: one of three variants, a third of the time each.
  void PlayTelaranaAdherida() override;
  // Goes to the loop source, so it replaces a running car or train loop and is itself ended by
  // StopLoop, another loop or switching sound off.
  void PlayTerremoto() override {
    PlayLoop(terremoto, terremotoVolume);
  }
  void PlayCoche();
  void PlayTren();
  void PlayAmbientCity() {
    PlayAmbient(ambientCity, ambientCityVolume);
  }
  void PlayAmbientPark() {
    PlayAmbient(ambientPark, ambientParkVolume);
  }
  void PlayAmbientBeach() {
    PlayAmbient(ambientBeach, ambientBeachVolume);
  }
  void PlayAmbient(AmbientType type) override;

  // Index 0, 1 or 2 of the web-stick variants for a random value in 0..1.
  static int StickVariant(float v) {
    // Both comparisons are strict: 0.9 gives 0, 0.5 gives 1, 0.1 gives 2, and exactly 0.666f falls
    // to 1. The rounded bounds leave variant 0 a sliver more than a third.
    return v > 0.666f ? 0 : (v > 0.333f ? 1 : 2);
  }

 private:
  // Never returns null, which is why the channel methods use the result unchecked. The reference
  // is filled on creation, so the next call finds the same source.
  AudioSource* Source(Ref<AudioSource>& ref, const char* name, const std::string& mixer);
  // Has to follow each later change of soundOn_, since the mixers hold their own volume.
  void ApplyMixers();
  // Stays true when Awake finds no database, so a scene without one has sound.
  bool soundOn_ = true;
};

// The sound board of the scene (null when there is none).
inline SoundManager* Sounds() {
  // Check the result before use, as the callers in the final scene do.
  return SoundManager::get();
}

}  // namespace sr
