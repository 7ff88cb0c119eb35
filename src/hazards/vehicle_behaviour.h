// Cars, buses, trains and helicopters of a phase: a hookable objective that drives along x
// (or hovers, drops in from the sky, explodes), stopped by webs or by trigger volumes.
// Include "hazards/hazards.h", not this file.
#pragma once

#include <array>
#include <vector>

#include "characters/characters.h"
#include "flow/flow.h"
#include "objects/objects.h"
#include "platform/core/core.h"
#include "platform/physics/physics.h"
#include "platform/tween/tween.h"

namespace sr {

// Chooses the start sound.
enum class VehicleType { NONE = 0, CAR = 1, TRAIN = 2 };

class VehicleBehaviour : public LevelVehicle, public HookVehicle, public CharacterSeat {
 public:
  // ---- settings (dontStopWithHooks lives in HookVehicle)
  VehicleType type = VehicleType::NONE;
  MoveDirection moveDirection = MoveDirection::Right;
  float moveSpeed = 10;
  float normalMoveSpeed = 0.9f;
  bool moveByTransform = false;
  bool simulateLateralMovement = false;
  bool slowDownReachingCamera = false;
  bool notEndGameAfterStoping = false;
  bool keepKinematic = false;
  bool trackPassengers = false;
  float trackedVehicleoffsetFromCamera = 0.65f;
  float untrackedVehicleoffsetFromCamera = 1;
  bool hasEmergencyTimeout = false;
  float timeOuttime = 5;
  bool losesIfGoesOutScreen = false;
  bool runOutOfSceneAtEnd = false;
  bool isAeroVehicle = false;
  bool comeFromSky = false;
  bool explodeAfterAppearing = false;
  bool isFalling = false;
  Ref<GameObject> helix;
  std::vector<Ref<GameObject>> wheels;
  float extraWheelSpeed = 1;
  Ref<GameObject> colliders;
  std::vector<Ref<GameObject>> vehicleParts;
  Ref<GameObject> turnoutPivot;
  Vec3 finalOverturnRotation;
  bool isWobbling = false;
  bool isSuperWobbling = false;
  bool dontStartTrigger = false;

  // ---- run-time state
  Ref<Rigidbody> rb;
  bool isMoving = false;
  bool stopped = false;
  bool sprinting = false;
  bool exploded = false;
  std::vector<Ref<CharAnimationRoutine>> passengers;
  int nPassengers = 0;
  std::array<bool, 4> wheelsLifted{};
  float multiplier = 1;
  float slowDownValue = 1;
  Vec3 trackVelocity;
  Vec3 lastPos;
  // The tip-over runs once; the rocking before it starts once.
  bool tippingOver = false;
  bool rocking = false;
  Tween wobbleTween, slowDownTween, hoverTween, lateralTween, rockTween, spinTween, speedTween;

  HookingObject* hooking() const { return gameObject().GetComponent<HookingObject>(); }

  void Awake() override;
  void FixedUpdate() override;
  void Update() override;
  void OnDisable() override;

  // ---- operations
  void StartMovement();
  void StopMovement() override;
  void OnPassengerLifted() override;
  void VehicleOutOfScreen() override;
  void OnPhaseOver() override;
  void WheelLifted(int wheel);
  void OverturnVehicle();
  void SetExploded();
  // The activation of the vehicle's objective: waits, then starts driving.
  void StartVehicleActivation() override;
  void StartContinuousFlight();

  // ---- timed sequences
  static Sequence DelayedVehicle(Ref<VehicleBehaviour> self);
  Sequence EntranceFromSky();
  Sequence ExplosionSequence();
  Sequence EmergencySave();
  Sequence TipOver();
  // On the game manager: marks `phase` and, unless told not to, ends it 1.5 s later when
  // it is still the phase being played (`phaseIndex`).
  static Sequence StopEvents(Ref<LevelView> phase, int phaseIndex, bool endPhase);

 private:
  void TurnWheels(float dt);
  void StartWobbling();
  void SaveVehicle();
  void Hover();
};

}  // namespace sr
