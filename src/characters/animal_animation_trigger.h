// A small waypoint mover for an animated animal: idle in one animator state until a scene
// event triggers it, then off through its waypoints. Include "characters/characters.h".
#pragma once

#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/tween/tween.h"

namespace sr {

class AnimalAnimationTrigger : public Component {
 public:
  std::string animationInitialState;
  std::string animationTriggeredState;
  std::vector<Ref<GameObject>> targetLocations;
  float tolerance = 0.1f;
  float timeToLocation = 1;

  // Run-time.
  bool isActive = false;
  size_t currentLocation = 0;
  Tween moveTween, lookTween;

  void Start() override;
  void Update() override;
  void Trigger();

 private:
  void HeadFor(size_t index);
};

}  // namespace sr
