/*
 * Ends the level or the phase through the game manager after a delay, with or without a check that
 * play is free to end.
 */
#include "flow/simple_end_game.h"

#include "flow/game_manager.h"

namespace sr {

namespace {
bool FreeToEnd() {
  GameManager* gm = GameManager::get();
  return gm && gm->areWePlaying && !gm->waitingToEndPhase;
}
}  // namespace

void SimpleEndGame::EndGame(float delay) {
  if (FreeToEnd()) StartSequence(Delayed(delay, true, false));
}

void SimpleEndGame::GoodEndGame(float delay) {
  if (FreeToEnd()) StartSequence(Delayed(delay, true, true));
}

void SimpleEndGame::SavageGoodEndGame(float delay) {
  StartSequence(Delayed(delay, false, true));
}

Sequence SimpleEndGame::Delayed(float delay, bool guarded, bool win) {
  co_await WaitSeconds(delay);
  GameManager* gm = GameManager::get();
  // Guarded calls check again here, since play may have stopped or another phase end begun during
  // the wait.
  if (!gm || (guarded && !FreeToEnd())) co_return;
  if (win) {
    gm->EndPhase(false);
  } else {
    gm->EndGame(false);
  }
}

}  // namespace sr
