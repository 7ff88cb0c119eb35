/*
 * Runs a timed challenge in which the collected targets must be hooked before the clock passes
 * maxTime. StartChallenge gathers the targets, subscribes to their activation and hook events and
 * starts the Clock coroutine. An activated target's reward shrinks with time, and hooking it takes
 * what is left of that reward off the clock. Rewards, saved flags and listener ids are parallel
 * lists indexed by a target's place in targetObjects, so that list must keep its order once the
 * challenge runs. counterActive is the flag through which a win and the clock stop each other.
 */
#include <algorithm>

#include "challenges/challenge_huds.h"
#include "challenges/challenge_manager.h"
#include "objects/objects.h"
#include "platform/render/render.h"
#include "platform/tween/tween.h"
#include "presentation/presentation.h"

namespace sr {

int ChallengeManagerShoot::IndexOf(const HookingObject* target) const {
  for (size_t i = 0; i < targetObjects.size(); ++i)
    if (targetObjects[i].Get() == target) return static_cast<int>(i);
  return -1;
}

// The bad people of the block first, then its deadly objects; each once.
void ChallengeManagerShoot::CollectTargets() {
  targetObjects.clear();
  // The block this component sits in comes first; the game manager's current phase is used only
  // when there is no such parent.
  LevelView* phase = GetComponentInParent<LevelView>(true);
  if (!phase) {
    GameManager* gm = GameManager::get();
    phase = gm ? gm->currentPhase.Get() : nullptr;
  }
  if (!phase) return;
  std::vector<HookingObject*> all;
  phase->gameObject().GetComponentsInChildren(all, false);
  // A target that is both a bad person and deadly must get one entry: IndexOf returns the first
  // match, so a second entry would stay unsaved and block the win.
  const auto add = [&](HookingObject* h) {
    if (IndexOf(h) < 0) targetObjects.emplace_back(h);
  };
  for (HookingObject* h : all) {
    // The cast also gives null for an object with no routine or another kind of routine, so those
    // drop out here.
    const auto* routine = dynamic_cast<const HookPersonRoutine*>(
        h->gameObject().GetComponent<CharAnimationRoutine>());
    if (routine && routine->isBadGuy) add(h);
  }
  for (HookingObject* h : all)
    if (h->CompareTag("DestroysCharacter")) add(h);
}

void ChallengeManagerShoot::StartChallenge() {
  currentTime = 0;
  isChallengeSucceded = false;
  if (auto* hud = ShootChallengeHudManager::get()) hud->ShowCounter(0, maxTime);
  CollectTargets();
  // Sized after CollectTargets, so that each target index is valid in both lists.
  currentRewards.assign(targetObjects.size(), maxReward);
  currentSavedTargets.assign(targetObjects.size(), false);
  Ref<ChallengeManagerShoot> self(this);
  for (Ref<HookingObject>& t : targetObjects) {
    HookingObject* h = t.Get();
    // Ids are stored in target order, which lets OnDestroy pair them with targets by index.
    activatedListeners_.push_back(h->OnObjectActivated.AddListener([self](HookingObject* o) {
      if (ChallengeManagerShoot* s = self.Get()) s->OnTargetActivated(o);
    }));
    hookedListeners_.push_back(h->OnObjectHooked.AddListener([self](HookingObject* o) {
      if (ChallengeManagerShoot* s = self.Get()) s->OnTargetHooked(o);
    }));
  }
  StartSequence(Clock());
}

void ChallengeManagerShoot::OnDestroy() {
  // The second bound leaves alone targets that have no listener registered yet.
  for (size_t i = 0; i < targetObjects.size() && i < hookedListeners_.size(); ++i) {
    if (HookingObject* h = targetObjects[i].Get()) {
      h->OnObjectActivated.RemoveListener(activatedListeners_[i]);
      h->OnObjectHooked.RemoveListener(hookedListeners_[i]);
    }
  }
}

Sequence ChallengeManagerShoot::Clock() {
  counterActive = true;
  // A time equal to maxTime still gets another pass; only a time above it is a loss.
  while (counterActive && currentTime <= maxTime) {
    if (auto* hud = ShootChallengeHudManager::get()) hud->UpdateCurrentCounter(currentTime);
    // The clock grows by the game time that really passed: a wait ends on a frame, so
    // counting deltaTime per wait would run the clock slow.
    const double from = Time::GameTime();
    co_await WaitSeconds(deltaTime);
    // A win during the wait clears the flag, and leaving here keeps that last wait from being
    // added to the final time.
    if (!counterActive) break;
    currentTime += static_cast<float>(Time::GameTime() - from);
  }
  // The last step can overshoot: with maxTime 10 and a clock at 10.1, the counter shows 10.
  if (auto* hud = ShootChallengeHudManager::get())
    hud->UpdateCurrentCounter(std::min(currentTime, maxTime));
  if (currentTime > maxTime) {
    // Cleared before the end is reported, so OnTargetHooked ignores hooks that come after the
    // loss.
    counterActive = false;
    ChallengeEndGame(false);
  }
}

void ChallengeManagerShoot::OnTargetActivated(HookingObject* target) {
  const int i = IndexOf(target);
  if (i < 0) return;
  Ref<HookingObject> ref(target);
  Ref<ChallengeManagerShoot> self(this);
  DelayedCall(*this, 0.5f, [self, ref, i] {
    ChallengeManagerShoot* s = self.Get();
    HookingObject* h = ref.Get();
    // Half a second has passed, so both objects are looked up again. A target hooked in the
    // meantime neither blinks nor starts losing its reward.
    if (!s || !h || s->currentSavedTargets[i]) return;
    s->Blink(*h);
    s->StartSequence(s->ShrinkReward(i));
  });
}

// The step is both the wait and the amount taken, so a reward of 3 with a step of 0.5 stands at 2
// after two waits.
Sequence ChallengeManagerShoot::ShrinkReward(int index) {
  while (currentRewards[index] >= 0) {
    co_await WaitSeconds(decreaseRewardDeltaTime);
    currentRewards[index] -= decreaseRewardDeltaTime;
  }
}

// Every material of the target flashes to the target colour and back, twice.
void ChallengeManagerShoot::Blink(HookingObject& target) {
  std::vector<RendererComponent*> renderers;
  target.gameObject().GetComponentsInChildren(renderers, false);
  for (RendererComponent* r : renderers) {
    Material& m = r->material();
    const std::string prop = m.HasColor("_MainColor") ? "_MainColor" : "_Color";
    ColorTo(*r, m, prop, targetColor, blinkTime).SetLoops(2, LoopType::Yoyo);
  }
}

void ChallengeManagerShoot::OnTargetHooked(HookingObject* target) {
  const int i = IndexOf(target);
  // Hooks on unknown or already saved targets, or after the clock has stopped, change nothing.
  if (i < 0 || currentSavedTargets[i] || !counterActive) return;
  currentSavedTargets[i] = true;
  if (FxManager* fx = FxManager::get()) fx->Cocoonize(target->transform(), 2);
  if (auto* hud = ShootChallengeHudManager::get()) hud->RewardCurrentCounter();
  // With the clock at 12 and 2.5 of the reward left, the clock goes back to 9.5.
  currentTime -= currentRewards[i];
  if (std::all_of(currentSavedTargets.begin(), currentSavedTargets.end(),
                  [](bool b) { return b; })) {
    isChallengeSucceded = true;
    counterActive = false;
    // Shown here because the Clock coroutine may still be inside its wait.
    if (auto* hud = ShootChallengeHudManager::get()) hud->UpdateCurrentCounter(currentTime);
    ChallengeEndGame(true);
  }
}

}  // namespace sr
