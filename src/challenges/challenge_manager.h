// The rule of a challenge block: survive a clock (time), keep two objects within a distance
// range (distance), or catch every target before the shot clock runs out (shoot). The phase
// names its rule in LevelView.challengeManager and wires StartChallenge to OnStartGame.
#pragma once

#include <string>
#include <vector>

#include "characters/characters.h"
#include "flow/flow.h"
#include "platform/core/core.h"
#include "platform/math/math.h"

namespace sr {

class HookingObject;
class LevelView;
class Text;

enum class AxisConstraints { NONE = 0, X = 1, Y = 2, Z = 3 };

class ChallengeManager : public ChallengeRule, public ChallengeOutcome {
 public:
  bool isChallengeSucceded = false;
  bool isChallengeActive = false;

  virtual void StartChallenge() {}
  virtual Sequence HideUI(float waitTime);
  // The phase ends: an active rule that did not succeed makes the phase need conditions it
  // has not met.
  void EndChallenge() override;
  bool WasChallengeWon() const override { return !isChallengeActive && isChallengeSucceded; }
  // Win ends the phase, a loss ends the game at once.
  void ChallengeEndGame(bool win);
};

class ChallengeManagerTime : public ChallengeManager {
 public:
  float totalTime = 10;
  float counter = 0;
  Event<> OnChallengeFinished;

  void StartChallenge() override;

 private:
  Sequence CountDown();
  SequenceHandle clock_;
};

class ChallengeManagerDistance : public ChallengeManager {
 public:
  AxisConstraints axisConstraint = AxisConstraints::NONE;
  float targetDistanceMin = 0, targetDistanceMax = 1;
  float currentDistance = 0;
  float animationDurationUI = 0.25f;
  Ref<GameObject> firstObject, secondObject;
  Ref<GameObject> distancePanel;
  Ref<Text> currentDistanceText, targetDistanceText;

  void StartChallenge() override;
  void Update() override;
  Sequence HideUI(float waitTime) override;
  // Measures and shows the distance; the rule holds while it is within the range.
  void Measure();
  static float Distance(const Vec3& a, const Vec3& b, AxisConstraints axis);

 private:
  std::string shownDistance_, shownTarget_;  // what the labels were last given
};

class ChallengeManagerShoot : public ChallengeManager {
 public:
  float maxTime = 5;
  float currentTime = 0;
  float deltaTime = 0.02f;
  float maxReward = 0.5f;
  float decreaseRewardDeltaTime = 0.1f;
  std::vector<float> currentRewards;
  std::vector<bool> currentSavedTargets;
  std::vector<Ref<HookingObject>> targetObjects;
  bool counterActive = false;
  Color targetColor{1, 0, 0, 1};
  float blinkTime = 0.1f;
  float shootingCounter = 0;

  void StartChallenge() override;
  void OnDestroy() override;
  // Hit by a web (the first hit of each target counts).
  void OnTargetHooked(HookingObject* target);
  void OnTargetActivated(HookingObject* target);

 private:
  void CollectTargets();
  int IndexOf(const HookingObject* target) const;
  Sequence Clock();
  Sequence ShrinkReward(int index);
  void Blink(HookingObject& target);
  std::vector<int> activatedListeners_, hookedListeners_;
};

}  // namespace sr
