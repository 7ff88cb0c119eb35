// One per phase with holes: makes the holes appear and runs what leaking does (a rising
// liquid, a firefighter's hose, a darkening target, the loss of a hole that scrolls out of
// view). Each patch's completion calls StopHole with its hole's index.
#pragma once

#include <vector>

#include "platform/core/core.h"
#include "platform/math/math.h"
#include "platform/tween/tween.h"

namespace sr {

class ParticleSystem;
class MeshRenderer;
class Camera;
class GameManager;

using HoleControllerEvent = Event<>;

class HoleController : public Component {
 public:
  // ---- template settings
  std::vector<Ref<GameObject>> holes;
  std::vector<Ref<GameObject>> patches;  // one per hole, same index
  std::vector<Ref<ParticleSystem>> holeParticles;
  float holeApparitionDelay = 1.5f;
  bool hasSequenceDelays = false;
  std::vector<float> sequenceDelays;
  TemplateRef initialExplosion;
  Vec3 initialExplosionScale{1, 1, 1};
  bool forceHolesToBeSaved = true;
  bool endGameIfHoleOutView = false;
  float checkingPeriod = 0.3f;
  bool hasEndgameParticles = false;
  Ref<ParticleSystem> endGameParticles;
  float maxTransparency = 0, minTransparency = 0;
  float transparencyViewportOffset = 0;
  float endGameDelay = 1;
  bool areHolesFillingSomething = false;
  Ref<GameObject> fillingObject;
  float fillingSpeed = 0.2f;
  float fillingSpeedDecrease = 0.05f;
  float fillingObjectHeightLimit = -1;
  float fillingAcceleration = 3, fillingAccelerationTime = 0.5f;
  bool fillingHose = false;
  Ref<ParticleSystem> hoseParticles;
  float hoseIncrement = 1.215f;
  bool isDarkeningTarget = false;
  Ref<MeshRenderer> targetObject;
  float darkeningSpeed = 0;
  float finalColor = 0;
  HoleControllerEvent OnDarkeningComplete;

  // ---- run-time
  std::vector<bool> stoppedHoles;
  std::vector<bool> appearedHoles;
  float fillingControl = 1;
  float periodCounter = 0;
  bool isEndgame = false;
  bool atLeastOneDangerous = false;
  float alphaDangerous = 0;
  bool darkeningCompleted = false;

  void Awake() override;
  void Start() override;
  void Update() override;

  // ---- scene events
  void MakeHolesAppear();
  void StopHole(int i);
  void ForceHolesToBeSaved(bool value);
  void MakeFillAcceleration();
  void SetAlphaParticles(ParticleSystem* ps, float alpha, bool smooth);

  // One out-of-view check (Update runs it every checkingPeriod).
  void CheckHolesOutOfView();
  bool AllHolesStopped() const;
  bool IsLeaking(int i) const;

 private:
  Sequence HoleAppears(int i, float delay);
  Sequence StartConsequences(float delay);
  Sequence RisingLiquid();
  Sequence Darkening();
  static Sequence DelayedOutOfViewLoss(Ref<GameManager> manager, float delay);
  bool PlayingThisPhase() const;
  GameManager* gm() const;
  Camera* camera() const;
  Vec3 warningOffset_;
  bool warningOffsetKnown_ = false;
  Tween fillTween_;
  std::vector<Vec3> holeScales_;
};

}  // namespace sr
