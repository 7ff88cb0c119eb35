// Spawners of extra objects and rocks, the final platform, safe zones, off-screen watchers,
// the speed and depth guards and the marker components of the phases.
// Include "objects/objects.h", not this file.
#pragma once

#include <vector>

#include "objects/objects.h"

namespace sr {

using SpawnerEvent = Event<>;
using OutOfScreenEvent = Event<>;

// Drops `spawningNumber` copies of its templates, one every `spawningPeriod` seconds; each
// is an extra objective of its phase.
class HookingObjectSpawner : public Component {
 public:
  std::vector<TemplateRef> hookingObjects;
  Vec3 initialForce;
  float rotationForce = 0.005f;
  float initialForceMaxRandomOffset = 0;
  int spawningNumber = 4;
  float spawningPeriod = 1;
  bool loosesIfOutOfScreenDown = false;
  Ref<LevelView> parentLevelView;
  SpawnerEvent OnObjectSpawned;
  int spawned = 0;

  void StartSpawning();
  void StartSpawningDelayed(float delay);
  HookingObject* SpawnOne();

 private:
  Sequence Spawning(float delay);
};

// Decorative rocks falling while the phase is played.
class FallingObjSpawner : public Component {
 public:
  TemplateRef rockPrefab;
  float rockRange = 1;
  float rockMinSpawnFrequency = 0.1f;
  float rockMaxSpawnFrequency = 0.5f;
  float minScaleSize = 0.1f;
  float maxScaleSize = 1;
  int spawned = 0;

  void StartSpawning();

 private:
  Sequence Rocks();
};

// The platform that goes under the person a rear object brought to its target.
class FinalSavingPlattform : public Component {
 public:
  bool alreadyEntered = false;
  Tween movement;
  bool moving = false;

  void GoAndSave(GameObject* objective);
  void OnCollisionEnter(const Collision& c) override;
};

// Saves every hookable object that enters its trigger volume.
class SafeZoneTrigger : public Component {
 public:
  void OnTriggerEnter(Collider& other) override;
};

// Fires OnHoleOut once when its object leaves through the left edge of the view, unless
// its patch was saved first.
class OutOfScreenChecker : public Component {
 public:
  bool outOfScreenLeft = false;
  OutOfScreenEvent OnHoleOut;
  bool patchSaved = false;

  void Update() override;
  void SetSaved(bool saved) { patchSaved = saved; }
};

// From 1 s after start, switches its person off the first time it is off screen.
class OutOfScreenCharacterChecker : public Component {
 public:
  Ref<HookingObject> hookingObject;
  bool alreadyExecuted = false;

  void Awake() override;
  void Update() override;
  void DeactivateCharacter();

 private:
  float age_ = 0;
};

// Caps the speed of its body.
class RigidbodySpeedLimiter : public Component {
 public:
  float maxSpeed = 200;
  Ref<Rigidbody> rb;
  void Awake() override;
  void FixedUpdate() override;
};

// Destroys its object once it has fallen below y = -200.
class OutDestroyer : public Component {
 public:
  static constexpr float kDepth = -200;
  void Update() override;
};

// Markers: found by other components, no behaviour of their own.
class FallingCharactersSafeZone : public Component {};
class FallingObjectTrigger : public Component {};
class ObjectSaver : public Component {};

}  // namespace sr
