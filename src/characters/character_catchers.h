// Volumes and bodies that kill or catch people, the gorilla, the cocoon marker, ragdolls
// and props placed on a figure's bones. Include "characters/characters.h", not this file.
#pragma once

#include <string>
#include <vector>

#include "flow/flow.h"
#include "platform/core/core.h"

namespace sr {

class CharacterBehaviour;

// A trigger volume that kills listed people (or everyone, when some are listed).
class CharacterKiller : public Component {
 public:
  Ref<CharacterBehaviour> target;
  std::vector<Ref<CharacterBehaviour>> allTargets;
  bool dontKillIfSafe = false;
  bool killEveryone = false;
  void Awake() override;
  void OnTriggerEnter(Collider& other) override;
};

// A body whose touch kills any person.
class CharacterDestroy : public Component {
 public:
  void OnCollisionEnter(const Collision& c) override;
};

// Lightens every body of a ragdoll.
class RagdollCharacter : public Component {
 public:
  float multiplier = 0.1f;
  void Start() override;
};

// A walking gorilla that grabs the first person it bumps into; the level is then lost.
class GorillaCharacterCatcher : public Component {
 public:
  bool isAbleToCatch = true;
  Ref<GameObject> heartParticlesSpawnPoint;
  Ref<GameObject> attachmentHandler;
  void OnCollisionEnter(const Collision& c) override;
  // Runs on the game manager: loses the level unless it was decided or the phase changed.
  static Sequence DelayedLoss(Ref<GameManager> manager, int phaseIndex);
};

// Raises OnCatKilled each time `cat` enters the volume.
class CatKiller : public Component {
 public:
  Ref<GameObject> cat;
  Event<> OnCatKilled;
  void OnTriggerEnter(Collider& other) override;
};

// Any person entering the volume dies.
class KillThemAll : public Component {
 public:
  void OnTriggerEnter(Collider& other) override;
};

// Marks a web-cocoon template; the effects pool finds cocoons by it.
class CocoonController : public Component {};

// A prop of a person template that belongs on a bone of the figure ("Head", "ArmR"...):
// moved onto it at start, keeping its local pose.
class CharacterItem : public Component {
 public:
  std::string bone;
  void Start() override;
};

// The descendant of root named `name` (depth first), or null.
Transform* FindDescendant(Transform& root, const std::string& name);

// The follow camera's travel, as the gorilla stops it (FollowCamera derives from it).
class CameraTravel {
 public:
  virtual ~CameraTravel() = default;
  bool isTransitioning = false;
};

}  // namespace sr
