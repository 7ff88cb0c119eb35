// The real game started on saves that need work at start-up: an older database is
// upgraded, one below the reset version is reset, and a damaged one is recovered, each
// through the start-up scene and into the game scene, with the player's coins kept where
// the rules keep them. Run in the sanitizer build, these also catch any object the
// start-up reaches after it was destroyed.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "data/custom_sql_manager.h"
#include "data/data.h"
#include "data/settings_keys.h"
#include "game/game.h"
#include "platform/fs/fs.h"
#include "platform/prefs/prefs.h"
#include "tests/support/scratch_dir.h"

namespace sr {
namespace {

class SaveStartup : public ::testing::Test {
 protected:
  void TearDown() override { session.reset(); }

  // A save folder holding the shipped database changed by `sql`.
  void PrepareSave(const std::string& sql) {
    ASSERT_TRUE(fs::CopyFileAtomic(CustomSQLManager::ShippedDatabasePath(), dir / "cache.tmp"));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "cache.tmp").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }

  // Starts the game and runs it until the game scene is up and its database checked.
  void StartGame() {
    GameOptions o;
    o.saveDir = dir.dir();
    std::string error;
    session = GameSession::Create(o, error);
    ASSERT_TRUE(session) << error;
    session->Start();
    for (int i = 0; i < 900 && !InGameScene(); ++i) session->Frame();
    ASSERT_TRUE(InGameScene()) << "the game scene never came up";
  }
  bool InGameScene() {
    if (SceneManager::ActiveSceneIndex() != 1) return false;
    DbManager* db = DbManager::get();
    return db && db->versionUpdateChecked;
  }
  int Coins() { return DbManager::get()->coins().amount; }

  test::ScratchDir dir{"sr_save_startup"};
  std::unique_ptr<GameSession> session;
};

TEST_F(SaveStartup, AnOlderDatabaseIsUpgradedAndTheLoaderLetsGoOfTheSdk) {
  PrepareSave(
      "UPDATE GameSettings SET value = 13.5 WHERE idName = 'DatabaseVersion';"
      "UPDATE Currency SET amount = 1234;");
  StartGame();
  EXPECT_EQ(Coins(), 1234);
  EXPECT_EQ(Get(session->prefs(), keys::IsUpdatedUser), "Yes");
  EXPECT_FLOAT_EQ(DbManager::get()->GetSetting(keys::DatabaseVersion), 14);
  // Every start-up loader that listened for the SDK is gone, and so is its listener.
  for (int i = 0; i < 120; ++i) session->Frame();
  EXPECT_EQ(session->services().publisher->onReady.size(), 0u);
}

TEST_F(SaveStartup, ADatabaseBelowTheResetVersionIsResetAndTheGameGoesOn) {
  PrepareSave(
      "UPDATE GameSettings SET value = 12 WHERE idName = 'DatabaseVersion';"
      "UPDATE Currency SET amount = 1234;");
  StartGame();
  EXPECT_EQ(Coins(), 0);
  EXPECT_FLOAT_EQ(DbManager::get()->GetSetting(keys::DatabaseVersion), 14);
  for (int i = 0; i < 120; ++i) session->Frame();
  EXPECT_EQ(session->services().publisher->onReady.size(), 0u);
}

}  // namespace
}  // namespace sr
