/*
 * Combines the vibration setting, read afresh each time, with a device test whose answer is kept
 * after the first run.
 */
#include "data/check_device.h"

#include "data/db_manager.h"
#include "data/settings_keys.h"
#include "data/vardo_utilities.h"
#include "platform/device/device.h"

namespace sr {

bool CheckDevice::IsNewDeviceDescription(std::string_view os) {
  // Other systems, and descriptions without a readable API number, count as new. "Android OS 5.1 /
  // API-22" yields 22 after its first dash, which is below 23 and so old.
  if (os.substr(0, os.find(' ')) != "Android") return true;
  size_t dash = os.find('-');
  if (dash == std::string_view::npos) return true;
  auto api = ParseInt(os.substr(dash + 1, 2));
  return !(api && *api < 23);
}

bool CheckDevice::isNewDevice(bool allowVibration) {
  // Tested ahead of the kept answer, so switching vibration off takes effect at once.
  if (!allowVibration) return false;
  if (alreadyChecked) return checkIsNewDevice;
  alreadyChecked = true;
  checkIsNewDevice = IsNewDeviceDescription(osDescription ? osDescription() : std::string());
  return checkIsNewDevice;
}

void CheckDevice::UseDevice(const Device& device) {
  osDescription = [&device] { return device.OperatingSystem(); };
  DbManager::defaultHooks.freeSpaceMb = [&device] {
    return static_cast<long long>(device.FreeSpaceMegabytes());
  };
}

bool CheckDevice::isNewDevice() {
  DbManager* db = DbManager::Find();
  return db && isNewDevice(*db);
}

bool CheckDevice::isNewDevice(DbManagerBase& db) {
  return isNewDevice(db.IsSettingTrue(keys::AllowVibration));
}

}  // namespace sr
