/*
 * Drops the pulse silently unless services are active, they carry haptics, and the device check
 * passes.
 */
#include "flow/haptic_pulse.h"

#include "data/check_device.h"
#include "data/data.h"
#include "platform/sdk/sdk.h"

namespace sr {

void PlayHapticPulse(HapticPulse pulse, DbManagerBase* db) {
  Services* s = ActiveServices();
  if (!s || !s->haptics) return;
  if (db ? CheckDevice::isNewDevice(*db) : CheckDevice::isNewDevice()) s->haptics->Play(pulse);
}

}  // namespace sr
