// The getaway car: robbers without webs on them jump in; the first one starts the escape
// that drives off and loses the level. Include "hazards/hazards.h", not this file.
#pragma once

#include "platform/core/core.h"

namespace sr {

class RobberEscape : public Component {
 public:
  Ref<GameObject> escapeVehicle;
  float vehicleSpeed = 1;  // units per second
  float accelerationDuration = 1;
  float vibrationStrength = 0.01f;
  int vehicleVibrato = 10;
  float vehicleElasticity = 1;
  float robberUpDuration = 0.2f;
  float robberUpVibrationStrength = 0.01f;
  Ref<GameObject> smokePlaceholder;
  float waitBeforeAccelerate = 1;
  float waitBeforeEscape = 2;
  float waitBeforeLoose = 3;

  bool escapeAlreadyActivated = false;
  int robbersInside = 0;

  void OnTriggerEnter(Collider& other) override;
  void RobberUpEffect();

 private:
  Sequence Escape(int phaseIndex);
  Transform& Car();
};

}  // namespace sr
