// A game scene built in code around the real GameManager and CurrencyManager, with a render
// camera, fakes behind the seams, a temporary save folder and hookable objects made in code.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/data.h"
#include "data/settings_keys.h"
#include "economy/economy.h"
#include "flow/flow.h"
#include "objects/objects.h"
#include "platform/core/core.h"
#include "platform/haptics/haptics.h"
#include "platform/prefs/prefs.h"
#include "platform/sdk/sdk.h"
#include "platform/tween/tween.h"
#include "tests/flow/flow_world.h"

namespace sr::testing {

// A web end that only keeps the weight rule: what HookBehaviour does on a hit and a break.
class FakeWeb : public WebHook {
 public:
  Ref<HookingObject> target;
  int breaks = 0;
  void BreakHook() override {
    ++breaks;
    if (HookingObject* o = target.Get()) o->ReleaseWeight();
  }
};

class FakePerson : public Component, public HookPerson {
 public:
  int warnings = 0, explosions = 0;
  void MakeWarning(bool) override { ++warnings; }
  void Explode() override { ++explosions; }
};

class FakeRoutine : public Component, public HookPersonRoutine {
 public:
  int activations = 0, captured = 0;
  void Activate() override { ++activations; }
  void SetCaptured() override { ++captured; }
};

class FakeItem : public Component, public HookItem {
 public:
  bool key = false, turbo = false;
  bool IsKey() const override { return key; }
  bool IsTurboItem() const override { return turbo; }
};

class FakeVehicle : public Component, public HookVehicle {
 public:
  int stops = 0, outs = 0, starts = 0;
  void StopMovement() override { ++stops; }
  void VehicleOutOfScreen() override { ++outs; }
  void StartVehicleActivation() override { ++starts; }
};

class FakeBomb : public HookingObject {
 public:
  bool isBomb() const override { return true; }
};

class FakeBoss : public Component, public HookSpecialBranches {
 public:
  std::vector<std::string> calls;
  void InitBossBehaviour(HookingObject&) override { calls.push_back("Init"); }
  void StartBossRetract(HookingObject&) override { calls.push_back("Retract"); }
  void KillBossMovement(HookingObject&) override { calls.push_back("Kill"); }
  void MeteorTouchedFloor(HookingObject&) override { calls.push_back("Meteor"); }
};

class FakeChallenge : public ChallengeRule {
 public:
  int ended = 0;
  void EndChallenge() override { ++ended; }
};

// Sound board, shooter, HUD labels, tutorial and effects in one recorder.
class FakeScreens : public Component,
                    public TutorialListener,
                    public SoundListener,
                    public ObjectsListener,
                    public FloatingScores,
                    public ObjectEffects,
                    public CoinEffects {
 public:
  void OnEnable() override {
    JoinListeners<TutorialListener, SoundListener, ObjectsListener, FloatingScores>(this);
  }
  void OnDisable() override {
    LeaveListeners<TutorialListener, SoundListener, ObjectsListener, FloatingScores>(this);
  }
  std::vector<Vec3> coinsArrived;
  void CoinArrived(const Vec3& p) override { coinsArrived.push_back(p); }
  bool tutorial = false;
  int candySounds = 0, groundSounds = 0, turbo = 0, currencyRises = 0, tutorialEnds = 0;
  std::vector<std::pair<int, bool>> labels;  // amount, coin
  std::vector<int> cocoons;
  bool IsShowingTutorial() const override { return tutorial; }
  void DesactivateTutorial() override {
    ++tutorialEnds;
    tutorial = false;
  }
  void PlayCurrencyRise() override { ++currencyRises; }
  void PlayCandy() override { ++candySounds; }
  void PlayGroundTouch() override { ++groundSounds; }
  void AddTurboTime() override { ++turbo; }
  void MakeFloatTingScore(const Vec3&, int amount, bool coin) override {
    labels.push_back({amount, coin});
  }
  void Cocoonize(Transform&, int tier) override { cocoons.push_back(tier); }
  int smokes = 0;
  void MakeSmokeExplosion(const Vec3&) override { ++smokes; }
};

// Physics and render components for scene and template files.
void RegisterEngineComponents(ComponentRegistry& r);

struct ObjectOptions {
  int weight = 20;
  std::string layer;
  std::string tag;
  bool kinematic = true;
  bool person = false;
  bool badGuy = false;
  bool candy = false;
  bool bodyless = false;
};

class ObjectsTest : public ::testing::Test, public FlowWorld {
 public:
  ObjectsTest() : FlowWorld("sr_objects") {}

  void SetUp() override {
    OpenWorld(SR_OBJECTS_FIXTURES);
    const char* layers[] = {"CharacterObjective",
                            "NotPickableInteractive",
                            "PickableNotObjective",
                            "Candy",
                            "Character",
                            "Floor"};
    for (int i = 0; i < 6; ++i) LayerMask::SetLayerName(8 + i, layers[i]);
    ComponentRegistry& r = engine->registry();
    RegisterFlowComponents(r);
    RegisterObjectsComponents(r);
    RegisterEconomyComponents(r);
    RegisterEngineComponents(r);
    engine->SetBuildList({{"Startup", "", [] {}}, {"Game", "", [this] { BuildGameScene(); }}});
    std::vector<Level> levels(2);
    for (Level& l : levels) {
      l.composition = "Obj";
      l.type = "normal";
      l.isNightLevel = "0";
    }
    ASSERT_TRUE(db->ReplaceLevels(levels));
    prefs->SetString(LevelIndexPatchedKeyName(DbManager::ApplicationVersion()), "Yes");
  }

  void TearDown() override { CloseWorld(); }

  void BuildGameScene();  // objects_fixture.cpp

  // Loads the game scene at level index `level` and marks the match as being played.
  void LoadGame(int level = 0) {
    Set(*prefs, keys::CurrentLevel, level);
    engine->LoadScene(1);
    engine->Step();
    engine->Step();  // the scene's Start calls
    gm = GameManager::get();
    ASSERT_NE(gm, nullptr);
    ASSERT_TRUE(gm->currentPhase);
    phase = gm->currentPhase.Get();
    phase->gameObject().SetActive(true);
    gm->areWePlaying = true;
    currency = CurrencyManager::get();
    ASSERT_NE(currency, nullptr);
  }

  HookingObject& MakeObject(const std::string& name, Vec3 pos, const ObjectOptions& o = {});
  // A web that sticks: impact effects, its 10, then its first check (as the web does).
  FakeWeb& Web(HookingObject& obj);
  void Frames(int n) { engine->StepFrames(n); }
  void RealSeconds(float s) { engine->StepFrames(static_cast<int>(s * 60.0f + 0.5f)); }
  // Steps frames until `s` more game seconds have passed.
  void GameSeconds(float s) {
    const double end = Time::GameTime() + s;
    while (Time::GameTime() < end - 1e-6) engine->Step();
  }
  // An items manager with one item loop of `items` (templates under fixtures/items), the
  // candy and the three explosives, no explosive chance.
  ItemsManager& MakeItems(const std::vector<std::string>& items);
  // Frames until the object's screen test has run.
  void ScreenTest() { Frames(3); }
  int StoredCoins() {
    auto other = MakeDb();
    return other->coins().amount;
  }

  GameManager* gm = nullptr;
  LevelView* phase = nullptr;
  CurrencyManager* currency = nullptr;
  FakeScreens* screens = nullptr;
  Ref<GameObject> cameraObject;
};

}  // namespace sr::testing
