#include "platform/prefs/prefs.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "platform/fs/fs.h"
#include "platform/log/log.h"
#include "tests/support/scratch_dir.h"

namespace sr {
namespace {

class PrefsTest : public ::testing::Test {
 protected:
  test::ScratchDir scratch_{"sr_prefs"};
  const std::filesystem::path& dir_ = scratch_.dir();
  std::filesystem::path file_ = dir_ / "prefs.json";
};

TEST_F(PrefsTest, ValuesSurviveReopeningWithTheirTypes) {
  {
    Prefs p(file_);
    p.SetInt("Current Level", 7);
    p.SetFloat("PowerRemainingTime", 2.75f);
    p.SetString("NewHeroSkin", "Ninja");
    p.SetInt("LastLevel", -1);
  }
  Prefs p(file_);
  EXPECT_EQ(p.GetInt("Current Level"), 7);
  EXPECT_FLOAT_EQ(p.GetFloat("PowerRemainingTime"), 2.75f);
  EXPECT_EQ(p.GetString("NewHeroSkin"), "Ninja");
  EXPECT_EQ(p.GetInt("LastLevel", 5), -1);
  // Absent keys and keys of another type read as the caller's default.
  EXPECT_EQ(p.GetInt("CurrentKeys", 3), 3);
  EXPECT_EQ(p.GetString("Current Level", "No"), "No");
  EXPECT_FLOAT_EQ(p.GetFloat("Current Level", 1.5f), 1.5f);
}

TEST_F(PrefsTest, AwkwardKeysAndValuesRoundTrip) {
  const std::string keys[] = {"a=b", "line\nbreak", "quote\"d", "back\\slash", "", "ключ 鍵"};
  {
    Prefs p(file_);
    for (const auto& k : keys) p.SetString(k, k + "=\"\n\r\t}{,");
  }
  Prefs p(file_);
  EXPECT_EQ(p.size(), std::size(keys));
  for (const auto& k : keys) EXPECT_EQ(p.GetString(k), k + "=\"\n\r\t}{,") << k;
}

TEST_F(PrefsTest, DeleteKeyAndDeleteAllReachTheFile) {
  {
    Prefs p(file_);
    p.SetInt("a", 1);
    p.SetInt("b", 2);
    p.DeleteKey("a");
    EXPECT_FALSE(p.HasKey("a"));
    EXPECT_TRUE(p.HasKey("b"));
  }
  {
    Prefs p(file_);
    EXPECT_FALSE(p.HasKey("a"));
    EXPECT_EQ(p.GetInt("b"), 2);
    p.DeleteAll();
    EXPECT_EQ(p.size(), 0u);
  }
  Prefs p(file_);
  EXPECT_FALSE(p.HasKey("b"));
}

TEST_F(PrefsTest, EveryChangeIsOnDiskAtOnce) {
  Prefs writer(file_);
  writer.SetInt("ChestIndex", 4);
  Prefs reader(file_);  // a second view of the same file, as after a crash
  EXPECT_EQ(reader.GetInt("ChestIndex"), 4);
}

TEST_F(PrefsTest, CorruptOrTruncatedFileIsMovedAsideAndStartsEmpty) {
  const std::string bad[] = {"{\"format\":1,\"values\":{\"a\":{\"int\":", "not json at all",
                             std::string("\0\x01\x02", 3), "[1,2,3]"};
  for (const auto& content : bad) {
    ASSERT_TRUE(fs::WriteFileAtomic(file_, content));
    LogCapture log;
    Prefs p(file_);
    EXPECT_EQ(p.size(), 0u);
    EXPECT_TRUE(log.Contains("moved to"));
    auto aside = fs::ReadFile(file_.string() + ".corrupt");
    ASSERT_TRUE(aside.has_value());
    EXPECT_EQ(*aside, content);
    p.SetInt("fresh", 1);
    EXPECT_EQ(Prefs(file_).GetInt("fresh"), 1);
  }
}

TEST_F(PrefsTest, FileSurvivesAKillMidWrite) {
  {
    Prefs p(file_);
    p.SetInt("counter", 0);
  }
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Prefs p(file_);
    std::string filler(20000, 'x');
    for (int i = 1;; ++i) {  // killed somewhere in here
      p.SetString("filler" + std::to_string(i % 50), filler);
      p.SetInt("counter", i);
    }
  }
  // Let the child get some saves done, then kill it while it keeps writing.
  for (int i = 0; i < 200 && Prefs(file_).GetInt("counter") < 3; ++i) ::usleep(10000);
  ::usleep(20000);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));

  LogCapture log;
  Prefs p(file_);
  EXPECT_FALSE(log.Contains("moved to"));
  EXPECT_TRUE(p.HasKey("counter"));
  EXPECT_GE(p.GetInt("counter", -1), 3);
}

