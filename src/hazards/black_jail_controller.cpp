#include "hazards/black_jail_controller.h"

#include "flow/flow.h"

namespace sr {

namespace {
Sequence EndPhaseAfter(Ref<GameManager> gm, int phase, float delay) {
  co_await StopWhenGone(gm);
  co_await WaitSeconds(delay);
  co_await gm->EndPhaseWhenAllowed(phase, false);
}
}  // namespace

void BlackJailController::OpenLowBase(float delay) {
  StartSequence(Open(delay));
}

Sequence BlackJailController::Open(float delay) {
  co_await WaitSeconds(delay);
  if (GameObject* floor = lowBasePivot.Get()) floor->SetActive(false);
  OnLowBaseOpen.Invoke();
}

void BlackJailController::SavedPrisioner() {
  if (saved_) return;
  saved_ = true;
  GameManager* gm = GameManager::get();
  if (!gm) return;
  // On the game manager: the jail's phase may be left before the delay is over.
  gm->StartSequence(EndPhaseAfter(Ref<GameManager>(gm), gm->currentPhaseIndex, endGameDelay));
}

}  // namespace sr
