/*
 * Implements two-state props that ActivatePush toggles, directly or through a TrapTrigger. The
 * toggle only changes state; Update then calls DOEffect each frame while the mesh is visible, and
 * that moves the prop towards the pose for the current state. An unseen prop therefore pauses and
 * catches up later.
 */
#include "hazards/trap.h"

#include "hazards/hazards.h"

#include <algorithm>

#include "platform/render/render.h"

namespace sr {

void Trap::Awake() {
  if (!meshRenderer)
    meshRenderer = Ref<MeshRenderer>(gameObject().GetComponentInChildren<MeshRenderer>(true));
}

void Trap::Update() {
  MeshRenderer* m = meshRenderer.Get();
  if (m && m->isVisible()) DOEffect();
}

// Initialize runs on each flip, so an elevator restarts its progress when it is reversed midway.
void Trap::ActivatePush() {
  Initialize();
  pushed = !pushed;
}

void ElevatorActivator::Awake() {
  Trap::Awake();
  initialPosition = transform().localPosition();
}

void ElevatorActivator::DOEffect() {
  // The fraction applies to the distance still left, not to the whole path. With 5 s, after 1 s f
  // is 0.2 and that frame covers a fifth of the remainder; at f = 1 it lands exactly.
  if (timeToReachTarget > 0) currTime += Time::DeltaTime() / timeToReachTarget;
  const float f = std::clamp(currTime, 0.0f, 1.0f);
  const Vec3 to = pushed ? finalPosition : initialPosition;
  const Vec3 from = transform().localPosition();
  transform().SetLocalPosition(from + (to - from) * f);
}

void SwitchActivator::DOEffect() {
  const Quat to = pushed ? Quat::Identity() : Quat::Euler(180, 0, 0);
  const float f = std::clamp(speed * Time::UnscaledDeltaTime(), 0.0f, 1.0f);
  transform().SetLocalRotation(Quat::Slerp(transform().localRotation(), to, f));
}

void CrossLightActivator::Awake() {
  Trap::Awake();
  pushed = startPushed;
}

void CrossLightActivator::DOEffect() {
  for (const Ref<GameObject>& o : state1Objects)
    if (GameObject* g = o.Get()) g->SetActive(pushed);
  for (const Ref<GameObject>& o : state2Objects)
    if (GameObject* g = o.Get()) g->SetActive(!pushed);
}

void TrapTrigger::ActivateTrap() {
  if (Trap* t = triggeringTrap.Get()) t->ActivatePush();
}

std::vector<WebTargetView> WebSwitchesInPlay() {
  std::vector<TrapTrigger*> triggers;
  FindObjectsOfType(triggers);
  std::vector<WebTargetView> out;
  for (TrapTrigger* t : triggers)
    if (t->triggeringTrap && t->gameObject().activeInHierarchy())
      out.push_back({t->serial(), t->transform().position()});
  return out;
}

}  // namespace sr
