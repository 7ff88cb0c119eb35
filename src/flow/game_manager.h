// The match: which level is played, its phases, the objectives, the ends of phases and
// of the level. Include "flow/flow.h", not this file.
#pragma once

#include <algorithm>
#include <functional>

#include <memory>
#include <string>
#include <vector>

#include "data/records.h"
#include "flow/level_view.h"
#include "flow/seams.h"
#include "platform/core/core.h"
#include "platform/tween/tween.h"

namespace sr {

enum class GameMode { NORMAL = 0, CHALLENGE = 1 };

class DbManager;
struct Level;
class Camera;

class GameManager : public Component {
 public:
  // ---- class-wide values that survive scene loads
  static inline SessionValue<GameMode> currentGameMode{GameMode::NORMAL};
  static inline SessionValue<bool> retryingLevel{false};
  // The played challenge's id, set by the challenge screens together with the mode.
  static inline SessionValue<int> activeChallengeID{0};

  static GameManager* get() { return SceneSingleton<GameManager>::Get(); }

  // ---- scene settings
  std::vector<TemplateRef> phasePrefabs;
  std::vector<TemplateRef> connectorPhasePrefabs;
  float distanceBetweenLevels = 5;
  int mapLoopInterval = 50;
  float endGameCheckDelay = 1;
  float fallingObjectOffset = 2;
  bool analyticsEnabled = true;
  bool analyticsLogsEnabled = true;
  bool debugFallingObjects = false;
  bool debugAutoAim = false;
  bool ignoreHookRotationLimits = false;
  float objectsMassMultiplier = 1;
  float charactersExtraGravity = 1.1f;
  int floorLayerCast = 0;  // layer mask
  // Switched on when a level is won (it stays inactive until then).
  Ref<GameObject> finalScene;

  // ---- level position (loaded at creation)
  int currentLevelIndex = 0;
  int currentFakeLevelIndex = 0;
  int currentRealLevel = 0;
  int levelLoop = 0;
  int mapLevelLoop = 0;
  Level currentDBLevel;
  std::vector<Ref<LevelView>> currentLevelComposition;
  int numOfPhases = 0;
  bool isBonusLevel = false;
  bool isSpecialLevel = false;

  // ---- match state
  Ref<LevelView> currentPhase;
  int currentPhaseIndex = 0;
  int currentInteractiveObjectIndex = 0;
  int securedObjects = 0;
  int extraObjectives = 0;
  int currentPhaseMoneyStacks = 0;
  int currentKeysDroped = 0;
  int totalEarnedPerPhase = 0;
  bool areWePlaying = false;
  bool waitingToEndPhase = false;
  bool justFinishedPhase = false;
  bool delayEndLevel = false;
  // Paused by the player; nothing else resumes the game.
  bool isPaused = false;
  // EndGame has decided the level; later ends are ignored.
  bool levelDecided = false;
  float normalTimeScale = 0.7f;
  Tween earthquakeTween;
  Ref<Camera> mainCam;
  Ref<FlowCamera> followCamera;
  std::vector<Ref<InteractiveObject>> objectsToAutoAim;
  // The auto-aim list is a set: an object is added once and removed wholly.
  void AddToAutoAim(InteractiveObject& obj) {
    Ref<InteractiveObject> ref(&obj);
    if (std::find(objectsToAutoAim.begin(), objectsToAutoAim.end(), ref) == objectsToAutoAim.end())
      objectsToAutoAim.push_back(ref);
  }
  void RemoveFromAutoAim(InteractiveObject& obj) {
    std::erase(objectsToAutoAim, Ref<InteractiveObject>(&obj));
  }

  GameManager();
  ~GameManager() override;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
#ifdef SR_DEV_BUILD
  void Update() override;  // development keys
#endif
  void AfterAllUpdates() override;

  // ---- loading
  int CurrentLevelIndex() const;
  std::string GetLevelAndIndex() const;
  void GoToNextLevel(int nLevels);
  void DebugPreviousLevel(int nLevels);
  void ReasignateCorrectIndex();
  void LoadLevel();
  int LevelCount();

