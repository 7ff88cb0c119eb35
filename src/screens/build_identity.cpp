/*
 * Gives the build's fixed names and identifier, which the build can override through SR_BUNDLE_ID,
 * and reads the platform from the device at run time.
 */
#include "screens/build_identity.h"

#include "platform/sdk/sdk.h"

#ifndef SR_BUNDLE_ID
#define SR_BUNDLE_ID "com.vardo.skyrescue"
#endif

namespace sr::build {

std::string CompanyName() {
  return "Vardo";
}
std::string ProductName() {
  return "Sky Rescue";
}
std::string BundleIdentifier() {
  return SR_BUNDLE_ID;
}
bool IsChinaEdition() {
  return BundleIdentifier() == "com.vardo.skyrescue.cn";
}
// False while no services or device exist.
bool OnAndroid() {
  Services* s = ActiveServices();
  return s && s->device && s->device->OperatingSystem().find("Android") != std::string::npos;
}

}  // namespace sr::build
