/*
 * Loads scenes described by JSON files and checks what survives a change of scene, what is torn
 * down, and what a refused load leaves in place. Each fixture test writes two small scenes to a
 * temporary asset folder, asks the static SceneManager for a load, and steps the engine, because
 * the change takes effect during a step and not in the call. Manager shows two kinds of shared
 * state: the scene's singleton, which goes with its scene, and session values, which outlast
 * scenes but not the engine.
 */
#include "test_support.h"

namespace sr {
namespace {

enum class GameMode { NORMAL = 0, CHALLENGE = 1 };

class Manager : public Component {
 public:
  // Static, yet tied to the running engine: reloading a scene leaves the value alone, while the
  // next engine sees the initial one again.
  static inline SessionValue<GameMode> currentGameMode{GameMode::NORMAL};
  static inline SessionValue<int> loads{0};
  static Manager* get() { return SceneSingleton<Manager>::Get(); }
  int value = 0;
  void Awake() override {
    // This waits for the object to wake, so a Manager on an inactive object stays unregistered
    // until the object is first switched on.
    SceneSingleton<Manager>::Register(this);
    *loads += 1;
  }
};

class Keeper : public Component {
 public:
  int destroyed = 0;
  void OnDestroy() override { ++destroyed; }
};

void Register(ComponentRegistry& r) {
  r.Register<Manager>("Manager").Field("value", &Manager::value);
  r.Register<Keeper>("Keeper");
}

struct SceneTest : ::testing::Test {
  SceneTest() {
    Register(engine.registry());
    assets.Write("scenes/build.json", R"({"scenes": ["Startup", "Game"]})");
    assets.Write("scenes/Startup.json",
                 R"({"objects": [{"name": "Boot", "components": [{"type": "Keeper"}]}]})");
    assets.Write("scenes/Game.json", R"({"objects": [
        {"name": "GameManager", "components": [{"type": "Manager", "value": 7}]},
        {"name": "Level", "children": [{"name": "Floor", "tag": "Floor"}]}]})");
    EXPECT_TRUE(engine.LoadBuildList());
  }
  // Declared before the engine because members are built in order: assets.dir() must exist for the
  // engine's config, and assets then outlives the engine.
  test::TempAssets assets;
  Engine engine{EngineConfig{.assetDir = assets.dir()}};
};

TEST_F(SceneTest, ReloadKeepsKeptObjectsAndSessionValues) {
  SceneManager::LoadScene(1);
  EXPECT_EQ(SceneManager::ActiveSceneIndex(), -1) << "loads at the end of the frame";
  engine.Step();
  ASSERT_EQ(SceneManager::ActiveSceneIndex(), 1);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Game");
  Ref<Manager> first = Manager::get();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->value, 7);
  Ref<GameObject> floor = FindGameObject("Level/Floor");
  EXPECT_TRUE(floor);

  GameObject& services = CreateGameObject("Services");
  Keeper& keeper = services.AddComponent<Keeper>();
  KeepAcrossLoads(services);
  *Manager::currentGameMode = GameMode::CHALLENGE;

  SceneManager::ReloadActiveScene();
  engine.Step();
  EXPECT_FALSE(first) << "the old scene's objects are gone";
  EXPECT_FALSE(floor);
  ASSERT_TRUE(Manager::get());
  EXPECT_NE(Manager::get(), first.Get());
  // One Manager woke in the first load and one in the reload, so the count reaches 2 only if the
  // value was carried over.
  EXPECT_EQ(*Manager::loads, 2);
  EXPECT_EQ(keeper.destroyed, 0);
  EXPECT_EQ(FindGameObject("Services"), &services);
  EXPECT_EQ(Manager::currentGameMode.get(), GameMode::CHALLENGE);
}

TEST(Session, ValuesStartFreshWithEachEngine) {
  {
    Engine first;
    *Manager::loads = 5;
    *Manager::currentGameMode = GameMode::CHALLENGE;
  }
  Engine next;
  EXPECT_EQ(*Manager::loads, 0);
  EXPECT_EQ(Manager::currentGameMode.get(), GameMode::NORMAL);
}

TEST_F(SceneTest, BackgroundLoadHoldsAtPointNineUntilAllowed) {
  SceneManager::LoadScene(0);
  engine.Step();
  ASSERT_TRUE(FindGameObject("Boot"));
  auto op = SceneManager::LoadSceneAsync(1);
  op->allowSceneActivation = false;
  engine.StepFrames(30);
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_TRUE(FindGameObject("Boot")) << "the old scene runs on meanwhile";
  EXPECT_EQ(Manager::get(), nullptr);

  op->allowSceneActivation = true;
  engine.Step();
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(SceneManager::ActiveSceneIndex(), 1);
  EXPECT_EQ(FindGameObject("Boot"), nullptr);
  EXPECT_NE(Manager::get(), nullptr);
}

TEST_F(SceneTest, RefusedSceneLeavesTheCurrentOne) {
  SceneManager::LoadScene(1);
  engine.Step();
  // The build list is already loaded, so this changes only the scene's content; Keeper has no
  // setting x registered, which gets the whole file refused.
  assets.Write("scenes/Startup.json",
               R"({"objects": [{"name": "Boot", "components": [{"type": "Keeper", "x": 1}]}]})");
  LogCapture logs;
  SceneManager::LoadScene(0);
  engine.Step();
  EXPECT_TRUE(logs.Contains("Startup.json: object 'Boot', Keeper.x: unknown setting"));
  EXPECT_EQ(SceneManager::ActiveSceneIndex(), 1);
  EXPECT_NE(Manager::get(), nullptr);

  auto op = SceneManager::LoadSceneAsync(0);
  engine.StepFrames(3);
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(op->failed());
  EXPECT_EQ(SceneManager::ActiveSceneIndex(), 1);
}

TEST_F(SceneTest, SingletonFallsBackToSearchingTheScene) {
  GameObject& o = CreateGameObject("M");
  o.SetActive(false);
  Manager& m = o.AddComponent<Manager>();  // not awake, so not registered
  EXPECT_EQ(Manager::get(), nullptr) << "inactive ones are not found";
  SceneSingleton<Manager>::Unregister(&m);
  o.SetActive(true);
  // Switching on ran Awake, which registered m again; taking it out once more leaves Get() with
  // nothing but the search.
  SceneSingleton<Manager>::Unregister(&m);
  EXPECT_EQ(Manager::get(), &m) << "found by search";
}

TEST_F(SceneTest, ScenesBuiltInCode) {
  engine.SetBuildList({{"Demo", "", [] { CreateGameObject("FromCode"); }}});
  SceneManager::LoadScene(0);
  engine.Step();
  EXPECT_NE(FindGameObject("FromCode"), nullptr);
}

}  // namespace
}  // namespace sr
