// What a game-flow test runs in: a scratch save folder, the run's preferences, a working copy
// of the shipped database (the game manager's), fake services, and an engine with tweens that
// reads its templates from a fixture folder. Every fixture of the game's folders plays in one
// (the library sr_test_world).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "data/check_device.h"
#include "data/custom_sql_manager.h"
#include "data/data.h"
#include "flow/flow.h"
#include "platform/core/core.h"
#include "platform/prefs/prefs.h"
#include "platform/sdk/sdk.h"
#include "platform/sdk_fakes/sdk_fakes.h"
#include "platform/tween/tween.h"
#include "tests/support/scratch_dir.h"

namespace sr::testing {

class FlowWorld {
 public:
  explicit FlowWorld(std::string_view prefix) : dir(prefix) {}

  // With `tweens` false the engine gets no tween system (the characters scene runs without).
  // With `services` those are the run's, else the fakes (made in either case).
  void OpenWorld(const std::filesystem::path& assetDir, bool tweens = true,
                 Services* services = nullptr) {
    prefs = std::make_unique<Prefs>(dir / "prefs.json");
    Prefs::SetRun(prefs.get());
    CheckDevice::ResetForTests();
    CheckDevice::osDescription = [] { return std::string("Linux"); };
    db = MakeDb();
    fakes = CreateFakeServices();
    SetActiveServices(services ? services : fakes.services.get());
    EngineConfig config;
    config.assetDir = assetDir;
    engine = std::make_unique<Engine>(config);
    if (tweens) AddTweenSystem(*engine);
    DbManager::shared = db.get();
  }

  void CloseWorld() {
    engine.reset();
    DbManager::shared = nullptr;
    SetActiveServices(nullptr);
    Prefs::SetRun(nullptr);
    db.reset();
    prefs.reset();
  }

  // Another manager on the same working copy (what the next scene's would read).
  std::unique_ptr<DbManager> MakeDb() {
    return std::make_unique<DbManager>(
        std::make_shared<CustomSQLManager>(dir / "cache.tmp",
                                           CustomSQLManager::ShippedDatabasePath()),
        prefs.get());
  }

  test::ScratchDir dir;
  std::unique_ptr<Prefs> prefs;
  std::unique_ptr<DbManager> db;
  FakeServices fakes;
  std::unique_ptr<Engine> engine;
};

}  // namespace sr::testing
