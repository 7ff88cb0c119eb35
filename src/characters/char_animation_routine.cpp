/*
 * Runs a person's everyday behaviour: idling, walking, talking, panic and terror. StateLoop picks
 * an action at intervals and the action methods set the state flags, the animator and the facing;
 * FixedUpdate turns those flags into movement and runs the detectors, which may change the state
 * again. Panic, terror and talk end through timed sequences that go back to StateLoop. isFlying
 * overrides all of this while a person hangs or falls, and CharacterLanded clears it before
 * restarting the run or the loop. Awake must come before Start, since it collects the references
 * and the base speed used later.
 */
#include "characters/characters.h"

#include "characters/body_tweens.h"

#include <cmath>

#include "platform/anim/anim.h"
#include "platform/log/log.h"
#include "platform/render/render.h"

namespace sr {

CharacterBehaviour* CharAnimationRoutine::behaviour() {
  // Looked up on first use and kept; an empty reference is looked up again at the next call.
  if (!behaviour_) behaviour_ = gameObject().GetComponent<CharacterBehaviour>();
  return behaviour_.Get();
}

// ---- creation

void CharAnimationRoutine::Awake() {
  animator_ = gameObject().GetComponent<Animator>();
  rb_ = gameObject().GetComponent<Rigidbody>();
  selfLevel_ = gameObject().GetComponentInParent<LevelView>(true);
  runningHash_ = Animator::StringToHash("Running");
  walkingHash_ = Animator::StringToHash("Walking");
  terrifiedHash_ = Animator::StringToHash("Terrified");
  // CharacterLanded restores the runner role from this copy, whatever happened to the flag in
  // between.
  haunterAtStart_ = haunterCharacter;
  if (CharacterSeat* seat = CharacterPartInParents<CharacterSeat>(gameObject()))
    seat_ = Ref<Component>(dynamic_cast<Component*>(seat));
  // The speed ramp sets walkingSpeed to 0 and needs the configured value as its goal.
  baseWalkingSpeed = walkingSpeed;
  if (!movementNames.empty()) {
    // Names, when given, replace the whole movementList rather than adding to it.
    movementList.clear();
    for (const std::string& n : movementNames) {
      if (n == "IDLE")
        movementList.push_back(Movement::IDLE);
      else if (n == "WALK")
        movementList.push_back(Movement::WALK);
      else if (n == "RUN")
        movementList.push_back(Movement::RUN);
      else if (n == "TERRIFIED")
        movementList.push_back(Movement::TERRIFIED);
      else
        LogError("{}: unknown sequenced action \"{}\" skipped", name(), n);
    }
  }
}

void CharAnimationRoutine::Start() {
  ComputeScreenLimits();
  if (BoxCollider* box = gameObject().GetComponent<BoxCollider>()) {
    Vec3 size = box->size();
    size.z = 0.5f;
    box->SetSize(size);
  }
  Animator* a = animator_.Get();
  if (a && isDriving) a->SetBool("Sitting", true);
  if (a && isDrivingMotorcycle) a->SetBool("Happy idle", true);
  GameManager* m = gm();
  if (m && m->isBonusLevel) {
    if (a) a->SetTrigger("Safe");
    // Besides keeping the state loop from starting, this switches off the detectors in
    // FixedUpdate.
    isSmartCharacter = false;
  } else if (isSmartCharacter && !haunterCharacter && gameObject().activeInHierarchy()) {
    StartStateLoop();
  }
}

bool CharAnimationRoutine::PhaseReady() const {
  const LevelView* l = selfLevel_.Get();
  // A person outside any level counts as ready, otherwise its loops would wait forever.
  return !l || l->isLevelReady;
}

void CharAnimationRoutine::ComputeScreenLimits() {
  GameManager* m = gm();
  Camera* cam = m && m->mainCam ? m->mainCam.Get() : Camera::main();
  if (!cam) return;
  // Distance from the camera to the plane z 0: a camera at z -10 gives 10. The limits are the
  // world x of the left and right screen edges on that plane.
  const float depth = -cam->transform().position().z;
  leftScreenLimit = cam->ScreenToWorldPoint({0, 0, depth}).x;
  rightScreenLimit = cam->ScreenToWorldPoint({static_cast<float>(Screen::width()), 0, depth}).x;
}

// ---- the decision loop

void CharAnimationRoutine::StartStateLoop() {
  // One loop per person: a new one replaces the last; none while flying or after the end.
  if (gameEnded || isFlying || !gameObject().activeInHierarchy()) return;
  stateLoopRoutine.Stop();
  stateLoopRoutine = StartSequence(StateLoop());
  ++stateLoopsStarted;
}

void CharAnimationRoutine::InterruptStateLoop() {
  stateLoopRoutine.Stop();
  stateLoopRoutine = {};
}

namespace {
// Counts a running loop for as long as its frame lives (a stopped loop is destroyed).
struct LiveCount {
  explicit LiveCount(int& n) : count(n) { ++count; }
  ~LiveCount() { --count; }
  // A copy would lower the count a second time when destroyed.
  LiveCount(const LiveCount&) = delete;
  LiveCount& operator=(const LiveCount&) = delete;
  int& count;
};
}  // namespace

Sequence CharAnimationRoutine::StateLoop() {
  LiveCount live(liveStateLoops);
  Ref<GameManager> manager(gm());
  co_await WaitUntil([this, manager] {
    GameManager* m = manager.Get();
    return m && m->areWePlaying && PhaseReady();
  });
  // Measured again because the camera may have moved since Start.
  ComputeScreenLimits();
  while (true) {
    // A talking person leaves the loop for good; TalkEnd starts a new one.
    if (isTalking) co_return;
    if (superPanicMode)
      PanicRun(RandomSide(), true);
    else
      DecideNextAction();
    // The pause varies by up to a second either way: with 3 it lasts between 2 and 4 seconds.
    co_await WaitSeconds(timeBetweenActions + Random::Range(-1.0f, 1.0f));
  }
}

int CharAnimationRoutine::RandomSide() const {
  return Random::Value() < 0.5f ? 1 : -1;
}

void CharAnimationRoutine::DecideNextAction() {
  if (isTerrified || isPanicRunning) return;
  // walkProbs is a percentage: 70 gives a walk in about seven of ten decisions. Walk(0) leaves the
  // side to chance.
  if (Random::Range(0.0f, 100.0f) < walkProbs)
    Walk(0);
  else
    SetIdle();
}

// ---- actions

void CharAnimationRoutine::SetMoveBools(bool walking, bool running, bool terrified) {
  Animator* a = animator_.Get();
  if (!a) return;
  a->SetBool(runningHash_, running);
  a->SetBool(walkingHash_, walking);
  a->SetBool(terrifiedHash_, terrified);
}

void CharAnimationRoutine::SetIdle() {
  if (isFlying) return;
  isIdle = true;
  isWalking = isTalking = isPanicRunning = isTerrified = false;
  movingDirection = 0;
  RotateByDirection(0);
  SetMoveBools(false, false, false);
}

// Restarts walkingSpeed from 0 and eases it up to the base speed, so a person gathers pace instead
// of starting at full speed.
void CharAnimationRoutine::StartSpeedRamp(float seconds) {
  hadSpeedRamp = true;
  walkingSpeed = 0;
  const float base = baseWalkingSpeed;
  speedRampTween = To<float>(
                       *this, [this] { return walkingSpeed; },
                       [this](float v) { walkingSpeed = v; }, base, seconds)
                       .SetEase(Ease::OutSine);
}

void CharAnimationRoutine::Walk(int dir) {
  if (isPanicRunning || isTerrified || isFlying) return;
  if (superPanicMode) PanicRun(RandomSide(), true);
  if (dir == 0) dir = RandomSide();
  movingDirection = dir;
  // Ramps up on the first walk, or when a turn is still playing and no ramp is running. This has
  // to be tested before RotateByDirection below, which replaces the rotation tween.
  if (!hadSpeedRamp || (rotationTween.IsPlaying() && !speedRampTween.IsActive()))
    StartSpeedRamp(0.25f);
  isWalking = true;
  isIdle = isTalking = isPanicRunning = isTerrified = false;
  RotateByDirection(dir);
  SetMoveBools(true, false, false);
}

void CharAnimationRoutine::Scared() {
  TellCharacterSounds([](CharacterSounds& s) { s.PlayCharacterScream(); });
}

void CharAnimationRoutine::PanicRun(int dir, bool displayEmoji) {
  if (isFlying || isTerrified || isPanicRunning) return;
  Scared();
  if (displayEmoji)
    if (EmojiBubbleController* b = EmojiBubbleController::get())
      b->SetEmojiOnCharacter(&transform(), EmojiBubbleController::Emotion::Scared);
  isPanicRunning = true;
  isIdle = isWalking = isTalking = isTerrified = false;
  if (superPanicMode) {
    // In super panic the caller's side is ignored, and about three in ten people freeze in terror
    // instead of running; BeTerrified then clears the panic flag set above.
    dir = Random::Value() > 0.5f ? 1 : -1;
    if (Random::Value() > 0.7f) {
      BeTerrified();
      return;
    }
  }
  movingDirection = dir;
  RotateByDirection(dir);
  SetMoveBools(false, true, false);
  // Just smart people get a timed end to their panic; others run on until something else changes
  // their state.
  if (isSmartCharacter && gameObject().activeInHierarchy()) {
    panicRoutine_.Stop();
    panicRoutine_ = StartSequence(PanicEnd());
  }
}

Sequence CharAnimationRoutine::PanicEnd() {
  co_await WaitSeconds(panicRunDuration);
  isPanicRunning = false;
  // During the panic the old loop kept ticking without effect, since DecideNextAction ignores a
  // panicking person. The new loop need not wait out the old one's pause.
  if (!isWalking && !isIdle) StartStateLoop();
}

void CharAnimationRoutine::BeTerrified() {
  if (isTerrified || isFlying) return;
  Scared();
  if (EmojiBubbleController* b = EmojiBubbleController::get())
    b->SetEmojiOnCharacter(&transform(), EmojiBubbleController::Emotion::Scared);
  isTerrified = true;
  isIdle = isWalking = isTalking = isPanicRunning = false;
  if (gameObject().activeInHierarchy()) {
    SetMoveBools(false, false, true);
    terrorRoutine_.Stop();
    terrorRoutine_ = StartSequence(TerrorEnd());
  }
}

Sequence CharAnimationRoutine::TerrorEnd() {
  co_await WaitSeconds(terrifiedDuration);
  isTerrified = false;
  if (!isWalking && !isIdle && !isPanicRunning) {
    StartStateLoop();
    if (Animator* a = animator_.Get()) a->SetBool(terrifiedHash_, false);
  }
}

void CharAnimationRoutine::Talk(int dir) {
  if (isFlying) return;
  if (!dontSmileWhenTalking)
    if (EmojiBubbleController* b = EmojiBubbleController::get())
      b->SetEmojiOnCharacter(&transform(), EmojiBubbleController::Emotion::Happy);
  movingDirection = dir;
  RotateByDirection(dir);
  // The loop has to stop here, or its next decision would break off the talk with a walk or an
  // idle pose.
  InterruptStateLoop();
  canTalkAgain = false;
  isTalking = true;
  isIdle = isWalking = isPanicRunning = isTerrified = false;
  if (Animator* a = animator_.Get()) {
    a->SetBool(runningHash_, false);
    a->SetBool(walkingHash_, false);
  }
  if (gameObject().activeInHierarchy()) StartSequence(TalkEnd());
}

Sequence CharAnimationRoutine::TalkEnd() {
  co_await WaitSeconds(talkDuration);
  isTalking = false;
  if (!isWalking && !isIdle && !isPanicRunning) StartStateLoop();
  // The same time again passes before another talk: with talkDuration 2 the talk ends after 2
  // seconds and a new one is possible after 4. Without it two people side by side would start over
  // at once.
  co_await WaitSeconds(talkDuration);
  canTalkAgain = true;
}

void CharAnimationRoutine::RotateByDirection(int dir) {
  if (isFlying) return;
  if (rotationTween.IsActive()) rotationTween.Kill();
  const Vec3 e = transform().eulerAngles();
  // No direction turns the person to yaw 180, right to 90 and left to -90; the other two angles
  // are kept. The old turn is killed first so that two tweens do not pull at the same rotation.
  const float yaw = dir == 0 ? 180.0f : (dir > 0 ? 90.0f : -90.0f);
  rotationTween =
      RotateBody(transform(), rb_.Get(), Quat::Euler(e.x, yaw, e.z), dir == 0 ? 0.1f : 0.2f);
}

void CharAnimationRoutine::ChangeMovingDirection() {
  if (isPanicRunning) {
    // Counted before the cooldown check, so requests that cause no turn count too. From 4, three
    // requests pass on and the fourth ends the run in terror; walking follows the same scheme and
    // ends in idling.
    if (--panicCountDown <= 0) {
      panicCountDown = 4;
      BeTerrified();
      return;
    }
  } else if (isWalking) {
    if (--walkCountDown <= 0) {
      walkCountDown = 4;
      SetIdle();
      return;
    }
  }
  if (!canChangeDirectionAgain) return;
  movingDirection = -movingDirection;
  RotateByDirection(movingDirection);
  if (gameObject().activeInHierarchy()) {
    // Blocks further turns for 0.4 seconds, which keeps a person from flipping back and forth
    // between two close obstacles.
    canChangeDirectionAgain = false;
    StartSequence(TurnCoolDown());
  }
}

Sequence CharAnimationRoutine::TurnCoolDown() {
  co_await WaitSeconds(0.4f);
  canChangeDirectionAgain = true;
}

// ---- each step

void CharAnimationRoutine::FixedUpdate() {
  // Runners are moved by RunningSequence and flying people by something other than their own
  // steps, so walking here would add a second movement.
  if (isHaunting || doingTutorial || isFlying) return;
  GameManager* m = gm();
  if (!m) return;
  // People of other phases stand still until theirs is the current one.
  if (const LevelView* l = selfLevel_.Get(); l && l->phaseIndex != m->currentPhaseIndex) return;
  if (!m->areWePlaying && gameEnded) return;
  Rigidbody* body = rb_.Get();
  if (!isColliding && (isWalking || isPanicRunning) && movingDirection != 0) {
    const float speed = isWalking ? walkingSpeed : panicRunSpeed;
    const Vec3 step = rightVector * static_cast<float>(movingDirection) * speed * Time::DeltaTime();
    if (body)
      body->MovePosition(body->position() + step);
    else
      transform().SetPosition(transform().position() + step);
  }
  // Detection is limited to frames whose number divides by three, to save casts; the movement
  // above is not limited.
  if (!isSmartCharacter || Time::FrameCount() % 3 != 0) return;
  EnvironmentCheck();
  // The flags are read again because EnvironmentCheck may just have changed them.
  if ((isWalking || isPanicRunning) && !isTerrified && !isFlying && !disableEnvirovmentDetectors)
    ScreenEdgeCheck();
}

// ---- detection

bool CharAnimationRoutine::IsOwnCollider(const Collider* c) const {
  // The casts start at the person, so hits on its own hierarchy have to be filtered out.
  return c && c->gameObject().transform().IsChildOf(transform());
}

namespace {
// Room for the sweep's own tolerance and the floor a resting body sinks into.
constexpr float kCastSlack = 0.02f;

Bounds SweepBounds(const Vec3& from, const Vec3& to, float radius) {
  // Widens the box round the path by the sphere's radius plus the slack, so it encloses the whole
  // sweep.
  const Vec3 r{radius + kCastSlack, radius + kCastSlack, radius + kCastSlack};
  return Bounds::FromMinMax(Vec3::Min(from, to) - r, Vec3::Max(from, to) + r);
}
}  // namespace

int CharAnimationRoutine::GatherNearby(const Vec3& origin) {
  // A result of -1 means that nothing is known about the surroundings, and CastMayMatter then
  // allows all casts.
  if (!skipPointlessCasts) return -1;
  // One sphere round all three sweeps (up, right, left), with room for shape margins.
  const float half = upDetectorMargin;
  // The centre sits halfway up the upward sweep, so the ends of the side sweeps are the far
  // corners: with a side margin of 3 and an up margin of 4 they are 5 away, before the radius and
  // 0.1 are added.
  const float reach =
      std::sqrt(sidesDetectorMargin * sidesDetectorMargin + half * half) + detectorRadius + 0.1f;
  const int n = Physics::OverlapSphereNonAlloc(
      origin + upVector * half, reach, nearbyColliders.data(), kNearby, kDefaultRaycastLayers);
  return n >= kNearby ? -1 : n;  // a full buffer may have missed some: cast everything
}

// Must accept at least everything that UpHit and SideHit react to. A tag or state handled there
// but refused here would have its cast skipped and never reach the handler.
bool CharAnimationRoutine::HitMayMatter(const Collider& c, bool up) const {
  const bool deadly = c.CompareTag("DestroysCharacter");
  if (up) return deadly && !isTerrified && !isPanicRunning;
  if (isTerrified) return false;
  if (deadly) return true;
  if ((c.CompareTag("Untagged") || c.CompareTag("Floor")) && (isWalking || isPanicRunning))
    return true;
  return c.CompareTag("Character") && !isPanicRunning && !isTalking && canTalkAgain;
}

// Compares bounding boxes, which can allow a needless cast but is meant not to drop a useful one.
bool CharAnimationRoutine::CastMayMatter(int nearby, const Bounds& sweep, bool up) const {
  if (nearby < 0) return true;
  for (int i = 0; i < nearby; ++i) {
    const Collider* c = nearbyColliders[static_cast<size_t>(i)];
    if (c && !IsOwnCollider(c) && HitMayMatter(*c, up) && c->bounds().Intersects(sweep))
      return true;
  }
  return false;
}

void CharAnimationRoutine::EnvironmentCheck() {
  const Vec3 origin = transform().position() + upVector * 0.25f;
  // Hits are judged one by one and each can change the person's state, so whether a cast
  // may matter is asked just before it, with the state the earlier hits left.
  const int nearby = GatherNearby(origin);
  const float upLength = upDetectorMargin * 2;
  // Only the hits this cast returned are read: older entries belong to earlier casts.
  if (CastMayMatter(nearby, SweepBounds(origin, origin + upVector * upLength, detectorRadius),
                    true)) {
    const int n = Physics::SphereCastNonAlloc(origin, detectorRadius, upVector,
                                              environmentHits.data(), kEnvironmentHits, upLength);
    for (int i = 0; i < n; ++i) {
      const Collider* c = environmentHits[static_cast<size_t>(i)].collider.Get();
      if (c && !IsOwnCollider(c)) UpHit(environmentHits[static_cast<size_t>(i)]);
    }
  }
  // The upward hits may have just caused terror; such a person reacts to neither sides nor ledges.
  if (isTerrified) return;
  for (const Vec3& side : {rightVector, leftVector}) {
    const Bounds sweep = SweepBounds(origin, origin + side * sidesDetectorMargin, detectorRadius);
    if (!CastMayMatter(nearby, sweep, false)) continue;
    const int n = Physics::SphereCastNonAlloc(origin, detectorRadius, side, environmentHits.data(),
                                              kEnvironmentHits, sidesDetectorMargin);
    for (int i = 0; i < n; ++i) {
      const Collider* c = environmentHits[static_cast<size_t>(i)].collider.Get();
      if (c && !IsOwnCollider(c)) SideHit(environmentHits[static_cast<size_t>(i)]);
    }
  }
  LedgeCheck();
}

void CharAnimationRoutine::UpHit(const RaycastHit& hit) {
  const Collider* c = hit.collider.Get();
  if (!c || !c->CompareTag("DestroysCharacter") || isTerrified || isPanicRunning) return;
  if (doNotPanic) {
    BeTerrified();
    return;
  }
  const float objectX = c->transform().position().x;
  // Runs away from the object: one to the right, or exactly overhead, sends the person left.
  PanicRun(objectX >= transform().position().x ? -1 : 1, true);
}

void CharAnimationRoutine::SideHit(const RaycastHit& hit) {
  const Collider* c = hit.collider.Get();
  if (!c) return;
  const float x = transform().position().x;
  const bool rightOfMe = hit.point.x > x;
  const bool ahead = (rightOfMe && movingDirection > 0) || (hit.point.x < x && movingDirection < 0);
  const bool deadly = c->CompareTag("DestroysCharacter");
  if (deadly && !isPanicRunning && !isTerrified) {
    if (doNotPanic)
      BeTerrified();
    else
      PanicRun(rightOfMe ? -1 : 1, true);
  }
  // Tested again because the deadly hit above may have ended in terror.
  if (isTerrified) return;
  if (deadly && ahead && isPanicRunning) ChangeMovingDirection();
  if ((c->CompareTag("Untagged") || c->CompareTag("Floor")) && ahead &&
      (isWalking || isPanicRunning)) {
    ChangeMovingDirection();
    return;
  }
  if (c->CompareTag("Character") && !isPanicRunning && !isTalking && !isTerrified && canTalkAgain) {
    const CharAnimationRoutine* other =
        c->gameObject().GetComponentInParent<CharAnimationRoutine>(true);
    // The talker turns towards the other person. Bad guys are no partners, and the other one
    // answers through its own detection.
    if (other && other != this && !other->isBadGuy) Talk(rightOfMe ? 1 : -1);
  }
}

bool CharAnimationRoutine::LedgeRayHits(const Vec3& origin) const {
  std::array<RaycastHit, 8> hits;
  // The ray is 0.25 long and LedgeCheck starts it 0.1 above the person's position, so floor down
  // to 0.15 below counts. Triggers do not, as nobody can stand on them.
  const int n = Physics::RaycastNonAlloc(origin, Vec3::Down(), hits.data(), 8, 0.25f,
                                         kDefaultRaycastLayers, QueryTriggerInteraction::Ignore);
  for (int i = 0; i < n; ++i)
    if (const Collider* c = hits[static_cast<size_t>(i)].collider.Get(); c && !IsOwnCollider(c))
      return true;
  return false;
}

void CharAnimationRoutine::LedgeCheck() {
  if (isFlying) return;
  const Vec3 base = transform().position() + upVector * 0.1f;
  bool edge = false;
  // Probes 0.15 ahead on the side of movement; a person without a direction has no edge to fall
  // from.
  if (movingDirection > 0)
    edge = !LedgeRayHits(base + rightVector * 0.15f);
  else if (movingDirection < 0)
    edge = !LedgeRayHits(base + rightVector * -0.15f);
  if (!edge) return;
  if (!speedRampTween.IsActive()) StartSpeedRamp(0.15f);
  ChangeMovingDirection();
}

void CharAnimationRoutine::ScreenEdgeCheck() {
  const float x = transform().position().x;
  // Just the edge ahead counts, so someone already beyond it and walking back is not turned round
  // again.
  if ((movingDirection > 0 && x > rightScreenLimit - screenEdgeMargin) ||
      (movingDirection < 0 && x < leftScreenLimit + screenEdgeMargin))
    ChangeMovingDirection();
}

void CharAnimationRoutine::OnCollisionEnter(const Collision& c) {
  if (c.gameObject && c.gameObject->CompareTag("DestroysCharacter")) isColliding = true;
}

void CharAnimationRoutine::OnCollisionExit(const Collision& c) {
  if (c.gameObject && c.gameObject->CompareTag("DestroysCharacter")) isColliding = false;
}

// ---- web hits, landing and the end

void CharAnimationRoutine::SuspendPose() {
  Animator* a = animator_.Get();
  if (!a) return;
  a->SetTrigger("Suspend");
  a->SetBool("Sitting", false);
  a->SetBool("Aiming", false);
  a->SetBool("Happy idle", false);
  a->SetBool("Jumping", false);
  // A trigger left pending from before would otherwise make the hanging person stand up.
  a->ResetTrigger("StandUp");
  SetMoveBools(false, false, false);
}

void CharAnimationRoutine::SetAISuspended() {
  InterruptStateLoop();
  isWalking = isPanicRunning = isIdle = false;
  // Set early because it blocks the actions, the turns and the gunman's walk callback while the
  // rest of the lift is carried out.
  isFlying = true;
  // The seat is told about its passenger once, at the first lift, not at later ones.
  if (!liftedOnce_) {
    liftedOnce_ = true;
    if (auto* seat = dynamic_cast<CharacterSeat*>(seat_.Get())) seat->OnPassengerLifted();
  }
  if (LevelView* l = selfLevel_.Get()) transform().SetParent(&l->transform(), true);
  // A gunman caught on its way or while aiming never shoots: the walk and the aim stop.
  if (displaceAndShoot) Disarm();
  SuspendPose();
  if (rotationTween.IsActive()) rotationTween.Kill();
  isHaunting = false;
  if (CharacterBehaviour* b = behaviour()) b->isFollowingAnimationRoutine = false;
}

void CharAnimationRoutine::SetFreeFall() {
  // The state loop may go on ticking during the fall; its actions are refused while isFlying is
  // set.
  isWalking = isPanicRunning = isIdle = false;
  isFlying = true;
  SuspendPose();
}

void CharAnimationRoutine::CharacterLanded() {
  ++landedCount;
  // Must be cleared before the restart below, because StartStateLoop refuses a flying person.
  isFlying = false;
  isHaunting = false;
  haunterCharacter = haunterAtStart_;
  // A caught bad runner stays caught; every other runner runs on.
  const HookingObject* h = hookingObject();
  if (haunterCharacter && !(isBadGuy && h && h->isSaved))
    StartHaunt();
  else if (!haunterCharacter)
    StartStateLoop();
}

void CharAnimationRoutine::SetEndGame() {
  InterruptStateLoop();
  if (isWalking || isPanicRunning) BeTerrified();
  // From here on StartStateLoop refuses, so a terror, panic or talk timer still running cannot
  // bring the loop back.
  gameEnded = true;
}

void CharAnimationRoutine::FreezeForTutorial(bool freeze) {
  if (Animator* a = animator_.Get()) a->SetEnabled(!freeze);
  // Both RunningSequence and FixedUpdate skip their steps on this flag, while the disabled
  // animator holds the pose.
  doingTutorial = freeze;
  if (Rigidbody* body = rb_.Get()) {
    if (freeze) body->SetCollisionDetectionMode(CollisionDetectionMode::ContinuousSpeculative);
    body->SetKinematic(freeze);
  }
}

void CharAnimationRoutine::SetCaptured() {
  if (Animator* a = animator_.Get()) a->SetBool("Captured", true);
}

// ---- sequenced actions

Sequence CharAnimationRoutine::SequencedActions() {
  Ref<GameManager> manager(gm());
  co_await WaitUntil([this, manager] {
    GameManager* m = manager.Get();
    return m && m->areWePlaying && PhaseReady();
  });
  PerformNextSequenceAction();
}

void CharAnimationRoutine::PerformNextSequenceAction() {
  // Advances before reading, so an index of -1 selects the first entry; past the end nothing
  // happens.
  ++actionIndex;
  if (actionIndex < 0 || actionIndex >= static_cast<int>(movementList.size())) return;
  const size_t i = static_cast<size_t>(actionIndex);
  int side = 0;
  if (i < distance.size()) {
    // The sign alone is used: 2.5 means right, and 0 or a negative number means left.
    side = distance[i] > 0 ? 1 : -1;
  } else if (movementList[i] == Movement::WALK || movementList[i] == Movement::RUN) {
    LogWarning("{}: sequenced action {} has no distance entry; picking a side", name(), i);
    side = RandomSide();
  }
  switch (movementList[i]) {
    case Movement::IDLE:
      SetIdle();
      break;
    case Movement::WALK:
      Walk(side);
      break;
    case Movement::RUN:
      PanicRun(side, false);
      break;
    case Movement::TERRIFIED:
      BeTerrified();
      break;
  }
}

}  // namespace sr
