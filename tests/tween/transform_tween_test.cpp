#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/log/log.h"
#include "platform/tween/tween.h"

namespace sr {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Compares the length of the whole difference, not each axis by itself.
bool Near(const Vec3& a, const Vec3& b, float eps = 1e-3f) {
  return (a - b).Length() <= eps;
}

class TransformTweenTest : public ::testing::Test {
 protected:
  TransformTweenTest() { AddTweenSystem(engine); }
  // Rounded, not cut: a quotient a hair under a whole number would otherwise lose a frame.
  // Run(0.25f) steps 15 frames.
  void Run(float seconds) { engine.StepFrames(static_cast<int>(std::lround(seconds / kFrame))); }

  Engine engine;
};

TEST_F(TransformTweenTest, MovesWorldLocalAndPerAxis) {
  GameObject& parent = engine.CreateObject("parent");
  parent.transform().SetPosition({10, 0, 0});
  GameObject& child = engine.CreateObject("child", &parent.transform());
  Transform& t = child.transform();
  t.SetLocalPosition({0, 0, 0});

  // The child starts at world (10, 0, 0) through its parent, so halfway to (12, 2, 0) is (11, 1,
  // 0).
  Move(t, {12, 2, 0}, 1).SetEase(Ease::Linear);
  Run(0.5f);
  EXPECT_TRUE(Near(t.position(), {11, 1, 0}));
  Run(0.5f);
  EXPECT_TRUE(Near(t.position(), {12, 2, 0}));

  // The target is in the parent's space: local (0, 5, 0) under a parent at x = 10 is world (10, 5,
  // 0).
  MoveLocal(t, {0, 5, 0}, 0.5f);
  Run(0.5f);
  EXPECT_TRUE(Near(t.localPosition(), {0, 5, 0}));
  EXPECT_TRUE(Near(t.position(), {10, 5, 0}));

  // Two axes at once, each owning its own coordinate; a relative, speed-based drop.
  MoveX(t, 20, 1).SetEase(Ease::Linear);
  // Relative makes the target 5 - 20 = -15, and speed-based reads 10 as units per second, so the
  // 20 units take 2 s. After 1 s y is -5, while x has already arrived.
  MoveY(t, -20, 10).SetRelative().SetSpeedBased().SetEase(Ease::Linear);
  Run(1);
  EXPECT_TRUE(Near(t.position(), {20, -5, 0}));
  Run(1);
  EXPECT_TRUE(Near(t.position(), {20, -15, 0}));
  MoveLocalY(t, 1.9f, 0.25f).SetEase(Ease::InSine);
  Run(0.25f);
  EXPECT_NEAR(t.localPosition().y, 1.9f, 1e-4f);
}

TEST_F(TransformTweenTest, RotatesToOrientationsByTurnsAndSpins) {
  Transform& t = engine.CreateObject("body").transform();
  Rotate(t, {0, 90, 0}, 0.5f);
  Run(0.5f);
  EXPECT_NEAR(Quat::Angle(t.rotation(), Quat::Euler(0, 90, 0)), 0, 0.05f);

  // A relative turn about the object's own x axis, then one about the world's.
  t.SetRotation(Quat::Euler(0, 90, 0));
  // A turn in the object's own space multiplies on the right of the start rotation, a world turn
  // on the left. Starting from 90 degrees about y makes the two orders give different results.
  RotateBy(t, {30, 0, 0}, 0.5f);
  Run(0.5f);
  EXPECT_NEAR(Quat::Angle(t.rotation(), Quat::Euler(0, 90, 0) * Quat::Euler(30, 0, 0)), 0, 0.05f);
  t.SetRotation(Quat::Euler(0, 90, 0));
  RotateBy(t, {30, 0, 0}, 0.5f, TweenSpace::World);
  Run(0.5f);
  EXPECT_NEAR(Quat::Angle(t.rotation(), Quat::Euler(30, 0, 0) * Quat::Euler(0, 90, 0)), 0, 0.05f);

  // +180 about y twice: a full turn, passing the back.
  t.SetRotation(Quat::Identity());
  // Incremental starts the second loop where the first ended, so the turn goes 0 to 180 to 360
  // degrees, and 360 is the identity again.
  RotateBy(t, {0, 180, 0}, 0.75f).SetLoops(2, LoopType::Incremental).SetEase(Ease::Linear);
  Run(0.75f);
  EXPECT_NEAR(Quat::Angle(t.rotation(), Quat::Euler(0, 180, 0)), 0, 0.05f);
  Run(0.75f);
  EXPECT_NEAR(Quat::Angle(t.rotation(), Quat::Identity()), 0, 0.05f);

  t.SetRotation(Quat::Identity());
  // The spin goes on past its 1 s at the same rate: 2.5 s at 90 degrees each gives 225. It has no
  // end of its own, so it is killed before the next tween turns the same body.
  Tween spin = Spin(t, {0, 0, 90}, 1);
  Run(2.5f);
  EXPECT_NEAR(Quat::Angle(t.rotation(), Quat::Euler(0, 0, 225)), 0, 0.05f);
  EXPECT_TRUE(spin.IsPlaying());
  spin.Kill();

  t.SetPosition({0, 0, 0});
  t.SetRotation(Quat::Identity());
  // Seen from the origin, the point (5, 0, 0) lies along +x, so forward ends as the unit x vector.
  LookAt(t, {5, 0, 0}, 0.3f);
  Run(0.3f);
  EXPECT_TRUE(Near(t.forward(), {1, 0, 0}));
}

TEST_F(TransformTweenTest, ScalesAndShakesAndPunchesComeHome) {
  Transform& t = engine.CreateObject("button").transform();
  Scale(t, 0.0f, 0.15f);
  Run(0.15f);
  EXPECT_TRUE(Near(t.localScale(), {0, 0, 0}));
  Scale(t, {1, 2, 3}, 0.1f);
  ScaleAxis(t, TweenAxis::X, -1, 0.1f);  // wins on x: it writes after the whole-vector tween
  Run(0.1f);
  EXPECT_TRUE(Near(t.localScale(), {-1, 2, 3}));

  t.SetLocalScale(Vec3::One());
  t.SetLocalPosition({1, 2, 3});
  // A base other than the identity shows that the shake returns to where it started and not to
  // zero.
  const Quat base = Quat::Euler(0, 45, 0);
  t.SetLocalRotation(base);
  ShakePosition(t, {.duration = 0.2f, .strength = {0.04f, 0.04f, 0.04f}, .vibrato = 55});
  ShakeRotation(t, {.duration = 0.2f, .strength = {0.5f, 0.5f, 0.5f}, .vibrato = 20});
  ShakeScale(t, {.duration = 0.25f, .strength = {0.2f, 0.2f, 0}, .vibrato = 20});
  // At 0.1 s all three shakes are under way. The tight tolerance only asks that the position has
  // left its start; the next 0.15 s takes the longest shake to its end at 0.25 s.
  Run(0.1f);
  EXPECT_FALSE(Near(t.localPosition(), {1, 2, 3}, 1e-6f));
  Run(0.15f);
  EXPECT_TRUE(Near(t.localPosition(), {1, 2, 3}, 1e-5f));
  EXPECT_NEAR(Quat::Angle(t.localRotation(), base), 0, 0.01f);
  EXPECT_TRUE(Near(t.localScale(), Vec3::One(), 1e-5f));
  EXPECT_FALSE(IsTweening(t.gameObject()));
}

TEST(TransformTweenSetup, ManagerJoinsTheFrameOnFirstUseWithAWarning) {
  // No tween system is added to this engine, so the first tween has to bring one in, and the
  // capture must already be listening then.
  LogCapture log;
  Engine e;
  Transform& t = e.CreateObject("late").transform();
  MoveX(t, 1, 0.5f).SetEase(Ease::Linear);
  EXPECT_TRUE(log.Contains("no TweenSystem was added"));
  // 15 frames are 0.25 s, half of the tween.
  e.StepFrames(15);
  EXPECT_NEAR(t.position().x, 0.5f, 1e-4f);
  EXPECT_EQ(&Tweens(), &e.GetSystem<TweenSystem>()->manager());
  // Tweens() above was a further use of the manager and must not warn again.
  EXPECT_EQ(log.Count("no TweenSystem was added"), 1u);
}

// One engine at a time: this one makes its own.
TEST(TransformTweenSeed, ShakesDrawFromTheEnginesSeededGenerator) {
  // Each call builds an engine and drops it on return, so the runs share nothing but the seed. 30
  // frames cover the whole 0.5 s shake.
  auto path = [](uint64_t seed) {
    Engine e({.seed = seed});
    AddTweenSystem(e);
    Transform& cam = e.CreateObject("camera").transform();
    ShakePosition(
        cam,
        {.duration = 0.5f, .strength = {0.075f, 0.075f, 0.075f}, .vibrato = 20, .fadeOut = false});
    std::vector<Vec3> out;
    for (int i = 0; i < 30; ++i) {
      e.Step();
      out.push_back(cam.localPosition());
    }
    return out;
  };
  EXPECT_EQ(path(5), path(5));
  EXPECT_NE(path(5), path(6));
}

TEST_F(TransformTweenTest, ATweenDiesWithItsObjectOrComponent) {
  GameObject& a = engine.CreateObject("a");
  int completed = 0;
  Tween move = Move(a.transform(), {5, 0, 0}, 1).OnComplete([&] { ++completed; });
  Run(0.5f);
  Destroy(&a);
  // This run reaches the 1 s at which the move would have completed, so a count of 0 shows the
  // callback went with the object.
  Run(0.5f);  // gone at the end of the frame; its tweens go with it, nothing is written
  EXPECT_FALSE(move.IsActive());
  EXPECT_EQ(completed, 0);
  move.Kill(true);  // harmless
  EXPECT_EQ(completed, 0);

  struct Speed : Component {
    float value = 0;
  };
  GameObject& b = engine.CreateObject("b");
  Speed& speed = b.AddComponent<Speed>();
  // The getter and setter hold a reference to the component, so this tween must not outlive it.
  // The first argument names the owner whose end also ends the tween.
  Tween ramp = To<float>(
      speed, [&speed] { return speed.value; }, [&speed](float v) { speed.value = v; }, 1, 1);
  int called = 0;
  Tween later = DelayedCall(speed, 0.5f, [&] { ++called; });
  EXPECT_TRUE(IsTweening(b));
  Run(0.25f);
  // Only the component goes and the object stays. The delayed call was due at 0.5 s and the run
  // passes it at 0.75 s, so it was dropped and not merely early.
  Destroy(&speed);
  Run(0.5f);
  EXPECT_FALSE(ramp.IsActive());
  EXPECT_FALSE(later.IsActive());
  EXPECT_EQ(called, 0);
  EXPECT_FALSE(IsTweening(b));
}

// Stand-ins with the calls of a material and an image.
struct FakeMaterial {
  // std::less<> lets find take a string_view without building a string.
  std::map<std::string, Color, std::less<>> colors;
  std::map<std::string, Vec2, std::less<>> offsets;
  // A property never set reads as white, which is the colour the blink below starts from.
  Color GetColor(std::string_view p) const {
    auto it = colors.find(p);
    return it == colors.end() ? Color::White() : it->second;
  }
  void SetColor(std::string_view p, Color c) { colors[std::string(p)] = c; }
  Vec2 GetTextureOffset(std::string_view p) const {
    auto it = offsets.find(p);
    return it == offsets.end() ? Vec2{} : it->second;
  }
  void SetTextureOffset(std::string_view p, Vec2 v) { offsets[std::string(p)] = v; }
};
struct FakeImage : Component {
  float fillAmount = 1;
  void SetFillAmount(float f) { fillAmount = std::clamp(f, 0.0f, 1.0f); }
};
struct FakeRenderer : Component {
  FakeMaterial material;
};

TEST_F(TransformTweenTest, MaterialPropertiesAndFillAmountByName) {
  GameObject& o = engine.CreateObject("blinker");
  FakeRenderer& r = o.AddComponent<FakeRenderer>();
  r.material.SetColor("_TintColor", {1, 1, 1, 1});
  // White to red in 0.3 s and back in the next 0.3 s, so green is 1 again at 0.6 s.
  ColorTo(r, r.material, "_MainColor", Color::Red(), 0.3f)
      .SetEase(Ease::Linear)
      .SetLoops(-1, LoopType::Yoyo);
  FadeTo(r, r.material, "_TintColor", 0.2f, 0.2f).SetEase(Ease::Linear);
  // Each 3 s loop adds another (1, 1) to the offset instead of starting over, which makes 2 at 6
  // s.
  TextureOffsetTo(r, r.material, "_MainTex", {1, 1}, 3)
      .SetEase(Ease::Linear)
      .SetLoops(-1, LoopType::Incremental);
  FakeImage& img = o.AddComponent<FakeImage>();
  FillAmountTo(img, img, 0, 0.5f).SetEase(Ease::Linear);
  Run(0.25f);
  EXPECT_NEAR(img.fillAmount, 0.5f, 1e-4f);
  Run(0.35f);  // 0.6 s: the blink is back at its start colour
  Color c = r.material.GetColor("_MainColor");
  EXPECT_NEAR(c.g, 1, 1e-3f);
  Color tint = r.material.GetColor("_TintColor");
  EXPECT_EQ(tint.r, 1);  // a fade leaves the colour alone
  EXPECT_NEAR(tint.a, 0.2f, 1e-5f);
  EXPECT_EQ(img.fillAmount, 0);
  Run(5.4f);  // 6 s: two whole scrolls
  Vec2 off = r.material.GetTextureOffset("_MainTex");
  EXPECT_NEAR(off.x, 2, 1e-3f);
  // The blink and the scroll loop without end, so only the loss of their owner stops them. The
  // fill on the image finished long before.
  Destroy(&r);
  Run(0.1f);
  EXPECT_FALSE(IsTweening(o));
}

TEST_F(TransformTweenTest, KillTweensOfAnObjectWithOrWithoutCompleting) {
  GameObject& car = engine.CreateObject("car");
  GameObject& other = engine.CreateObject("other");
  Move(car.transform(), {4, 0, 0}, 1);
  Rotate(car.transform(), {0, 90, 0}, 1);
  Tween keep = Move(other.transform(), {1, 0, 0}, 3);
  Run(0.5f);
  Vec3 halfway = car.transform().position();
  // Counts the move and the rotation; the tween on the other object is not touched. Without
  // completing, the car stays exactly where it was.
  EXPECT_EQ(KillTweens(car), 2);
  Run(0.5f);
  EXPECT_EQ(car.transform().position(), halfway);
  EXPECT_TRUE(keep.IsActive());

  Move(car.transform(), {-3, 0, 0}, 1);
  Run(0.25f);
  // Completing jumps to the end value at once, three quarters of the way early. The count is 1
  // because the first two tweens are already gone.
  EXPECT_EQ(KillTweens(car, true), 1);
  EXPECT_TRUE(Near(car.transform().position(), {-3, 0, 0}));
}

TEST_F(TransformTweenTest, GameTimeFollowsTheTimeScaleAndRealTimeDoesNot) {
  Transform& scaled = engine.CreateObject("scaled").transform();
  Transform& real = engine.CreateObject("real").transform();
  MoveX(scaled, 1, 1).SetEase(Ease::Linear);
  MoveX(real, 1, 1).SetEase(Ease::Linear).SetRealTime();

  // At scale 0 frames still pass but game time stands still, so only the real-time tween moves.
  Time::SetTimeScale(0);
  Run(0.5f);
  EXPECT_EQ(scaled.position().x, 0);
  EXPECT_NEAR(real.position().x, 0.5f, 1e-3f);

  Time::SetTimeScale(0.7f);
  Run(0.5f);
  // Half a second at 0.7 is 0.35 s of game time, added to the 0 from the frozen stretch.
  EXPECT_NEAR(scaled.position().x, 0.35f, 1e-3f);
  EXPECT_NEAR(real.position().x, 1, 1e-6f);
}

// Tweens run after Update and before LateUpdate: late update sees this frame's value.
TEST_F(TransformTweenTest, RunsBetweenUpdateAndLateUpdate) {
  struct Probe : Component {
    std::vector<float> inUpdate, inLate;
    void Update() override { inUpdate.push_back(transform().position().x); }
    void LateUpdate() override { inLate.push_back(transform().position().x); }
  };
  GameObject& o = engine.CreateObject("probe");
  Probe& p = o.AddComponent<Probe>();
  // Lasting four frames, the tween adds 0.25 in each. Update in the second frame still sees the
  // first frame's 0.25, and LateUpdate already sees 0.5.
  MoveX(o.transform(), 1, 4 * kFrame).SetEase(Ease::Linear);
  engine.StepFrames(2);
  ASSERT_EQ(p.inUpdate.size(), 2u);
  EXPECT_EQ(p.inUpdate[0], 0);
  EXPECT_NEAR(p.inLate[0], 0.25f, 1e-5f);
  EXPECT_NEAR(p.inUpdate[1], 0.25f, 1e-5f);
  EXPECT_NEAR(p.inLate[1], 0.5f, 1e-5f);
}

}  // namespace
}  // namespace sr
