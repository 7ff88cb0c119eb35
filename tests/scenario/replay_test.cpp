// Recorded runs: a bot run recorded by the executable replays to the same end state; a
// replay whose end state was changed is reported as different; malformed files are refused.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "game/game.h"
#include "tests/support/game_run.h"

namespace sr {
namespace {

namespace stdfs = std::filesystem;

using test::GameRun;

// Checks recorded runs from outside and inside: Game starts the executable and hands back its exit
// code and output, while the malformed cases mostly call ReadReplay in this process. The replay
// file is what links a recording to its playback, since each run gets its own save folder from
// Save. Exit 0 stands for a matching end, 3 for a different end and 2 for a refused file. SetUp
// must make the folder before a test writes into it, and TearDown removes it.
GameRun Game(const std::string& args) {
  return test::RunGame(SR_SKYRESCUE, args);
}

class Replays : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep test processes running side by side out of each
    // other's files.
    dir = stdfs::temp_directory_path() /
          ("sr_replay_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids are reused, so a folder left by a run that died before TearDown may still be
    // here.
    stdfs::remove_all(dir);
    stdfs::create_directories(dir);
  }
  void TearDown() override { stdfs::remove_all(dir); }
  std::string Save(const std::string& name) { return "--save-dir " + (dir / name).string(); }
  stdfs::path dir;
};

TEST_F(Replays, ABotRunReplaysToTheSameEndAndAChangedEndDiffers) {
  const stdfs::path file = dir / "run.json";
  GameRun rec = Game("--autoplay 2 --record " + file.string() + " " + Save("a"));
  ASSERT_EQ(rec.code, 0) << rec.out;
  ASSERT_NE(rec.out.find("recorded"), std::string::npos) << rec.out;

  // A fresh save folder: the start state comes from the file.
  GameRun again = Game("--replay " + file.string() + " " + Save("b"));
  EXPECT_EQ(again.code, 0) << again.out;
  EXPECT_NE(again.out.find("replay matches"), std::string::npos) << again.out;

  nlohmann::json j;
  {
    std::ifstream in(file);
    in >> j;
  }
  ASSERT_GT(j["end"]["coins"].get<int>(), 0) << "the run earned nothing";
  ASSERT_GT(j["events"].size(), 4u);
  // Only the expected end changes, say from 12 coins to 13; the events stay the same, so the
  // comparison at the end is what must yield exit 3.
  j["end"]["coins"] = j["end"]["coins"].get<int>() + 1;
  const stdfs::path changed = dir / "changed.json";
  // The unnamed stream closes at the end of the statement, so the file is complete before the
  // executable reads it.
  std::ofstream(changed) << j.dump();
  GameRun differs = Game("--replay " + changed.string() + " " + Save("c"));
  EXPECT_EQ(differs.code, 3) << differs.out;
  EXPECT_NE(differs.out.find("replay DIFFERS"), std::string::npos) << differs.out;
}

TEST_F(Replays, MalformedFilesAreRefusedWithOneLine) {
  // One touch, down at frame 3 and up at frame 4, in a run ending at frame 10. It has to be
  // accepted first, or the refusals below would prove nothing.
  const std::string good =
      R"({"format":1,"seed":1,"levels":1,"start":{"coins":0,"level":0,"fakeLevel":0,"realLevel":0},)"
      R"("end":{"coins":0,"level":1,"fakeLevel":1,"realLevel":1,"frame":10},"events":[[3,"down",0,1,2],[4,"up",0,1,2]]})";
  ReplayFile ok;
  std::string error;
  const stdfs::path goodFile = dir / "good.json";
  std::ofstream(goodFile) << good;
  ASSERT_TRUE(ReadReplay(goodFile, ok, error)) << error;
  EXPECT_EQ(ok.events.size(), 2u);

  using json = nlohmann::json;
  const json base = json::parse(good);
  // Changes a copy, so each case built here departs from the good file in one respect only.
  auto with = [&](const std::function<void(json&)>& change) {
    json j = base;
    change(j);
    return j.dump();
  };
  const std::pair<const char*, std::string> cases[] = {
      {"not json", good.substr(0, good.size() / 2)},
      {"wrong format", with([](json& j) { j["format"] = 2; })},
      {"seed of the wrong type", with([](json& j) { j["seed"] = "x"; })},
      {"no start state", with([](json& j) { j.erase("start"); })},
      {"negative start level", with([](json& j) { j["start"]["level"] = -4; })},
      {"negative coins", with([](json& j) { j["start"]["coins"] = -1; })},
      {"short event", with([](json& j) {
         j["events"][0] = json::array({1, "down", 0});
       })},
      {"unknown event type", with([](json& j) { j["events"][0][1] = "jump"; })},
      {"frames out of order", with([](json& j) { j["events"][1][0] = 1; })},
  };
  for (const auto& [what, text] : cases) {
    const stdfs::path f = dir / "bad.json";
    std::ofstream(f) << text;
    ReplayFile r;
    // A message left from the previous case would otherwise satisfy the check that this refusal
    // explains itself.
    error.clear();
    EXPECT_FALSE(ReadReplay(f, r, error)) << what;
    EXPECT_FALSE(error.empty()) << what;
  }
  EXPECT_FALSE(ReadReplay(dir / "missing.json", ok, error));

  // The executable refuses with exit 2 and one line, before starting a game.
  const stdfs::path bad = dir / "bad.json";
  std::ofstream(bad) << "[1, 2";
  GameRun r = Game("--replay " + bad.string() + " " + Save("d"));
  EXPECT_EQ(r.code, 2) << r.out;
  EXPECT_NE(r.out.find("replay file"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace sr
