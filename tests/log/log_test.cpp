/*
 * Drives the logger through captures, sinks and the recent-line buffer, first from one thread,
 * then from several at once, then from inside a sink. The logger is process-wide, so the tests
 * compare only lines they wrote themselves, and a print level that is changed is set back.
 */
#include "platform/log/log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace sr {
namespace {

TEST(Log, CaptureSeesLinesOnlyWhileAlive) {
  LogInfo("before {}", 1);
  std::vector<std::string> seen;
  {
    LogCapture capture;
    LogWarning("Query Error: {}", "SELECT 1");
    LogDebug("quiet line");
    EXPECT_TRUE(capture.Contains("Query Error: SELECT 1"));
    // Count matches substrings per log line: "quiet line" contains "line", the query line does
    // not.
    EXPECT_EQ(capture.Count("line"), 1u);
    EXPECT_FALSE(capture.Contains("before"));
    seen = capture.lines();
  }
  LogInfo("after");
  EXPECT_EQ(seen.size(), 2u);
  auto recent = RecentLogLines(2);
  ASSERT_EQ(recent.size(), 2u);
  EXPECT_EQ(recent.back(), "after");
}

// Several threads log while sinks come and go; a capture sees every line whole.
TEST(Log, ThreadsLogWhileSinksChange) {
  // Keeps 2000 info lines off the output; the capture must still receive them.
  SetLogPrintLevel(LogLevel::Error);
  LogCapture capture;
  constexpr int kThreads = 4, kLines = 500;
  std::atomic<bool> stop = false;
  std::thread churn([&] {
    while (!stop) {
      std::vector<int> seen;
      int id = AddLogSink([&seen](LogLevel, std::string_view m) { seen.push_back(int(m.size())); });
      RemoveLogSink(id);  // after this no call may still touch `seen`
    }
  });
  std::vector<std::thread> loggers;
  for (int t = 0; t < kThreads; ++t) {
    loggers.emplace_back([t] {
      for (int i = 0; i < kLines; ++i) LogInfo("worker {} line {}", t, i);
    });
  }
  for (auto& l : loggers) l.join();
  stop = true;
  churn.join();
  SetLogPrintLevel(LogLevel::Info);
  EXPECT_EQ(capture.Count("worker "), size_t{kThreads * kLines});
  // Each worker reaches i = 499 once, so four threads give four matches.
  EXPECT_EQ(capture.Count("line 499"), size_t{kThreads});
  // Of the 2000 lines just logged, the buffer keeps 200.
  EXPECT_EQ(RecentLogLines().size(), 200u);
}

// A sink may log and remove itself without locking up.
TEST(Log, SinkLogsAndRemovesItself) {
  LogCapture capture;
  int id = 0;
  // The id is captured by reference because it is known only after AddLogSink returns.
  id = AddLogSink([&id](LogLevel, std::string_view m) {
    if (m == "trigger") {
      RemoveLogSink(id);
      LogInfo("sink answered");
    }
  });
  LogInfo("trigger");
  LogInfo("trigger");
  EXPECT_EQ(capture.Count("sink answered"), 1u);
}

}  // namespace
}  // namespace sr
