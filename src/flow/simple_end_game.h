// Scene-event operations that end the level or the phase after a delay.
// Include "flow/flow.h", not this file.
#pragma once

#include "platform/core/core.h"

namespace sr {

// Operations for scene events; each takes a delay in seconds.
class SimpleEndGame : public Component {
 public:
  void EndGame(float delay);
  void GoodEndGame(float delay);
  void SavageGoodEndGame(float delay);

 private:
  Sequence Delayed(float delay, bool guarded, bool win);
};

}  // namespace sr
