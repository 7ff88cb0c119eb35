#include "platform/log/log.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace sr
