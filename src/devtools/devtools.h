// The developer panel of development builds (SR_DEV_BUILD): testers skip phases, unlock
// every skin, refill turbo time, pick the final scene's hero, change the bodies'
// interpolation and flip the debug switches. The player's game never links this module.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/core.h"

namespace sr {

class RectTransform;
class Text;
class Button;
enum class RigidbodyInterpolation : uint8_t;

class DevManager : public Component {
 public:
  static DevManager* get() { return SceneSingleton<DevManager>::Get(); }
  // Builds the panel on a canvas of its own, kept across scene loads (once per run).
  static DevManager& Create();

  // ---- settings
  float shownY = -550, hiddenY = -900;  // the panel's anchored y, from the screen centre
  float slideSeconds = 0.15f;
  float skipTimeScale = 12;
  float heavyCharacterMass = 1;  // the mass override's value while it is on
  float dragThreshold = 12;      // screen pixels before a press on the tab is a drag

  // ---- parts (made by Create)
  Ref<RectTransform> panel;
  Ref<Text> levelLabel;
  Ref<GameObject> tab;
  std::vector<Ref<Button>> buttons;  // by name, as Create adds them

  // ---- state
  bool shown = false;
  bool timeTest = false;
  bool massOverridden = false;

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  // "L_" + completed levels + "_R_" + the level-table index (+ the time test's clock).
  std::string LevelText() const;
  void SetShown(bool show);
  void TogglePanel() { SetShown(!shown); }
  // The current phase ends at once (the last phase: the level is skipped).
  void SkipPhase();
  void UnlockAllSkins();
  void RefillTurbo();
  // Equips the next hero skin: the final scene shows it.
  std::string NextFinalHero();
  // None -> Interpolate -> Extrapolate -> None, on every body of the scene.
  RigidbodyInterpolation CycleInterpolation();
  void ToggleWebsIgnoreCharacters();
  void ToggleTimeTest() { timeTest = !timeTest; }
  void ToggleCharacterMass();

 private:
  void Relabel();
  void DragTab();
  float defaultMass_ = 0.1f;
  int interpolation_ = 0;
  bool pressOnTab_ = false, dragging_ = false;
  Vec2 pressAt_;
  float pressPanelX_ = 0;
};

void RegisterDevtoolsComponents(ComponentRegistry& r);

}  // namespace sr
