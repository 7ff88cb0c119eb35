/*
 * Checks what the version check at startup does with the player's save: wipe it, keep it or
 * upgrade it. A test writes a version and some progress into the database, replaces the manager's
 * hooks with recorders and runs CheckDBNeedToBeUpdated. It then compares the outcome, the hook
 * calls, the caches and the file. Below 13 everything is reset, an equal version is kept, and an
 * older one from 13 up is rebuilt with the progress carried over. The upgradeStep hook stops or
 * kills the upgrade at a chosen step, after which the old or the new database has to be whole.
 */
#include <sys/wait.h>

#include <csignal>

#include "data/settings_keys.h"
#include "db_fixture.h"
#include "platform/log/log.h"

namespace sr {
namespace {

using DataStartup = testing::DbFixture;

// What the hooks were asked to do, recorded instead of loading scenes or showing a popup.
struct SceneCalls {
  int reloads = 0;
  std::vector<int> loads;
  int popups = 0;
};

// The hooks hold a reference to `calls`, so it has to live for as long as the check can call them.
// `freeMb` is copied; the default leaves plenty of space.
void Watch(DbManager& db, SceneCalls& calls, long long freeMb = 1000) {
  db.hooks.reloadActiveScene = [&calls] { ++calls.reloads; };
  db.hooks.loadScene = [&calls](int i) { calls.loads.push_back(i); };
  db.hooks.showOutOfSpacePopup = [&calls] { ++calls.popups; };
  db.hooks.freeSpaceMb = [freeMb] { return freeMb; };
}

// Gives each known key a value other than its default: numbers get 5 added, strings become
// "changed". It writes through Prefs directly, so the range checks of Set do not refuse a value.
void SetEveryPrefKey(Prefs& prefs) {
  for (const auto& k : AllPrefKeys()) {
    std::string name(k.name);
    // This entry is only the start of a name, so one full name is built from it.
    if (k.name == keys::LevelIndexPatchedPrefix) name = LevelIndexPatchedKeyName("14");
    std::visit(
        [&](auto v) {
          using V = decltype(v);
          // `if constexpr` drops the branches of the other types; a plain `if` would not compile,
          // as 5 cannot be added to a string_view.
          if constexpr (std::is_same_v<V, int>) prefs.SetInt(name, v + 5);
          if constexpr (std::is_same_v<V, float>) prefs.SetFloat(name, v + 5);
          if constexpr (std::is_same_v<V, std::string_view>) prefs.SetString(name, "changed");
        },
        k.defaultValue);
  }
}

TEST_F(DataStartup, BelowTheResetVersionEverythingIsWiped) {
  Sql("UPDATE GameSettings SET value = 12.9 WHERE idName = 'DatabaseVersion';"
      "UPDATE Currency SET amount = 500;");
  SetEveryPrefKey(*prefs);
  // Shows that each key really was stored, so the size of 0 after the reset means something.
  ASSERT_EQ(prefs->size(), AllPrefKeys().size());
  auto db = NewDb();
  SceneCalls calls;
  Watch(*db, calls);
  EXPECT_EQ(db->CheckDBNeedToBeUpdated(), DbStartup::Reset);
  EXPECT_TRUE(db->versionUpdateChecked);
  EXPECT_EQ(calls.reloads, 1);
  EXPECT_EQ(prefs->size(), 0u);
  EXPECT_EQ(Prefs(dir / "prefs.json").size(), 0u);  // wiped on disk too
  // With the preferences gone, the key's default of 3 is read again.
  EXPECT_EQ(Get(*prefs, keys::CurrentKeys), 3);
  EXPECT_EQ(db->coins().amount, 0);
  EXPECT_FLOAT_EQ(db->GetSetting(keys::DatabaseVersion), 14);
  // The reset must not leave the old database's journal beside the new file.
  EXPECT_FALSE(std::filesystem::exists(dir / "cache.tmp-journal"));
}

TEST_F(DataStartup, AtTheResetVersionNothingIsWiped) {
  Sql("UPDATE GameSettings SET value = 13 WHERE idName = 'DatabaseVersion';"
      "UPDATE Currency SET amount = 500;");
  prefs->SetInt("Current Level", 4);
  // The app's version is set to 13 as well, so no upgrade is due and only the reset limit is
  // tested.
  auto db = NewDb("13");
  SceneCalls calls;
  Watch(*db, calls);
  EXPECT_EQ(db->CheckDBNeedToBeUpdated(), DbStartup::Kept);
  EXPECT_TRUE(db->versionUpdateChecked);
  EXPECT_EQ(db->coins().amount, 500);
  EXPECT_EQ(Get(*prefs, keys::CurrentLevel), 4);
  EXPECT_EQ(calls.reloads + calls.loads.size(), 0u);
}

TEST_F(DataStartup, EqualVersionsKeepTheDatabase) {
  // The changed reward is a marker: a rebuild would bring back the shipped value.
  Sql("UPDATE Currency SET amount = 77; UPDATE Level SET completionReward = 1 WHERE id = 1;");
  auto db = NewDb();  // this build's version, as shipped
  SceneCalls calls;
  Watch(*db, calls);
  EXPECT_EQ(db->CheckDBNeedToBeUpdated(), DbStartup::Kept);
  EXPECT_TRUE(db->versionUpdateChecked);
  EXPECT_EQ(db->coins().amount, 77);
  EXPECT_EQ(db->levels().at(1).completionReward, 1);  // not rebuilt
  EXPECT_EQ(Get(*prefs, keys::IsUpdatedUser), "No");
}

// An older build's database: progress the upgrade must keep, and content it must not.
void MakeOldDatabase(testing::DbFixture& f) {
  // 13.5 lies between the reset limit 13 and the current 14, so the check upgrades. Coins, skins
  // and user settings are to be carried over; the sound setting, the bonuses and the level's
  // composition are to return to the shipped values.
  f.Sql(
      "UPDATE GameSettings SET value = 13.5 WHERE idName = 'DatabaseVersion';"
      "UPDATE GameSettings SET value = 0 WHERE idName = 'AllowSound';"
      "UPDATE Currency SET amount = 1234;"
      "UPDATE Skins SET unlocked = 1 WHERE name IN ('Web_Fire', 'HERO_Ninja');"
      "UPDATE Skins SET viewedVideos = 2 WHERE name = 'Web_Rainbow';"
      "UPDATE UserSettings SET language = 'Spanish', musicMuted = 1, sessionNumber = 9,"
      "  lastGift = '2026-01-02T03:04:05';"
      "UPDATE CurrentState SET accelerationBonuses = 4;"
      "UPDATE Level SET composition = 'old' WHERE id = 1;");
}

TEST_F(DataStartup, UpgradeKeepsCoinsSkinsAndUserSettings) {
  MakeOldDatabase(*this);
  auto db = NewDb();
  SceneCalls calls;
  Watch(*db, calls);
  LogCapture log;
  EXPECT_EQ(db->CheckDBNeedToBeUpdated(), DbStartup::Upgraded);
  EXPECT_TRUE(log.Contains("Updating DB because  App version: 14 Database Version: 13.5"));
  EXPECT_TRUE(db->versionUpdateChecked);
  EXPECT_EQ(calls.loads, std::vector<int>{0});
  EXPECT_EQ(Get(*prefs, keys::IsUpdatedUser), "Yes");

  // Carried over, read back from the file.
  EXPECT_EQ(Query("SELECT amount FROM Currency ORDER BY id LIMIT 1"), "1234");
  EXPECT_EQ(Query("SELECT unlocked FROM Skins WHERE name = 'Web_Fire'"), "1");
  EXPECT_EQ(Query("SELECT unlocked FROM Skins WHERE name = 'HERO_Ninja'"), "1");
  EXPECT_EQ(Query("SELECT viewedVideos FROM Skins WHERE name = 'Web_Rainbow'"), "2");
  // The four columns are joined without a separator: "Spanish", 1, 9 and the date give "Spanish19"
  // followed by "2026-01-02T03:04:05".
  EXPECT_EQ(Query("SELECT language || musicMuted || sessionNumber || lastGift FROM UserSettings"),
            "Spanish192026-01-02T03:04:05");
  // Back to the shipped values.
  EXPECT_EQ(Query("SELECT value FROM GameSettings WHERE idName = 'DatabaseVersion'"), "14.0");
  EXPECT_EQ(Query("SELECT value FROM GameSettings WHERE idName = 'AllowSound'"), "1.0");
  EXPECT_EQ(Query("SELECT accelerationBonuses FROM CurrentState"), "0");
  EXPECT_NE(Query("SELECT composition FROM Level WHERE id = 1"), "old");
  // And in the caches.
  EXPECT_EQ(db->coins().amount, 1234);
  EXPECT_EQ(db->userSettings().shortLanguage(), "es");
  // The upgrade's temporary file may not stay behind.
  EXPECT_FALSE(std::filesystem::exists(dir / "cache.tmp.new"));
}

TEST_F(DataStartup, AFailedUpgradeKeepsTheOldDatabase) {
  // Each round fails at a different step, and the outcome has to be the same in all of them.
  for (int step = 1; step <= 4; ++step) {
    std::filesystem::remove(working);
    MakeOldDatabase(*this);
    auto db = NewDb();
    SceneCalls calls;
    Watch(*db, calls);
    // Returning false makes the upgrade treat that step as failed.
    db->hooks.upgradeStep = [step](int s) { return s != step; };
    LogCapture log;
    EXPECT_EQ(db->CheckDBNeedToBeUpdated(), DbStartup::UpgradeFailed) << step;
    EXPECT_TRUE(log.Contains("keeping the old database")) << step;
    // The check counts as done even so, and the game goes on with the old database. Only the case
    // without free space leaves it open.
    EXPECT_TRUE(db->versionUpdateChecked);
    EXPECT_TRUE(calls.loads.empty());
    EXPECT_EQ(db->coins().amount, 1234) << step;
    EXPECT_FLOAT_EQ(db->GetSetting(keys::DatabaseVersion), 13.5f) << step;
    EXPECT_EQ(Query("SELECT composition FROM Level WHERE id = 1"), "old") << step;
    EXPECT_FALSE(std::filesystem::exists(dir / "cache.tmp.new")) << step;
  }
}

TEST_F(DataStartup, AFailedUpgradeWithoutSpaceWaitsForIt) {
  MakeOldDatabase(*this);
  auto db = NewDb();
  SceneCalls calls;
  // 3 MB free: the same kind of failed step now counts as a lack of space and not as a failed
  // upgrade.
  Watch(*db, calls, 3);
  db->hooks.upgradeStep = [](int s) { return s != 2; };
  EXPECT_EQ(db->CheckDBNeedToBeUpdated(), DbStartup::OutOfSpace);
  // Left false, so the check is not taken as finished while space is missing.
  EXPECT_FALSE(db->versionUpdateChecked);
  EXPECT_EQ(calls.popups, 1);
  EXPECT_TRUE(calls.loads.empty());
  EXPECT_EQ(Query("SELECT amount FROM Currency ORDER BY id LIMIT 1"), "1234");
}

TEST_F(DataStartup, AnUpgradeKilledAnywhereLeavesAUsableDatabaseWithTheCoins) {
  for (int step = 1; step <= 5; ++step) {
    // The whole folder is cleared, since the process killed in the last round may have left more
    // than the database behind.
    std::filesystem::remove_all(dir.dir());
    std::filesystem::create_directories(dir.dir());
    MakeOldDatabase(*this);
    {
      // The player played on the old database (WAL mode, like the game leaves it).
      DbManager old(NewSql(), prefs.get(), "13.5");
      // Given 13.5 as its own version, this manager finds equal versions and keeps the database.
      // Its block ends before the fork because an open SQLite connection must not be carried into
      // a child process.
      old.CheckDBNeedToBeUpdated();
      old.coins().amount = 1300;
      ASSERT_TRUE(old.coins().Save());
    }
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child opens its own preferences and database and uses none of the parent's.
      Prefs childPrefs(dir / "prefs.json");
      DbManager db(NewSql(), &childPrefs);
      db.hooks.upgradeStep = [step](int s) {
        // SIGKILL cannot be caught: no destructor runs and nothing is flushed, as when the system
        // ends the game.
        if (s == step) ::raise(SIGKILL);
        return true;
      };
      db.CheckDBNeedToBeUpdated();
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // If the step was never reached, the child left through _exit(0), and the round fails here
    // instead of passing without a kill.
    ASSERT_TRUE(WIFSIGNALED(status)) << step;

    EXPECT_EQ(Query("PRAGMA integrity_check"), "ok") << step;
    EXPECT_EQ(Query("SELECT amount FROM Currency ORDER BY id LIMIT 1"), "1300") << step;
    std::string version = Query("SELECT value FROM GameSettings WHERE idName='DatabaseVersion'");
    // The kill may fall before or after the new file takes the old one's place, so both versions
    // are right, but nothing in between.
    EXPECT_TRUE(version == "13.5" || version == "14.0") << step << " " << version;
    // The next start finishes the job.
    auto db = NewDb();
    SceneCalls calls;
    Watch(*db, calls);
    DbStartup outcome = db->CheckDBNeedToBeUpdated();
    // If the file was already at 14.0 there is nothing left to do; at 13.5 the upgrade runs again
    // from the start.
    EXPECT_EQ(outcome, version == "14.0" ? DbStartup::Kept : DbStartup::Upgraded) << step;
    EXPECT_EQ(db->coins().amount, 1300) << step;
    EXPECT_FLOAT_EQ(db->GetSetting(keys::DatabaseVersion), 14) << step;
  }
}

TEST_F(DataStartup, VersionCheckWaitsForTheWholeUpgrade) {
  MakeOldDatabase(*this);
  auto db = NewDb();
  bool seenDuringUpgrade = true;
  db->hooks.upgradeStep = [&](int) {
    // Once the flag has been seen set during a step, this stays false for the steps after it.
    seenDuringUpgrade = seenDuringUpgrade && !db->versionUpdateChecked;
    return true;
  };
  EXPECT_EQ(db->CheckDBNeedToBeUpdated(), DbStartup::Upgraded);
  EXPECT_TRUE(seenDuringUpgrade);
  EXPECT_TRUE(db->versionUpdateChecked);
}

}  // namespace
}  // namespace sr
