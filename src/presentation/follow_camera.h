// The main camera's travels between phases, and day or night.
#pragma once

#include "flow/flow.h"
#include "platform/math/math.h"
#include "platform/tween/tween.h"

namespace sr {

class Camera;

class FollowCamera : public FlowCamera {
 public:
  // ---- scene settings
  float movementSpeed = 0.8f;  // world units per frame
  float transitionSpeedMultiplier = 1.5f;
  float transitionSpeedupDuration = 0.8f;
  Color dayColor{0.55f, 0.8f, 0.96f, 1};
  Color nightColor{0.09f, 0.11f, 0.25f, 1};
  Ref<GameObject> nightElements;
  // The scene's sun: dimmer and bluer at night, with the ambient light (scene settings).
  Ref<GameObject> sunLight;
  float nightLightIntensity = 0.45f;
  Color nightAmbient{0.2f, 0.24f, 0.42f, 1};
  Vec3 rightDirection{1, 0, 0};

  // ---- run-time
  Ref<Camera> mainCam;
  float currentCamSpeed = 0;
  bool isTransitioning = false;
  float initialX = 0;
  float distanceToDo = 0;
  Vec3 currentVelocity{};
  float staticMultiplier = 1;
  Tween verticalCamMovement;

  void Awake() override;
  void OnDestroy() override;
  void AfterAllUpdates() override;

  void SetDayOrNight(int value) override;
  void SetTransitionState(float distance, bool notConnector, bool stopBeforeGo) override;
  void ConnectorDisplacement(float distance) override;
  void DoVerticalMovement() override;
  void StopCameraMovement();
  void StopCameraMovementSlow(float slowTime) override;
  void KillTweens();
  void HideNightElements();

  // Critically damped approach of one value (smoothTime seconds, no speed limit).
  static float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt);

 private:
  void BeginTravel(float distance);
  // Every speed change goes through this one handle; a new command kills the old ramp
  // (and its pending "then cruise" step).
  void TweenSpeed(float to, float duration, Ease ease, std::function<void()> done = {});
  Sequence DelayedConnectorEnd();
  Tween speedTween_;
  bool dayLightKept_ = false;
  float dayIntensity_ = 1;
  Color dayAmbient_;
  bool arrived_ = false;
};

}  // namespace sr
