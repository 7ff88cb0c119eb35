// What the match flow needs from the camera, the hookable objects, the people, the
// vehicles, the items and the challenge rules: component bases that the real classes
// derive from (FollowCamera from FlowCamera, HookingObject from InteractiveObject, ...),
// so the flow runs and is tested before those classes exist. Then the listeners the flow
// tells about the match. Include "flow/flow.h", not this file.
#pragma once

#include <string>
#include <vector>

#include "platform/core/core.h"

namespace sr {

enum class AmbientType { NULL_AMBIENT = 0, CITY = 1, PARK = 2, BEACH = 3 };

// The follow camera (on the main camera object). The flow reads the camera's x from this
// object's transform and shakes it for earthquakes.
class FlowCamera : public Component {
 public:
  virtual void SetDayOrNight(int value) = 0;
  virtual void SetTransitionState(float distance, bool notConnector, bool stopBeforeGo) = 0;
  virtual void ConnectorDisplacement(float distance) = 0;
  virtual void DoVerticalMovement() = 0;
  virtual void StopCameraMovementSlow(float slowTime) = 0;
};

// Everything a web can catch. The flags are the hookable object's own settings; the flow
// reads them to release objects and to decide what a phase waits for.
class InteractiveObject : public Component {
 public:
  bool interactiveSinceStartup = false;
  bool fallWithPreviousObject = false;
  bool isScenarioObject = false;
  bool isBoss = false;
  float cameraActivationOffset = 0;
  // Run-time, kept by the object.
  bool objectActivated = false;
  bool isCharacter = false;
  bool isVehicle = false;
  bool isRearObject = false;

  // Starts the object's interaction; fromCamera when a connector releases it by the
  // camera's position.
  virtual void StartInteraction(bool fromCamera) = 0;
};

// A person of a phase (CharacterBehaviour).
class LevelCharacter : public Component {
 public:
  virtual void OnPhaseOver() {}  // tells its routine
  virtual void ShowFinalCharacterParticles() {}
  virtual void OnGameLost() {}
};

// A vehicle of a phase (VehicleBehaviour).
class LevelVehicle : public Component {
 public:
  virtual void OnPhaseOver() {}
};

// The rule of a challenge block (ChallengeManager).
class ChallengeRule : public Component {
 public:
  virtual void EndChallenge() {}
};

struct LoopCandySettings {
  int maxCandies = 0;
  float candyProbs = 0;  // percent
};
struct LoopKeySettings {
  int maxKeys = 0;
  float keyProbs = 0;  // percent
};

// The items manager: the loop tables the random item decisions read, and the drops. The
// game manager asks the first live one (it joins ListenerList<ItemSource> while enabled).
class ItemSource : public Component {
 public:
  void OnEnable() override { ListenerList<ItemSource>::Join(this); }
  void OnDisable() override { ListenerList<ItemSource>::Leave(this); }

  std::vector<LoopCandySettings> candiesByLoop;
  std::vector<LoopKeySettings> keysByLoop;
  int candyLoop = 0;
  int keyLoop = 0;

  // Computes candyLoop / keyLoop for this scene load when not yet done.
  virtual void CheckIfLoopsLoaded() {}
  virtual void SpawnKey() {}
  virtual void SpawnCandy(bool fromConnector) { (void)fromConnector; }
  virtual void TurboWebItemCountdown() {}
};

// What the match tells the rest of the game, split by who hears it. Implementers are
// components that join the interface's ListenerList while live:
//   void OnEnable() override { JoinListeners<ScreenListener, TutorialListener>(this); }
//   void OnDisable() override { LeaveListeners<ScreenListener, TutorialListener>(this); }
// and the flow calls them with GameManager::Tell([](ScreenListener& l) { ... }). Each
// overrides the calls it handles; queries answer true when any listener does.

// Main screen, HUD, results, rating prompt and the challenge result screens.
class ScreenListener {
 public:
  virtual ~ScreenListener() = default;
  virtual void OnStartGamePress() {}
  virtual void CompletePhaseMessage() {}  // "PHASE\nCOMPLETED" at the screen centre
  virtual void HideTutoIfPermanent() {}
  virtual void ShowTutoMessage(const std::string& text, bool dontDisappear) {
    (void)text, (void)dontDisappear;
  }
  virtual void ShowResults(bool win) { (void)win; }
  virtual void SetPauseState(bool paused) { (void)paused; }  // also shows the restart button
  virtual void RefreshScore(int score) { (void)score; }      // HUD score (ScoreManager)
  virtual void InitRatingPrompt(int shownLevel) { (void)shownLevel; }
  virtual void DisplayChallengeWinResults() {}
  virtual void DisplayChallengeLoseResults() {}
};

// The tutorial's hand and mask.
class TutorialListener {
 public:
  virtual ~TutorialListener() = default;
  virtual bool IsShowingTutorial() const { return false; }
  virtual void DesactivateTutorial() {}
};

// The sound board.
class SoundListener {
 public:
  virtual ~SoundListener() = default;
  virtual void StopLoop() {}
  virtual void PlayLoose() {}
  virtual void PlayTerremoto() {}
  virtual void PlayAmbient(AmbientType type) { (void)type; }
  virtual void PlayCurrencyRise() {}
};

// The hero avatar.
class HeroListener {
 public:
  virtual ~HeroListener() = default;
  virtual void MakeAlterUp() {}
};

// Chests and rewarded videos.
class RewardListener {
 public:
  virtual ~RewardListener() = default;
  virtual bool ChestsEnabled() const { return false; }
  virtual void OpenChestPanel() {}
  // Development key X: the reward-loaded debug flag of the rewarded videos.
  virtual void ToggleDebugReward() {}
};

}  // namespace sr
