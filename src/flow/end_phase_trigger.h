// A trigger volume inside a phase that ends the phase or loses the level.
// Include "flow/flow.h", not this file.
#pragma once

#include "platform/core/core.h"

namespace sr {

class Collider;

using AdditionalEvent = Event<>;

// A trigger volume inside a phase: a body tagged "LevelTargetObjective" ends the phase;
// "DestroysCharacter" loses the level after delayedEndGame real seconds; "LevelLoose"
// does the same and raises additionalEvent at once.
class EndPhaseTrigger : public Component {
 public:
  float delayedEndGame = 0;
  AdditionalEvent additionalEvent;

  void OnTriggerEnter(Collider& other) override;
  // What a body entering the volume does, by its object's tag.
  void EnteredBy(GameObject& body);

 private:
  Sequence DelayedLoss();
};

}  // namespace sr
