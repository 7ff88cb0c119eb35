// The small scripted props of the phase blocks: movers, triggers, material effects, the
// collectable star. Include "hazards/hazards.h", not this file.
#pragma once

#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/tween/tween.h"

namespace sr {

class ParticleSystem;
class TweenAnimation;

// Plays its burst when water made electric (a WaterKiller) touches it.
class ElectricSwitch : public Component {
 public:
  Ref<ParticleSystem> electricExplosion;
  void OnCollisionEnter(const Collision& c) override;
  void OnTriggerEnter(Collider& other) override;
  void Touched(GameObject& other);
};

// Rising water that turns deadly once it reaches killingHeight.
class WaterKiller : public Component {
 public:
  float killingHeight = 0;
  Ref<ParticleSystem> electricParticles;
  bool activated = false;
  void Start() override;
  void Update() override;
};

// Pushes the jail (or any body) that enters, alternately one way and the other.
class WreckingBallMover : public Component {
 public:
  Vec3 addForce;
  float direction = 1;
  Ref<GameObject> jail;
  void OnTriggerEnter(Collider& other) override;
};

class BuildingSink : public Component {
 public:
  Ref<GameObject> building;
  Ref<ParticleSystem> smokeParticles;
  float sinkTime = 6;
  float delay = 0;
  void StartSinking();

 private:
  Sequence Sink();
};

// A decoration animal that walks to and fro, or between random waypoints.
class DecorationAnimalMover : public Component {
 public:
  float displacement = 1;
  float displacementTime = 1;
  float rotationTime = 0.3f;
  Ease easeType = Ease::Linear;
  float direction = 1;
  float startDelay = 0;
  std::vector<Ref<GameObject>> waypoints;
  int moves = 0;
  void Start() override;
  void RotateAndContinue();

 private:
  void Move();
};

class GreenGoblinLateralMovement : public Component {
 public:
  float amplitude = 1;
  float period = 1;
  void StartMovement();
};

class RightLeftMovementAnimation : public Component {
 public:
  float xMovement = 10;
  float movementTime = 12.7f;
  Event<> OnMovementStart;
  void StartMovingRight();
};

// Bobs about its start height: y = y0 + amplitude * sin(speed * t).
class UpDownMovementAnimation : public Component {
 public:
  float amplitude = 0.1f;
  float speed = 1;
  float counter = 0;
  void Start() override;
  void Update() override;

 private:
  float baseY_ = 0;
};

class UpDownUpdate : public Component {
 public:
  bool useMoveTowards = false;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  Vec3 start_;
  bool hasBody_ = false;
  float time_ = 0;
};

class TweenTrigger : public Component {
 public:
  std::vector<Ref<TweenAnimation>> animations;
  void Trigger();
  void OnTriggerEnter(Collider& other) override;
};

class TriggerActivator : public Component {
 public:
  std::vector<Ref<GameObject>> targets;
  Event<> OnTriggerActivated;
  bool activated = false;
  void OnTriggerEnter(Collider& other) override;
};

class ParticleTrigger : public Component {
 public:
  TemplateRef particleToPlay;
  Ref<GameObject> targetObject;
  std::vector<Ref<GameObject>> targetObjects;
  bool spawnScaled = false;
  Event<> OnParticleSpawning;
  bool triggered = false;
  void OnTriggerEnter(Collider& other) override;
  void CheckTriggering();
};

// Each call puts a fire out by one step; nothing goes below zero.
class ParticleExtinguisher : public Component {
 public:
  std::vector<Ref<ParticleSystem>> particlesToExtinct;
  float decreaseValue = 0.3f;
  bool iterateOverChildren = true;
  void ExtinguishParticles();
};

class ColliderDeactivator : public Component {
 public:
  void DeactivateAllColliders();
};

// Shrinks and sinks what a CharacterDestroy carries in.
class HideAnimals : public Component {
 public:
  void OnTriggerEnter(Collider& other) override;
};

class BlinkingObject : public Component {
 public:
  Color targetColor{1, 0, 0, 1};
  float period = 0.3f;
  void Start() override;
};

class TextureMover : public Component {
 public:
  std::string textureProperty = "_MainTex";
  float duration = 3;
  Vec2 movementDirection{1, 1};
  void StartTextureAnimation();
};

class AnimationParameterChanger : public Component {
 public:
  void ToggleBool(std::string name);
  void ForceAnimation(std::string name);
};

class SimpleRotator : public Component {
 public:
  float speed = 10;
  void Update() override;
};

class ScaleHighlight : public Component {
 public:
  float targetScale = 1.1f;
  float scaleTime = 0.5f;
  Ease easeType = Ease::InOutSine;
  bool activateOnStart = false;
  void Start() override;
  void ActivateScaleHiglight();
  void StopScaleHightlight();

 private:
  Tween tween_;
};

// Copies the colliders of `from`'s children onto the same-named children of `to`.
class CopyColliders : public Component {
 public:
  Ref<GameObject> from;
  Ref<GameObject> to;
  void OnEnable() override;
  void Copy();
};

class SpecialConditionMeet : public Component {
 public:
  void SpecialConditionMet();
};

// A star worth one coin, collected once; gone on a retried special or bonus level.
class StarBehaviour : public Component {
 public:
  bool collected = false;
  void Start() override;
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace sr
