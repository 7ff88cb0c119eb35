/*
 * Checks how coroutine sequences started by a component are suspended, resumed and ended. A
 * sequence runs inside StartSequence up to its first wait; after that the engine resumes it while
 * stepping, and the returned handle tells whether it is still alive. Runner's sequences leave
 * their trace in a log or in the time or frame at which they resumed, and the tests step a counted
 * number of frames and read that trace. The frame counts rest on a step of 1/60 s.
 */
#include "test_support.h"

namespace sr {
namespace {

class Runner : public Component {
 public:
  std::vector<std::string> log;
  double resumedAtReal = -1;
  int64_t resumedAtFrame = -1;

  Sequence Steps() {
    log.push_back("begin");
    co_await NextFrame();
    log.push_back("frame");
    co_await WaitSeconds(0.5f);
    log.push_back("end");
  }
  // Records real time although it waits on game time, so a test can see the wait stretch: at scale
  // 0.7, 1 s of game time takes about 1.43 s.
  Sequence GameWait(float s) {
    co_await WaitSeconds(s);
    resumedAtReal = Time::RealTime();
  }
  Sequence RealWait(float s) {
    co_await WaitRealSeconds(s);
    resumedAtReal = Time::RealTime();
  }
  Sequence Forever() {
    while (true) {
      co_await NextFrame();
      log.push_back("tick");
    }
  }
  Sequence Outer() {
    log.push_back("outer");
    co_await Inner();
    log.push_back("outer-after");
  }
  Sequence Inner() {
    log.push_back("inner");
    co_await NextFrame();
    co_await NextFrame();
    log.push_back("inner-end");
  }
  Sequence FixedSteps(int n) {
    for (int i = 0; i < n; ++i) co_await WaitFixedStep();
    resumedAtFrame = Time::FrameCount();
  }
  // Takes the Ref by value so the coroutine keeps its own copy across waits. Reading other after a
  // wait relies on StopWhenGone, which ends the sequence before that line once the object is gone.
  Sequence Guarded(Ref<GameObject> other) {
    co_await StopWhenGone(other);
    co_await WaitSeconds(0.1f);
    log.push_back("other " + other->name());
    co_await WaitSeconds(0.1f);
    log.push_back("unreachable once the other is gone");
  }
};

struct SequenceTest : ::testing::Test {
  // Must come first: the two members below are created in this engine as the fixture is built.
  Engine engine;
  GameObject& obj = CreateGameObject("Owner");
  Runner& r = obj.AddComponent<Runner>();
};

TEST_F(SequenceTest, StartRunsSynchronouslyToTheFirstWait) {
  SequenceHandle h = r.StartSequence(r.Steps());
  EXPECT_EQ(r.log, (std::vector<std::string>{"begin"}));
  EXPECT_TRUE(h.IsRunning());
  engine.Step();
  EXPECT_EQ(r.log.back(), "frame");
  // The first step ended NextFrame and began the 0.5 s wait, so these 29 frames fall one short and
  // the next step ends it.
  engine.StepFrames(29);
  EXPECT_EQ(r.log.back(), "frame") << "0.5 s is 30 frames";
  engine.Step();
  EXPECT_EQ(r.log.back(), "end");
  EXPECT_FALSE(h.IsRunning());
}

// Game-time waits stretch with the time scale and stop at 0; real-time waits do not.
struct ScaleCase {
  float scale;
  bool gameWaitEnds;
};
class SequenceScale : public SequenceTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(SequenceScale, GameAndRealWaits) {
  Time::SetTimeScale(GetParam().scale);
  GameObject& other = CreateGameObject("Other");
  Runner& real = other.AddComponent<Runner>();
  double start = Time::RealTime();
  r.StartSequence(r.GameWait(1.0f));
  real.StartSequence(real.RealWait(1.0f));
  engine.StepFrames(600);  // 10 s of real time
  EXPECT_NEAR(real.resumedAtReal - start, 1.0, 1.0 / 60 + 1e-6);
  if (GetParam().gameWaitEnds) {
    // Worked out only in this branch, since a scale of 0 would divide by zero. The upper bound
    // allows one more frame because the sequence resumes on a frame, not between two.
    double expected = 1.0 / GetParam().scale;
    EXPECT_GE(r.resumedAtReal - start, expected - 1e-6);
    EXPECT_LE(r.resumedAtReal - start, expected + 1.0 / 60 + 1e-6);
  } else {
    EXPECT_LT(r.resumedAtReal, 0) << "a paused game never ends a game-time wait";
  }
}
INSTANTIATE_TEST_SUITE_P(Scales, SequenceScale,
                         ::testing::Values(ScaleCase{1.0f, true}, ScaleCase{0.7f, true},
                                           ScaleCase{0.0f, false}));

TEST_F(SequenceTest, StopsOnDeactivationAndDestroyButNotOnDisable) {
  SequenceHandle h = r.StartSequence(r.Forever());
  engine.Step();
  ASSERT_EQ(r.log.size(), 1u);
  r.SetEnabled(false);
  engine.Step();
  EXPECT_EQ(r.log.size(), 2u) << "disabling the component alone keeps it running";
  obj.SetActive(false);
  EXPECT_FALSE(h.IsRunning());
  obj.SetActive(true);
  engine.StepFrames(3);
  EXPECT_EQ(r.log.size(), 2u) << "reactivation does not restart it";

  SequenceHandle h2 = r.StartSequence(r.Forever());
  Destroy(&obj);
  engine.Step();
  EXPECT_FALSE(h2.IsRunning());
}

TEST_F(SequenceTest, StoppedThroughHandleOrStopAll) {
  SequenceHandle a = r.StartSequence(r.Forever());
  SequenceHandle b = r.StartSequence(r.Forever());
  // Stopped before any step, so the single tick logged below comes from b.
  a.Stop();
  engine.Step();
  EXPECT_EQ(r.log.size(), 1u);
  EXPECT_TRUE(b.IsRunning());
  r.StopAllSequences();
  EXPECT_FALSE(b.IsRunning());
  engine.Step();
  EXPECT_EQ(r.log.size(), 1u);
}

TEST_F(SequenceTest, StartOnInactiveObjectDoesNothing) {
  obj.SetActive(false);
  LogCapture logs;
  SequenceHandle h = r.StartSequence(r.Steps());
  EXPECT_FALSE(h.IsRunning());
  EXPECT_TRUE(r.log.empty());
  EXPECT_TRUE(logs.Contains("inactive"));
}

TEST_F(SequenceTest, NestedSequenceResumesTheOuterWhenDone) {
  r.StartSequence(r.Outer());
  EXPECT_EQ(r.log, (std::vector<std::string>{"outer", "inner"}));
  engine.StepFrames(2);
  EXPECT_EQ(r.log, (std::vector<std::string>{"outer", "inner", "inner-end"}));
  // Inner's end does not resume Outer within the same frame; that takes one more step.
  engine.Step();
  EXPECT_EQ(r.log.back(), "outer-after");
}

TEST_F(SequenceTest, FixedStepWaitsCountPhysicsSteps) {
  // Four steps at two per frame end in frame 2; the third frame shows that the recorded number is
  // the frame of resuming.
  r.StartSequence(r.FixedSteps(4));  // two per frame at scale 1
  engine.StepFrames(3);
  EXPECT_EQ(r.resumedAtFrame, 2);
}

// A long-lived owner runs a sequence for another object and ends it once that is gone.
TEST_F(SequenceTest, StopWhenGoneEndsTheSequenceAfterTheNextWait) {
  GameObject& bomb = CreateGameObject("Bomb");
  r.StartSequence(r.Guarded(&bomb));
  // 0.1 s is 6 frames, so after 7 the first wait is over and the second is running when the bomb
  // is destroyed.
  engine.StepFrames(7);
  EXPECT_EQ(r.log, (std::vector<std::string>{"other Bomb"}));
  Destroy(&bomb);
  engine.StepFrames(20);
  EXPECT_EQ(r.log.size(), 1u);
}

TEST_F(SequenceTest, WaitUntilChecksEveryFrame) {
  bool go = false;
  struct Waiter : Component {
    bool done = false;
    Sequence Run(bool* flag) {
      co_await WaitUntil([flag] { return *flag; });
      done = true;
    }
  };
  auto& w = obj.AddComponent<Waiter>();
  w.StartSequence(w.Run(&go));
  engine.StepFrames(5);
  EXPECT_FALSE(w.done);
  go = true;
  engine.Step();
  EXPECT_TRUE(w.done);
}

}  // namespace
}  // namespace sr

namespace sr {
namespace {

// A sequence that deactivates its own object ends at that wait, without running on.
class SelfStopper : public Component {
 public:
  int after = 0;
  Sequence Run() {
    gameObject().SetActive(false);
    co_await NextFrame();
    ++after;
  }
  Sequence StopAllFromInside() {
    StopAllSequences();
    co_await NextFrame();
    ++after;
  }
};

TEST(SequenceEdges, StoppingItselfWhileRunning) {
  Engine engine;
  GameObject& o = CreateGameObject("A");
  auto& s = o.AddComponent<SelfStopper>();
  SequenceHandle h = s.StartSequence(s.Run());
  EXPECT_FALSE(h.IsRunning());
  // Active again, so a sequence that had survived would run on in the next frames and raise after.
  o.SetActive(true);
  engine.StepFrames(3);
  EXPECT_EQ(s.after, 0);

  SequenceHandle h2 = s.StartSequence(s.StopAllFromInside());
  EXPECT_FALSE(h2.IsRunning());
  engine.StepFrames(3);
  EXPECT_EQ(s.after, 0);
}

}  // namespace
}  // namespace sr
