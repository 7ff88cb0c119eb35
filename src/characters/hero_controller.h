// The hero figure: its rope hanging from above the screen, its swing, and the second hero
// figure that drops in at the screen edge between phases.
// Include "characters/characters.h", not this file.
#pragma once

#include "flow/flow.h"
#include "platform/core/core.h"

namespace sr {

class Animator;
class LineRenderer;

class HeroController : public FlowListener {
 public:
  bool updateRope = true;
  Ref<LineRenderer> lineRenderer;
  Ref<GameObject> heroHand;
  Ref<Animator> movementAnimator;
  Ref<Animator> selfAnimator;
  Ref<GameObject> alterHero;
  Ref<GameObject> parent;
  Vec3 originalPosition;

  void Start() override;
  void Update() override;

  void DoSwing();
  void ResetHeroPosition();
  void MakeAlterDown();
  void MakeAlterUp() override;
  void SetAlterOnScreenEdge();
};

}  // namespace sr
