// A bag or valuable that a robber snatches and a web hit makes him drop.
// Include "hazards/hazards.h", not this file.
#pragma once

#include "characters/characters.h"
#include "platform/core/core.h"
#include "platform/tween/tween.h"

namespace sr {

class RobberTarget;
using RobberTargetEvent = Event<RobberTarget*>;

class RobberTarget : public Component, public RobbableTarget {
 public:
  bool isInVictimsHands = false;
  Ref<GameObject> owner;
  Vec3 bagPositionInHand;
  Vec3 bagRotationInHand;
  RobberTargetEvent OnTargetRobbed;
  RobberTargetEvent OnObjectDropped;

  // Run-time: the parent at creation (none for a bag that starts in its owner's hands).
  Ref<GameObject> firstParent;

  void Awake() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerStay(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

  void TakeObject(Transform* newParent) override;
  void FreeObject() override;
  void KillBehaviour();

 private:
  void MakeSadOwner();
};

}  // namespace sr
