// Whether haptic pulses may play: vibration switched on in the settings, and a
// device that is not an old Android (API level below 23).
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace sr {

class DbManagerBase;
class Device;

class CheckDevice {
 public:
  // Class-wide for the life of the application: the device test runs once.
  static inline bool alreadyChecked = false;
  static inline bool checkIsNewDevice = false;

  // The operating-system description of the run's device. The app installs the
  // platform device's; without one the device counts as new.
  static inline std::function<std::string()> osDescription;

  // Reads "AllowVibration" at every call, from the scene's DbManager (false
  // without one) or from `db`.
  static bool isNewDevice();
  static bool isNewDevice(DbManagerBase& db);
  static bool isNewDevice(bool allowVibration);

  // The device test on one description: false for "Android ... -NN..." with NN < 23.
  static bool IsNewDeviceDescription(std::string_view os);

  // Takes the operating-system description and the free-space query (for the
  // database upgrade) from the run's device, which must outlive the run.
  static void UseDevice(const Device& device);

  static void ResetForTests() {
    alreadyChecked = false;
    checkIsNewDevice = false;
  }
};

}  // namespace sr
