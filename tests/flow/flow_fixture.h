// A game scene built in code around the real GameManager, with fakes behind every seam,
// a temporary save folder and the fixture phase templates.
#pragma once

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/data.h"
#include "data/settings_keys.h"
#include "flow/flow.h"
#include "platform/core/core.h"
#include "platform/prefs/prefs.h"
#include "platform/sdk/sdk.h"
#include "platform/tween/tween.h"
#include "tests/flow/flow_world.h"

namespace sr::testing {

// Answers an interaction by marking itself activated and switching its game object on. The count
// lets a test tell one start from two.
class FakeObject : public InteractiveObject {
 public:
  int started = 0;
  bool lastFromCamera = false;
  void StartInteraction(bool fromCamera) override {
    ++started;
    lastFromCamera = fromCamera;
    objectActivated = true;
    gameObject().SetActive(true);
  }
};

// Records each order as text, and tests compare the whole entry. Distances have two decimals, as
// in "SetTransitionState 12.50 true false". Only SetTransitionState makes the camera move; the
// other orders are just recorded.
class FakeCamera : public FlowCamera {
 public:
  std::vector<std::string> calls;
  float target = 0;
  bool travelling = false;
  float speed = 0.5f;  // units per frame
  int dayOrNight = -1;
  void SetDayOrNight(int v) override {
    dayOrNight = v;
    calls.push_back("SetDayOrNight " + std::to_string(v));
  }
  void SetTransitionState(float d, bool notConnector, bool stopBeforeGo) override {
    calls.push_back(fmt::format("SetTransitionState {:.2f} {} {}", d, notConnector, stopBeforeGo));
    // The distance counts from where the camera is now, so an order given during a travel replaces
    // the old target.
    target = transform().position().x + d;
    travelling = true;
  }
  void ConnectorDisplacement(float d) override {
    calls.push_back(fmt::format("ConnectorDisplacement {:.2f}", d));
  }
  void DoVerticalMovement() override { calls.push_back("DoVerticalMovement"); }
  void StopCameraMovementSlow(float t) override {
    calls.push_back(fmt::format("StopCameraMovementSlow {:.2f}", t));
  }
  void Update() override {
    if (!travelling) return;
    Vec3 p = transform().position();
    // The minimum lands the camera exactly on the target: at 0.5 per frame a distance of 1.2 takes
    // three frames, 0.5, 1.0 and 1.2. A target at a smaller x is reached in a single update.
    p.x = std::min(target, p.x + speed);
    transform().SetPosition(p);
    if (p.x >= target) travelling = false;
  }
};

// Takes the calls for screens, sound and rewards into one list, so a test can check their order
// across all three interfaces.
class FakeListener : public Component,
                     public ScreenListener,
                     public SoundListener,
                     public RewardListener {
 public:
  // Must name the same interfaces as OnDisable, or the component would stay registered after it is
  // disabled.
  void OnEnable() override { JoinListeners<ScreenListener, SoundListener, RewardListener>(this); }
  void OnDisable() override { LeaveListeners<ScreenListener, SoundListener, RewardListener>(this); }
  std::vector<std::string> calls;
  bool chests = false;
  // Matches whole entries only: a tutorial message is found as "Tuto " plus its text, not as
  // "Tuto".
  bool Has(const std::string& c) const {
    return std::find(calls.begin(), calls.end(), c) != calls.end();
  }
  int Count(const std::string& c) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), c));
  }
  void CompletePhaseMessage() override { calls.push_back("CompletePhaseMessage"); }
  void ShowTutoMessage(const std::string& t, bool) override { calls.push_back("Tuto " + t); }
  void ShowResults(bool win) override {
    calls.push_back(win ? "ShowResults win" : "ShowResults lost");
  }
  void SetPauseState(bool p) override { calls.push_back(p ? "Paused" : "Resumed"); }
  void PlayLoose() override { calls.push_back("PlayLoose"); }
  void PlayTerremoto() override { calls.push_back("PlayTerremoto"); }
  bool ChestsEnabled() const override { return chests; }
  void OpenChestPanel() override { calls.push_back("OpenChestPanel"); }
  void DisplayChallengeWinResults() override { calls.push_back("ChallengeWin"); }
  void DisplayChallengeLoseResults() override { calls.push_back("ChallengeLose"); }
  void InitRatingPrompt(int level) override { calls.push_back("Rating " + std::to_string(level)); }
};

// Counts the spawns and creates nothing in the scene. The loop settings that BuildGameScene fills
// in are inherited from ItemSource.
class FakeItems : public ItemSource {
 public:
  int candies = 0, keys = 0;
  void SpawnKey() override { ++keys; }
  void SpawnCandy(bool) override { ++candies; }
};

// A test first sets the public fields, Levels and Counters, then calls LoadGame, then steps with
// Frames, Seconds or UntilPhaseReady. The scene pointers are null until LoadGame, and each load
// replaces them, so a pointer kept from an earlier load must not be used.
class FlowTest : public ::testing::Test, public FlowWorld {
 public:
  FlowTest() : FlowWorld("sr_flow") {}

