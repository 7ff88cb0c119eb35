// The game scene load with LoadLevel of a five-phase level from the shipped database.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "data/data.h"
#include "flow/flow.h"
#include "platform/core/core.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/sdk/sdk.h"

namespace sr {
namespace {

class BenchObject : public InteractiveObject {
 public:
  void StartInteraction(bool) override { objectActivated = true; }
};

void BM_GameSceneLoadWithFivePhases(benchmark::State& state) {
  SetLogPrintLevel(LogLevel::Error);
  auto dir =
      std::filesystem::temp_directory_path() / ("sr_flow_bench_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  Prefs prefs(dir / "prefs.json");
  Prefs::SetRun(&prefs);
  DbManager db(std::make_shared<CustomSQLManager>(dir / "cache.tmp",
                                                  CustomSQLManager::ShippedDatabasePath()),
               &prefs);
  // The first shipped level of five phases or more; the shipped table has none yet, so
  // the working copy gets one built from shipped phase names.
  int index = -1;
  for (auto& [id, level] : db.levels())
    if (index < 0 && SplitComposition(level.composition).size() >= 5) index = id - 1;
  if (index < 0) {
    std::vector<Level> rows;
    for (auto& [id, level] : db.levels()) rows.push_back(level);
    rows.front().composition = "1,2,3,4,5";
    db.ReplaceLevels(rows);
    index = 0;
  }
  FakeServices fakes = CreateFakeServices();
  SetActiveServices(fakes.services.get());
  EngineConfig config;
  config.assetDir = SR_FLOW_FIXTURES;
  Engine engine(config);
  GameManager::database = &db;
  LayerMask::SetLayerName(8, "CharacterObjective");
  RegisterFlowComponents(engine.registry());
  engine.registry().Register<BenchObject>("FakeObject");
  engine.SetBuildList(
      {{"Startup", "", [] {}},
       {"Game", "", [] { CreateGameObject("GameManager").AddComponent<GameManager>(); }}});
  Set(prefs, keys::CurrentLevel, index);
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
  GameManager::database = nullptr;
  SetActiveServices(nullptr);
  Prefs::SetRun(nullptr);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_GameSceneLoadWithFivePhases)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sr
