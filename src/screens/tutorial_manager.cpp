/*
 * Runs one spotlight tutorial at a time: ActivateTutorial stores the world point, shows the
 * overlay and freezes the given body, and DesactivateTutorial releases the body and hides
 * everything. If a follow-up was requested, FollowUp waits and then starts a second tutorial on
 * the criminal. While a tutorial shows, LateUpdate calls Place to project the stored world points
 * onto the canvas again, so hole and finger keep their place when the camera moves.
 */
#include "screens/tutorial_manager.h"

#include <algorithm>
#include <cmath>

#include "data/auto_localized_text.h"
#include "objects/objects.h"
#include "platform/anim/anim.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "presentation/scene_db.h"
#include "screens/tutorial_sprites.h"

namespace sr {
namespace {

void SetShown(GameObject* o, bool on) {
  if (o) o->SetActive(on);
}

}  // namespace

void TutorialManager::Awake() {
  SceneSingleton<TutorialManager>::Register(this);
  AddTutorialSprites();
  Hide();
}

void TutorialManager::Start() {
  // A tutorial may have been activated between Awake and Start; hiding without this test would
  // take it away.
  if (!showingTutorial) Hide();
}

void TutorialManager::OnDestroy() {
  SceneSingleton<TutorialManager>::Unregister(this);
}

void TutorialManager::ActivateTutorial(Vec3 position, Rigidbody* rbToStop,
                                       const std::string& tutorialText, int tutorialIndex,
                                       float maskScale, bool isCriminalTutorial,
                                       GameObject* criminal) {
  // 1. One finger, of this tutorial's kind.
  currentTutorialIndex = tutorialIndex;
  for (Ref<GameObject>& f : fingers) SetShown(f.Get(), false);
  // An index outside the list shows no finger, while the spotlight and text still appear.
  if (tutorialIndex >= 0 && tutorialIndex < static_cast<int>(fingers.size()))
    if (GameObject* f = fingers[tutorialIndex].Get()) {
      f->SetActive(true);
      if (Animator* a = f->GetComponentInChildren<Animator>())
        a->SetInteger("Tutorial", tutorialIndex == 1 ? 1 : 0);
    }
  // 2.
  pendingSecondTutorial = isCriminalTutorial;
  criminalTransform = Ref<GameObject>(criminal);
  // 3.
  SetShown(fadePanel.Get(), true);
  SetShown(mask.Get(), true);
  if (Text* t = tutoText.Get()) {
    t->gameObject().SetActive(true);
    ShowKeyOrText(*t, tutorialText);
  }
  // 4.
  spot_ = position;
  maskScale_ = maskScale;
  // Drops the finger point of the previous tutorial. SetFingerPosition therefore has to be called
  // after this method, not before.
  fingerSet_ = false;
  // 5. The body stops where it is.
  if (rbToStop) {
    stoppedRb = Ref<Rigidbody>(rbToStop);
    rbToStop->SetCollisionDetectionMode(CollisionDetectionMode::ContinuousSpeculative);
    rbToStop->SetKinematic(true);
  }
  // 6.
  showingTutorial = true;
  // Placed at once, so the hole does not wait for the next LateUpdate at its old position.
  Place();
}

void TutorialManager::DesactivateTutorial() {
  // Every secured object reports here; only a shown tutorial ends.
  if (!showingTutorial) return;
  // Whatever report ends the lesson, the body waiting in it (and a person's routine) goes on.
  if (Rigidbody* rb = stoppedRb.Get()) {
    rb->SetKinematic(false);
    // Only a routine that is itself in a tutorial is unfrozen; the search includes inactive
    // parents.
    if (auto* routine = rb->gameObject().GetComponentInParent<HookPersonRoutine>(true);
        routine && routine->doingTutorial)
      routine->FreezeForTutorial(false);
  }
  // Forgotten once released, so ending a later tutorial that stops no body does not touch this
  // one.
  stoppedRb.Reset();
  Hide();
  if (pendingSecondTutorial) {
    // Cleared before the wait: a second report meanwhile must not start it again.
    pendingSecondTutorial = false;
    StartSequence(FollowUp());
  }
}

Sequence TutorialManager::FollowUp() {
  co_await WaitSeconds(followUpDelay);
  GameObject* criminal = criminalTransform.Get();
  criminalTransform.Reset();
  // The criminal may have been destroyed or switched off during the wait; then there is no second
  // lesson.
  if (!criminal || !criminal->activeInHierarchy()) co_return;
  // Undone by DesactivateTutorial, which finds the same kind of routine through the stopped body.
  if (auto* routine = criminal->GetComponentInParent<HookPersonRoutine>())
    routine->FreezeForTutorial(true);
  Rigidbody* rb = criminal->GetComponentInParent<Rigidbody>();
  const Vec3 at = (rb ? rb->position() : criminal->transform().position()) + crimMaskPosition;
  // Passing false for the criminal flag ends the chain after this one follow-up.
  ActivateTutorial(at, rb, "KEEP_SHOOTING", 1, 0.07f, false, nullptr);
}

void TutorialManager::Hide() {
  showingTutorial = false;
  SetShown(fadePanel.Get(), false);
  SetShown(mask.Get(), false);
  if (Text* t = tutoText.Get()) t->gameObject().SetActive(false);
}

void TutorialManager::ShowResults(bool win) {
  (void)win;
  // Cleared first, so that ending the tutorial releases the body without starting the follow-up on
  // a decided level.
  pendingSecondTutorial = false;
  DesactivateTutorial();
}

void TutorialManager::SetFingerPosition(Vec3 fingerPosition) {
  fingerWorld_ = fingerPosition;
  fingerSet_ = true;
  Place();
}

void TutorialManager::FadePanelNearer() {
  fadePanelNear = true;
  if (GameObject* p = fadePanel.Get()) {
    Vec3 local = p->transform().localPosition();
    // Only the depth changes; x and y stay as the scene set them.
    local.z = 5.7f;
    p->transform().SetLocalPosition(local);
  }
}

void TutorialManager::LateUpdate() {
  if (showingTutorial) Place();
}

// The hole and the finger over their world points, through the main camera; the overlay
// covers the canvas, so a screen point is its anchored position over the canvas scale.
void TutorialManager::Place() {
  Camera* cam = Camera::main();
  GameObject* m = mask.Get();
  Canvas* canvas = m ? m->GetComponentInParent<Canvas>(true) : nullptr;
  // Without a camera, mask or canvas the hole and finger keep their last position.
  if (!cam || !m || !canvas) return;
  const Vec2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  // Kept above zero because the positions and the diameter are divided by it.
  const float scale = std::max(canvas->scaler().ScaleFor(screen), 1e-4f);
  const Vec3 centre = cam->WorldToScreenPoint(spot_);
  const float radius = 0.5f * maskScale_ * holeUnitsPerScale;
  // The hole's size on screen is measured by projecting a second point, one radius to the camera's
  // right. A mask scale of 0.07 with 10 units per scale gives a radius of 0.35 world units. If
  // that point lands 40 pixels from the centre and the canvas scale is 2, the diameter is 2 * 40 /
  // 2 = 40 canvas units.
  const Vec3 edge = cam->WorldToScreenPoint(spot_ + cam->transform().right() * radius);
  const float diameter = 2.0f * std::abs(edge.x - centre.x) / scale;
  if (auto* rt = m->GetComponent<RectTransform>()) {
    rt->anchoredPosition = Vec2{centre.x, centre.y} / scale;
    rt->sizeDelta = {diameter, diameter};
  }
  // Without a finger point of its own, the finger touches the middle of the hole.
  const Vec3 tip = fingerSet_ ? cam->WorldToScreenPoint(fingerWorld_) : centre;
  for (Ref<GameObject>& f : fingers)
    if (GameObject* g = f.Get(); g && g->activeSelf())
      if (auto* rt = g->GetComponent<RectTransform>())
        rt->anchoredPosition = Vec2{tip.x, tip.y} / scale;
}

}  // namespace sr
