// The behaviour of a person standing in its phase: deciding, walking, idling, panic,
// terror, chatting, keeping away from edges and ledges, and stepping aside while it hangs
// on a web. Include "characters/characters.h", not this file.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "characters/character_seams.h"
#include "flow/flow.h"
#include "objects/objects.h"
#include "platform/core/core.h"
#include "platform/physics/physics.h"
#include "platform/tween/tween.h"

namespace sr {

class Animator;
class CharacterBehaviour;

// Sequenced actions of a person that does not decide for itself.
enum class Movement { IDLE = 0, WALK = 1, RUN = 2, TERRIFIED = 3 };

class CharAnimationRoutine : public Component, public HookPersonRoutine {
 public:
  // ---- settings (isBadGuy, doingTutorial, haunterCharacter, isRobber and
  // robberAlreadyRobbed live in HookPersonRoutine)
  bool isSmartCharacter = false;
  float timeBetweenActions = 3;
  float walkProbs = 80;
  float walkingSpeed = 0.4f;
  float panicRunSpeed = 0.65f;
  float panicRunDuration = 3;
  float terrifiedDuration = 2;
  float talkDuration = 2;
  float screenEdgeMargin = 0.2f;
  float upDetectorMargin = 0.34f;
  bool doNotPanic = false;
  bool dontSmileWhenTalking = false;
  bool superPanicMode = false;
  bool disableEnvirovmentDetectors = false;
  bool isDriving = false;
  bool isDrivingMotorcycle = false;
  std::vector<Movement> movementList;
  // Files name the actions ("IDLE", "WALK", "RUN", "TERRIFIED"); read into movementList.
  std::vector<std::string> movementNames;
  std::vector<float> distance;

  // ---- role settings (runners, robbers, gunmen; char_animation_roles.cpp)
  MoveDirection direction = MoveDirection::Right;
  bool turnAroundWhenRobbed = false;
  bool goToFarLimiWhenRobbed = false;
  float robbingTargetDetectorRadius = 0.5f;
  bool improvedRobbingSphereCast = false;
  float improvedRobbingTargetDistance = 3;
  bool displaceAndShoot = false;
  float displacement = 0.5f;
  bool waitToShoot = false;
  float countdownToShoot = 0;
  Ref<GameObject> target;
  bool runOutOfSceneAtEnd = false;
  Event<CharAnimationRoutine*> OnCharacterShoot;

  // ---- fixed values
  static constexpr float sidesDetectorMargin = 0.3f;
  static constexpr float detectorRadius = 0.2f;
  static constexpr int kEnvironmentHits = 25;
  const Vec3 upVector{0, 1, 0};
  const Vec3 rightVector{1, 0, 0};
  const Vec3 leftVector{-1, 0, 0};
  std::array<RaycastHit, kEnvironmentHits> environmentHits;
  std::array<RaycastHit, 30> attackHits, robbingHits;
  // Colliders near the detectors, found by one overlap before the casts: a cast that can
  // only meet colliders whose hit would change nothing is left out.
  static constexpr int kNearby = 32;
  std::array<Collider*, kNearby> nearbyColliders{};
  // Off: every cast runs (tests compare both ways).
  bool skipPointlessCasts = true;

  // ---- run-time state
  bool isIdle = false, isWalking = false, isTalking = false, isPanicRunning = false,
       isTerrified = false;
  bool isFlying = false;
  int movingDirection = 1;
  bool canTalkAgain = true;
  bool canChangeDirectionAgain = true;
  int panicCountDown = 4;
  int walkCountDown = 3;
  bool isColliding = false;
  bool gameEnded = false;
  float leftScreenLimit = -1e6f, rightScreenLimit = 1e6f;
  int actionIndex = -1;
  SequenceHandle stateLoopRoutine;
  bool isHaunting = false;
  // Roles: the bag carried (kept after it is dropped), the gunman's weapon gone.
  Ref<Component> robbedObject;
  bool disarmed = false;
  SequenceHandle runningRoutine, aimRoutine, sprintRoutine;
  Tween walkTween;
  // The walking speed every ramp returns to (the template's value).
  float baseWalkingSpeed = 0.4f;
  Tween rotationTween;
  Tween speedRampTween;
  bool hadSpeedRamp = false;
  // Decision loops started and still running, and landings (tests and the bench read them).
  int stateLoopsStarted = 0;
  int liveStateLoops = 0;
  int landedCount = 0;

  CharacterBehaviour* behaviour();

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const Collision& c) override;
  void OnCollisionExit(const Collision& c) override;

  // ---- operations
  void SetAISuspended();
  void CharacterLanded();
  void SetFreeFall();
  void SetEndGame();
  void StartStateLoop();
  void InterruptStateLoop();
  void FreezeForTutorial(bool freeze) override;
  void SetCaptured() override;
  void Activate() override;
  void OnPhaseOver();
  void PerformNextSequenceAction();

  // ---- roles
  void StartHaunt();
  void GetRobbed();
  // Scene events: takes the bag on `bag` (an object holding a RobberTarget).
  void RobTarget(GameObject* bag);
  void FreeRobbingTarget() override;
  void StartDisplaceAndShoot();
  // The gunman drops its weapon (web hit while walking or aiming).
  void Disarm();
  RobbableTarget* robbedTarget() const;

  // ---- actions
  void DecideNextAction();
  void SetIdle();
  void Walk(int dir);
  void PanicRun(int dir, bool displayEmoji);
  void BeTerrified();
  void Talk(int dir);
  void RotateByDirection(int dir);
  void ChangeMovingDirection();

  // ---- detection
  void ComputeScreenLimits();
  void EnvironmentCheck();
  void ScreenEdgeCheck();
  void LedgeCheck();
  void UpHit(const RaycastHit& hit);
  void SideHit(const RaycastHit& hit);

  // ---- timed sequences
  Sequence StateLoop();
  Sequence PanicEnd();
  Sequence TerrorEnd();
  Sequence TalkEnd();
  Sequence TurnCoolDown();
  Sequence SequencedActions();
  Sequence RunningSequence();
  Sequence Aim();
  Sequence Sprint();

 private:
  GameManager* gm() const { return GameManager::get(); }
  HookingObject* hookingObject() const { return gameObject().GetComponent<HookingObject>(); }
  bool PhaseReady() const;
  bool IsOwnCollider(const Collider* c) const;
  bool LedgeRayHits(const Vec3& origin) const;
  int GatherNearby(const Vec3& origin);
  bool CastMayMatter(int nearby, const Bounds& sweep, bool up) const;
  bool HitMayMatter(const Collider& c, bool up) const;
  void SetMoveBools(bool walking, bool running, bool terrified);
  void SuspendPose();
  void StartSpeedRamp(float seconds);
  int RandomSide() const;
  void Scared();
  void VictimSearch();
  void BagSearch();
  void TakeBag(RobbableTarget& bag, Component& component);

  Ref<Animator> animator_;
  Ref<Rigidbody> rb_;
  Ref<LevelView> selfLevel_;
  Ref<CharacterBehaviour> behaviour_;
  SequenceHandle panicRoutine_, terrorRoutine_;
  bool haunterAtStart_ = false;
  bool liftedOnce_ = false;
  // The vehicle the person sat in at creation: Activate re-parents passengers to the phase,
  // so a later search of the parents would no longer find it.
  Ref<Component> seat_;
  int runningHash_ = 0, walkingHash_ = 0, terrifiedHash_ = 0;
};

}  // namespace sr
