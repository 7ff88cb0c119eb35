// Hides the phase's tutorial text on a level event. Include "screens/screens.h".
#pragma once

#include "platform/core/core.h"

namespace sr {

class TutorialTextHider : public Component {
 public:
  void TutorialTextHide();
};

}  // namespace sr
