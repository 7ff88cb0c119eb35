// Who this build is: names for the feedback mail, the bundle identifier that tells the
// China edition apart, and the platform it runs on.
#pragma once

#include <string>

namespace sr::build {

std::string CompanyName();
std::string ProductName();
std::string BundleIdentifier();
bool IsChinaEdition();
bool OnAndroid();

}  // namespace sr::build
