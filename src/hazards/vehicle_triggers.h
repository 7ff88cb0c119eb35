// Volumes that react to vehicles. Include "hazards/hazards.h", not this file.
#pragma once

#include <vector>

#include "platform/core/core.h"

namespace sr {

class VehicleBehaviour;

// The vehicle a collider belongs to, if any.
VehicleBehaviour* VehicleOf(const Collider& other);

// A vehicle entering stops.
class StopMovingTrigger : public Component {
 public:
  void OnTriggerEnter(Collider& other) override;
};

// A vehicle entering leaves its webs, falls free and wins the phase half a second later.
class StopVehicleTrigger : public Component {
 public:
  void OnTriggerEnter(Collider& other) override;
};

// A listed vehicle entering loses the level; an unlisted falling one stops.
class VehicleKiller : public Component {
 public:
  std::vector<Ref<GameObject>> allTargets;
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace sr
