/*
 * Exercises atomic file replacement by killing a forked writer in mid-loop, then the save
 * directory override. Both tests use temp directories named after the process id, so parallel runs
 * stay apart.
 */
#include "platform/fs/fs.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

namespace sr {
namespace {

TEST(Fs, AtomicWriteSurvivesAKillMidWrite) {
  auto dir = std::filesystem::temp_directory_path() / ("sr_fs_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto file = dir / "data.txt";
  ASSERT_TRUE(fs::WriteFileAtomic(file, "old"));

  pid_t child = ::fork();
  if (child == 0) {
    // 4 MiB makes each write long enough for the kill to land inside one.
    std::string big(1 << 22, 'x');
    for (;;) fs::WriteFileAtomic(file, big);  // killed somewhere in here
  }
  ::usleep(50000);
  ::kill(child, SIGKILL);
  // Reaping the child first guarantees that no writer is left when the file is read.
  int status = 0;
  ::waitpid(child, &status, 0);

  auto content = fs::ReadFile(file);
  ASSERT_TRUE(content.has_value());
  EXPECT_TRUE(*content == "old" || *content == std::string(1 << 22, 'x'));
  std::filesystem::remove_all(dir);
}

TEST(Fs, SaveDirOverrideIsCreated) {
  auto dir = std::filesystem::temp_directory_path() / ("sr_save_" + std::to_string(::getpid()));
  fs::SetSaveDir(dir);
  EXPECT_EQ(fs::SaveDir(), dir);
  EXPECT_TRUE(std::filesystem::is_directory(dir));
  fs::SetSaveDir({});
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace sr
