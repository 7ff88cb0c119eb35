// A cage whose floor opens; saving its prisoner wins the phase.
// Include "hazards/hazards.h", not this file.
#pragma once

#include "platform/core/core.h"

namespace sr {

class BlackJailController : public Component {
 public:
  Ref<GameObject> lowBasePivot;
  Event<> OnLowBaseOpen;
  float endGameDelay = 3;

  void OpenLowBase(float delay);
  void SavedPrisioner();

 private:
  Sequence Open(float delay);
  bool saved_ = false;
};

}  // namespace sr
