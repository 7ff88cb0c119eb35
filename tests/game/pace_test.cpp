// Real-time pace: fixed 1/60 s logic frames driven by the real clock, whatever the display's
// refresh rate, and a stall that is not made up for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/game.h"
#include "platform/core/core.h"
#include "tests/support/scratch_dir.h"

namespace sr {
namespace {

TEST(FramePacer, FramesFollowTheClockAndAStallIsClamped) {
  struct Case {
    double hz;
    int presents;
  };
  for (const Case c : {Case{30, 90}, Case{60, 180}, Case{144, 432}}) {
    FramePacer pacer;
    int frames = 0, most = 0;
    for (int i = 0; i < c.presents; ++i) {
      const int n = pacer.FramesDue(i / c.hz);
      frames += n;
      most = std::max(most, n);
    }
    // Three seconds of presents: 180 frames, give or take the one in progress.
    EXPECT_NEAR(frames, 180, 1) << c.hz << " Hz";
    EXPECT_EQ(most, c.hz < 60 ? 2 : 1) << c.hz << " Hz";
  }
  FramePacer pacer;
  EXPECT_EQ(pacer.FramesDue(10.0), 1);
  EXPECT_EQ(pacer.FramesDue(12.0), 6);  // two seconds away: clamped, the rest dropped
  EXPECT_EQ(pacer.FramesDue(12.0 + 1.0 / 60), 1);
  EXPECT_EQ(pacer.FramesDue(11.0), 0);  // a clock going back runs nothing
}

// The whole game in a window on an injected clock presented at 30, 60 and 144 Hz: after five
// seconds of real time the game has run five seconds, at each rate.
TEST(GamePace, GameTimeFollowsRealTimeAtAnyRefreshRate) {
  for (const double hz : {30.0, 60.0, 144.0}) {
    test::ScratchDir dir;
    double now = 100;
    GameOptions o;
    o.headless = false;
    o.hiddenWindow = true;
    o.saveDir = dir.dir();
    o.clock = [&] { return now; };
    std::string error;
    auto session = GameSession::Create(o, error);
    ASSERT_TRUE(session) << error;
    session->Start();
    const int64_t frames0 = Time::FrameCount();
    const double real0 = Time::RealTime();
    int steps = 0;
    const int presents = static_cast<int>(std::lround(5 * hz));
    for (int i = 0; i < presents; ++i) {
      ASSERT_TRUE(session->Frame([&] { ++steps; }));
      now += 1.0 / hz;
    }
    EXPECT_NEAR(static_cast<double>(Time::FrameCount() - frames0), 300, 1) << hz << " Hz";
    EXPECT_EQ(steps, Time::FrameCount() - frames0) << hz << " Hz";
    EXPECT_NEAR(Time::RealTime() - real0, 5.0, 1.0 / 60 + 1e-6) << hz << " Hz";
  }
}

}  // namespace
}  // namespace sr
