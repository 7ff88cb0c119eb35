// An attack drone: roams near its spawner, then dives at a person and blows up; two web hits
// (by default) wrap it and bring it down. Include "hazards/hazards.h", not this file.
#pragma once

#include "platform/core/core.h"
#include "web/web.h"

namespace sr {

class DroneSpawner;
class HookingObject;

class DroneController : public Component, public WebDroneTarget {
 public:
  float moveSpeed = 5;           // smoothing time of the glide, seconds
  float smoothMovement = 0.15f;  // arrival distance
  float xRange = 1.5f;
  float yRange = 1;
  float timeBeforeAttack = 5;
  int hitsBeforeShutdown = 1;
  float hitStunDuration = 0.2f;

  Ref<DroneSpawner> droneSpawner;
  Vec3 nextTargetPosition;
  Vec3 velocity;
  float currentTime = 0;
  bool isRoaming = false;
  bool isAttacking = false;
  bool shaking = false;
  int nHits = 0;
  bool isBeingDestroyed = false;
  Ref<GameObject> humanTarget;

  void Start() override;
  void FixedUpdate() override;
  void RecieveHit() override;
  void StartRoaming() { isRoaming = true; }
  void Setup(DroneSpawner* spawner, int time);

 private:
  void PickRoamingPoint();
  bool PickVictim();
  void Shake(float duration, float strength, int vibrato);
  void Shutdown();
  void CountDown();
  bool counted_ = false;
};

// Whether a person can still be dived at: alive, active and not saved.
bool IsDroneVictim(const GameObject& person);

}  // namespace sr
