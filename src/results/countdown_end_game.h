// A timer set pieces use to end a phase when the player is too slow.
// Include "results/results.h", not this file.
#pragma once

#include <vector>

#include "platform/core/core.h"

namespace sr {

class ParticleSystem;

using CountdownEndGameEvent = Event<>;

class CountdownEndGame : public Component {
 public:
  float countdownTime = 10;
  std::vector<Ref<ParticleSystem>> particlesToStop;
  CountdownEndGameEvent OnCountdownEnd;
  bool endGameSaved = false;

  void StartCountdown();
  void SaveEndGame();

 private:
  Sequence Countdown();
};

}  // namespace sr
