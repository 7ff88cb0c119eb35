#include "hazards/drone_spawner.h"

#include "flow/flow.h"
#include "hazards/drone_controller.h"
#include "platform/log/log.h"
#include "platform/tween/tween.h"

namespace sr {

void DroneSpawner::Start() {
  // Recorded here too: a spawner started by the phase never runs Activate.
  initialPosition = transform().localPosition();
  if (!needsToBeActivated) {
    started_ = true;
    StartSequence(SpawnSequence());
  }
}

void DroneSpawner::Activate() {
  if (started_) return;
  started_ = true;
  initialPosition = transform().localPosition();
  StartSequence(SpawnSequence());
  PlayTween();
}

void DroneSpawner::PlayTween() {
  if (TweenAnimation* t = gameObject().GetComponent<TweenAnimation>()) t->Restart();
}

void DroneSpawner::Spawn(const TemplateRef& prefab, int count) {
  if (count <= 0) return;
  GameObject* source = prefab.Get();
  if (!source) {
    LogError("DroneSpawner {}: no drone template", gameObject().Path());
    return;
  }
  for (int i = 0; i < count; ++i) {
    GameObject* copy = Instantiate(*source, transform().position(), source->transform().rotation(),
                                   transform().parent());
    if (!copy) continue;
    copy->SetActive(true);
    DroneController* drone = copy->GetComponent<DroneController>();
    if (!drone) {
      LogError("DroneSpawner {}: the template has no DroneController", gameObject().Path());
      continue;
    }
    drone->Setup(this, currentTime);
    drones.emplace_back(drone);
    currentTime += timeBetweenAttacks;
    ++nSpawnedDrones;
  }
}

Sequence DroneSpawner::SpawnSequence() {
  // Every drone of the spawner counts from the start: the phase must not end on the minions
  // while the bigger drones are still to come.
  if (GameManager* gm = GameManager::get()) gm->extraObjectives += TotalDrones();
  Spawn(dronePrefab, nDrones);
  if (bossAppearsAfterMinions && nSuperDrones > 0) {
    co_await WaitUntil([this] { return nShutdownDrones >= nSpawnedDrones; });
    transform().SetLocalPosition(initialPosition);
    PlayTween();
  }
  currentTime = 1;
  Spawn(superDronePrefab, nSuperDrones);
  if (shutdownToEndLevel) {
    co_await WaitUntil([this] { return AllDown(); });
    co_await WaitSeconds(1);
    GameManager* gm = GameManager::get();
    LevelView* own = GetComponentInParent<LevelView>(true);
    LevelView* view = gm ? gm->currentPhase.Get() : nullptr;
    if (view && (!own || own == view)) view->StartSequence(view->DelayedForcedEnd());
  }
}

void DroneSpawner::DroneDown() {
  ++nShutdownDrones;
  GameManager* gm = GameManager::get();
  if (gm) gm->SecureExtraObjective();
  // Raised once, when every drone of the spawner is down (not only those spawned so far).
  if (!dronesDestroyedRaised && AllDown() && gm && gm->areWePlaying) {
    dronesDestroyedRaised = true;
    OnDronesDestroyed.Invoke();
  }
}

}  // namespace sr
