/*
 * One coroutine runs the fuse: it starts the flash halfway, then blows the bomb, and checks after
 * its waits whether to go on. StartFlashing saves the material's colour before tinting it and
 * StopFlashing puts it back, so the two work as a pair. Defusing sets a flag and ends the flash,
 * while the coroutine runs on until its next check sees the flag.
 */
#include "hazards/bomb_controller.h"

#include "flow/flow.h"
#include "platform/render/render.h"
#include "presentation/presentation.h"

namespace sr {

namespace {
constexpr float kFlashPeriod = 0.25f;
constexpr float kLossDelay = 0.5f;

// The countdown ends quietly when the phase is ending or over, the game is not played or the
// level is already decided.
bool PlayingOn(const GameManager& gm, const BombController& bomb) {
  // A bomb with no LevelView above it passes the phase test; one under a view must be in the
  // current phase.
  const LevelView* own = bomb.GetComponentInParent<LevelView>(true);
  return gm.areWePlaying && !gm.waitingToEndPhase && !gm.levelDecided &&
         (!own || own == gm.currentPhase.Get());
}
}  // namespace

MeshRenderer* BombController::renderer() {
  if (auto* r = GetComponent<MeshRenderer>()) return r;
  return gameObject().GetComponentInChildren<MeshRenderer>(true);
}

void BombController::StartCountdown() {
  GameManager* gm = GameManager::get();
  if (!gm) return;
  // On the game manager: the blast comes even when the bomb is switched off.
  gm->StartSequence(Countdown(Ref<BombController>(this), Ref<GameManager>(gm)));
}

Sequence BombController::Countdown(Ref<BombController> bomb, Ref<GameManager> manager) {
  co_await StopWhenGone(manager);
  // With explosionTime 4 the flash starts at 2 s, the blast comes at 4 s and the loss at 4.5 s.
  co_await WaitSeconds(bomb ? bomb->explosionTime / 2 : 0);
  if (!bomb || bomb->bombDefused || !PlayingOn(*manager, *bomb)) co_return;
  bomb->StartFlashing();
  co_await WaitSeconds(bomb->explosionTime / 2);
  if (!bomb) co_return;
  if (bomb->bombDefused || !PlayingOn(*manager, *bomb)) {
    bomb->StopFlashing();
    co_return;
  }
  bomb->Explode();
  co_await WaitSeconds(kLossDelay);
  // A bomb that is gone by now still loses the level; only a defusal seen on an existing bomb
  // cancels it.
  if (bomb && bomb->bombDefused) co_return;
  manager->EndGame(false);
}

void BombController::StartFlashing() {
  MeshRenderer* r = renderer();
  if (!r) return;
  Material& m = r->material();
  restColor_ = m.HasColor("_MainColor") ? m.GetColor("_MainColor") : m.GetColor("_Color");
  if (!m.HasColor("_MainColor")) m.SetColor("_MainColor", restColor_);
  flashTween = ColorTo(*r, m, "_MainColor", Color(1, 0, 0, 1), kFlashPeriod)
                   .SetLoops(-1, LoopType::Yoyo)
                   .SetEase(Ease::Linear);
}

void BombController::StopFlashing() {
  // Without a running flash restColor_ may hold no saved colour, so the material is left alone.
  if (!flashTween.IsActive()) return;
  flashTween.Kill();
  if (MeshRenderer* r = renderer()) r->material().SetColor("_MainColor", restColor_);
}

void BombController::Explode() {
  exploded = true;
  StopFlashing();
  if (FxManager* fx = FxManager::get()) fx->MakeVehicleExplosion(transform().position());
  GameObject* door = bankDoor.Get();
  GameObject* open = finalPosition.Get();
  if (door && open) {
    Transform& t = door->transform();
    // Local values are copied, so the open pose must be given relative to the door's own parent.
    t.SetLocalPosition(open->transform().localPosition());
    t.SetLocalRotation(open->transform().localRotation());
    t.SetLocalScale(open->transform().localScale());
  }
  gameObject().SetActive(false);
}

void BombController::DefuseBomb() {
  bombDefused = true;
  StopFlashing();
}

void BombController::OnPiecePulled() {
  ++liftedPieces;
  if (liftedPieces != nPieces) return;
  StopFlashing();
  KillTweens(gameObject());
  if (auto* anim = GetComponent<TweenAnimation>()) anim->Restart();
}

}  // namespace sr
