/*
 * Moves the camera along x by a given distance and switches the scene between day and night.
 * SetTransitionState or ConnectorDisplacement records the start and distance, then ramps
 * currentCamSpeed with a tween; AfterAllUpdates turns that speed into a smoothed step each frame
 * until the end x is reached. On a connector, arrival ends the phase; elsewhere it brakes to zero
 * and, on a vertical level, starts a separate tween of y. isTransitioning gates the per-frame
 * step, so it must stay true until the braking is over.
 */
#include "presentation/follow_camera.h"

#include <algorithm>
#include <cmath>

#include "platform/render/render.h"
#include "platform/tween/tween.h"
#include "presentation/night_look.h"

namespace sr {

void FollowCamera::Awake() {
  mainCam = gameObject().GetComponent<Camera>();
}

void FollowCamera::OnDestroy() {
  speedTween_.Kill();
  verticalCamMovement.Kill();
}

void FollowCamera::SetDayOrNight(int value) {
  // Looked up here too, so the colour can be set before Awake has filled mainCam.
  if (!mainCam) mainCam = gameObject().GetComponent<Camera>();
  if (Camera* cam = mainCam.Get()) cam->backgroundColor = value != 0 ? nightColor : dayColor;
  // Only 1 shows the night elements, while any nonzero value gives the night colours: 2 means a
  // night sky without them.
  if (GameObject* night = nightElements.Get()) night->SetActive(value == 1);
  // The scenery follows the sky: night shades, lit windows and lamps, no sun.
  NightLook::SetNight(value != 0);
  Light* sun = sunLight ? sunLight->GetComponent<Light>() : nullptr;
  if (!sun) return;
  // The day values are kept once, before the first overwrite; a later save could pick up the night
  // values and lose them.
  if (!dayLightKept_) {
    dayLightKept_ = true;
    dayIntensity_ = sun->intensity;
    dayAmbient_ = sun->ambientColor;
  }
  sun->intensity = value != 0 ? nightLightIntensity : dayIntensity_;
  sun->ambientColor = value != 0 ? nightAmbient : dayAmbient_;
}

void FollowCamera::HideNightElements() {
  if (GameObject* night = nightElements.Get()) night->SetActive(false);
}

void FollowCamera::TweenSpeed(float to, float duration, Ease ease, std::function<void()> done) {
  // Killing first also drops a stop's callback, which would otherwise clear isTransitioning in the
  // middle of a new travel.
  speedTween_.Kill();
  speedTween_ = To<float>(
                    *this, [this] { return currentCamSpeed; },
                    [this](float v) { currentCamSpeed = v; }, to, duration)
                    .SetEase(ease);
  if (done) speedTween_.OnComplete(std::move(done));
}

void FollowCamera::BeginTravel(float distance) {
  isTransitioning = true;
  arrived_ = false;
  distanceToDo = distance;
  initialX = transform().position().x;
}

void FollowCamera::SetTransitionState(float distance, bool notConnector, bool stopBeforeGo) {
  BeginTravel(distance);
  const float k = stopBeforeGo ? 0.2f : 1.0f;
  // With the default settings the ramp goes to 0.8 * 1.5 = 1.2, or 0.24 with stopBeforeGo; after a
  // further 0.5 s the speed eases to 0.8.
  TweenSpeed(k * movementSpeed * transitionSpeedMultiplier, transitionSpeedupDuration,
             Ease::InOutSine, [this] {
               // The cruise step replaces the finished ramp in the same handle.
               speedTween_ = To<float>(
                                 *this, [this] { return currentCamSpeed; },
                                 [this](float v) { currentCamSpeed = v; }, movementSpeed, 1.0f)
                                 .SetEase(Ease::InOutSine)
                                 .SetDelay(0.5f);
             });
  staticMultiplier = notConnector ? 1.1f : 1.0f;
}

void FollowCamera::ConnectorDisplacement(float distance) {
  BeginTravel(distance);
  TweenSpeed(movementSpeed, transitionSpeedupDuration, Ease::InOutSine);
  staticMultiplier = 1;
}

void FollowCamera::DoVerticalMovement() {
  GameManager* gm = GameManager::get();
  LevelView* phase = gm ? gm->currentPhase.Get() : nullptr;
  if (!phase) return;
  verticalCamMovement.Kill();
  const float speed = phase->levelVerticalSpeed > 0 ? phase->levelVerticalSpeed : 1;
  verticalCamMovement = MoveY(transform(), transform().position().y + phase->levelHeight, speed)
                            .SetSpeedBased()
                            .SetEase(Ease::InOutSine);
}

void FollowCamera::StopCameraMovement() {
  StopCameraMovementSlow(0.15f);
}

// isTransitioning is cleared only when the ramp ends, so the camera still moves while it slows
// down.
void FollowCamera::StopCameraMovementSlow(float slowTime) {
  TweenSpeed(0, slowTime, Ease::OutSine, [this] { isTransitioning = false; });
}

// Ends the vertical travel only; a speed ramp goes on.
void FollowCamera::KillTweens() {
  verticalCamMovement.Kill();
}

float FollowCamera::SmoothDamp(float current, float target, float& velocity, float smoothTime,
                               float dt) {
  if (dt <= 0) return current;
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  // Approximates exp(-x) without calling it. With smoothTime 0.1 and dt 1/60, omega is 20, x is
  // 0.333 and decay is about 0.717.
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float out = target + (change + temp) * decay;
  // Never overshoot the target.
  if ((target - current > 0) == (out > target)) {
    out = target;
    velocity = dt > 0 ? (out - target) / dt : 0;
  }
  return out;
}

Sequence FollowCamera::DelayedConnectorEnd() {
  GameManager* gm = GameManager::get();
  if (!gm) co_return;
  // The manager may be gone after the wait, so it is held by Ref and checked again.
  Ref<GameManager> gmRef(gm);
  gm->ExpectPhaseEnd();
  co_await WaitSeconds(1.25f);
  if (GameManager* g = gmRef.Get()) g->EndExpectedPhase(true);
}

void FollowCamera::AfterAllUpdates() {
  if (!isTransitioning) return;
  GameManager* gm = GameManager::get();
  // Suspended while not playing; the per-frame step is not scaled by time, so a pause
  // (time scale 0) must stop it too.
  if (!gm || !gm->areWePlaying || gm->isPaused || Time::TimeScale() <= 0) return;
  LevelView* phase = gm->currentPhase.Get();
  const bool connector = phase && phase->isConnectionLevel;
  const float a = connector && phase->fastPacedLevel ? 2.0f : 1.0f;
  const Vec3 pos = transform().position();
  Vec3 target = pos + rightDirection * (a * currentCamSpeed * staticMultiplier);
  const float endX = initialX + distanceToDo;
  // The extra 0.03 lets the smoothed position cross endX instead of only creeping towards it. The
  // inner max keeps the upper bound from falling below the lower one, which clamp requires.
  target.x = std::clamp(target.x, 0.0f, std::max(0.0f, endX + 0.03f));
  const float dt = Time::DeltaTime();
  Vec3 next{SmoothDamp(pos.x, target.x, currentVelocity.x, 0.1f, dt),
            SmoothDamp(pos.y, target.y, currentVelocity.y, 0.1f, dt),
            SmoothDamp(pos.z, target.z, currentVelocity.z, 0.1f, dt)};
  // The vertical travel owns y while it runs.
  if (verticalCamMovement.IsActive()) next.y = pos.y;
  transform().SetPosition(next);
  if (next.x < endX) return;
  if (connector) {
    // Cleared before the phase ends, so a travel begun by EndPhase would not be cancelled here.
    isTransitioning = false;
    if (gm->delayEndLevel) {
      StartSequence(DelayedConnectorEnd());
    } else {
      gm->EndPhase(true);
    }
    return;
  }
  // The step keeps running during the 0.15 s brake and comes past here again; arrived_ makes the
  // brake and the vertical travel start once.
  if (arrived_) return;
  arrived_ = true;
  TweenSpeed(0, 0.15f, Ease::OutSine, [this] { isTransitioning = false; });
  if (phase && phase->isVerticalLevel) DoVerticalMovement();
}

}  // namespace sr
