// Raises a scene event after a delay. Include "flow/flow.h", not this file.
#pragma once

#include "platform/core/core.h"

namespace sr {

using DelayedActionEvent = Event<>;

class DelayedAction : public Component {
 public:
  DelayedActionEvent AfterDelay;
  void StartDelayedAction(float delay);

 private:
  Sequence Run(float delay);
};

}  // namespace sr