  // ---- the match
  void StartGame();
  // False when the call was refused (not playing, level decided, or inside the 1.5 s
  // window after the last end of phase).
  bool EndPhase(bool byPassWaitTime);
  void EndGame(bool win, bool addDelay = false);
  void EndGameSequence(bool win);
  // A phase end is on its way (a delayed check, a connector's end, a vehicle that ends
  // the phase): set pieces hold off until it comes or is forgotten.
  void ExpectPhaseEnd() {
    waitingToEndPhase = true;
  }
  // Ends the phase, and forgets the expected end whether or not it was refused.
  void EndExpectedPhase(bool byPassWaitTime) {
    EndPhase(byPassWaitTime);
    waitingToEndPhase = false;
  }
  // The results are up: nothing of the match acts any more.
  void StopPlaying() {
    areWePlaying = false;
  }
  // Scene events: EndGame(win) with no delay flag.
  void EndGameFromEvent(bool win) {
    EndGame(win);
  }
  void OnObjectSecured(InteractiveObject* obj);
  void UnsafeObject(InteractiveObject* obj);
  void SecureExtraObjective();
  void ActivateNextInteractableObject();
  void RestartGame();
  void PauseGame();
  void MakeEarthquake();
  void StopEarthquake();
  bool ShouldSpawnCandy();
  bool ShouldSpawnKey();
  void SpawnKeyIfPosible();
  bool IsChallengeMode() const {
    return currentGameMode.get() == GameMode::CHALLENGE;
  }
  void OnGameWon();
  void OnGameLost();
  void StartNextPhase();
  // Development keys (development builds only).
  void HandleDevKeys();

  // ---- timed sequences
  Sequence DelayedEndPhaseCheck(float multiplier);
  // Ends the phase when allowed: a refusal inside the 1.5 s window is retried once the
  // window has passed, when the same phase is still being played.
  Sequence EndPhaseWhenAllowed(int phaseIndex, bool byPassWaitTime);

  // ---- services the flow talks to
  DbManager& db();
  ItemSource* items();
  // Calls fn on every listener of the interface fn takes, in the order they joined:
  //   GameManager::Tell([](ScreenListener& l) { l.ShowResults(true); });
  template <class Fn>
  static void Tell(Fn&& fn) {
    Broadcast(std::forward<Fn>(fn));
  }
  template <class Fn>
  static bool AnyListener(Fn&& fn) {
    return BroadcastAny(std::forward<Fn>(fn));
  }
  void DesignEvent(const std::string& name);
  float CameraX() const;

 private:
  Sequence StartAfterZoom();
  Sequence DelayedAlterUp();
  Sequence StartObjectsInteraction();
  Sequence AntiDoubleCompleteCheck();
  Sequence DelayedLose();
  Sequence EndPhaseEvents(bool byPassWaitTime);
  Sequence DelayedLevelReady();
  Sequence DelayedCandySpawn(bool fromConnector);
  void CompletePhase(bool byPassWaitTime);
  void CountSecured();
  void SetTimeScale(float scale);
  LevelView* FindPhaseTemplate(const std::string& name, bool connector);
  LevelView* PlacePhase(const std::string& name, bool connector, Vec3 position);
  LevelView* PlaceCopy(LevelView* original, Vec3 position);
  // The steps of LoadLevel.
  void ReadLevelPosition(int n);
  bool SkipExcludedLevel(int n);  // true when it reloads for the next level
  bool PlaceChallengePhase();     // false without the challenge: the level is played
  void PlaceComposition(int n);
  void MakeFirstPhaseReady();
  std::function<bool(int index)> FirstPassOnly();  // a FirstPassOnlyTest
  Level LevelAt(int index);
  Tween superBossMove_;
  bool startRequested_ = false;
  bool reloadRequested_ = false;
  std::unique_ptr<DbManager> ownDb_;
};

}  // namespace sr
