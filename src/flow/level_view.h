// One phase block: the component on the root of every phase template.
// Include "flow/flow.h", not this file.
#pragma once

#include <string>
#include <vector>

#include "flow/seams.h"
#include "platform/core/core.h"

namespace sr {

using LevelViewEvent = Event<>;

class LevelView : public Component {
 public:
  // Template settings.
  std::string comments;
  AmbientType ambientType = AmbientType::NULL_AMBIENT;
  bool isTestingBlock = false;
  bool hooksFromLeft = false;
  bool hooksFromRight = false;
  bool earthquakeLevel = false;
  bool showAfkMessage = true;
  bool heroShowsFromRight = false;
  std::vector<float> lateralHookHeights;
  std::string tutorialText;
  bool tutorialTextDontDisappear = false;
  bool isHangingCharLevel = false;
  bool isConnectionLevel = false;
  bool isVerticalLevel = false;
  float levelHeight = 8;
  float levelVerticalSpeed = 1.25f;
  bool earlyPhaseEnd = false;
  bool fastPacedLevel = false;
  bool mustMeetSpecialWinConditions = false;
  bool connectorCanEndByLiftingObjects = false;
  bool isTutorial = false;
  bool targetReachingObjective = false;
  bool isSuperBossLevel = false;
  bool playEarthquakeLoopSound = false;
  bool zoomBeforeLevelStarts = false;
  Ref<GameObject> superBossCamPosition;
  bool extraLongWebs = false;
  Ref<ChallengeRule> challengeManager;
  LevelViewEvent OnStartGame;

  // Run-time.
  std::vector<Ref<InteractiveObject>> interactiveObjects;
  std::vector<Ref<LevelCharacter>> levelCharacters;
  bool specialConditionsReached = false;
  int phaseIndex = -1;
  bool isLevelReady = false;
  bool isRepeatedBlock = false;

  // Phase creation: runs when the block is first activated.
  void Awake() override;

  void StartGameEvents() { OnStartGame.Invoke(); }
  // For scene events: ends the phase by force after a short camera stop.
  void ForceEndPhase();
  // Set pieces that end the phase by force start this on the phase directly.
  Sequence DelayedForcedEnd();

  // Collects the block's objectives and interactive objects (see docs/flow.md).
  void LoadInteractiveObjects();

  // Components of type T in the block (web patchers, spawners...), inactive ones too.
  template <class T>
  std::vector<T*> FindInBlock(bool includeInactive = true) const {
    std::vector<T*> out;
    gameObject().GetComponentsInChildren(out, includeInactive);
    return out;
  }
};

// The flow's view of an interactive object: its own flags, or what its components say.
bool IsCharacterObject(const InteractiveObject& o);
bool IsVehicleObject(const InteractiveObject& o);

}  // namespace sr
