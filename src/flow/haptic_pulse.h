// The one way gameplay plays a haptic pulse: only with the run's haptics, vibration allowed
// in the settings and a device new enough to vibrate properly.
#pragma once

#include "platform/haptics/haptics.h"

namespace sr {

class DbManagerBase;

// Reads the settings from `db`, or from the scene's database without one.
void PlayHapticPulse(HapticPulse pulse, DbManagerBase* db = nullptr);

}  // namespace sr
