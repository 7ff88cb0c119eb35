// Bosses, placeholders and their nested copies, objects nested inside others, bombs, bomb
// packs and rear objects. Include "objects/objects.h", not this file.
#pragma once

#include <string>

#include "objects/objects.h"

namespace sr {

// Beside a HookingObject: makes it a boss that sinks from the sky (a meteor) and flies away
// once enough webs hold it. Its HookingObject's `isBoss`, `bossIsMeteor`, `speed`,
// `bossTrail` and `bossTextNotAligned` are the settings.
class HookingBoss : public Component, public HookSpecialBranches {
 public:
  // Units per second of the flight away, times 3 (the shooter's default).
  float bossSpeedAfterSave = 6;

  Tween bossShakeTween;
  Tween bossTweenMovement;
  bool retracting = false;

  void Awake() override;
  void FixedUpdate() override;
  void OnDisable() override;

  void InitBossBehaviour(HookingObject& o) override;
  void StartBossRetract(HookingObject& o) override;
  void KillBossMovement(HookingObject& o) override;
  void MeteorTouchedFloor(HookingObject& o) override;
  Sequence RetractBoss(Ref<HookingObject> self);
  // Where a retracted boss flies: towards x = 0, four times as high as the origin of its
  // last web (its own position when no web holds it: a boss saved by the floor).
  static Vec3 RetractTarget(const HookingObject& o);

 private:
  HookingObject* boss();
};

// Beside a placeholder HookingObject (isTemplate): at creation it prepares a copy of the
// item of its weight (ItemsManager.GetItemByWeight) and hands its activation to it. Without
// an item of its weight the placeholder keeps itself.
class PlaceholderObject : public Component, public HookSpecialBranches {
 public:
  void PrepareNestedCopy(HookingObject& o) override { PreInstantiateNestedObject(o); }
  bool ActivateNestedCopy(HookingObject& o) override { return ActivateNestedObject(o); }
  void ForceActivation(HookingObject& o) override;

  void PreInstantiateNestedObject(HookingObject& o);
  bool ActivateNestedObject(HookingObject& o);
  // 0.85 s later the copy's colliders stop being triggers (runs on the game manager).
  static Sequence DeactivateTrigger(Ref<HookingObject> duplicate);
};

// An object that starts inside another (firstParent) and becomes a free body only once it
// has left that object's collider.
class MatrioskaHookingObject : public Component {
 public:
  Ref<GameObject> firstParent;
  Ref<Collider> boxCollider;
  Ref<Rigidbody> rBody;
  Ref<GameObject> grandParent;
  bool released = false;

  void Start() override;
  void FixedUpdate() override;
  void OnTriggerExit(Collider& other) override;
  // Scene events: it moves under grandParent, shows and takes webs.
  void ActivateInsideObject(GameObject* grandParent);

 private:
  // Its pose inside firstParent: a kinematic body is carried along by hand.
  Vec3 localPosition_;
  Quat localRotation_;
};

// A falling bomb: caught by webs it is secured; either way it explodes after
// bombExplodingTime (pulsing and flashing red for the second half).
class HookingBomb : public HookingObject {
 public:
  float bombRadius = 1.5f;
  int explosionTier = 0;
  float bombExplodingTime = 2.5f;

  bool exploded = false;
  bool pulsing = false;
  Tween pulseTween, flashTween;

  bool isBomb() const override { return true; }
  // No start step of plain objects: a bomb joins auto-aim at activation.
  void Start() override;
  // An explosion reaching a bomb sets it off (shockwaves call HookingObject::TurnUnsafe).
  void TurnUnsafe() override;
  void Explode();
  Sequence BombTimer();
};

// A group of falling bombs: its clip plays once when the pack is created.
class BombPack : public Component {
 public:
  std::string bombClip;
  void Awake() override;
};

// An object that comes from the depth of the scene towards the camera.
class RearObjectBehaviour : public Component, public HookRearObject {
 public:
  float velocity = 5;  // seconds of the whole way
  float distance = 40;
  float delay = 0;  // real seconds after the phase is ready
  bool isRollingObject = false;
  Vec3 rollingAxis{1, 0, 0};
  float rollSpeed = 5;
  bool countAsInteractiveObject = false;
  bool isCharacter = false;
  float respawnDelay = 3;

  Vec3 originalPosition;
  Ref<LevelView> selfLevel;
  Tween movement, rolling;

  void Awake() override;
  void Start() override;
  void OnTriggerEnter(Collider& other) override;

  // Moves to `distance` in front of where it started (restarting a running movement, so a
  // second call never doubles the way).
  void StartMovement() override;
  void StopMovement();
  void Respawn();

 private:
  Sequence WaitAndMove();
  Sequence RespawnLater();
  Sequence DeactivateLater();
};

}  // namespace sr
