/*
 * Turns web hits into progress on a patch. NotifyPatcher carries a hit from start to end: it makes
 * the strands once, aims them at the points from StrandAnchors, shrinks the mask, tints on the
 * first hit and calls OnPatchSuccessful when the count reaches patchesToComplete. From then on
 * alreadyPatched makes further hits return at once. ActivateNextObject, OnPatchObjectiveComplete
 * and DelayedForceEndLevel act on the GameManager and do nothing without one.
 */
#include "hazards/patch_controller.h"

#include "characters/characters.h"
#include "data/data.h"
#include "data/vardo_utilities.h"
#include "economy/economy.h"
#include "flow/flow.h"
#include "hazards/web_patcher.h"
#include "platform/log/log.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/tween/tween.h"

namespace sr {

namespace {
constexpr int kStrands = 4;
constexpr float kStrandWidth = 0.01f;
constexpr float kStrandShowSeconds = 0.1f;
constexpr int kPatchCoins = 5;

Collider* SolidCollider(const Ref<MeshRenderer>& r) {
  MeshRenderer* m = r.Get();
  return m ? m->gameObject().GetComponent<Collider>() : nullptr;
}
}  // namespace

void PatchController::Awake() {
  // The finished patch is solid only once complete.
  if (Collider* c = SolidCollider(patchRenderer); c && !alreadyPatched) c->SetEnabled(false);
}

std::vector<Vec3> PatchController::StrandAnchors() const {
  std::vector<Vec3> out;
  // The list is used only when it holds exactly four entries; with three or five it is ignored and
  // the anchors come from the mask. An empty entry becomes the patch's own position, so the result
  // still has four points.
  if (placeholderList.size() == kStrands) {
    for (const Ref<GameObject>& p : placeholderList)
      out.push_back(p ? p->transform().position() : transform().position());
    return out;
  }
  const GameObject* mask = patchMask.Get();
  const Collider* sphere = mask ? mask->GetComponent<SphereCollider>() : nullptr;
  Bounds b;
  if (sphere) {
    b = sphere->bounds();
  } else {
    // With no sphere, a box of half size 0.5 is used: around (2, 3, 0) the anchors have x 2.5 or
    // 1.5, z 0.5 or -0.5, and y 3.
    b.center = mask ? mask->transform().position() : transform().position();
    b.extents = Vec3(0.5f, 0.5f, 0.5f);
  }
  const Vec3 c = b.center, e = b.extents;
  out = {{c.x + e.x, c.y, c.z + e.z},
         {c.x + e.x, c.y, c.z - e.z},
         {c.x - e.x, c.y, c.z + e.z},
         {c.x - e.x, c.y, c.z - e.z}};
  return out;
}

void PatchController::MakeStrands() {
  // Later hits reuse the same strands, so a second call must not add four more.
  if (!strands.empty()) return;
  MaterialPtr shared = MaterialLibrary::Find(ropeMaterial);
  if (!shared) shared = MaterialLibrary::Find("Line");
  for (int i = 0; i < kStrands; ++i) {
    GameObject& o = CreateGameObject("Strand" + std::to_string(i), &transform());
    auto* line = &o.AddComponent<LineRenderer>();
    line->SetWidth(kStrandWidth, kStrandWidth);
    line->SetPositionCount(2);
    if (shared) line->SetSharedMaterial(shared);
    line->SetEnabled(false);
    strands.emplace_back(line);
  }
}

void PatchController::NotifyPatcher(WebPatcher& patcher, const Vec3& position,
                                    const Color& hookColor, Material* mat) {
  if (alreadyPatched) return;
  // Strands from the hit to the anchors, shown for a moment after the latest hit.
  MakeStrands();
  const std::vector<Vec3> anchors = StrandAnchors();
  for (size_t i = 0; i < strands.size() && i < anchors.size(); ++i) {
    if (LineRenderer* l = strands[i].Get()) {
      l->SetPosition(0, position);
      l->SetPosition(1, anchors[i]);
      l->SetEnabled(true);
    }
  }
  // A new hit restarts the wait. With hits at 0 and 0.06 s the strands go at 0.16 s; the first
  // wait, if left running, would hide them at 0.1 s.
  hideStrands_.Stop();
  hideStrands_ = StartSequence(HideStrands());

  currentPatches += 1;
  if (GameObject* mask = patchMask.Get()) {
    // The mask's x scale falls from 1 to 0 as hits add up: 25 of 100 gives 0.75. The min holds it
    // at 0 when a fractional goal is passed, as with 3 hits of 2.5. A goal of 0 or less gives 0
    // directly, and the first hit completes the patch.
    const float x = patchesToComplete > 0
                        ? VardoUtilities::Remap(std::min(currentPatches, patchesToComplete), 0,
                                                patchesToComplete, 1, 0)
                        : 0;
    ScaleAxis(mask->transform(), TweenAxis::X, x, 0.05f);
  }
  // Only the first web sets the colour and the strand material; later webs of another colour
  // change neither.
  if (!alreadyTinted) {
    alreadyTinted = true;
    if (MeshRenderer* r = patchRenderer.Get()) {
      std::vector<MeshRenderer*> renderers;
      r->gameObject().GetComponentsInChildren(renderers, true);
      for (MeshRenderer* m : renderers) m->material().SetColor("_Color", hookColor);
    }
    if (mat)
      for (Ref<LineRenderer>& s : strands)
        if (LineRenderer* l = s.Get()) l->material() = *mat;
  }
  if (currentPatches >= patchesToComplete) OnPatchSuccessful(patcher);
}

Sequence PatchController::HideStrands() {
  co_await WaitSeconds(kStrandShowSeconds);
  for (Ref<LineRenderer>& s : strands)
    if (LineRenderer* l = s.Get()) l->SetEnabled(false);
}

void PatchController::OnPatchSuccessful(WebPatcher& patcher) {
  // Raised before OnCompleteEvent calls its listeners, so a hit they cause cannot complete the
  // patch a second time.
  alreadyPatched = true;
  if (Collider* c = SolidCollider(patchRenderer)) c->SetEnabled(true);
  const Vec3 at = patcher.transform().position();
  ShowFloatingScore(at, kPatchCoins, true);
  if (CurrencyManager* cm = CurrencyManager::get()) {
    GameManager* gm = GameManager::get();
    // The bundle is a sequence and needs a component to run it: the GameManager if there is one,
    // else the CurrencyManager. It is moved, so it starts once.
    Sequence burst = cm->MakeCoinBundle(kPatchCoins, at, Vec3(1, 1, 1), true);
    if (gm)
      gm->StartSequence(std::move(burst));
    else
      cm->StartSequence(std::move(burst));
  }
  if (GameManager::AnyListener([](TutorialListener& l) { return l.IsShowingTutorial(); }))
    GameManager::Tell([](TutorialListener& l) { l.DesactivateTutorial(); });
  OnCompleteEvent.Invoke();
  if (Collider* c = patcher.gameObject().GetComponent<Collider>()) c->SetEnabled(false);
  patcher.alreadyPatched = true;
}

void PatchController::ActivateNextObject() {
  if (GameManager* gm = GameManager::get()) gm->ActivateNextInteractableObject();
}

void PatchController::OnPatchObjectiveComplete() {
  if (GameManager* gm = GameManager::get()) gm->OnObjectSecured(nullptr);
}

void PatchController::DelayedForceEndLevel() {
  GameManager* gm = GameManager::get();
  if (!gm) return;
  if (LevelView* phase = gm->currentPhase.Get())
    for (Ref<LevelCharacter>& c : phase->levelCharacters)
      if (LevelCharacter* person = c.Get()) person->OnPhaseOver();
  // The phase index is taken now so that ForcedEnd can compare it 3 s later and leave the level
  // alone if play has moved on to another phase.
  gm->StartSequence(ForcedEnd(Ref<GameManager>(gm), gm->currentPhaseIndex));
}

// On the game manager: the patch may be gone by then.
Sequence PatchController::ForcedEnd(Ref<GameManager> manager, int phase) {
  // This comes before the wait because manager is used afterwards without a null check.
  co_await StopWhenGone(manager);
  co_await WaitSeconds(3);
  LevelView* view = manager->currentPhase.Get();
  if (view && manager->currentPhaseIndex == phase) view->StartSequence(view->DelayedForcedEnd());
}

}  // namespace sr
