// Props that a web flips: an elevator, a switch, a traffic light. Each acts only while its
// mesh is in view. Include "hazards/hazards.h", not this file.
#pragma once

#include "characters/characters.h"
#include "platform/core/core.h"
#include "web/web.h"

namespace sr {

class MeshRenderer;

class Trap : public Component {
 public:
  bool pushed = false;
  Ref<MeshRenderer> meshRenderer;  // the first among the children

  void Awake() override;
  void Update() override;
  // Flips the state (scene events; a web through TrapTrigger).
  void ActivatePush();

  virtual void DOEffect() {}
  virtual void Initialize() {}
};

// A platform that glides between its start and finalPosition (local).
class ElevatorActivator : public Trap, public ElevatorFloor {
 public:
  Vec3 finalPosition;
  float timeToReachTarget = 5;
  Vec3 initialPosition;
  float currTime = 0;

  void Awake() override;
  void DOEffect() override;
  void Initialize() override { currTime = 0; }
};

// A lever that turns to no rotation when pushed, else to 180 degrees about x.
class SwitchActivator : public Trap {
 public:
  float speed = 10;
  void DOEffect() override;
};

// Two groups of objects, one shown per state (a traffic light).
class CrossLightActivator : public Trap {
 public:
  bool startPushed = false;
  std::vector<Ref<GameObject>> state1Objects;
  std::vector<Ref<GameObject>> state2Objects;
  void Awake() override;
  void DOEffect() override;
};

// The collider (layer "ActivableObject") a web hits to flip its trap.
class TrapTrigger : public Component, public WebTrapTarget {
 public:
  Ref<Trap> triggeringTrap;
  void ActivateTrap() override;
};

}  // namespace sr
