// The executable beside a player's save: a replay runs on a scratch copy and leaves the
// save as it was, a second game on the same save folder is refused with one line, and
// numbers from the command line or a replay that the game cannot take are refused.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "data/custom_sql_manager.h"
#include "data/data.h"
#include "platform/fs/fs.h"
#include "tests/support/game_run.h"
#include "tests/support/scratch_dir.h"

namespace sr {
namespace {

using test::GameRun;

// Runs the executable next to prepared save folders and checks its exit code, its message and what
// is left of the save. PlayerSave builds a folder from the shipped database plus a prefs file, and
// Coins reads the amount back through SQLite without the game's own code. Exit 0 means the run
// went through, 1 a refused number on the command line, and 2 a refused replay file or a save
// folder already in use.
GameRun Game(const std::string& args, const std::string& env = {}) {
  return test::RunGame(SR_SKYRESCUE, args, env);
}

class SaveSafety : public ::testing::Test {
 protected:
  // A player's save: 307 coins, a skin, level 5.
  void PlayerSave(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(fs::CopyFileAtomic(CustomSQLManager::ShippedDatabasePath(), folder / "cache.tmp"));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((folder / "cache.tmp").c_str(), &db), SQLITE_OK);
    // The first update has no WHERE, so whichever Currency row Coins picks holds 307.
    ASSERT_EQ(sqlite3_exec(db,
                           "UPDATE Currency SET amount = 307;"
                           "UPDATE Skins SET unlocked = 1 WHERE name = 'HERO_Ninja';",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    // Levels are stored counting from zero, so 4 here is the player's level 5.
    std::ofstream(folder / "prefs.json")
        << R"({"format":1,"values":{"Current Level":{"int":4},"Current Fake Level":{"int":4},)"
           R"("Real Level":{"int":4},"LevelIndexPatchedV14":{"string":"Yes"}}})";
  }
  std::string Coins(const std::filesystem::path& folder) {
    sqlite3* db = nullptr;
    std::string out = "<none>";
    // Read-only and without the create flag: a missing file fails to open instead of appearing as
    // an empty database, and the check cannot alter the save it inspects.
    if (sqlite3_open_v2((folder / "cache.tmp").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
      sqlite3_stmt* s = nullptr;
      if (sqlite3_prepare_v2(db, "SELECT amount FROM Currency ORDER BY id LIMIT 1", -1, &s,
                             nullptr) == SQLITE_OK &&
          sqlite3_step(s) == SQLITE_ROW)
        out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      // The text belongs to the statement and has been copied into the string by now. Finalizing
      // comes before closing, because SQLite will not close a connection with a live statement; a
      // null statement is harmless.
      sqlite3_finalize(s);
    }
    // Runs after a failed open too, since SQLite usually hands back a handle even then.
    sqlite3_close(db);
    return out;
  }
  std::string Save(const std::filesystem::path& folder) { return "--save-dir " + folder.string(); }

  test::ScratchDir dir{"sr_save_safety"};
};

TEST_F(SaveSafety, AReplayNeverTouchesThePlayersSave) {
  const auto record = dir / "run.json";
  GameRun rec = Game("--autoplay 1 --record " + record.string() + " " + Save(dir / "recorder"));
  ASSERT_EQ(rec.code, 0) << rec.out;

  // Next to a save named on the command line, and next to the default save folder.
  const auto named = dir / "named";
  const auto home = dir / "home";
  PlayerSave(named);
  PlayerSave(home / "skyrescue");
  // PlayerSave writes the same prefs text into both folders, so one copy serves for both
  // comparisons.
  const std::string prefsBefore = *fs::ReadFile(named / "prefs.json");
  // The first round names its folder with --save-dir; the second leaves that out and moves the
  // default folder through XDG_DATA_HOME, which is why that save sits in a skyrescue subfolder.
  for (const auto& [args, env, folder] :
       {std::tuple{"--replay " + record.string() + " " + Save(named), std::string(), named},
        std::tuple{"--replay " + record.string(), "XDG_DATA_HOME=" + home.string(),
                   home / "skyrescue"}}) {
    GameRun r = Game(args, env);
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("replay matches"), std::string::npos) << r.out;
    EXPECT_EQ(Coins(folder), "307") << r.out;
    EXPECT_EQ(*fs::ReadFile(folder / "prefs.json"), prefsBefore);
  }
}

TEST_F(SaveSafety, ASecondGameOnTheSameSaveFolderIsRefusedWithOneLine) {
  const auto save = dir / "save";
  PlayerSave(save);
  {
    std::string error;
    // The lock lives as long as this variable, so the inner block's closing brace lets the folder
    // go before the last run.
    auto first = fs::SaveFolderLock::Acquire(save, error);  // this process is the first game
    ASSERT_TRUE(first) << error;
    GameRun second = Game("--autoplay 1 " + Save(save));
    EXPECT_EQ(second.code, 2) << second.out;
    EXPECT_NE(second.out.find("is in use by another copy of the game"), std::string::npos)
        << second.out;
    EXPECT_EQ(Coins(save), "307");
  }
  // The same arguments now succeed, which shows that the lock caused the refusal and not the save
  // itself.
  GameRun after = Game("--autoplay 1 " + Save(save));
  EXPECT_EQ(after.code, 0) << after.out;
}

TEST_F(SaveSafety, NumbersTheGameCannotTakeAreRefusedWithOneLine) {
  // Covers both ends and the form: 2147483647 still fits a 32-bit int yet is refused as a level,
  // 2147483648 is one past it, and 18446744073709551616 is 2^64, one past the largest unsigned
  // 64-bit seed. The rest are negative, zero, too long or fractional.
  for (const char* args : {"--level 2147483647", "--level 1000001", "--level -1",
                           "--autoplay 2147483648", "--autoplay 0", "--frames 99999999999999999999",
                           "--seed 18446744073709551616", "--level 3.5"}) {
    GameRun r = Game(std::string(args) + " " + Save(dir / "s"));
    EXPECT_EQ(r.code, 1) << args << "\n" << r.out;
    EXPECT_NE(r.out.find("needs a whole number"), std::string::npos) << args << "\n" << r.out;
  }

  using json = nlohmann::json;
  const json good = json::parse(
      R"({"format":1,"seed":1,"levels":1,"start":{"coins":0,"level":0,"fakeLevel":0,"realLevel":0},)"
      R"("end":{"coins":0,"level":1,"fakeLevel":1,"realLevel":1,"frame":10},"events":[[3,"down",0,1,2],[4,"up",0,1,2]]})");
  // Each change breaks one rule of the good file. 4294967299 is 2^32 + 3, so a reader that cut it
  // to 32 bits would see the valid frame 3 and accept it. 3.0 is written out with its decimal
  // point and stays a float, and frame 11 lies just past the end at 10.
  const std::pair<const char*, std::function<void(json&)>> cases[] = {
      {"start coins at the end of an int", [](json& j) { j["start"]["coins"] = 2147483647; }},
      {"a level past every counter", [](json& j) { j["start"]["level"] = 2147483647; }},
      {"a float for a frame", [](json& j) { j["events"][0][0] = 3.0; }},
      {"a frame beyond the int range", [](json& j) { j["events"][0][0] = 4294967299LL; }},
      {"a fractional level count", [](json& j) { j["levels"] = 1.5; }},
      {"an endless end frame", [](json& j) { j["end"]["frame"] = 9223372036854775807LL; }},
      {"an event after the end", [](json& j) { j["events"][1][0] = 11; }},
      {"a touch far off the screen", [](json& j) { j["events"][0][3] = 1e30; }},
      {"a negative finger", [](json& j) { j["events"][0][2] = -1; }},
      {"a seed that is not whole", [](json& j) { j["seed"] = 1.25; }},
  };
  std::string error;
  for (const auto& [what, change] : cases) {
    json j = good;
    change(j);
    const auto f = dir / "bad.json";
    // The same file is rewritten each round, and the temporary stream closes it before the game
    // starts.
    std::ofstream(f, std::ios::trunc) << j.dump();
    GameRun r = Game("--replay " + f.string() + " " + Save(dir / "s"));
    EXPECT_EQ(r.code, 2) << what << "\n" << r.out;
    EXPECT_NE(r.out.find("replay file"), std::string::npos) << what << "\n" << r.out;
  }
  // An infinite position cannot even be written as JSON; a file that spells one is not JSON.
  std::ofstream(dir / "inf.json", std::ios::trunc)
      << R"({"format":1,"seed":1,"levels":1,"start":{"coins":0,"level":0,"fakeLevel":0,"realLevel":0},)"
         R"("end":{"coins":0,"level":1,"fakeLevel":1,"realLevel":1,"frame":10},"events":[[3,"down",0,1e999,2]]})";
  // 1e999 is beyond the range of a double, so parsing the text already fails.
  GameRun r = Game("--replay " + (dir / "inf.json").string() + " " + Save(dir / "s"));
  EXPECT_EQ(r.code, 2) << r.out;
}

}  // namespace
}  // namespace sr