TEST_F(PrefsTest, RunInstanceCanBeInstalled) {
  Prefs mine(file_);
  Prefs::SetRun(&mine);
  Prefs::Run().SetInt("x", 9);
  EXPECT_EQ(mine.GetInt("x"), 9);
  Prefs::SetRun(nullptr);
  fs::SetSaveDir(dir_ / "save");
  EXPECT_EQ(Prefs::Run().file(), dir_ / "save" / "prefs.json");
  fs::SetSaveDir({});
}

}  // namespace
}  // namespace sr

namespace sr {
namespace {

// Deferred, a frame's changes reach the file together at the flush; nothing waits longer
// than that, and the store's end writes what is still pending.
TEST_F(PrefsTest, DeferredChangesReachTheFileAtTheFlushOrAtTheEnd) {
  auto onDisk = [&](std::string_view key) { return Prefs(file_).GetInt(key, -1); };
  {
    Prefs p(file_);
    p.SetDeferWrites(true);
    p.SetInt("Current Level", 3);
    p.SetInt("CurrentCoins", 120);
    EXPECT_TRUE(p.pending());
    EXPECT_FALSE(std::filesystem::exists(file_));
    EXPECT_TRUE(p.Flush());
    EXPECT_FALSE(p.pending());
    EXPECT_EQ(onDisk("Current Level"), 3);
    EXPECT_EQ(onDisk("CurrentCoins"), 120);
    p.SetInt("CurrentCoins", 150);
    p.DeleteKey("Current Level");
    EXPECT_EQ(onDisk("CurrentCoins"), 120);
  }
  EXPECT_EQ(onDisk("CurrentCoins"), 150);
  EXPECT_EQ(onDisk("Current Level"), -1);
}

// A write that fails keeps the change pending; the next flush writes it.
TEST_F(PrefsTest, AFailedFlushKeepsTheChangesForTheNextOne) {
  const std::filesystem::path missing = dir_ / "gone" / "prefs.json";
  Prefs p(missing);
  p.SetDeferWrites(true);
  p.SetInt("CurrentCoins", 70);
  EXPECT_FALSE(p.Flush());
  EXPECT_TRUE(p.pending());
  std::filesystem::create_directories(missing.parent_path());
  EXPECT_TRUE(p.Flush());
  EXPECT_EQ(Prefs(missing).GetInt("CurrentCoins"), 70);
}

// In the background, the state handed over is what reaches the disk, however the store
// changes after; a Flush (a scene load, a pause, the end) waits until it is there, and a
// background write that failed is written again by the next flush.
TEST_F(PrefsTest, BackgroundWritesAreOnDiskAfterTheNextFlushAndRetriedWhenTheyFail) {
  const std::filesystem::path file = dir_ / "later" / "prefs.json";
  Prefs p(file);
  p.SetDeferWrites(true);
  p.SetInt("CurrentCoins", 70);
  p.FlushInBackground();  // the folder is missing: this write fails
  EXPECT_FALSE(p.pending());
  EXPECT_FALSE(p.Flush()) << "the failed background write is tried again, and fails again";
  EXPECT_TRUE(p.pending());
  std::filesystem::create_directories(file.parent_path());
  p.FlushInBackground();
  p.SetInt("CurrentCoins", 80);  // after the hand-over: the next write's business
  ASSERT_TRUE(p.Flush());
  EXPECT_EQ(Prefs(file).GetInt("CurrentCoins"), 80);
  for (int coins = 81; coins <= 90; ++coins) {
    p.SetInt("CurrentCoins", coins);
    p.FlushInBackground();
  }
  ASSERT_TRUE(p.Flush());
  EXPECT_FALSE(p.pending());
  EXPECT_EQ(Prefs(file).GetInt("CurrentCoins"), 90) << "the newest state wins";
}

}  // namespace
}  // namespace sr
