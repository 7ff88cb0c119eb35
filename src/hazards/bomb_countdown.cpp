#include "hazards/bomb_countdown.h"

#include "flow/flow.h"

namespace sr {

void BombCountdown::StartBombTimer(float time) {
  StartSequence(Timer(time));
}

// Game time: a paused or slowed game slows the fuse too.
Sequence BombCountdown::Timer(float time) {
  co_await WaitSeconds(time);
  MakeBombExplode();
}

void BombCountdown::MakeBombExplode() {
  if (bombSaved || exploded) return;
  // Nothing goes off once the phase is ending or the game is not being played.
  GameManager* gm = GameManager::get();
  const LevelView* own = GetComponentInParent<LevelView>(true);
  if (gm && (!gm->areWePlaying || gm->waitingToEndPhase || gm->levelDecided ||
             (own && own != gm->currentPhase.Get())))
    return;
  exploded = true;
  if (particleExplosion && particleExplosion.Get())
    if (GameObject* fx = Instantiate(particleExplosion, transform().position(), Quat::Identity())) {
      fx->SetActive(true);
      Destroy(fx, 3);
    }
  OnBombExplosion.Invoke();
  if (!notEndGame && gm) gm->EndGame(false);
}

}  // namespace sr
