#include "results/countdown_end_game.h"

#include "flow/flow.h"
#include "platform/render/render.h"

namespace sr {

void CountdownEndGame::StartCountdown() {
  StartSequence(Countdown());
}

void CountdownEndGame::SaveEndGame() {
  endGameSaved = true;
}

Sequence CountdownEndGame::Countdown() {
  co_await WaitSeconds(countdownTime);
  if (endGameSaved) co_return;
  // The level may have been decided meanwhile (won, or lost another way).
  if (GameManager* gm = GameManager::get(); gm && (gm->levelDecided || !gm->areWePlaying))
    co_return;
  for (auto& p : particlesToStop)
    if (ParticleSystem* ps = p.Get()) ps->Stop(false);
  OnCountdownEnd.Invoke();
}

}  // namespace sr
