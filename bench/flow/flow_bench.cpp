// Loading the game scene with a five-phase level: the whole game's scene with the shipped
// phase templates and database, and the flow alone on small fixture blocks.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "data/custom_sql_manager.h"
#include "data/data.h"
#include "data/settings_keys.h"
#include "flow/flow.h"
#include "flow/level_math.h"
#include "game/game.h"
#include "platform/core/core.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/sdk/sdk.h"
#include "platform/sdk_fakes/sdk_fakes.h"
#include "tests/flow/flow_world.h"

namespace sr {
namespace {

std::filesystem::path BenchDir(const char* name) {
  auto dir = std::filesystem::temp_directory_path() /
             (std::string(name) + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// Index of the first shipped level of at least five phases, -1 without one.
int FirstFivePhaseLevel(DbManager& db) {
  for (auto& [id, level] : db.levels())
    if (SplitComposition(level.composition).size() >= 5) return id - 1;
  return -1;
}

// The game as it runs: every module's components, the real game scene, the shipped phase
// templates and level table. One iteration is the reload the results screen does.
void BM_GameSceneLoadShippedFivePhaseLevel(benchmark::State& state) {
  SetLogPrintLevel(LogLevel::Error);
  const auto dir = BenchDir("sr_flow_bench_game");
  int index = -1;
  std::string composition;
  {
    Prefs prefs(dir / "probe.json");
    DbManager db(std::make_shared<CustomSQLManager>(dir / "probe.tmp",
                                                    CustomSQLManager::ShippedDatabasePath()),
                 &prefs);
    index = FirstFivePhaseLevel(db);
    if (index >= 0) composition = db.levels().at(index + 1).composition;
  }
  if (index < 0) {
    state.SkipWithError("the shipped level table has no level of five phases");
    return;
  }
  GameOptions options;
  options.saveDir = dir;
  options.startLevel = index;
  std::string error;
  auto session = GameSession::Create(options, error);
  if (!session) {
    state.SkipWithError(error.c_str());
    return;
  }
  session->Start();
  Engine& engine = session->engine();
  for (int i = 0; i < 600 && !(engine.activeSceneIndex() == 1 && GameManager::get()); ++i)
    engine.Step();
  if (!GameManager::get() || GameManager::get()->currentLevelIndex != index) {
    state.SkipWithError("the game scene did not load the chosen level");
    return;
  }
  for (auto _ : state) {
    engine.LoadScene(1);
    engine.Step();
    benchmark::DoNotOptimize(GameManager::get()->numOfPhases);
  }
  state.counters["phases"] = GameManager::get()->numOfPhases;
  state.counters["level"] = index + 1;
  state.SetLabel(composition);
  session.reset();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_GameSceneLoadShippedFivePhaseLevel)->Unit(benchmark::kMillisecond);

class BenchObject : public InteractiveObject {
 public:
  void StartInteraction(bool) override { objectActivated = true; }
};

// The flow's own share: a scene of only the game manager laying out five small fixture
// blocks from a level row of the shipped database.
void BM_FlowOnlyLoadWithFiveFixturePhases(benchmark::State& state) {
  SetLogPrintLevel(LogLevel::Error);
  testing::FlowWorld world("sr_flow_bench");
  world.OpenWorld(SR_FLOW_FIXTURES, false);
  Prefs& prefs = *world.prefs;
  DbManager& db = *world.db;
  Engine& engine = *world.engine;
  // The first shipped row made of the fixture blocks.
  std::vector<Level> rows;
  for (auto& [id, level] : db.levels()) rows.push_back(level);
  rows.front().composition = "1,2,3,4,5";
  db.ReplaceLevels(rows);
  LayerMask::SetLayerName(8, "CharacterObjective");
  RegisterFlowComponents(engine.registry());
  engine.registry().Register<BenchObject>("FakeObject");
  engine.SetBuildList(
      {{"Startup", "", [] {}},
       {"Game", "", [] { CreateGameObject("GameManager").AddComponent<GameManager>(); }}});
  Set(prefs, keys::CurrentLevel, 0);
  prefs.SetString(LevelIndexPatchedKeyName(DbManager::ApplicationVersion()), "Yes");
  engine.LoadScene(1);
  engine.Step();  // templates loaded once, as in a run
  for (auto _ : state) {
    db.ResetLevelDictionary();  // a new scene's database manager reads the table again
    engine.LoadScene(1);
    engine.Step();
    benchmark::DoNotOptimize(GameManager::get()->numOfPhases);
  }
  state.counters["phases"] = GameManager::get()->numOfPhases;
  world.CloseWorld();
}
BENCHMARK(BM_FlowOnlyLoadWithFiveFixturePhases)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sr
