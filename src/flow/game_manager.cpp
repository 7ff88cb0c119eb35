/*
 * Runs a level from loading to its result. Awake repairs the stored level position, then LoadLevel
 * reads it, places copies of the phase templates in a chain and switches on the first. StartGame
 * opens play, and objects are released one after another or, in connectors, as the camera nears
 * them. Secured objects or a trigger lead to EndPhase, which goes on to StartNextPhase or EndGame.
 * The flags areWePlaying, justFinishedPhase, waitingToEndPhase and levelDecided guard these steps
 * against repeats. The level position lives in the prefs, so a scene reload loads whatever was
 * stored last.
 */
#include "flow/game_manager.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "data/data.h"
#include "data/settings_keys.h"
#include "data/vardo_utilities.h"
#include "flow/haptic_pulse.h"
#include "flow/level_math.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render.h"
#include "platform/sdk/sdk.h"
#include "platform/tween/tween.h"

namespace sr {

namespace {

// In a level's composition a name with a lower-case 'c' in front is a connector; a capital 'C'
// does not count.
bool StartsWithC(const std::string& name) {
  return !name.empty() && name.front() == 'c';
}

PublisherSdk* Publisher() {
  Services* s = ActiveServices();
  return s ? s->publisher.get() : nullptr;
}

}  // namespace

GameManager::GameManager() = default;
GameManager::~GameManager() = default;

// ---------------------------------------------------------------- creation and loading

void GameManager::Awake() {
  SceneSingleton<GameManager>::Register(this);
  // Decimals from outside go through the locale-independent parser of the data layer.
  normalTimeScale = db().GetRemoteDecimal(keys::TimeScale);
  SetTimeScale(normalTimeScale);
  mainCam = Camera::main();
  followCamera = mainCam ? mainCam->GetComponent<FlowCamera>() : nullptr;
  if (!followCamera) followCamera = FindObjectOfType<FlowCamera>(true);
  objectsToAutoAim.clear();
  // Must come before LoadLevel, which reads the level keys this may rewrite.
  ReasignateCorrectIndex();
  LoadLevel();
}

void GameManager::Start() {
  if (!mainCam) mainCam = Camera::main();
  // A challenge starts without the start button.
  if (IsChallengeMode() && !reloadRequested_) {
    Tell([](ScreenListener& l) { l.OnStartGamePress(); });
    StartGame();
  }
}

void GameManager::OnDestroy() {
  SceneSingleton<GameManager>::Unregister(this);
  // The shake repeats without end and the camera move has a completion callback, so both are
  // stopped here with their owner.
  earthquakeTween.Kill();
  superBossMove_.Kill();
}

DbManager& GameManager::db() {
  if (DbManager* found = DbManager::Find()) return *found;
  // Without any, the game manager opens the working copy itself.
  if (!ownDb_) ownDb_ = std::make_unique<DbManager>();
  return *ownDb_;
}

// Null when no source is listed, so callers check the result before use.
ItemSource* GameManager::items() {
  ItemSource* first = nullptr;
  ListenerList<ItemSource>::Any([&](ItemSource& s) {
    first = &s;
    return true;
  });
  return first;
}

int GameManager::LevelCount() {
  return static_cast<int>(db().levels().size());
}

Level GameManager::LevelAt(int index) {
  int n = LevelCount();
  if (n <= 0) return {};
  auto& levels = db().levels();
  // Ids start at 1 and the index wraps both ways. The extra + n is needed because % keeps the
  // sign: with 30 levels, index -1 gives id 30 and index 30 gives id 1.
  auto it = levels.find(((index % n) + n) % n + 1);
  if (it == levels.end()) {
    LogError("Level table: no level with id {}", ((index % n) + n) % n + 1);
    return {};
  }
  return it->second;
}

// The returned test reads the level table through this manager on each call, so it must not
// outlive the manager.
FirstPassOnlyTest GameManager::FirstPassOnly() {
  return [this](int index) { return LevelAt(index).composition.find("16E") != std::string::npos; };
}

// Reads the stored key, not the member currentLevelIndex. After a win the key already names the
// next level while the member still holds the one just played.
int GameManager::CurrentLevelIndex() const {
  return Get(const_cast<GameManager*>(this)->db().prefs(), keys::CurrentLevel);
}

std::string GameManager::GetLevelAndIndex() const {
  Prefs& prefs = const_cast<GameManager*>(this)->db().prefs();
  return LevelAndIndexName(Get(prefs, keys::CurrentFakeLevel), Get(prefs, keys::CurrentLevel));
}

void GameManager::GoToNextLevel(int nLevels) {
  int n = LevelCount();
  if (n <= 0) return;
  Prefs& prefs = db().prefs();
  // Only this index wraps in the table; the other two keep counting up. With 30 levels, 10 steps
  // on from index 28 store 8. The members stay as they are, because the reload reads the keys
  // again.
  Set(prefs, keys::CurrentLevel, (currentLevelIndex + nLevels) % n);
  Set(prefs, keys::CurrentFakeLevel, currentFakeLevelIndex + nLevels);
  Set(prefs, keys::RealLevel, currentRealLevel + nLevels);
  RestartGame();
}

void GameManager::DebugPreviousLevel(int nLevels) {
  Prefs& prefs = db().prefs();
  // Each counter stops at 0 separately, so going back 10 from index 3 gives 0 and does not wrap to
  // the end of the table.
  currentLevelIndex = std::max(0, currentLevelIndex - nLevels);
  currentFakeLevelIndex = std::max(0, currentFakeLevelIndex - nLevels);
  currentRealLevel = std::max(0, currentRealLevel - nLevels);
  Set(prefs, keys::CurrentLevel, currentLevelIndex);
  Set(prefs, keys::CurrentFakeLevel, currentFakeLevelIndex);
  Set(prefs, keys::RealLevel, currentRealLevel);
  RestartGame();
}

// Rebuilds the table index and the real level from the number of completed levels, once per
// application version: the flag's key contains the version, so a new version runs it again. What
// was stored under the two keys is replaced.
void GameManager::ReasignateCorrectIndex() {
  Prefs& prefs = db().prefs();
  const std::string patched = LevelIndexPatchedKeyName(DbManager::ApplicationVersion());
  if (prefs.GetString(patched, keys::LevelIndexPatchedDefault) == "Yes") return;
  prefs.SetString(patched, "Yes");
  currentFakeLevelIndex = Get(prefs, keys::CurrentFakeLevel);
  LevelPosition pos;
  if (currentFakeLevelIndex >= 1) {
    pos = PositionAfterCompletions(currentFakeLevelIndex, LevelCount(), FirstPassOnly());
  }
  Set(prefs, keys::CurrentLevel, pos.index);
  Set(prefs, keys::RealLevel, pos.realLevel);
}

// Looks up the template for a composition name and returns the LevelView of the original, not of a
// copy. Every failure is reported as a content fault and gives null, which PlaceCopy accepts.
LevelView* GameManager::FindPhaseTemplate(const std::string& name, bool connector) {
  const std::vector<TemplateRef>& list = connector ? connectorPhasePrefabs : phasePrefabs;
  const std::string key = connector ? ConnectorKey(name) : name;
  // Part 0 of a template name is "Phase". A plain phase has its own name as part 1; a connector
  // has "Connector" there and its key as part 2.
  const size_t part = connector ? 2 : 1;
  auto matches = [&](const std::string& templateName) {
    return NamePart(templateName, part) == key;
  };
  std::string found;
  for (const TemplateRef& t : list) {
    if (matches(t.name)) {
      found = t.name;
      break;
    }
  }
  // Without a list in the scene, every phase template of the asset folder counts.
  if (found.empty() && list.empty()) {
    for (const std::string& t : Engine::Get().TemplateNames()) {
      bool isConnector = NamePart(t, 1) == "Connector";
      if (NamePart(t, 0) == "Phase" && isConnector == connector && matches(t)) {
        found = t;
        break;
      }
    }
  }
  if (found.empty()) {
    Engine::Get().ReportContentFault(
        fmt::format("No {} template for the phase '{}'", connector ? "connector" : "phase", name));
    return nullptr;
  }
  GameObject* original = LoadTemplate(found);
  LevelView* view = original ? original->GetComponent<LevelView>() : nullptr;
  if (!original) {
    Engine::Get().ReportContentFault(fmt::format("The phase template '{}' does not load", found));
  } else if (!view) {
    Engine::Get().ReportContentFault(fmt::format("Template '{}' has no LevelView", found));
  }
  return view;
}

LevelView* GameManager::PlaceCopy(LevelView* original, Vec3 position) {
  if (!original) return nullptr;
  // Phase instances start inactive whatever the file says; LoadLevel and StartNextPhase
  // switch them on.
  GameObject& source = original->gameObject();
  // This switches off the template itself, and it stays off, so the copy is already inactive when
  // it is created.
  if (source.activeSelf()) source.SetActive(false);
  GameObject* copy = Instantiate(source, position, Quat::Identity());
  if (!copy) return nullptr;
  copy->SetActive(false);
  return copy->GetComponent<LevelView>();
}

LevelView* GameManager::PlacePhase(const std::string& name, bool connector, Vec3 position) {
  return PlaceCopy(FindPhaseTemplate(name, connector), position);
}

// Builds the level in a fixed order: position, exclusion, challenge or composition, then the first
// phase.
void GameManager::LoadLevel() {
  reloadRequested_ = false;
  const int n = LevelCount();
  currentLevelComposition.clear();
  numOfPhases = 0;
  // Cleared before the first early return, so a level that fails to load leaves no phase and
  // StartGame refuses to run.
  currentPhase = nullptr;
  if (n <= 0) {
    LogError("The level table is empty: no level to load");
    return;
  }
  ReadLevelPosition(n);
  // True means a scene reload has been requested, so placing phases now would be wasted.
  if (SkipExcludedLevel(n)) return;
  currentDBLevel = LevelAt(currentLevelIndex);
  // A challenge id without an entry returns false, and the current level is placed instead.
  if (IsChallengeMode() && PlaceChallengePhase()) return;
  PlaceComposition(n);
  if (numOfPhases == 0) {
    LogError("Level {} has no phase that could be loaded ('{}')", currentLevelIndex + 1,
             currentDBLevel.composition);
    return;
  }
  MakeFirstPhaseReady();
  const int shownLevel = currentFakeLevelIndex + 1;
  Tell([shownLevel](ScreenListener& l) { l.InitRatingPrompt(shownLevel); });
}

void GameManager::ReadLevelPosition(int n) {
  Prefs& prefs = db().prefs();
  currentFakeLevelIndex = Get(prefs, keys::CurrentFakeLevel);
  currentRealLevel = Get(prefs, keys::RealLevel);
  // The stored index may lie beyond the table if the table has become shorter.
  currentLevelIndex = std::clamp(Get(prefs, keys::CurrentLevel), 0, n - 1);
  // Whole passes through the table: real level 65 with 30 levels is loop 2.
  levelLoop = currentRealLevel / n;
  mapLevelLoop = mapLoopInterval > 0 ? currentRealLevel / mapLoopInterval : 0;
  const LevelPosition pos =
      SkipFirstPassOnlyLevels({currentLevelIndex, currentRealLevel}, n, FirstPassOnly());
  // Written back only when levels were skipped, so that the keys and the members agree again.
  if (pos.index != currentLevelIndex || pos.realLevel != currentRealLevel) {
    currentLevelIndex = pos.index;
    currentRealLevel = pos.realLevel;
    Set(prefs, keys::CurrentLevel, currentLevelIndex);
    Set(prefs, keys::RealLevel, currentRealLevel);
  }
}

bool GameManager::SkipExcludedLevel(int n) {
  // Excluded levels are skipped in normal mode only: a challenge never moves the counters.
  if (IsChallengeMode()) return false;
  const std::vector<int> excluded = ParseExcludedLevels(Get(db().prefs(), keys::ExcludeLevels));
  if (!IsExcluded(excluded, currentLevelIndex)) return false;
  const LevelPosition pos{currentLevelIndex, currentRealLevel};
  // Each skip moves one level on and reloads the scene, where this check runs again. If no level
  // could be reached that way the reloads would never stop, so the excluded level is played
  // instead.
  if (!ExclusionSkipReachesPlayableLevel(pos, n, FirstPassOnly(), excluded)) {
    LogWarning("Exclude_levels leaves no level to play; playing level {}", currentLevelIndex);
    return false;
  }
  reloadRequested_ = true;
  GoToNextLevel(1);
  return true;
}

bool GameManager::PlaceChallengePhase() {
  auto& challenges = db().dailyChallenges();
  // Challenge ids start at 1, so id 1 is entry 0, and an id of 0 fails the range test below.
  const int at = activeChallengeID.get() - 1;
  if (at < 0 || at >= static_cast<int>(challenges.size())) {
    LogError("No challenge with id {}; playing the current level", activeChallengeID.get());
    return false;
  }
  const std::string& name = challenges[at].levelName;
  const bool connector = ToUpper(name).find("CONNECTOR") != std::string::npos;
  if (LevelView* view = PlacePhase(name, false, {connector ? kConnectorStartX : 0.0f, 0, 0})) {
    view->phaseIndex = 0;
    currentLevelComposition.push_back(view);
    currentPhase = view;
    view->isLevelReady = true;
    view->gameObject().SetActive(true);
    numOfPhases = 1;
  }
  return true;
}

void GameManager::PlaceComposition(int n) {
  const std::vector<std::string> names = SplitComposition(currentDBLevel.composition);
  isBonusLevel = currentDBLevel.type == "bonus";
  isSpecialLevel = currentDBLevel.type == "special";

  // Phases of the levels before this one in the table: a name among them is a repeat.
  std::set<std::string> earlier;
  // LevelAt takes an index from 0 while id counts from 1. At level index 3 this collects the
  // phases of indexes 0, 1 and 2.
  for (int id = 1; id <= currentLevelIndex % n; ++id) {
    for (std::string& s : SplitComposition(LevelAt(id - 1).composition)) earlier.insert(s);
  }

  std::vector<LevelView*> originals;
  // Every name gets a slot, even one without a template, so places[i], originals[i] and names[i]
  // belong together.
  std::vector<PhaseSlot> slots;
  for (const std::string& name : names) {
    const bool connector = StartsWithC(name);
    LevelView* original = FindPhaseTemplate(name, connector);
    originals.push_back(original);
    // Only a vertical phase passes its height to the layout; connectors and missing templates pass
    // 0.
    const bool rises = !connector && original && original->isVerticalLevel;
    slots.push_back({connector, rises ? original->levelHeight : 0.0f});
  }
  const std::vector<PhasePlace> places = LayOutPhases(slots, distanceBetweenLevels);
  for (size_t i = 0; i < names.size(); ++i) {
    LevelView* view = PlaceCopy(originals[i], {places[i].x, places[i].y, 0});
    if (!view) continue;  // logged; the chain goes on without it
    // Counts the phases really placed, not the names. If the second of three fails, the others
    // become 0 and 1, which keeps the index usable for currentLevelComposition and for comparison
    // with currentPhaseIndex.
    view->phaseIndex = static_cast<int>(currentLevelComposition.size());
    view->isRepeatedBlock = earlier.count(names[i]) > 0;
    currentLevelComposition.push_back(view);
  }
  numOfPhases = static_cast<int>(currentLevelComposition.size());
}

// Needs at least one placed phase, which LoadLevel checks before the call. This phase is ready at
// once; later ones become ready in DelayedLevelReady.
void GameManager::MakeFirstPhaseReady() {
  currentPhase = currentLevelComposition.front();
  currentPhase->isLevelReady = true;
  currentPhase->gameObject().SetActive(true);
  currentInteractiveObjectIndex = 0;
  securedObjects = 0;
  currentPhaseMoneyStacks = 0;
  int dayOrNight = 0;
  if (followCamera && DayOrNightForLoop(currentDBLevel.isNightLevel, levelLoop, &dayOrNight)) {
    followCamera->SetDayOrNight(dayOrNight);
  }
}

// ---------------------------------------------------------------- the match

float GameManager::CameraX() const {
  if (Camera* cam = mainCam.Get()) return cam->transform().position().x;
  if (FlowCamera* cam = followCamera.Get()) return cam->transform().position().x;
  // No camera (a bare test scene): the camera counts as being at the phase.
  if (LevelView* p = currentPhase.Get()) return p->transform().position().x;
  return 0;
}

void GameManager::SetTimeScale(float scale) {
  Time::SetTimeScale(scale);
}

void GameManager::DesignEvent(const std::string& name) {
  if (!analyticsEnabled) return;
  Services* s = ActiveServices();
  if (s && s->analytics) s->analytics->DesignEvent(name);
  if (analyticsLogsEnabled) LogDebug("Design event: {}", name);
}

void GameManager::StartGame() {
  // areWePlaying can stay false for the 1.5 seconds of the camera move, so startRequested_ is what
  // stops a second press in that time.
  if (areWePlaying || startRequested_ || levelDecided) return;
  LevelView* phase = currentPhase.Get();
  if (!phase) {
    LogError("StartGame: the level has no phase to play");
    return;
  }
  startRequested_ = true;
  GameObject* camTarget = phase->superBossCamPosition.Get();
  if ((phase->isSuperBossLevel || phase->zoomBeforeLevelStarts) && camTarget && mainCam) {
    // The callback runs after the move, when either object may be gone, so it holds Refs and
    // checks them.
    Ref<GameManager> self(this);
    Ref<LevelView> phaseRef(phase);
    superBossMove_ = Move(mainCam->transform(), camTarget->transform().position(), 1.5f)
                         .SetEase(Ease::InOutSine)
                         .OnComplete([self, phaseRef] {
                           GameManager* gm = self.Get();
                           if (!gm) return;
                           if (phaseRef && phaseRef->playEarthquakeLoopSound)
                             gm->Tell([](SoundListener& l) { l.PlayTerremoto(); });
                           gm->areWePlaying = true;
                         });
  } else {
    areWePlaying = true;
  }
  StartSequence(DelayedAlterUp());
  if (PublisherSdk* sdk = Publisher()) sdk->LevelStarted(currentLevelIndex);
  DesignEvent("PhaseStart:" + GetLevelAndIndex() + "_Phase_" + std::to_string(currentPhaseIndex));
  const float dx = std::fabs(CameraX() - phase->transform().position().x);
  if (phase->isConnectionLevel && followCamera) {
    // With the camera level with the phase (dx 0) the displacement is 4.25, or 2.75 when the phase
    // ends early.
    followCamera->ConnectorDisplacement(dx + 5.25f - 1 - (phase->earlyPhaseEnd ? 1.5f : 0.0f));
  }
  if (phase->isVerticalLevel && followCamera) followCamera->DoVerticalMovement();
  if (phase->earthquakeLevel) MakeEarthquake();
  phase->StartGameEvents();
  if (ItemSource* it = items()) {
    it->TurboWebItemCountdown();
    it->SpawnKey();
  }
  StartSequence(StartObjectsInteraction());
}

Sequence GameManager::DelayedAlterUp() {
  co_await NextFrame();
  Tell([](HeroListener& l) { l.MakeAlterUp(); });
}

Sequence GameManager::StartObjectsInteraction() {
  co_await NextFrame();
  ActivateNextInteractableObject();
}

// Releases the next object and those chained to it. For A, B and C where only B has
// fallWithPreviousObject, one call starts A and B and leaves the index on C. Empty entries are
// stepped over, but the walk also stops if the following entry is empty.
void GameManager::ActivateNextInteractableObject() {
  LevelView* phase = currentPhase.Get();
  if (!phase) return;
  auto& list = phase->interactiveObjects;
  while (!list.empty() && currentInteractiveObjectIndex < static_cast<int>(list.size())) {
    InteractiveObject* obj = list[currentInteractiveObjectIndex].Get();
    // Such an object holds the walk where it is: the index does not move past it.
    if (obj && obj->interactiveSinceStartup) return;
    ++currentInteractiveObjectIndex;
    if (obj) {
      obj->StartInteraction(false);
      if (ShouldSpawnCandy() && !IsCharacterObject(*obj) && !IsVehicleObject(*obj)) {
        StartSequence(DelayedCandySpawn(false));
      }
    }
    // After the last object the index equals the list size; the modulo then reads entry 0 instead
    // of going past the end, and the loop condition ends the walk.
    InteractiveObject* next = list[currentInteractiveObjectIndex % list.size()].Get();
    if (!next || !next->fallWithPreviousObject) return;
  }
}

// In a ready connector, objects start when the camera comes near, not in list order.
// objectActivated keeps this per-frame pass from starting one twice.
void GameManager::AfterAllUpdates() {
  LevelView* phase = currentPhase.Get();
  if (!areWePlaying || !phase || !phase->isConnectionLevel || !phase->isLevelReady) return;
  const float camX = CameraX();
  // Copy: a released object may change the phase's list.
  std::vector<Ref<InteractiveObject>> objects = phase->interactiveObjects;
  for (const Ref<InteractiveObject>& ref : objects) {
    InteractiveObject* obj = ref.Get();
    if (!obj || obj->objectActivated) continue;
    // With the camera at 10, fallingObjectOffset 3 and cameraActivationOffset 1, an object is
    // released once its x is below 14.
    if (obj->transform().position().x - obj->cameraActivationOffset >= camX + fallingObjectOffset)
      continue;
    if (ShouldSpawnCandy() && !IsCharacterObject(*obj)) StartSequence(DelayedCandySpawn(true));
    if (ShouldSpawnKey() && !IsCharacterObject(*obj)) SpawnKeyIfPosible();
    // The spawning above may have removed the object, so the Ref is tested again before obj is
    // used.
    if (!ref) continue;
    obj->StartInteraction(true);
  }
}

// Decides by a random roll against the settings of the current candy loop. A probability of 0
// never passes, since the roll is not below 0.
bool GameManager::ShouldSpawnCandy() {
  if (isBonusLevel || isSpecialLevel) return false;
  const int r = Random::Range(0, 100);
  ItemSource* it = items();
  if (!it) return false;
  it->CheckIfLoopsLoaded();
  if (it->candiesByLoop.empty()) return false;
  const int last = static_cast<int>(it->candiesByLoop.size()) - 1;
  // Loops past the end of the table use its last entry: with three entries, candyLoop 5 reads
  // entry 2.
  const LoopCandySettings& s = it->candiesByLoop[std::clamp(it->candyLoop, 0, last)];
  return s.candyProbs > r && currentPhaseMoneyStacks <= s.maxCandies;
}

bool GameManager::ShouldSpawnKey() {
  // The first level of the table and special levels drop no keys through this test.
  if (isSpecialLevel || currentLevelIndex <= 0) return false;
  const int r = Random::Range(0, 100);
  ItemSource* it = items();
  if (!it) return false;
  it->CheckIfLoopsLoaded();
  if (it->keysByLoop.empty()) return false;
  const int last = static_cast<int>(it->keysByLoop.size()) - 1;
  const LoopKeySettings& s = it->keysByLoop[std::clamp(it->keyLoop, 0, last)];
  return s.keyProbs > r && currentKeysDroped < s.maxKeys;
}

void GameManager::SpawnKeyIfPosible() {
  if (!ShouldSpawnKey()) return;
  if (ItemSource* it = items()) it->SpawnKey();
  ++currentKeysDroped;
}

Sequence GameManager::DelayedCandySpawn(bool fromConnector) {
  // Counted before the wait, so objects released within the next second already see this candy in
  // the limit check.
  ++currentPhaseMoneyStacks;
  co_await WaitSeconds(1);
  if (ItemSource* it = items()) it->SpawnCandy(fromConnector);
}

void GameManager::OnObjectSecured(InteractiveObject* obj) {
  ++securedObjects;
  LevelView* phase = currentPhase.Get();
  const int total = phase ? static_cast<int>(phase->interactiveObjects.size()) : 0;
  if (debugFallingObjects) {
    LogDebug("{} Secured: {} total: {}", obj ? obj->name() : std::string("?"), securedObjects,
             total);
  }
  // Extra objectives raise the target: 4 objects and 1 extra need a count of 5.
  if (!phase || securedObjects < total + extraObjectives) return;
  if (AnyListener([](TutorialListener& l) { return l.IsShowingTutorial(); })) {
    Tell([](TutorialListener& l) { l.DesactivateTutorial(); });
  }
  // Phases with targetReachingObjective do not end by count; reaching the target ends them. A
  // connector ends by count only if it is marked for it, and then waits longer.
  if (!phase->targetReachingObjective && !phase->isConnectionLevel) {
    StartSequence(DelayedEndPhaseCheck(1));
  } else if (phase->isConnectionLevel && phase->connectorCanEndByLiftingObjects) {
    StartSequence(DelayedEndPhaseCheck(1.5f));
  }
}

void GameManager::UnsafeObject(InteractiveObject* obj) {
  --securedObjects;
  if (debugFallingObjects) {
    LevelView* phase = currentPhase.Get();
    LogDebug("{} Unsafe: {} total: {}", obj ? obj->name() : std::string("?"), securedObjects,
             phase ? phase->interactiveObjects.size() : 0);
  }
}

// Meeting an extra objective lowers the target instead of raising the count. With 4 of 4 objects
// secured and one extra left, the target drops from 5 to 4 and the end check starts here, as no
// further object will trigger it.
void GameManager::SecureExtraObjective() {
  --extraObjectives;
  LevelView* phase = currentPhase.Get();
  const int total = phase ? static_cast<int>(phase->interactiveObjects.size()) : 0;
  if (securedObjects >= total + extraObjectives) StartSequence(DelayedEndPhaseCheck(1));
}

Sequence GameManager::DelayedEndPhaseCheck(float multiplier) {
  ExpectPhaseEnd();
  // Remembered before the wait, so that if the phase ends some other way meanwhile, this check
  // does not end the next one.
  const int phase = currentPhaseIndex;
  LevelView* view = currentPhase.Get();
  // In a super boss phase 3.15 replaces the caller's multiplier; it is not multiplied with it.
  const float factor = view && view->isSuperBossLevel ? 3.15f : multiplier;
  co_await WaitRealSeconds(endGameCheckDelay * factor);
  co_await EndPhaseWhenAllowed(phase, false);
}

Sequence GameManager::EndPhaseWhenAllowed(int phaseIndex, bool byPassWaitTime) {
  // Only the phase the end was meant for ends; a refusal inside the 1.5 s window waits for
  // the window to pass instead of leaving the phase frozen.
  if (currentPhaseIndex == phaseIndex && EndPhase(byPassWaitTime)) co_return;
  if (currentPhaseIndex == phaseIndex && justFinishedPhase && areWePlaying && !levelDecided) {
    co_await WaitWhile([this] { return justFinishedPhase; });
    if (currentPhaseIndex == phaseIndex && EndPhase(byPassWaitTime)) co_return;
  }
  // The end did not happen, so the flag is released and EndPhaseTrigger reacts to bodies again.
  waitingToEndPhase = false;
}

// Returns true when the end was accepted, even if it leads to a loss, and false when it was
// refused and nothing changed.
bool GameManager::EndPhase(bool byPassWaitTime) {
  if (!areWePlaying || justFinishedPhase || levelDecided) return false;
  LevelView* phase = currentPhase.Get();
  if (phase && phase->challengeManager) phase->challengeManager->EndChallenge();
  waitingToEndPhase = false;
  justFinishedPhase = true;
  StartSequence(AntiDoubleCompleteCheck());
  StopEarthquake();
  if (phase) {
    // Copied, because a character's reaction may change the phase's own list during the loop.
    std::vector<Ref<LevelCharacter>> characters = phase->levelCharacters;
    for (auto& c : characters)
      if (c) c->OnPhaseOver();
    std::vector<Ref<LevelVehicle>> vehicles;
    for (LevelVehicle* v : phase->FindInBlock<LevelVehicle>(false)) vehicles.emplace_back(v);
    for (auto& v : vehicles)
      if (v) v->OnPhaseOver();
    // The loss is not immediate: DelayedLose looks at the conditions once more after 1.2 seconds.
    if (phase->mustMeetSpecialWinConditions && !phase->specialConditionsReached) {
      StartSequence(DelayedLose());
      return true;
    }
  }
  CompletePhase(byPassWaitTime);
  return true;
}

void GameManager::CompletePhase(bool byPassWaitTime) {
  DesignEvent("PhaseComplete:" + GetLevelAndIndex() + "_Phase_" +
              std::to_string(currentPhaseIndex));
  totalEarnedPerPhase = 0;
  // Raised after the event above, which names the finished phase. With three phases, finishing
  // index 2 gives 3 and the level is won.
  ++currentPhaseIndex;
  if (currentPhaseIndex < numOfPhases) {
    StartSequence(EndPhaseEvents(byPassWaitTime));
  } else {
    EndGame(true);
  }
}

Sequence GameManager::AntiDoubleCompleteCheck() {
  co_await WaitSeconds(1.5f);
  justFinishedPhase = false;
}

Sequence GameManager::DelayedLose() {
  co_await WaitSeconds(1.2f);
  // The level may have been decided during the wait, and then there is nothing left to lose.
  if (!areWePlaying || levelDecided) co_return;
  LevelView* phase = currentPhase.Get();
  const bool reached = phase && phase->specialConditionsReached;
  if (reached && currentPhaseIndex + 1 < numOfPhases) {
    // Met during the wait in an earlier phase: the phase is won and the level goes on.
    CompletePhase(false);
  } else {
    // If the conditions were met during the wait in the last phase, this is a win; otherwise it is
    // the loss.
    EndGame(reached);
  }
}

Sequence GameManager::EndPhaseEvents(bool byPassWaitTime) {
  Tell([](ScreenListener& l) {
    l.CompletePhaseMessage();
    l.HideTutoIfPermanent();
  });
  if (!byPassWaitTime) co_await WaitSeconds(0.25f);
  // currentPhaseIndex already points to the next phase, but currentPhase is still the finished one
  // until StartNextPhase replaces it.
  if (LevelView* finished = currentPhase.Get()) {
    std::vector<Ref<InteractiveObject>> objects = finished->interactiveObjects;
    for (auto& ref : objects) {
      InteractiveObject* o = ref.Get();
      // Characters, vehicles and scenery stay visible; only ordinary objects are cleared away.
      if (o && !IsCharacterObject(*o) && !IsVehicleObject(*o) && !o->isScenarioObject) {
        o->gameObject().SetActive(false);
      }
    }
  }
  StartNextPhase();
}

void GameManager::StartNextPhase() {
  if (currentPhaseIndex < 0 ||
      currentPhaseIndex >= static_cast<int>(currentLevelComposition.size()))
    return;
  LevelView* finished = currentPhase.Get();
  // Read now, because currentPhase is about to change and the camera transition below needs to
  // know how the last phase ended.
  const bool finishedEarly = finished && finished->earlyPhaseEnd;
  LevelView* next = currentLevelComposition[currentPhaseIndex].Get();
  if (!next) return;
  // Must be set before DelayedLevelReady starts, since that sequence takes its phase from here.
  currentPhase = next;
  // Extra objectives belong to one phase; the new phase's set pieces raise their own.
  extraObjectives = 0;
  next->gameObject().SetActive(true);
  DesignEvent("PhaseStart:" + GetLevelAndIndex() + "_Phase_" + std::to_string(currentPhaseIndex));
  StartSequence(DelayedLevelReady());
  const float dx = std::fabs(CameraX() - next->transform().position().x);
  if (next->isConnectionLevel) {
    // A connector that closes the level has no phase to lead into, so it is marked to end early.
    // With dx 10 the camera then gets 13.75 instead of 15.25.
    if (currentPhaseIndex == numOfPhases - 1) {
      next->earlyPhaseEnd = true;
      delayEndLevel = true;
    }
    if (followCamera) {
      followCamera->SetTransitionState(dx + 5.25f - (next->earlyPhaseEnd ? 1.5f : 0.0f), false,
                                       false);
    }
  } else if (followCamera) {
    followCamera->SetTransitionState(dx, true, finishedEarly);
  }
}

Sequence GameManager::DelayedLevelReady() {
  Ref<LevelView> phase = currentPhase;
  // Stops the sequence if the phase is destroyed, so the uses of phase after each wait need no
  // check.
  co_await StopWhenGone(phase);
  co_await NextFrame();
  currentInteractiveObjectIndex = 0;
  securedObjects = 0;
  currentPhaseMoneyStacks = 0;
  if (phase->isConnectionLevel) {
    co_await WaitSeconds(1);
  } else {
    // Objects of an ordinary phase are released only once the camera is within 0.2 of it.
    co_await WaitUntil([this, phase] {
      return phase && std::fabs(CameraX() - phase->transform().position().x) < 0.2f;
    });
    StartSequence(StartObjectsInteraction());
  }
  phase->StartGameEvents();
  // Resuming from a pause sets the scale itself, so a paused game is left at 0 here.
  if (!isPaused) SetTimeScale(normalTimeScale);
  if (!phase->tutorialText.empty() && levelLoop == 0) {
    const std::string text = phase->tutorialText;
    const bool stays = phase->tutorialTextDontDisappear;
    Tell([&](ScreenListener& l) { l.ShowTutoMessage(text, stays); });
  }
  // Set last: until then AfterAllUpdates releases nothing in a connector.
  phase->isLevelReady = true;
}

void GameManager::EndGame(bool win, bool addDelay) {
  (void)addDelay;
  if (!areWePlaying || levelDecided) return;
  // Set before the listeners are told, so that a call back into EndGame or EndPhase is refused.
  levelDecided = true;
  Tell([](SoundListener& l) { l.StopLoop(); });
  if (win) {
    OnGameWon();
    if (db().IsRemoteOne(keys::InterstitialsLevelEnd1) && isBonusLevel &&
        AnyListener([](RewardListener& l) { return l.ChestsEnabled(); })) {
      // The chest panel finishes the level (EndGameSequence(true)) when it closes.
      Tell([](RewardListener& l) { l.OpenChestPanel(); });
      return;
    }
  } else {
    OnGameLost();
  }
  EndGameSequence(win);
  areWePlaying = false;
}

void GameManager::OnGameWon() {
  if (PublisherSdk* sdk = Publisher()) sdk->LevelCompleted(currentLevelIndex);
  LevelView* phase = currentPhase.Get();
  if (isSpecialLevel || !phase) return;
  // Copied before the calls, as in EndPhase.
  std::vector<Ref<LevelCharacter>> characters = phase->levelCharacters;
  for (auto& c : characters)
    if (c) c->ShowFinalCharacterParticles();
}

void GameManager::OnGameLost() {
  Tell([](SoundListener& l) { l.PlayLoose(); });
  Prefs& prefs = db().prefs();
  Set(prefs, keys::CurrentKeys, 0);
  if (PublisherSdk* sdk = Publisher()) sdk->LevelFailed(Get(prefs, keys::CurrentFakeLevel));
  DesignEvent("PhaseFail:" + GetLevelAndIndex() + "_Phase_" + std::to_string(currentPhaseIndex));
  if (LevelView* phase = currentPhase.Get()) {
    std::vector<Ref<LevelCharacter>> characters = phase->levelCharacters;
    for (auto& c : characters)
      if (c) c->OnGameLost();
  }
}

// Shows the result and, after a normal win, stores the next position; a challenge leaves the level
// counters alone.
void GameManager::EndGameSequence(bool win) {
  if (win) {
    // The pattern names are as the game has always played them.
    PlayHapticPulse(HapticPulse::Failure, &db());
    if (!IsChallengeMode()) {
      retryingLevel = false;
      const int n = LevelCount();
      Prefs& prefs = db().prefs();
      // Winning the last of 30 levels stores index 0, while the two counters below go on rising.
      if (n > 0) Set(prefs, keys::CurrentLevel, (currentLevelIndex + 1) % n);
      Set(prefs, keys::CurrentFakeLevel, currentFakeLevelIndex + 1);
      Set(prefs, keys::RealLevel, currentRealLevel + 1);
      if (GameObject* scene = finalScene.Get()) scene->SetActive(true);
    } else {
      Tell([](ScreenListener& l) { l.DisplayChallengeWinResults(); });
      areWePlaying = false;
    }
    return;
  }
  Tell([](SoundListener& l) { l.PlayLoose(); });
  if (!IsChallengeMode()) {
    Tell([](ScreenListener& l) { l.ShowResults(false); });
    PlayHapticPulse(HapticPulse::Success, &db());
  } else {
    Tell([](ScreenListener& l) { l.DisplayChallengeLoseResults(); });
    areWePlaying = false;
  }
}

void GameManager::RestartGame() {
  SceneManager::ReloadActiveScene();
}

void GameManager::PauseGame() {
  isPaused = !isPaused;
  // Resuming returns to normalTimeScale, not to whatever scale was in force before the pause.
  SetTimeScale(isPaused ? 0 : normalTimeScale);
  const bool paused = isPaused;
  Tell([paused](ScreenListener& l) { l.SetPauseState(paused); });
}

void GameManager::MakeEarthquake() {
  Camera* cam = mainCam.Get();
  if (!cam) return;
  ShakeSettings shake;
  shake.duration = 1.6f;
  shake.strength = {0.04f, 0.04f, 0.04f};
  shake.vibrato = 18;
  shake.randomness = 90;
  shake.snapping = false;
  shake.fadeOut = false;
  // The old shake is stopped first, since two endless ones on the camera would add up and only the
  // newer could be stopped later.
  earthquakeTween.Kill();
  earthquakeTween = ShakePosition(cam->transform(), shake)
                        .SetLoops(-1, LoopType::Incremental)
                        .SetEase(Ease::Linear)
                        .SetDelay(0.75f);
}

void GameManager::StopEarthquake() {
  earthquakeTween.Kill();
}

// ---------------------------------------------------------------- development keys

#ifdef SR_DEV_BUILD
void GameManager::Update() {
  HandleDevKeys();
}
#endif

// Does nothing outside development builds.
void GameManager::HandleDevKeys() {
#ifdef SR_DEV_BUILD
  Input* in = Input::Current();
  if (!in) return;
  if (in->GetKeyDown(Key::X)) Tell([](RewardListener& l) { l.ToggleDebugReward(); });
  if (in->GetKeyDown(Key::R)) RestartGame();
  if (in->GetKeyDown(Key::B)) DebugPreviousLevel(1);
  if (in->GetKeyDown(Key::V)) DebugPreviousLevel(10);
  if (in->GetKeyDown(Key::O)) {
    // Clears the 1.5 second window, so repeated presses can end one phase after another without
    // waiting.
    justFinishedPhase = false;
    EndPhase(false);
  }
  if (in->GetKeyDown(Key::N)) GoToNextLevel(1);
  if (in->GetKeyDown(Key::M)) GoToNextLevel(10);
  if (in->GetKeyDown(Key::Space)) {
    // Unlike PauseGame, this tells no screen listener, so the pause state is not announced.
    isPaused = !isPaused;
    SetTimeScale(isPaused ? 0 : normalTimeScale);
  }
  if (in->GetKeyDown(Key::C)) Tell([](RewardListener& l) { l.OpenChestPanel(); });
#endif
}

}  // namespace sr
