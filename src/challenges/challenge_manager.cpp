/*
 * Runs the time and distance rules and passes their outcome to the phase. The time rule counts
 * down in a sequence and ends the phase itself with a win when the clock runs out. The distance
 * rule measures every frame while active, and its verdict stays open until EndChallenge stops the
 * measuring. A rule that is active and unsuccessful at that point leaves the phase with a win
 * condition it has not met.
 */
#include "challenges/challenge_manager.h"

#include <fmt/format.h>
#include <cmath>

#include "challenges/challenge_huds.h"
#include "data/auto_localized_text.h"
#include "data/data.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"

namespace sr {

Sequence ChallengeManager::HideUI(float waitTime) {
  (void)waitTime;
  co_await NextFrame();
}

void ChallengeManager::EndChallenge() {
  if (!isChallengeActive) return;
  // Cleared first: a second call then does nothing, WasChallengeWon can report a win, and the
  // distance rule stops measuring, so its last verdict stands.
  isChallengeActive = false;
  if (!isChallengeSucceded) {
    GameManager* gm = GameManager::get();
    if (LevelView* phase = gm ? gm->currentPhase.Get() : nullptr) {
      phase->mustMeetSpecialWinConditions = true;
      phase->specialConditionsReached = false;
    }
  }
  if (gameObject().activeInHierarchy()) StartSequence(HideUI(1));
}

void ChallengeManager::ChallengeEndGame(bool win) {
  GameManager* gm = GameManager::get();
  if (!gm) return;
  if (win)
    gm->EndPhase(false);
  else
    gm->EndGame(false, false);
}

// ---------------------------------------------------------------- time

void ChallengeManagerTime::StartChallenge() {
  counter = totalTime;
  isChallengeSucceded = false;
  if (auto* hud = TimeChallengeHudManager::get()) hud->ShowTimer(counter);
  // Without this a restart would leave two countdowns taking seconds off the same counter.
  StopSequence(clock_);
  clock_ = StartSequence(CountDown());
}

Sequence ChallengeManagerTime::CountDown() {
  // Whole seconds are waited: a totalTime of 2.5 takes three waits, down to -0.5, which the HUD
  // shows as 0s.
  while (counter > 0) {
    co_await WaitSeconds(1);
    GameManager* gm = GameManager::get();
    if (gm && gm->levelDecided) co_return;  // lost meanwhile: the clock stops
    counter -= 1;
    if (auto* hud = TimeChallengeHudManager::get()) hud->UpdateTimer(counter);
  }
  OnChallengeFinished.Invoke();
  if (auto* hud = TimeChallengeHudManager::get()) hud->HideTimer();
  // Set before the phase ends, so that WasChallengeWon is already true for whatever the ending
  // asks.
  isChallengeSucceded = true;
  ChallengeEndGame(true);
}

// ---------------------------------------------------------------- distance

float ChallengeManagerDistance::Distance(const Vec3& a, const Vec3& b, AxisConstraints axis) {
  switch (axis) {
    case AxisConstraints::X:
      return std::fabs(a.x - b.x);
    case AxisConstraints::Y:
      return std::fabs(a.y - b.y);
    case AxisConstraints::Z:
      return std::fabs(a.z - b.z);
    case AxisConstraints::NONE:
      break;
  }
  return (a - b).Length();
}

void ChallengeManagerDistance::StartChallenge() {
  if (auto* hud = DistanceChallengeHud::get()) {
    distancePanel = hud->distanceChallengePanel;
    currentDistanceText = hud->distanceChallengeCurrentDistanceText;
    targetDistanceText = hud->distanceChallengeTargetDistanceText;
  }
  Measure();
  if (GameObject* p = distancePanel.Get()) {
    p->SetActive(true);
    KillTweens(*p);
    p->transform().SetLocalScale(Vec3(0, 0, 0));
    Scale(p->transform(), 1.0f, animationDurationUI).SetRealTime();
  }
  isChallengeActive = true;
}

void ChallengeManagerDistance::Update() {
  if (isChallengeActive) Measure();
}

void ChallengeManagerDistance::Measure() {
  GameObject* a = firstObject.Get();
  GameObject* b = secondObject.Get();
  if (!a || !b) {
    // With either object gone the rule counts as failed, and the labels keep their last numbers.
    isChallengeSucceded = false;
    return;
  }
  currentDistance = Distance(a->transform().position(), b->transform().position(), axisConstraint);
  // The labels are the text table's, refilled only when a number changes.
  std::string shown = fmt::format("{:.2f}", currentDistance);
  if (Text* t = currentDistanceText.Get(); t && shown != shownDistance_)
    ShowTextKey(*t, "CHALLENGE_CURRENT_DISTANCE", false, {shown});
  shownDistance_ = std::move(shown);
  std::string target = fmt::format("{}|{}", targetDistanceMin, targetDistanceMax);
  if (Text* t = targetDistanceText.Get(); t && target != shownTarget_)
    ShowTextKey(*t, "CHALLENGE_TARGET_DISTANCE", false,
                {fmt::format("{}", targetDistanceMin), fmt::format("{}", targetDistanceMax)});
  shownTarget_ = std::move(target);
  // Both ends count, and the unrounded distance is compared: with a maximum of 1, 1.004 shows as
  // 1.00 but fails.
  isChallengeSucceded =
      targetDistanceMin <= currentDistance && currentDistance <= targetDistanceMax;
}

Sequence ChallengeManagerDistance::HideUI(float waitTime) {
  // Real time, so the panel goes away even while the game is paused.
  co_await WaitRealSeconds(waitTime);
  GameObject* p = distancePanel.Get();
  if (!p) co_return;
  Ref<GameObject> ref(p);
  Scale(p->transform(), 0.0f, animationDurationUI).SetRealTime().OnComplete([ref] {
    if (GameObject* o = ref.Get()) o->SetActive(false);
  });
}

}  // namespace sr
