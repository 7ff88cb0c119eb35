/*
 * Switches an animal's pose and walks it along a list of waypoints. Trigger swaps the animator
 * states and starts the first leg through HeadFor; Update then measures the distance and calls
 * HeadFor again for the next leg. The end of the list or an empty waypoint clears isActive and
 * ends the polling.
 */
#include "characters/animal_animation_trigger.h"

#include "platform/anim/anim.h"
#include "platform/log/log.h"
#include "platform/tween/tween.h"

namespace sr {

void AnimalAnimationTrigger::Start() {
  if (Animator* a = gameObject().GetComponent<Animator>(); a && !animationInitialState.empty())
    a->SetBool(animationInitialState, true);
}

void AnimalAnimationTrigger::Trigger() {
  if (Animator* a = gameObject().GetComponent<Animator>()) {
    if (!animationTriggeredState.empty()) a->SetBool(animationTriggeredState, true);
    if (!animationInitialState.empty()) a->SetBool(animationInitialState, false);
  }
  std::vector<TweenAnimation*> anims;
  gameObject().GetComponentsInChildren(anims, true);
  for (TweenAnimation* t : anims)
    if (&t->gameObject() == &gameObject()) t->Kill();
  // Nowhere to go: the animal only changes its pose.
  if (targetLocations.empty()) {
    LogWarning("{}: AnimalAnimationTrigger has no waypoints", name());
    return;
  }
  isActive = true;
  currentLocation = 0;
  HeadFor(0);
}

void AnimalAnimationTrigger::HeadFor(size_t index) {
  const GameObject* wp = index < targetLocations.size() ? targetLocations[index].Get() : nullptr;
  if (!wp) {
    isActive = false;
    return;
  }
  const Vec3 to = wp->transform().position();
  const float legs = static_cast<float>(targetLocations.size());
  moveTween.Kill();
  lookTween.Kill();
  // Legs share the time equally whatever their length: with timeToLocation 1 and four waypoints
  // each move takes 0.25, while the turn takes a third, so the next leg cuts it short.
  moveTween = Move(transform(), to, timeToLocation / legs);
  lookTween = LookAt(transform(), to, timeToLocation / 3);
}

void AnimalAnimationTrigger::Update() {
  if (!isActive) return;
  const GameObject* wp =
      currentLocation < targetLocations.size() ? targetLocations[currentLocation].Get() : nullptr;
  if (!wp) {
    isActive = false;
    return;
  }
  // Coming within tolerance is enough, so the next leg replaces a move that has not quite
  // finished.
  if (Vec3::Distance(transform().position(), wp->transform().position()) >= tolerance) return;
  ++currentLocation;
  if (currentLocation >= targetLocations.size()) {
    isActive = false;
    return;
  }
  HeadFor(currentLocation);
}

}  // namespace sr
