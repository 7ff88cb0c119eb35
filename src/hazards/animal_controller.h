// An animal that runs off forwards (out of a vehicle, across the phase).
// Include "hazards/hazards.h", not this file.
#pragma once

#include "platform/core/core.h"

namespace sr {

class AnimalController : public Component {
 public:
  bool unparentOnScape = false;
  float unparentDelay = 0.5f;
  float moveSpeed = 0.1f;

  bool isScaping = false;

  void ScapeForwards();
  void FixedUpdate() override;

 private:
  Sequence Unparent();
};

}  // namespace sr
