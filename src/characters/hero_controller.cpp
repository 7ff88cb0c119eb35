/*
 * Drives the hero's rope, the swing across the screen and a second hero figure that drops in and
 * leaves. DoSwing restores the pose recorded in Start, then moves the parent object along an arc
 * and hides it at the end. MakeAlterUp can start that swing while it sends the second figure away.
 * Screen points are turned into world positions through the camera chosen by GameCamera.
 */
#include "characters/characters.h"

#include <cmath>

#include "platform/anim/anim.h"
#include "platform/render/render.h"
#include "platform/tween/tween.h"

namespace sr {

namespace {

Camera* GameCamera() {
  GameManager* m = GameManager::get();
  if (m && m->mainCam) return m->mainCam.Get();
  return Camera::main();
}

}  // namespace

// ResetHeroPosition returns to the position recorded here, so it has to be taken before the first
// swing.
void HeroController::Start() {
  if (Animator* a = movementAnimator.Get()) originalPosition = a->transform().localPosition();
}

void HeroController::Update() {
  if (!updateRope) return;
  LineRenderer* rope = lineRenderer.Get();
  GameObject* hand = heroHand.Get();
  Camera* cam = GameCamera();
  if (!rope || !hand || !cam) return;
  // The rope's upper end lies 50 pixels above the top middle, out of sight: on a 1080 by 1920
  // screen that is pixel (540, 1970), at depth 10.
  const Vec3 top = cam->ScreenToWorldPoint(
      {Screen::width() * 0.5f, static_cast<float>(Screen::height()) + 50, 10});
  if (rope->positionCount() < 2) rope->SetPositionCount(2);
  rope->SetPosition(0, hand->transform().position());
  rope->SetPosition(1, top);
}

void HeroController::DoSwing() {
  ResetHeroPosition();
  if (GameObject* p = parent.Get()) p->SetActive(true);
  if (Animator* a = movementAnimator.Get()) a->SetTrigger("DoSwing");
  if (Animator* a = selfAnimator.Get()) a->SetTrigger("DoSwing");
  GameObject* p = parent.Get();
  Camera* cam = GameCamera();
  // Without a positive duration only the animator triggers above take effect.
  if (!p || !cam || swingDuration <= 0) return;
  // A pendulum hung above the middle of the screen, on the play plane.
  swing_.Kill();
  // A camera at z -15 gives depth 15, which puts the pivot at z 0 when it looks straight along z.
  // A distance of 1 or less falls back to 10.
  const float depth = std::fabs(cam->transform().position().z);
  const Vec3 pivot = cam->ScreenToWorldPoint(
      {Screen::width() * 0.5f, static_cast<float>(Screen::height()) + 50, depth > 1 ? depth : 10});
  Ref<GameObject> ref(p);
  const float radius = swingRadius, angle = swingAngle;
  auto place = [ref, pivot, radius, angle](float t) {
    GameObject* o = ref.Get();
    if (!o) return;
    // Maps t from 0 to 1 onto -angle to +angle: with 60, t 0 is -60 degrees, t 0.5 hangs straight
    // down and t 1 is +60. At the middle with radius 5 the object is 6.05 below the pivot.
    const float a = (-angle + 2 * angle * t) * 3.14159265f / 180;
    o->transform().SetPosition(pivot + Vec3{std::sin(a), -std::cos(a), 0} * radius -
                               Vec3{0, 1.05f, 0});
  };
  // Puts the object at the start of the arc now, without waiting for the tween's first step.
  place(0);
  swing_ = To<float>(
               *this, [] { return 0.0f; }, place, 1.0f, swingDuration)
               .SetEase(Ease::InOutSine)
               .OnComplete([ref] {
                 if (GameObject* o = ref.Get()) o->SetActive(false);
               });
}

// Leaves the object active, even if it was hidden before.
void HeroController::ResetHeroPosition() {
  Animator* a = movementAnimator.Get();
  if (!a) return;
  GameObject& path = a->gameObject();
  path.SetActive(false);
  path.transform().SetLocalPosition(originalPosition);
  path.SetActive(true);
}

void HeroController::MakeAlterDown() {
  GameObject* alter = alterHero.Get();
  if (!alter) return;
  alter->SetActive(true);
  GameManager* m = GameManager::get();
  const bool fromRight = m && m->currentPhase && m->currentPhase->heroShowsFromRight;
  // The side comes from the phase: calling twice never flips it back.
  Vec3 local = alter->transform().localPosition();
  // Only the sign changes: an x of 3 or -3 becomes 3 from the right and -3 otherwise, which
  // includes having no manager or phase.
  local.x = fromRight ? std::fabs(local.x) : -std::fabs(local.x);
  alter->transform().SetLocalPosition(local);
  MoveLocalY(alter->transform(), 1.9f, 0.25f).SetEase(Ease::InSine);
}

void HeroController::MakeAlterUp() {
  // Comes before the null check, so the swing runs even without a second figure.
  if (swingOnStart) DoSwing();
  GameObject* alter = alterHero.Get();
  if (!alter) return;
  Ref<GameObject> ref(alter);
  MoveLocalY(alter->transform(), 5.5f, 0.15f).SetEase(Ease::InSine).OnComplete([ref] {
    if (GameObject* o = ref.Get()) o->SetActive(false);
  });
}

void HeroController::SetAlterOnScreenEdge() {
  GameObject* alter = alterHero.Get();
  Camera* cam = GameCamera();
  if (!alter || !cam) return;
  // The point is 2.2 screen widths from the left, so on a 1000 pixel screen it is 1200 pixels past
  // the right edge. Only world x is replaced; height and depth stay.
  const float x =
      cam->ScreenToWorldPoint({Screen::width() * 2.2f, static_cast<float>(Screen::height()), 10}).x;
  Vec3 p = alter->transform().position();
  p.x = x;
  alter->transform().SetPosition(p);
}

}  // namespace sr
