/*
 * Turns an object's colliders into triggers, searching inactive children too, so parts switched on
 * later already match.
 */
#include "flow/phase_colliders.h"

#include <vector>

#include "platform/core/core.h"
#include "platform/physics/physics.h"

namespace sr {

void MakeCollidersTriggers(GameObject& object) {
  std::vector<Collider*> colliders;
  object.GetComponentsInChildren(colliders, true);
  for (Collider* c : colliders) c->SetTrigger(true);
}

}  // namespace sr
