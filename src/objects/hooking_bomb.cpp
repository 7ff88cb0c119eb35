/*
 * Times a bomb that warns during the second half of its fuse and then explodes. The timer and
 * TurnUnsafe both end in Explode, which acts once, releases the webs and moves the phase on.
 */
#include "objects/object_view.h"
#include "objects/objects.h"

namespace sr {

void HookingBomb::Start() {
  TellObjectsListeners([](ObjectsListener& l) { l.PlayBombFalling(); });
  StartSequence(BombTimer());
}

Sequence HookingBomb::BombTimer() {
  // With a time of 4 s, the pulsing and flashing begin at 2 s and the blast follows at 4 s.
  co_await WaitSeconds(bombExplodingTime / 2);
  pulsing = true;
  pulseTween = Scale(transform(), Vec3{-0.09f, -0.09f, -0.09f}, 0.1f)
                   .SetRelative()
                   .SetLoops(-1, LoopType::Yoyo);
  flashTween = objview::FlashRed(*this, 0.06f);
  co_await WaitSeconds(bombExplodingTime / 2);
  Explode();
}

void HookingBomb::TurnUnsafe() {
  Explode();
}

void HookingBomb::Explode() {
  if (exploded) return;
  exploded = true;
  if (ObjectEffects* fx = FindObjectEffects())
    fx->MakeExplosiveExplosion(transform().position(), bombRadius, explosionTier);
  BreakAllHooks();
  GameManager* g = GameManager::get();
  LevelView* mine = selfLevel.Get();
  // Once per bomb: one saved by webs has started the next object already.
  if (mine && !mine->isConnectionLevel && BelongsToCurrentPhase() && !fallWithPreviousObject &&
      !nextObjectActivated) {
    if (g) g->ActivateNextInteractableObject();
    nextObjectActivated = true;
  }
  if (BelongsToCurrentPhase() && !isSaved) {
    // An exploded bomb also counts as dealt with; one already saved is not reported again.
    isSaved = true;
    if (g) g->OnObjectSecured(this);
  }
  pulseTween.Kill();
  flashTween.Kill();
  gameObject().SetActive(false);
}

void BombPack::Awake() {
  const std::string clip = bombClip;
  TellObjectsListeners([&clip](ObjectsListener& l) { l.PlayBomb(clip); });
}

}  // namespace sr
