// The hero figure: its rope hanging from above the screen, its swing, and the second hero
// figure that drops in at the screen edge between phases.
// Include "characters/characters.h", not this file.
#pragma once

#include "flow/flow.h"
#include "platform/core/core.h"
#include "platform/tween/tween.h"

namespace sr {

class Animator;
class LineRenderer;

class HeroController : public Component, public HeroListener {
 public:
  // Hears the match while live.
  void OnEnable() override { JoinListeners<HeroListener>(this); }
  void OnDisable() override { LeaveListeners<HeroListener>(this); }
  bool updateRope = true;
  Ref<LineRenderer> lineRenderer;
  Ref<GameObject> heroHand;
  Ref<Animator> movementAnimator;
  Ref<Animator> selfAnimator;
  Ref<GameObject> alterHero;
  Ref<GameObject> parent;
  Vec3 originalPosition;
  // The swing itself: `parent` swings on the rope across the top of the screen, from one
  // side to the other in `swingDuration` seconds, then hides. 0: only the animators' trigger.
  float swingDuration = 0;
  float swingRadius = 4.5f;   // rope length, world units
  float swingAngle = 60;      // degrees either side of straight down
  bool swingOnStart = false;  // swing as play starts (when the alter hero goes up)

  void Start() override;
  void Update() override;

  void DoSwing();
  void ResetHeroPosition();
  void MakeAlterDown();
  void MakeAlterUp() override;
  void SetAlterOnScreenEdge();

 private:
  Tween swing_;
};

}  // namespace sr
