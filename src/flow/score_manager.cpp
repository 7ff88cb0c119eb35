#include "flow/score_manager.h"

#include "flow/game_manager.h"

namespace sr {

namespace {
template <class Fn>
void TellListeners(Fn&& fn) {
  std::vector<FlowListener*> listeners;
  FindObjectsOfType(listeners);
  for (FlowListener* l : listeners) fn(*l);
}
}  // namespace

void ScoreManager::SetCurrentScore(int score) {
  currentScore_ = score;
  TellListeners([score](FlowListener& l) { l.RefreshScore(score); });
}

void ScoreManager::AddScore(int n) {
  TellListeners([](FlowListener& l) { l.PlayCurrencyRise(); });
  SetCurrentScore(currentScore_ + n);
}

void ScoreManager::EarnStar() {
  TellListeners([](FlowListener& l) { l.PlayCurrencyRise(); });
  ++currentStars;
}

void ScoreManager::LoseStar() {
  --currentStars;
}

}  // namespace sr
