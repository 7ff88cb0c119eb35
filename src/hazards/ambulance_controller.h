// An ambulance that opens its doors and pushes out a stretcher to catch.
// Include "hazards/hazards.h", not this file.
#pragma once

#include "platform/core/core.h"

namespace sr {

class Rigidbody;

class AmbulanceController : public Component {
 public:
  float timeBeforeOpenDoors = 1;
  Ref<Rigidbody> strecher;
  float forceCompensation = 10;

  bool strecherIsOut = false;

  void StartSequence();
  void FixedUpdate() override;

 private:
  Sequence OpenDoors();
};

}  // namespace sr
