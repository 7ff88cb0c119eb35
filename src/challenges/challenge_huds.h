// The HUD counters of the challenge rules: the clock of the time rule, the shot clock of the
// shoot rule, and the distance panel (held here for the distance rule, which takes it over).
#pragma once

#include "platform/core/core.h"

namespace sr {

class Text;

class TimeChallengeHudManager : public Component {
 public:
  static TimeChallengeHudManager* get() { return SceneSingleton<TimeChallengeHudManager>::Get(); }
  Ref<Text> timerText;
  Ref<GameObject> timerPanel;

  void Awake() override { SceneSingleton<TimeChallengeHudManager>::Register(this); }
  void OnDestroy() override { SceneSingleton<TimeChallengeHudManager>::Unregister(this); }
  void ShowTimer(float seconds);
  void UpdateTimer(float seconds);
  void HideTimer();
  // "12s": whole seconds, never below 0.
  static std::string Format(float seconds);
};

class ShootChallengeHudManager : public Component {
 public:
  static ShootChallengeHudManager* get() { return SceneSingleton<ShootChallengeHudManager>::Get(); }
  Ref<Text> counterText, maxCounterText;
  Ref<GameObject> counterPanel, shootPanel;
  float maxTime = 5;

  void Awake() override { SceneSingleton<ShootChallengeHudManager>::Register(this); }
  void OnDestroy() override { SceneSingleton<ShootChallengeHudManager>::Unregister(this); }
  void ShowCounter(float initial, float maximum);
  void UpdateCurrentCounter(float value);
  void RewardCurrentCounter();  // a pulse: bigger and green, and back
  void HideCounter();
  // "0.00s": two decimals, never below 0.
  static std::string Format(float seconds);
};

// The distance panel and its two texts.
class DistanceChallengeHud : public Component {
 public:
  static DistanceChallengeHud* get() { return SceneSingleton<DistanceChallengeHud>::Get(); }
  Ref<GameObject> distanceChallengePanel;
  Ref<Text> distanceChallengeCurrentDistanceText, distanceChallengeTargetDistanceText;

  void Awake() override { SceneSingleton<DistanceChallengeHud>::Register(this); }
  void OnDestroy() override { SceneSingleton<DistanceChallengeHud>::Unregister(this); }
};

// Hides every challenge counter (the results do it).
void HideChallengeHuds();

}  // namespace sr
