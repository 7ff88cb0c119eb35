// Opening the working database with every cache filled, and saving one record.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "data/custom_sql_manager.h"
#include "data/data.h"
#include "platform/fs/fs.h"
#include "platform/prefs/prefs.h"

namespace sr {
namespace {

// A temporary save folder for one benchmark. The process id in its name keeps runs that happen
// side by side apart.
struct Folder {
  Folder() {
    dir = std::filesystem::temp_directory_path() / ("sr_data_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    working = dir / "cache.tmp";
    prefs = std::make_unique<Prefs>(dir / "prefs.json");
  }
  ~Folder() {
    // Released first, while the folder that holds its file still exists.
    prefs.reset();
    std::filesystem::remove_all(dir);
  }
  // Makes a new manager on the same working file at each call, so every DbManager built with it
  // opens the database itself.
  std::shared_ptr<CustomSQLManager> Sql() const {
    return std::make_shared<CustomSQLManager>(working, CustomSQLManager::ShippedDatabasePath());
  }
  std::filesystem::path dir, working;
  std::unique_ptr<Prefs> prefs;
};

// The results are dropped: the calls are made for the loading they cause.
void PreloadEverything(DbManager& db) {
  db.CheckDBNeedToBeUpdated();  // opens, checks integrity, fills the start-up caches
  db.remoteSettings();
  db.prizes();
  db.dailyChallenges();
  db.pricesBySkinNumber();
  db.progressionUnlock();
  db.texts();
}

void BM_OpenAndPreload(benchmark::State& state) {
  Folder f;
  {
    DbManager first(f.Sql(), f.prefs.get());  // the working copy exists from here on
    PreloadEverything(first);
  }
  for (auto _ : state) {
    // Built and destroyed within the iteration, so closing the database is part of the measured
    // time.
    DbManager db(f.Sql(), f.prefs.get());
    PreloadEverything(db);
    benchmark::DoNotOptimize(db.texts().size());
  }
}
BENCHMARK(BM_OpenAndPreload)->Unit(benchmark::kMillisecond);

void BM_SaveChangedRecord(benchmark::State& state) {
  Folder f;
  // Declared after the folder and so destroyed before it.
  DbManager db(f.Sql(), f.prefs.get());
  PreloadEverything(db);
  Currency& coins = db.coins();
  for (auto _ : state) {
    // Changes the amount each time, so there is a new value to save.
    ++coins.amount;
    benchmark::DoNotOptimize(coins.Save());
  }
}
BENCHMARK(BM_SaveChangedRecord)->Unit(benchmark::kMicrosecond);

void BM_SaveSkinRow(benchmark::State& state) {
  Folder f;
  DbManager db(f.Sql(), f.prefs.get());
  PreloadEverything(db);
  Skins& skin = db.skins().at(3);
  for (auto _ : state) {
    // Cycles through 0 to 4 (4 is followed by 0), so the value differs at each save yet stays
    // small.
    skin.viewedVideos = (skin.viewedVideos + 1) % 5;
    benchmark::DoNotOptimize(skin.Save());
  }
}
BENCHMARK(BM_SaveSkinRow)->Unit(benchmark::kMicrosecond);

void BM_Localize(benchmark::State& state) {
  Folder f;
  DbManager db(f.Sql(), f.prefs.get());
  PreloadEverything(db);
  // The texts were loaded above, so this times the lookup and not the first read.
  for (auto _ : state) benchmark::DoNotOptimize(db.Localize("NOT_ENOUGH_SPACE"));
}
BENCHMARK(BM_Localize);

}  // namespace
}  // namespace sr
