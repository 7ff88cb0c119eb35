/*
 * Steps an Engine by hand and checks what the static Time and Random calls report afterwards. Each
 * test creates its Engine before it touches either of them. The parameterised test counts fixed
 * steps through a component, while the others read the clock after one frame or draw numbers from
 * a seeded engine.
 */
#include "test_support.h"

namespace sr {
namespace {

class FixedCounter : public Component {
 public:
  int fixed = 0;
  float fixedDelta = 0;
  void FixedUpdate() override {
    // DeltaTime is read inside FixedUpdate because there it must give the fixed step of 1/120 s,
    // not the length of the frame.
    ++fixed;
    fixedDelta = Time::DeltaTime();
  }
};

struct StepCase {
  float scale;
  int frames;
  int expectedSteps;
};
class FixedSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(FixedSteps, FollowTheScaledTime) {
  Engine engine;
  auto& c = CreateGameObject("A").AddComponent<FixedCounter>();
  Time::SetTimeScale(GetParam().scale);
  engine.StepFrames(GetParam().frames);
  // With {0.5, 2, 2}, two frames give 2 * 0.5 / 60 = 1/60 s of game time, which is two steps.
  EXPECT_EQ(c.fixed, GetParam().expectedSteps);
  EXPECT_NEAR(Time::GameTime(), GetParam().scale * GetParam().frames / 60.0, 1e-4);
  EXPECT_NEAR(Time::RealTime(), GetParam().frames / 60.0, 1e-6);
  // At scale 0 no step runs, so fixedDelta still holds its initial 0.
  if (c.fixed) {
    EXPECT_FLOAT_EQ(c.fixedDelta, 1.0f / 120);
  }
}
// At 0.7, 60 frames are 0.7 s of game time: 84 steps of 1/120 s.
INSTANTIATE_TEST_SUITE_P(Scales, FixedSteps,
                         ::testing::Values(StepCase{1.0f, 60, 120}, StepCase{0.7f, 60, 84},
                                           StepCase{0.0f, 60, 0}, StepCase{0.5f, 2, 2}));

TEST(Clock, DeltaTimesAndFrameCount) {
  Engine engine;
  Time::SetTimeScale(0.7f);
  engine.Step();
  EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.7f / 60);
  EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 1.0f / 60);
  EXPECT_EQ(Time::FrameCount(), 1);
  // A negative scale is stored as 0, so game time can stop but not run backwards.
  Time::SetTimeScale(-1);
  EXPECT_EQ(Time::TimeScale(), 0);
}

TEST(RandomNumbers, SameSeedSameSequence) {
  auto draw = [](uint64_t seed) {
    // The engine lives only for one draw, so each sequence starts from its seed.
    Engine engine{EngineConfig{.seed = seed}};
    std::vector<float> out;
    for (int i = 0; i < 50; ++i) {
      out.push_back(static_cast<float>(Random::Range(0, 10)));
      out.push_back(Random::Range(-2.0f, 2.0f));
      out.push_back(Random::InsideUnitSphere().x);
      out.push_back(Random::Rotation().w);
    }
    return out;
  };
  EXPECT_EQ(draw(42), draw(42));
  EXPECT_NE(draw(42), draw(43));
}

TEST(RandomNumbers, RangesKeepTheirBounds) {
  Engine engine{EngineConfig{.seed = 7}};
  bool sawMin = false, sawMaxMinusOne = false;
  for (int i = 0; i < 2000; ++i) {
    int v = Random::Range(3, 7);
    ASSERT_GE(v, 3);
    ASSERT_LT(v, 7) << "integer range excludes the max";
    sawMin |= v == 3;
    sawMaxMinusOne |= v == 6;
    float f = Random::Range(1.0f, 2.0f);
    ASSERT_GE(f, 1.0f);
    ASSERT_LE(f, 2.0f);
    ASSERT_LE(Random::InsideUnitSphere().SqrLength(), 1.0f);
    ASSERT_LE(Random::InsideUnitCircle().SqrLength(), 1.0f);
    ASSERT_NEAR(Random::OnUnitSphere().Length(), 1.0f, 1e-4);
    Quat q = Random::Rotation();
    ASSERT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-4);
  }
  EXPECT_TRUE(sawMin && sawMaxMinusOne);
  // An empty or reversed integer range gives its first argument.
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(5, 2), 5);
}

}  // namespace
}  // namespace sr
