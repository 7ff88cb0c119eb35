/*
 * Waits in a sequence, then raises AfterDelay; each start waits separately.
 */
#include "flow/delayed_action.h"

namespace sr {

void DelayedAction::StartDelayedAction(float delay) {
  StartSequence(Run(delay));
}

Sequence DelayedAction::Run(float delay) {
  co_await WaitSeconds(delay);
  AfterDelay.Invoke();
}

}  // namespace sr