  void SetUp() override {
    OpenWorld(SR_FLOW_FIXTURES);
    LayerMask::SetLayerName(8, "CharacterObjective");
    LayerMask::SetLayerName(9, "NotPickableInteractive");
    LayerMask::SetLayerName(10, "PickableNotObjective");
    LayerMask::SetLayerName(11, "Candy");
    ComponentRegistry& r = engine->registry();
    RegisterFlowComponents(r);
    // These texts are the names by which the type and its flags are addressed. "isCharacterFlag"
    // differs from its member isCharacter; the other names match.
    r.Register<FakeObject>("FakeObject")
        .Field<bool>("isCharacterFlag", &FakeObject::isCharacter)
        .Field<bool>("isScenarioObject", &FakeObject::isScenarioObject)
        .Field<bool>("isBoss", &FakeObject::isBoss)
        .Field<bool>("fallWithPreviousObject", &FakeObject::fallWithPreviousObject)
        .Field<bool>("interactiveSinceStartup", &FakeObject::interactiveSinceStartup);
    // The game is scene 1, the index LoadGame uses. Its lambda runs on each load and so picks up
    // the values the fixture has at that moment.
    engine->SetBuildList({{"Startup", "", [] {}}, {"Game", "", [this] { BuildGameScene(); }}});
  }

  void TearDown() override { CloseWorld(); }

  // The game scene: camera, listener, items and the game manager (created last, as it
  // loads the level at creation).
  void BuildGameScene();

  // Replaces the level table of the working copy.
  void Levels(std::vector<std::pair<std::string, std::string>> rows) {
    std::vector<Level> levels;
    for (auto& [composition, type] : rows) {
      Level l;
      l.composition = composition;
      l.type = type;
      // The flag is text in this table, and each row made here is a day level.
      l.isNightLevel = "0";
      levels.push_back(l);
    }
    ASSERT_TRUE(db->ReplaceLevels(levels));
  }
  // Sets the saved progress, in which the three numbers may differ. That is why the patched key is
  // written too: a rebuild from the fake level would replace the index the test asked for.
  void Counters(int index, int fake, int real) {
    Set(*prefs, keys::CurrentLevel, index);
    Set(*prefs, keys::CurrentFakeLevel, fake);
    Set(*prefs, keys::RealLevel, real);
    // The one-time rebuild from the fake level has run for this version.
    prefs->SetString(LevelIndexPatchedKeyName(DbManager::ApplicationVersion()), "Yes");
  }
  int Pref(const PrefKey<int>& k) { return Get(*prefs, k); }

  // Loads the game scene (fresh game manager) and runs its first frame.
  void LoadGame() {
    engine->LoadScene(1);
    engine->Step();
    ASSERT_NE(GameManager::get(), nullptr);
    gm = GameManager::get();
  }
  void Frames(int n) { engine->StepFrames(n); }
  // Counts 60 frames to a second and rounds to the nearest frame: 0.16 s is 9.6 frames and runs
  // 10.
  void Seconds(float s) { engine->StepFrames(static_cast<int>(s * 60.0f + 0.5f)); }

  // Plays until the current phase is ready (camera arrived) or the frame budget is spent.
  bool UntilPhaseReady(int frames = 600) {
    // False means the budget ran out; the default of 600 frames is ten seconds at the rate Seconds
    // uses. The null check covers frames without a current phase.
    return engine->StepUntil([this] { return gm->currentPhase && gm->currentPhase->isLevelReady; },
                             frames);
  }
  // The cast is unchecked, so entry i must be a FakeObject. An index past the end throws from
  // at().
  FakeObject* Object(int i) {
    return static_cast<FakeObject*>(gm->currentPhase->interactiveObjects.at(i).Get());
  }
  void SecureAll() {
    // Loops over a copy, because securing an object may change the phase's list or move the game
    // on to another phase.
    std::vector<Ref<InteractiveObject>> objects = gm->currentPhase->interactiveObjects;
    for (auto& o : objects) gm->OnObjectSecured(o.Get());
  }

  GameManager* gm = nullptr;
  FakeCamera* camera = nullptr;
  FakeListener* listener = nullptr;
  GameObject* finalScene = nullptr;  // inactive until a level is won
  // False, not a crash, before the first LoadGame, when finalScene is still null.
  bool FinalSceneShown() const { return finalScene && finalScene->activeSelf(); }
  FakeItems* items = nullptr;
  bool chestsEnabled = false;
  // When off, the scene has the FakeCamera but no Camera component and no MainCamera tag.
  bool withRenderCamera = false;
  std::vector<LoopCandySettings> candySettings;
  std::vector<LoopKeySettings> keySettings;
  int candyLoop = 0;
};

}  // namespace sr::testing
