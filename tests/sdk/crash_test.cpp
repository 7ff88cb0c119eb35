/*
 * Checks a crash reporter by letting real processes die. The main test forks once per kind of
 * crash: CrashChild runs in the child, installs the reporter, sets keys, logs lines and crashes,
 * while the parent waits and then reads the report left on disk. Parent and child meet again only
 * through the exit status and the folder path, so each kind of crash gets a folder of its own. The
 * last test covers a reporter that was never installed.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>
#include <thread>

#include "platform/log/log.h"
#include "platform/sdk/local_services.h"
#include "platform/sdk/sdk.h"
#include "test_support.h"

namespace sr {
namespace {

class CrashReportTest : public SaveDirTest {};

// The null store is the point: no sanitizer report in its way.
[[noreturn]] __attribute__((no_sanitize("undefined"))) void CrashChild(
    const std::filesystem::path& dir, int how) {
  // The print level does not limit what the reporter keeps: the info lines below are still
  // expected in the report.
  SetLogPrintLevel(LogLevel::Error);
  LogInfo("before the reporter");
  LocalCrashReporter reporter;
  // Exit code 3 is a normal exit, so a failed install makes the parent's WIFSIGNALED check fail
  // with the status printed.
  if (!reporter.Install(dir)) _exit(3);
  reporter.SetCustomKey("AdsState", "ShowingRewardedVideo");
  reporter.SetCustomKey("CrossPromoState", "DisplayingCrossPromo");
  reporter.SetCustomKey("AdsState", "RewardedClosed");
  for (int i = 0; i < 250; ++i) LogInfo("frame line {}", i);
  if (how == 0) {
    volatile int* volatile p = nullptr;  // volatile: the store cannot be dropped
    *p = 42;
  } else if (how == 1) {
    // Off the test body, where nothing catches it.
    std::thread([] { throw std::runtime_error("boom from the game"); }).join();
  } else {
    std::abort();
  }
  // Reached only if no crash came; the parent then fails on WIFSIGNALED.
  _exit(0);
}

TEST_F(CrashReportTest, ChildThatCrashesWritesAReportBeforeItEnds) {
  struct Case {
    int how;
    int signal;
    const char* reason;
  };
  const Case cases[] = {{0, SIGSEGV, "SIGSEGV"},
                        {1, SIGABRT, "uncaught exception: boom from the game"},
                        {2, SIGABRT, "SIGABRT"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    auto crashes = dir_ / ("crashes" + std::to_string(c.how));
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // CrashChild does not return, so the child never runs on into the parent's checks.
    if (pid == 0) CrashChild(crashes, c.how);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), c.signal);

    std::vector<std::filesystem::path> reports;
    for (const auto& e : std::filesystem::directory_iterator(crashes)) reports.push_back(e.path());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].extension(), ".txt");
    std::string text = *fs::ReadFile(reports[0]);
    EXPECT_NE(text.find(std::string("Reason: ") + c.reason), std::string::npos) << text;
    // AdsState was set twice; the report must hold the later value.
    EXPECT_NE(text.find("AdsState: RewardedClosed\n"), std::string::npos);
    EXPECT_NE(text.find("CrossPromoState: DisplayingCrossPromo\n"), std::string::npos);
    // The last 200 lines: 50..249 of the loop, nothing older.
    EXPECT_NE(text.find("frame line 249\n"), std::string::npos);
    EXPECT_NE(text.find("frame line 50\n"), std::string::npos);
    EXPECT_EQ(text.find("frame line 49\n"), std::string::npos);
    EXPECT_EQ(text.find("before the reporter"), std::string::npos);
    size_t bt = text.find("Backtrace:\n");
    ASSERT_NE(bt, std::string::npos);
    EXPECT_GT(text.size() - bt, 40u) << "the backtrace has frames";
  }
}

TEST_F(CrashReportTest, KeysAreKeptInMemoryWithoutInstalling) {
  LocalCrashReporter r;
  r.SetCustomKey("AdsState", "ShowingRewardedVideo");
  EXPECT_EQ(r.CustomKeys().at("AdsState"), "ShowingRewardedVideo");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "crashes"));
}

}  // namespace
}  // namespace sr
