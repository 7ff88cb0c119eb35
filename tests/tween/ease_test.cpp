/*
 * Checks the easing functions, their names and the key-based curves as plain functions, with no
 * engine running. One table pins values inside the curves, while loops over the enum check what
 * holds for every kind: the end points, the clamping of time and the round trip of names. The last
 * test covers EaseCurve, whose shape comes from keys and tangents.
 */
#include <gtest/gtest.h>

#include "platform/tween/tween.h"

namespace sr {
namespace {

struct EaseCase {
  Ease ease;
  float t;
  float expected;
};

// Values worked out by hand from the textbook formulas.
TEST(Ease, MatchesTableOfValues) {
  // InOut kinds are sampled on both sides of 0.5, since each half has its own formula. The second
  // arc of OutBounce at 0.5 is 7.5625 * (0.5 - 6/11)^2 + 0.75 = 0.765625.
  const EaseCase cases[] = {
      {Ease::Linear, 0.3f, 0.3f},
      {Ease::InSine, 0.5f, 0.29289322f},  // 1 - cos(pi/4)
      {Ease::OutSine, 0.5f, 0.70710678f},
      {Ease::InOutSine, 0.25f, 0.14644661f},  // (1 - cos(pi/4)) / 2
      {Ease::InOutSine, 0.5f, 0.5f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::OutQuad, 0.2f, 0.36f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},
      {Ease::InOutCubic, 0.25f, 0.0625f},
      {Ease::InOutCubic, 0.75f, 0.9375f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::OutExpo, 0.5f, 0.96875f},  // 1 - 2^-5
      {Ease::OutExpo, 0.1f, 0.5f},
      {Ease::InExpo, 0.5f, 0.03125f},
      {Ease::OutBounce, 0.2f, 0.3025f},      // 7.5625 * 0.04
      {Ease::OutBounce, 0.5f, 0.765625f},    // second arc
      {Ease::OutBounce, 0.8f, 0.94f},        // third arc
      {Ease::OutBounce, 0.95f, 0.9845313f},  // last arc
      {Ease::InBack, 0.5f, -0.0876975f},     // 2.70158 / 8 - 1.70158 / 4
      {Ease::InBack, 0.2f, -0.0464506f},     // 2.70158 * 0.008 - 1.70158 * 0.04
      {Ease::OutBack, 0.5f, 1.0876975f},
      {Ease::InCirc, 0.6f, 0.2f},
      {Ease::OutQuart, 0.5f, 0.9375f},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5f) << EaseName(c.ease) << " at " << c.t;
}

TEST(Ease, EveryKindStartsAtZeroEndsAtOneAndClampsTime) {
  // The loop ends at InOutBounce, so a kind placed after it in the enum is not covered until this
  // bound moves.
  for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
    auto e = static_cast<Ease>(i);
    EXPECT_NEAR(EaseValue(e, 0), 0, 1e-6f) << EaseName(e);
    EXPECT_NEAR(EaseValue(e, 1), 1, 1e-6f) << EaseName(e);
    EXPECT_EQ(EaseValue(e, -3), EaseValue(e, 0)) << EaseName(e);
    EXPECT_EQ(EaseValue(e, 7), EaseValue(e, 1)) << EaseName(e);
  }
}

TEST(Ease, NamesRoundTripAndUnknownNamesAreRefused) {
  for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
    auto e = static_cast<Ease>(i);
    ASSERT_EQ(EaseFromName(EaseName(e)), e);
  }
  EXPECT_EQ(EaseFromName("InOutSine"), Ease::InOutSine);
  EXPECT_EQ(EaseFromName("OutBounce"), Ease::OutBounce);
  EXPECT_FALSE(EaseFromName("inoutsine").has_value());
  EXPECT_FALSE(EaseFromName("").has_value());
}

TEST(EaseCurve, InterpolatesKeysAndHoldsOutsideThem) {
  // Time 0.25 is halfway from value 0 to 1, giving 0.5; time 0.75 is halfway from 1 down to 0.5,
  // giving 0.75. Outside the keys the nearest end value holds.
  EaseCurve line = EaseCurve::Linear({{0, 0}, {0.5f, 1}, {1, 0.5f}});
  EXPECT_NEAR(line.Evaluate(0.25f), 0.5f, 1e-6f);
  EXPECT_NEAR(line.Evaluate(0.75f), 0.75f, 1e-6f);
  EXPECT_EQ(line.Evaluate(-1), 0);
  EXPECT_EQ(line.Evaluate(2), 0.5f);

  // Flat tangents give the smooth step: symmetric, slow at both ends.
  EaseCurve smooth({{1, 1}, {0, 0}});  // keys out of order are sorted
  EXPECT_NEAR(smooth.Evaluate(0.5f), 0.5f, 1e-6f);
  // At 0.1 this is 0.03 - 0.002 = 0.028, well under the 0.1 of a straight line.
  EXPECT_NEAR(smooth.Evaluate(0.1f), 0.028f, 1e-5f);  // 3t^2 - 2t^3

  // Tangents of slope 1 on a straight line keep it straight.
  EaseCurve straight({{0, 0, 1, 1}, {1, 1, 1, 1}});
  EXPECT_NEAR(straight.Evaluate(0.3f), 0.3f, 1e-6f);

  EXPECT_EQ(EaseCurve().Evaluate(0.4f), 0.4f);  // empty: linear
}

}  // namespace
}  // namespace sr
