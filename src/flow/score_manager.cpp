#include "flow/score_manager.h"

#include "flow/game_manager.h"

namespace sr {

void ScoreManager::SetCurrentScore(int score) {
  currentScore_ = score;
  GameManager::Tell([score](FlowListener& l) { l.RefreshScore(score); });
}

void ScoreManager::AddScore(int n) {
  GameManager::Tell([](FlowListener& l) { l.PlayCurrencyRise(); });
  SetCurrentScore(currentScore_ + n);
}

void ScoreManager::EarnStar() {
  GameManager::Tell([](FlowListener& l) { l.PlayCurrencyRise(); });
  ++currentStars;
}

void ScoreManager::LoseStar() {
  --currentStars;
}

}  // namespace sr
