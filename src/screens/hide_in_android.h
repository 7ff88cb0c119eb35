// Hides its object on Android and in the China edition (store or tracking options that
// exist elsewhere only). Include "screens/screens.h", not this file.
#pragma once

#include "platform/core/core.h"

namespace sr {

class HideInAndroid : public Component {
 public:
  static bool Hides();  // on this build and platform
  void Awake() override;
};

}  // namespace sr
