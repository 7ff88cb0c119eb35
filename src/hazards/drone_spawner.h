// Sends attack drones (then the bigger ones) from its spot; every drone is one more
// objective of the phase. Include "hazards/hazards.h", not this file.
#pragma once

#include "platform/core/core.h"

namespace sr {

class DroneController;

class DroneSpawner : public Component {
 public:
  TemplateRef dronePrefab;
  TemplateRef superDronePrefab;
  int nDrones = 3;
  int nSuperDrones = 0;
  int timeBetweenAttacks = 1;  // seconds
  bool shutdownToEndLevel = true;
  bool bossAppearsAfterMinions = true;
  bool needsToBeActivated = false;
  Event<> OnDronesDestroyed;

  int currentTime = 0;
  int nSpawnedDrones = 0;
  int nShutdownDrones = 0;
  Vec3 initialPosition;
  bool dronesDestroyedRaised = false;
  std::vector<Ref<DroneController>> drones;

  void Start() override;
  void Activate();
  void DroneDown();
  int TotalDrones() const { return nDrones + nSuperDrones; }
  bool AllDown() const { return nShutdownDrones >= TotalDrones(); }

 private:
  Sequence SpawnSequence();
  void Spawn(const TemplateRef& prefab, int count);
  void PlayTween();
  bool started_ = false;
};

}  // namespace sr
