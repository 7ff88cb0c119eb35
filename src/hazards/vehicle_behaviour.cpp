/*
 * Runs a vehicle from waiting to its end. Awake parks it as a kinematic body, DelayedVehicle waits
 * for the delay and the camera, and StartMovement chooses between driving, hovering and coming
 * from the sky. After that isMoving gates all travel, done in FixedUpdate, or in Update when
 * moveByTransform is set. Tweens change moveSpeed, multiplier and slowDownValue, which the step
 * code multiplies into the speed. Sequences that end the phase remember its index first and check
 * it again after their waits, so that they don't end a later phase.
 */
#include "hazards/vehicle_behaviour.h"

#include <cmath>

#include "platform/log/log.h"
#include "presentation/presentation.h"

namespace sr {

namespace {

float Sign(MoveDirection d) {
  return static_cast<float>(static_cast<int>(d));
}

// A name without a layer gives a negative index, and the object then keeps its layer.
void SetLayerByName(GameObject& g, const char* name) {
  const int layer = LayerMask::NameToLayer(name);
  if (layer >= 0) g.SetLayer(layer);
}

GameManager* Gm() {
  return GameManager::get();
}

}  // namespace

// ---- creation

void VehicleBehaviour::Awake() {
  rb = gameObject().GetComponent<Rigidbody>();
  if (Rigidbody* body = rb.Get()) {
    body->SetKinematic(true);
    body->SetCollisionDetectionMode(CollisionDetectionMode::ContinuousSpeculative);
  }
  // A ground vehicle keeps its colliders off until StartMovement turns them on; an aircraft
  // already in place starts hovering at once.
  if (!isAeroVehicle) {
    if (GameObject* c = colliders.Get()) c->SetActive(false);
  } else if (!comeFromSky) {
    Hover();
  }
  passengers.clear();
  std::vector<CharAnimationRoutine*> people;
  // Inactive people count too, since nPassengers must reach zero in OnPassengerLifted before the
  // phase's condition is met.
  gameObject().GetComponentsInChildren(people, true);
  for (CharAnimationRoutine* p : people) passengers.emplace_back(p);
  nPassengers = static_cast<int>(passengers.size());
  if (!dontStartTrigger) {
    Collider* own = gameObject().GetComponent<Collider>();
    // Without a collider of its own the vehicle gets a tiny box, so that there is one to turn into
    // a trigger.
    if (!own) {
      BoxCollider& box = gameObject().AddComponent<BoxCollider>();
      box.SetSize({0.01f, 0.01f, 0.01f});
      own = &box;
    }
    own->SetTrigger(true);
  }
}

void VehicleBehaviour::Hover() {
  hoverTween.Kill();
  // Relative and endless: 0.2 up in 0.75 s, then back down, around wherever the vehicle is when
  // this starts.
  hoverTween = MoveY(transform(), 0.2f, 0.75f)
                   .SetRelative()
                   .SetEase(Ease::InOutQuad)
                   .SetLoops(-1, LoopType::Yoyo);
}

// ---- activation (the objective's own sequence, on the game manager)

void VehicleBehaviour::StartVehicleActivation() {
  if (GameManager* g = Gm())
    g->StartSequence(DelayedVehicle(Ref<VehicleBehaviour>(this)));
  else
    StartSequence(DelayedVehicle(Ref<VehicleBehaviour>(this)));
}

// Static and given a Ref because it normally runs on the game manager, not on the vehicle.
// StopWhenGone ends it once the vehicle is gone, so self can be used after each wait.
Sequence VehicleBehaviour::DelayedVehicle(Ref<VehicleBehaviour> self) {
  co_await StopWhenGone(self);
  HookingObject* h = self->hooking();
  if (GameManager* g = Gm(); h && h->notLevelRequirement && g) g->OnObjectSecured(h);
  LevelView* phase =
      h ? h->selfLevel.Get() : self->gameObject().GetComponentInParent<LevelView>(true);
  const bool connector = phase && phase->isConnectionLevel;
  float delay = h ? h->activationDelay : 0.0f;
  // A tracked ground vehicle in a connection level waits a tenth of the time: 2 s becomes 0.2 s.
  if (connector && self->trackPassengers && !self->isAeroVehicle) delay *= 0.1f;
  co_await WaitRealSeconds(delay);
  // Fetched again, because the objective may have changed during the wait.
  h = self->hooking();
  if (h) {
    if (GameManager* g = Gm()) g->AddToAutoAim(*h);
    h->isTemplate = false;
  }
  if (connector) {
    // The sign decides whether the camera must pass the vehicle. At x = 10 with the default
    // offsets, a tracked ground vehicle starts once the camera is beyond 9.35, any other beyond
    // 11.
    const float offset = !self->trackPassengers || self->isAeroVehicle
                             ? self->untrackedVehicleoffsetFromCamera
                             : -self->trackedVehicleoffsetFromCamera;
    co_await WaitUntil([self, offset] {
      GameManager* g = Gm();
      return g && g->CameraX() > self->transform().position().x + offset;
    });
  }
  if (HookingObject* o = self->hooking()) o->OnObjectActivated.Invoke(o);
  self->StartMovement();
}

// ---- start

void VehicleBehaviour::StartMovement() {
  // The velocity estimate starts from here, not from the origin.
  lastPos = transform().position();
  trackVelocity = Vec3::Zero();
  if (SoundManager* s = SoundManager::get()) {
    if (type == VehicleType::TRAIN)
      s->PlayTren();
    else if (type == VehicleType::CAR)
      s->PlayCoche();
  }
  if (hasEmergencyTimeout && gameObject().activeInHierarchy()) StartSequence(EmergencySave());
  if (isAeroVehicle) {
    if (comeFromSky) {
      if (gameObject().activeInHierarchy()) StartSequence(EntranceFromSky());
    } else {
      // An aircraft that is already in place counts as saved as soon as it starts; one from the
      // sky is saved after its entrance.
      SaveVehicle();
      StartContinuousFlight();
      spinTween = Spin(transform(), {0, 220, 0}, 1, TweenSpace::World);
    }
  } else {
    if (!keepKinematic)
      if (Rigidbody* body = rb.Get()) body->SetKinematic(false);
    isMoving = true;
    if (GameObject* c = colliders.Get()) c->SetActive(true);
    if (simulateLateralMovement) {
      // The speed factor starts at 0.7 and swings between 0.7 and 1.2, one second each way.
      multiplier = 0.7f;
      lateralTween =
          To<float>(
              *this, [this] { return multiplier; }, [this](float v) { multiplier = v; }, 1.2f, 1.0f)
              .SetEase(Ease::InOutSine)
              .SetLoops(-1, LoopType::Yoyo);
    }
  }
  StartWobbling();
}

void VehicleBehaviour::StartWobbling() {
  Transform& t = transform();
  // The first short turn goes half a swing to one side, so that the endless swing is centred on
  // the starting pose: pitch goes to +5, then by -10 to -5 and back.
  if (isSuperWobbling) {
    RotateBy(t, {5, 30, 0}, 0.15f, TweenSpace::World).OnComplete([this] {
      // The lead-in turn is not kept in wobbleTween, so StopMovement can't kill it there. Without
      // this check, a stop during its 0.15 s would be followed by an endless wobble.
      if (stopped && !dontStopWithHooks) return;
      wobbleTween = RotateBy(transform(), {-10, -60, 0}, 0.4f, TweenSpace::World)
                        .SetLoops(-1, LoopType::Yoyo);
    });
  } else if (isWobbling) {
    RotateBy(t, {3.5f, 0, 0}, 0.15f, TweenSpace::World).SetEase(Ease::InOutSine).OnComplete([this] {
      if (stopped && !dontStopWithHooks) return;
      wobbleTween =
          RotateBy(transform(), {-7, 0, 0}, 0.4f, TweenSpace::World).SetLoops(-1, LoopType::Yoyo);
    });
  }
}

void VehicleBehaviour::StartContinuousFlight() {
  isMoving = true;
  // Saved before moveSpeed is zeroed, because the ramp has to end at the configured speed.
  const float target = moveSpeed;
  moveSpeed = 0;
  speedTween.Kill();
  speedTween =
      To<float>(
          *this, [this] { return moveSpeed; }, [this](float v) { moveSpeed = v; }, target, 1)
          .SetEase(Ease::InOutSine);
}

void VehicleBehaviour::SaveVehicle() {
  // The isSaved check keeps the timeout and the flight paths from saving the same objective twice.
  if (HookingObject* h = hooking(); h && !h->isSaved) h->SetObjectAsSaved(false);
}

Sequence VehicleBehaviour::EmergencySave() {
  co_await WaitSeconds(timeOuttime);
  SaveVehicle();
}

// Has three outcomes: a falling vehicle only sets isMoving and leaves the descent to FixedUpdate,
// an exploding one drops 2.1 and then breaks up, and the rest drop, hover and are saved.
Sequence VehicleBehaviour::EntranceFromSky() {
  if (explodeAfterAppearing)
    spinTween = RotateBy(transform(), {0, 180, 0}, 1.5f, TweenSpace::World)
                    .SetEase(Ease::Linear)
                    .SetLoops(2, LoopType::Incremental);
  if (isFalling) {
    isMoving = true;
    co_return;
  }
  MoveY(transform(), -2.1f, 1.5f).SetRelative().SetEase(Ease::OutQuad);
  co_await WaitSeconds(1.5f);
  if (explodeAfterAppearing) {
    StartSequence(ExplosionSequence());
    co_return;
  }
  Hover();
  SaveVehicle();
}

// ---- each step

void VehicleBehaviour::TurnWheels(float dt) {
  // Degrees grow with the distance at moveSpeed: 0.02 s at speed 10 with extraWheelSpeed 1 gives
  // 0.02 * 10 * 380 = 76. The slow-down factors don't enter here.
  const float degrees = dt * extraWheelSpeed * moveSpeed * 380 * Sign(moveDirection);
  for (const Ref<GameObject>& w : wheels)
    if (GameObject* g = w.Get()) g->transform().Rotate({degrees, 0, 0});
}

void VehicleBehaviour::FixedUpdate() {
  const float dt = Time::FixedDeltaTime();
  if (dt <= 0) return;
  // Comes before the isMoving check, so the rotor also turns while the vehicle waits or has
  // stopped.
  if (GameObject* h = helix.Get(); h && !exploded) h->transform().Rotate({0, 800 * dt, 0});
  if (!isMoving) return;
  GameManager* g = Gm();
  const bool playing = g && g->areWePlaying;
  // A vehicle that tracks passengers holds still unless the game is being played; others move
  // regardless.
  if (!moveByTransform && !isFalling && (!trackPassengers || playing)) {
    const Vec3 pos = transform().position();
    if (slowDownReachingCamera && g && g->CameraX() < pos.x + 0.55f) {
      // Clearing the setting makes this happen once; otherwise each step would start another
      // tween. The speed factor falls to 0.4 within 0.6 s.
      slowDownReachingCamera = false;
      slowDownTween = To<float>(
                          *this, [this] { return slowDownValue; },
                          [this](float v) { slowDownValue = v; }, 0.4f, 0.6f)
                          .SetEase(Ease::InOutSine);
    }
    // The real step, whatever the game speed.
    trackVelocity = (pos - lastPos) * (1.0f / dt);
    // Measured before this step's move, so trackVelocity covers the whole previous step, including
    // what tweens added. StopMovement hands it to the body.
    lastPos = pos;
    // An aircraft cruises at normalMoveSpeed until OnPhaseOver sets sprinting, which switches it
    // to moveSpeed.
    const float speed = !isAeroVehicle || sprinting ? moveSpeed : normalMoveSpeed;
    // Written to the transform: a kinematic body follows it as by MovePosition, and the
    // rocking tweens write the same transform.
    transform().SetPosition(pos + Vec3{1, 0, 0} * Sign(moveDirection) * speed * multiplier *
                                      slowDownValue * dt);
    TurnWheels(dt);
  }
  if (isFalling && isAeroVehicle)
    transform().SetPosition(transform().position() + Vec3::Down() * moveSpeed * slowDownValue * dt);
}

void VehicleBehaviour::Update() {
  if (!moveByTransform || !isMoving) return;
  float factor = 1;
  // The clamp makes the pace mostly steady with short surges: while the sine is below about 0.69
  // the factor stays at 0.9, and at the peak it reaches 1.3.
  if (simulateLateralMovement)
    factor = std::clamp(std::sin(static_cast<float>(Time::GameTime()) * 2.5f) * 1.3f, 0.9f, 1.3f);
  GameManager* g = Gm();
  if (!trackPassengers || (g && g->areWePlaying)) {
    const float dt = Time::DeltaTime();
    transform().SetPosition(transform().position() +
                            Vec3{1, 0, 0} * factor * moveSpeed * Sign(moveDirection) * dt);
    TurnWheels(dt);
  }
}

// ---- stop

void VehicleBehaviour::StopMovement() {
  if (stopped) return;
  stopped = true;
  // Such a vehicle brakes to zero over 1.25 s with isMoving still set, because FixedUpdate must
  // keep moving it meanwhile. The phase and index are captured now, as another phase may be
  // current when the braking completes.
  if (dontStopWithHooks) {
    Ref<LevelView> phase;
    int index = -1;
    if (GameManager* g = Gm()) {
      phase = g->currentPhase;
      index = g->currentPhaseIndex;
    }
    const bool endPhase = !notEndGameAfterStoping;
    slowDownTween.Kill();
    slowDownTween = To<float>(
                        *this, [this] { return slowDownValue; },
                        [this](float v) { slowDownValue = v; }, 0.0f, 1.25f)
                        .SetEase(Ease::InOutSine)
                        .OnComplete([phase, index, endPhase] {
                          if (GameManager* g = Gm())
                            g->StartSequence(StopEvents(phase, index, endPhase));
                        });
  } else {
    isMoving = false;
  }
  // A body that is no longer kinematic keeps rolling at the last measured speed instead of halting
  // dead.
  if (Rigidbody* body = rb.Get(); body && !body->isKinematic()) body->SetVelocity(trackVelocity);
  if (isWobbling || isSuperWobbling) wobbleTween.Kill();
}

Sequence VehicleBehaviour::StopEvents(Ref<LevelView> phase, int phaseIndex, bool endPhase) {
  if (LevelView* p = phase.Get()) p->specialConditionsReached = true;
  co_await WaitSeconds(1.5f);
  if (!endPhase) co_return;
  GameManager* g = Gm();
  // The phase that braked may be over by now: the next one is not ended for it.
  if (!g || g->currentPhaseIndex != phaseIndex) co_return;
  g->EndPhase(false);
}

void VehicleBehaviour::OnPassengerLifted() {
  --nPassengers;
  if (nPassengers > 0) return;
  if (GameManager* g = Gm())
    if (LevelView* p = g->currentPhase.Get()) p->specialConditionsReached = true;
}

void VehicleBehaviour::VehicleOutOfScreen() {
  HookingObject* h = hooking();
  // A vehicle without a HookingObject counts as unsaved and so loses the level.
  if (losesIfGoesOutScreen && !(h && h->isSaved))
    if (GameManager* g = Gm()) g->EndGame(false);
}

void VehicleBehaviour::OnPhaseOver() {
  if (!runOutOfSceneAtEnd) {
    isMoving = false;
    return;
  }
  if (!isAeroVehicle) {
    // A short burst out of the scene: a speed of 10 jumps to 36 and eases back to 10 in 0.2 s.
    const float base = moveSpeed;
    moveSpeed = base * 3.6f;
    speedTween.Kill();
    speedTween =
        To<float>(
            *this, [this] { return moveSpeed; }, [this](float v) { moveSpeed = v; }, base, 0.2f)
            .SetEase(Ease::InOutSine);
    return;
  }
  if (FxManager* fx = FxManager::get()) fx->MakeVehicleExplosion(transform().position());
  // Ramps moveSpeed up from zero; sprinting is what makes FixedUpdate use it.
  StartContinuousFlight();
  sprinting = true;
}

// ---- explosion

void VehicleBehaviour::SetExploded() {
  exploded = true;
  KillTweens(gameObject());
  // The body may sit on another object, whose tweens the previous line doesn't reach.
  if (Rigidbody* body = rb.Get()) KillTweens(body->gameObject());
}

Sequence VehicleBehaviour::ExplosionSequence() {
  if (Rigidbody* body = rb.Get()) {
    body->SetKinematic(false);
    body->AddTorque(
        {Random::Range(-20.0f, 20.0f), Random::Range(-20.0f, 20.0f), Random::Range(-20.0f, 20.0f)});
  }
  SetLayerByName(gameObject(), "Pickable");
  // From now on an ordinary falling object: solid, so it can land or be caught.
  if (Collider* own = gameObject().GetComponent<Collider>()) own->SetTrigger(false);
  if (HookingObject* h = hooking()) h->isVehicle = false;
  // A copy, so that changes to the member during the 0.1 s waits can't disturb the loop.
  const std::vector<Ref<GameObject>> parts = vehicleParts;
  for (const Ref<GameObject>& part : parts) {
    if (GameObject* p = part.Get()) {
      if (FxManager* fx = FxManager::get()) fx->MakeVehicleExplosion(p->transform().position());
      p->SetActive(false);
    }
    co_await WaitSeconds(0.1f);
  }
  // Stops what still runs on the vehicle, such as the 3 s spin from EntranceFromSky.
  KillTweens(gameObject());
}

// ---- tip-over

void VehicleBehaviour::WheelLifted(int wheel) {
  // Four wheels are recorded, but only the first two decide: one of them lifted starts the
  // rocking, both start the tip-over.
  if (wheel < 0 || wheel >= static_cast<int>(wheelsLifted.size())) return;
  wheelsLifted[static_cast<size_t>(wheel)] = true;
  if (tippingOver) return;
  if (wheelsLifted[0] && wheelsLifted[1]) {
    tippingOver = true;
    // The endless rocking has to end first, or it would fight the swings in TipOver for the same
    // rotation.
    KillTweens(gameObject());
    if (gameObject().activeInHierarchy()) StartSequence(TipOver());
    return;
  }
  if (wheelsLifted[0] != wheelsLifted[1] && !rocking) {
    rocking = true;
    rockTween = RotateBy(transform(), {-10, 0, 0}, 0.5f, TweenSpace::World)
                    .SetEase(Ease::InSine)
                    .SetLoops(-1, LoopType::Yoyo);
  }
}

Sequence VehicleBehaviour::TipOver() {
  co_await WaitSeconds(0.1f);
  // Angle and time of one leg. Each swing goes out and back, so it waits twice the time: 0.3, 0.2
  // and 0.2 s of ever larger rocking before the final fall.
  const float swings[][2] = {{-10, 0.15f}, {-20, 0.1f}, {-30, 0.1f}};
  for (const auto& s : swings) {
    RotateBy(transform(), {s[0], 0, 0}, s[1], TweenSpace::World)
        .SetEase(Ease::InSine)
        .SetLoops(2, LoopType::Yoyo);
    co_await WaitSeconds(s[1] * 2);
  }
  Transform* pivot = turnoutPivot ? &turnoutPivot->transform() : nullptr;
  // Turning the pivot tips the vehicle about that point instead of its own origin. The pivot first
  // joins the vehicle's old parent, since the vehicle then becomes its child; world poses are kept
  // throughout.
  if (pivot) {
    Transform* oldParent = transform().parent();
    pivot->SetParent(oldParent, true);
    transform().SetParent(pivot, true);
    RotateBy(*pivot, {-83, 0, 0}, 0.65f, TweenSpace::World).SetEase(Ease::OutBounce);
  } else {
    RotateBy(transform(), {-83, 0, 0}, 0.65f, TweenSpace::World).SetEase(Ease::OutBounce);
  }
  GameManager* g = Gm();
  // Kept for the check 2.3 s later, when this phase may be over.
  const int phaseIndex = g ? g->currentPhaseIndex : -1;
  if (LevelView* p = g ? g->currentPhase.Get() : nullptr) p->specialConditionsReached = true;
  co_await WaitSeconds(1);
  StopMovement();
  g = Gm();
  if (g && g->followCamera) g->followCamera->StopCameraMovementSlow(0.4f);
  co_await WaitSeconds(1.3f);
  g = Gm();
  if (g && g->currentPhaseIndex == phaseIndex) g->EndPhase(false);
}

void VehicleBehaviour::OverturnVehicle() {
  // Sinks by 4 in 3 s and then switches the object off, so the 5 s turn below is cut short.
  MoveY(transform(), -4, 3).SetRelative().SetEase(Ease::InSine).OnComplete([this] {
    gameObject().SetActive(false);
  });
  RotateBy(transform(), finalOverturnRotation, 5, TweenSpace::World).SetEase(Ease::InSine);
}

void VehicleBehaviour::OnDisable() {
  KillTweens(gameObject());
  // The pivot is a separate object, so killing the vehicle's tweens leaves its tip-over turn
  // running.
  if (GameObject* p = turnoutPivot.Get()) KillTweens(*p);
  slowDownTween.Kill();
}

}  // namespace sr
