// A tween set up in a scene or template file: what to animate, how, and when, played by
// itself at start or by scene events (Play, Restart, Pause, Kill, Complete).
#pragma once

#include <string>
#include <string_view>

#include "platform/core/core.h"
#include "platform/tween/tween_manager.h"

namespace sr {

enum class TweenAnimationType {
  Move,
  LocalMove,
  Rotate,       // to Euler angles (relative: turn by them, local axes)
  LocalRotate,  // to local Euler angles (relative: as Rotate)
  Scale,
  ShakePosition,
  ShakeRotation,
  ShakeScale,
  PunchPosition,
  PunchRotation,
  PunchScale,
};

class TweenAnimation : public Component {
 public:
  // Settings.
  TweenAnimationType animationType = TweenAnimationType::Move;
  Ref<GameObject> target;  // empty: this object
  Vec3 endValue;           // position, Euler degrees, scale, or the punch
  float duration = 1;
  float delay = 0;
  std::string ease;  // an ease name; empty: the kind's own (OutQuad, shakes Linear)
  int loops = 1;     // -1: without end
  LoopType loopType = LoopType::Restart;
  bool isRelative = false;
  bool isFrom = false;
  bool isSpeedBased = false;
  bool ignoreTimeScale = false;
  bool autoPlay = true;
  bool playOnEnable = false;  // from the start again each time the object is shown (a panel)
  std::string id;
  Vec3 strength{1, 1, 1};  // shakes
  int vibrato = 10;        // shakes and punches
  float randomness = 90;
  bool snapping = false;
  bool fadeOut = true;
  float elasticity = 1;  // punches
  Event<> onStart;
  Event<> onComplete;

  // Operations. Play resumes a paused tween or starts it; Restart goes back to its start.
  void Play();
  void Restart();
  void Pause();
  void Kill();
  void Complete();

  bool IsPlaying() const { return tween_.IsPlaying(); }
  const Tween& tween() const { return tween_; }

  // Restarts the animations with this id on an object; returns how many.
  static int RestartById(GameObject& object, std::string_view id);

  void Start() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  Tween Create();
  Tween tween_;
};

// Registers TweenAnimation (settings and operations) for scene and template files.
void RegisterTweenComponents(ComponentRegistry& r);

}  // namespace sr
