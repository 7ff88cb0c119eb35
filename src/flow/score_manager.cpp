/*
 * Keeps score and stars. Score changes pass through SetCurrentScore, which stores the total and
 * then tells the screens; star changes send no refresh.
 */
#include "flow/score_manager.h"

#include "flow/game_manager.h"

namespace sr {

void ScoreManager::SetCurrentScore(int score) {
  currentScore_ = score;
  GameManager::Tell([score](ScreenListener& l) { l.RefreshScore(score); });
}

void ScoreManager::AddScore(int n) {
  GameManager::Tell([](SoundListener& l) { l.PlayCurrencyRise(); });
  // With 40 held, AddScore(15) stores and announces 55, the total.
  SetCurrentScore(currentScore_ + n);
}

void ScoreManager::EarnStar() {
  GameManager::Tell([](SoundListener& l) { l.PlayCurrencyRise(); });
  ++currentStars;
}

void ScoreManager::LoseStar() {
  --currentStars;
}

}  // namespace sr
