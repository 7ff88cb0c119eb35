/*
 * Makes copies of randomly chosen templates at the spawner's position, at a fixed pace, and brings
 * each into play. Spawning does the timing and SpawnOne builds one copy: it pushes it, grows it
 * from nothing, spins it and calls StartInteraction. Each copy adds one to the game manager's
 * extraObjectives.
 */
#include "objects/objects.h"
#include "platform/log/log.h"
#include "platform/physics/physics.h"

namespace sr {

void HookingObjectSpawner::StartSpawning() {
  StartSequence(Spawning(0));
}

void HookingObjectSpawner::StartSpawningDelayed(float delay) {
  StartSequence(Spawning(delay));
}

Sequence HookingObjectSpawner::Spawning(float delay) {
  if (delay > 0) co_await WaitSeconds(delay);
  parentLevelView = gameObject().GetComponentInParent<LevelView>(true);
  for (int i = 0; i < spawningNumber; ++i) {
    // The wait stands between spawns, not before the first: three objects with a period of 2
    // appear at 0, 2 and 4 seconds.
    if (i > 0) co_await WaitSeconds(spawningPeriod);
    SpawnOne();
  }
}

HookingObject* HookingObjectSpawner::SpawnOne() {
  if (hookingObjects.empty()) return nullptr;
  // The upper bound is exclusive, so the size itself is not drawn.
  const TemplateRef& pick =
      hookingObjects[Random::Range(0, static_cast<int>(hookingObjects.size()))];
  GameObject* source = pick.Get();
  if (!source) {
    LogError("{}: spawner template {} does not load", name(), pick.name);
    return nullptr;
  }
  LevelView* phase = parentLevelView.Get();
  Transform* parent = phase ? &phase->transform() : transform().parent();
  GameObject* copy = Instantiate(*source, transform().position(), Quat(), parent);
  if (!copy) return nullptr;
  copy->SetActive(true);
  ++spawned;
  if (Rigidbody* rb = copy->GetComponentInChildren<Rigidbody>()) {
    // One draw serves both axes: a force of (1, 2) with r = 0.5 becomes (1.5, 2.5).
    const float r = Random::Range(0.0f, initialForceMaxRandomOffset);
    rb->AddForce({r + initialForce.x, r + initialForce.y, initialForce.z}, ForceMode::Force);
  }
  // Read before the scale is set to zero, since it is the size the tween grows back to.
  const Vec3 full = copy->transform().localScale();
  copy->transform().SetLocalScale({0, 0, 0});
  Scale(copy->transform(), full, 0.3f);
  HookingObject* h = copy->GetComponent<HookingObject>();
  if (h) {
    h->losesIfOutOfScreenDown = loosesIfOutOfScreenDown;
    if (Rigidbody* rb = h->rBody.Get()) {
      const Vec3 t = h->transform().up() * Random::Range(-rotationForce, rotationForce) +
                     h->transform().right() * Random::Range(-rotationForce, rotationForce) +
                     h->transform().forward() * Random::Range(-rotationForce, rotationForce);
      rb->AddTorque(t, ForceMode::Impulse);
    }
    // True takes the connector path, so a character is moved to its depth and objects listed in
    // forceObjectsToFall start too.
    h->StartInteraction(true);
  }
  // Counted for a copy without a HookingObject as well.
  if (GameManager* g = GameManager::get()) ++g->extraObjectives;
  OnObjectSpawned.Invoke();
  return h;
}

}  // namespace sr
