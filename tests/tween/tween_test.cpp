/*
 * Exercises TweenManager and its Tween handles without an engine. Tests build tweens from getter
 * and setter lambdas, pass time in through Update, and check the variables the setters write.
 * Update takes scaled game time first and real time second, and a tween follows one or the other.
 * Calls such as From, Complete, Kill(true) and Restart write their value at once, without waiting
 * for an Update.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "platform/log/log.h"
#include "platform/tween/tween.h"

namespace sr {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class TweenTest : public ::testing::Test {
 protected:
  // A float through getter and setter.
  Tween Float(float end, float duration) {
    // Tweens made here all drive the same `value`, so a leftover one would disturb the next check;
    // tests that need independent values call To themselves.
    return tweens.To<float>([this] { return value; }, [this](float v) { value = v; }, end,
                            duration);
  }
  // Steps whole frames of game time at the given time scale.
  void Run(float seconds, float timeScale = 1) {
    int frames = static_cast<int>(std::lround(seconds / kFrame));
    // Only the first argument is scaled. A time scale of 0 therefore pauses game time while real
    // time goes on.
    for (int i = 0; i < frames; ++i) tweens.Update(kFrame * timeScale, kFrame);
  }

  TweenManager tweens;
  float value = 0;
};

TEST_F(TweenTest, PlaysFromStartToEndWithItsEaseAndCompletesOnce) {
  int completed = 0, updates = 0;
  Tween t = Float(10, 1).SetEase(Ease::Linear).OnComplete([&] { ++completed; }).OnUpdate([&] {
    ++updates;
  });
  EXPECT_TRUE(t.IsActive());
  EXPECT_TRUE(t.IsPlaying());
  tweens.Update(0.25f, 0.25f);
  EXPECT_FLOAT_EQ(value, 2.5f);
  tweens.Update(0.5f, 0.5f);
  EXPECT_FLOAT_EQ(value, 7.5f);
  tweens.Update(0.5f, 0.5f);  // overshoots the end: lands exactly on it
  EXPECT_FLOAT_EQ(value, 10);
  EXPECT_EQ(completed, 1);
  // OnUpdate also runs on the step that completes the tween: steps of 0.25, 0.5 and 0.5 s make
  // three.
  EXPECT_EQ(updates, 3);
  EXPECT_FALSE(t.IsActive());
  EXPECT_FALSE(t.IsPlaying());
  tweens.Update(1, 1);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(tweens.ActiveCount(), 0);

  value = 0;
  Float(1, 1).SetEase(Ease::OutQuad);
  tweens.Update(0.5f, 0.5f);
  // OutQuad at half time is 1 - 0.5 * 0.5 = 0.75.
  EXPECT_FLOAT_EQ(value, 0.75f);
  Float(1, 1);  // the default ease
  value = 0;
  // Drops the half-played OutQuad tween and the one just made without completing them; both would
  // otherwise go on writing `value` beside `d`.
  tweens.KillAll();
  Tween d = Float(1, 1);
  tweens.Update(0.5f, 0.5f);
  EXPECT_FLOAT_EQ(value, EaseValue(kDefaultEase, 0.5f));
  d.Kill();
}

TEST_F(TweenTest, DelayWaitsThenReadsTheStartAndCarriesLeftoverTime) {
  bool started = false;
  Float(10, 1).SetEase(Ease::Linear).SetDelay(0.5f).OnStart([&] { started = true; });
  tweens.Update(0.4f, 0.4f);
  // 0.4 s is still inside the 0.5 s delay, so neither OnStart nor a write has happened.
  EXPECT_FALSE(started);
  EXPECT_EQ(value, 0);
  value = 6;  // moved by someone else during the delay: the tween starts from here
  tweens.Update(0.35f, 0.35f);  // 0.25 s past the delay
  EXPECT_TRUE(started);
  // 0.4 + 0.35 - 0.5 leaves 0.25 s of play, and the distance is 10 - 6 = 4, which gives 7.
  EXPECT_FLOAT_EQ(value, 6 + 4 * 0.25f);
}

// One row of the loop table: the value expected `at` seconds into a tween with this many loops,
// where -1 means endless.
struct LoopCase {
  LoopType type;
  int loops;
  float at;
  float expected;  // value 0 -> 10 over 1 s, linear
};

TEST_F(TweenTest, LoopsRestartYoyoAndIncrement) {
  // Yoyo runs odd-numbered loops backwards, counting from 0: at 101.25 s it is a quarter into loop
  // 101, so 10 - 2.5 = 7.5. Finished, it rests at 0 after two loops and at 10 after three.
  // Incremental starts each loop where the last ended: at 1.5 s that is 10 + 5 = 15.
  const LoopCase cases[] = {
      {LoopType::Restart, 3, 1.25f, 2.5f},
      {LoopType::Restart, 3, 2.5f, 5},
      {LoopType::Restart, 3, 5, 10},
      {LoopType::Yoyo, 2, 0.5f, 5},
      {LoopType::Yoyo, 2, 1.25f, 7.5f},
      {LoopType::Yoyo, 2, 3, 0},
      {LoopType::Yoyo, 3, 9, 10},
      {LoopType::Incremental, 3, 1.5f, 15},
      {LoopType::Incremental, 3, 2.25f, 22.5f},
      {LoopType::Incremental, 3, 7, 30},
      {LoopType::Yoyo, -1, 101.25f, 7.5f},
      {LoopType::Incremental, -1, 100.5f, 1005},
  };
  for (const auto& c : cases) {
    value = 0;
    Tween t = Float(10, 1).SetEase(Ease::Linear).SetLoops(c.loops, c.type);
    // Quarter-second steps keep the float sums exact.
    for (float s = 0; s < c.at - 1e-4f; s += 0.25f) tweens.Update(0.25f, 0.25f);
    EXPECT_NEAR(value, c.expected, 1e-3f)
        << "type " << static_cast<int>(c.type) << " loops " << c.loops << " at " << c.at;
    // Each loop lasts 1 s, so `at` and `loops` compare directly: a finite tween is gone once `at`
    // reaches its loop count.
    EXPECT_EQ(t.IsActive(), c.loops < 0 || c.at < c.loops) << "at " << c.at;
    // Endless and unfinished rows would otherwise keep writing `value` during the next row.
    t.Kill();
  }
}

TEST_F(TweenTest, YoyoPlaysTheEaseBackwardsOnTheWayBack) {
  Float(1, 1).SetEase(Ease::InQuad).SetLoops(2, LoopType::Yoyo);
  tweens.Update(1.25f, 1.25f);  // a quarter of the way back
  // The ease is read at position 0.75, giving 0.5625. Starting the ease afresh for the way back
  // would give 1 - 0.0625 = 0.9375 instead.
  EXPECT_FLOAT_EQ(value, EaseValue(Ease::InQuad, 0.75f));
}

TEST_F(TweenTest, RelativeFromAndSpeedBased) {
  value = 3;
  // The end value counts as an offset: 3 + 2 = 5.
  Float(2, 1).SetEase(Ease::Linear).SetRelative();
  tweens.Update(1, 1);
  EXPECT_FLOAT_EQ(value, 5);

  // From: jumps to the given value at once and plays back to where it was.
  value = 4;
  Float(10, 1).SetEase(Ease::Linear).From();
  EXPECT_FLOAT_EQ(value, 10);
  tweens.Update(0.5f, 0.5f);
  // Halfway from 10 back to 4 is 7.
  EXPECT_FLOAT_EQ(value, 7);
  tweens.Update(0.5f, 0.5f);
  EXPECT_FLOAT_EQ(value, 4);

  // Relative from: starts offset from the current value.
  value = 1;
  Float(-3, 1).SetEase(Ease::Linear).From(true);
  // 1 + (-3) = -2 is written by From itself, before any Update.
  EXPECT_FLOAT_EQ(value, -2);
  tweens.Update(1, 1);
  EXPECT_FLOAT_EQ(value, 1);

  // Speed-based: 20 units at 4 units per second take 5 s, wherever it starts after a delay.
  value = 100;
  Tween s = Float(-20, 4).SetEase(Ease::Linear).SetRelative().SetSpeedBased().SetDelay(1);
  // Uses up exactly the delay. The next 2.5 s at 4 units per second cover 10 units, from 100 to
  // 90.
  tweens.Update(1, 1);
  tweens.Update(2.5f, 2.5f);
  EXPECT_FLOAT_EQ(value, 90);
  EXPECT_FLOAT_EQ(s.Duration(), 5);
  tweens.Update(2.5f, 2.5f);
  EXPECT_FLOAT_EQ(value, 80);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, KillStopsWhereItIsAndCompleteJumpsToTheEnd) {
  int completed = 0, killed = 0;
  Tween a =
      Float(10, 1).SetEase(Ease::Linear).OnComplete([&] { ++completed; }).OnKill([&] { ++killed; });
  tweens.Update(0.5f, 0.5f);
  a.Kill();
  // A plain Kill keeps the halfway value and calls OnKill, but not OnComplete.
  EXPECT_FLOAT_EQ(value, 5);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(killed, 1);
  EXPECT_FALSE(a.IsActive());
  a.Kill(true);  // dead handle: nothing happens
  // Setters on a dead handle do nothing, yet still return something that can be chained.
  a.SetEase(Ease::InBack).SetLoops(3);
  EXPECT_EQ(completed, 0);
  tweens.Update(1, 1);
  EXPECT_FLOAT_EQ(value, 5);

  // Completing: the end value, on-complete once, even during the delay of a relative tween.
  value = 1;
  Tween b = Float(2, 1).SetRelative().SetDelay(5).OnComplete([&] { ++completed; });
  // The start has not been read when this is called, so completing has to read it first to land on
  // 1 + 2 = 3.
  b.Complete();
  EXPECT_FLOAT_EQ(value, 3);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(b.IsActive());

  // Endless loops complete at the end of the loop they are in.
  value = 0;
  Tween c = Float(1, 1).SetLoops(-1, LoopType::Incremental);
  // 2.5 s is inside the third loop, which runs from 2 to 3, so completing lands on 3.
  tweens.Update(2.5f, 2.5f);
  c.Kill(true);
  EXPECT_FLOAT_EQ(value, 3);
}

TEST_F(TweenTest, OldHandlesNeverReachTheTweenThatReusesTheirSlot) {
  Tween old = Float(1, 1);
  old.Kill();
  float other = 0;
  // Made right after the kill, so it can take the place just freed. A handle that remembered only
  // the place would now match this tween, and old.Kill(true) would finish it and set `other` to 1.
  Tween fresh =
      tweens.To<float>([&] { return other; }, [&](float v) { other = v; }, 1, 1).SetId("fresh");
  EXPECT_FALSE(old.IsActive());
  EXPECT_TRUE(fresh.IsActive());
  EXPECT_FALSE(old == fresh);
  old.Kill(true);
  EXPECT_TRUE(fresh.IsActive());
  EXPECT_EQ(other, 0);
  EXPECT_FALSE(Tween().IsActive());
  Tween().Kill(true);  // an empty handle is harmless too
}

TEST_F(TweenTest, RealTimeTweensIgnoreTheTimeScale) {
  float real = 0;
  Float(1, 1).SetEase(Ease::Linear);
  tweens.To<float>([&] { return real; }, [&](float v) { real = v; }, 1, 1)
      .SetEase(Ease::Linear)
      .SetRealTime();

  Run(0.5f, 0);  // paused
  EXPECT_FLOAT_EQ(value, 0);
  EXPECT_NEAR(real, 0.5f, 1e-4f);

  Run(0.5f, 0.7f);
  // 0.5 s at scale 0.7 is 0.35 s of game time, while the real-time tween gains the full 0.5 s and
  // reaches its end.
  EXPECT_NEAR(value, 0.35f, 1e-4f);
  EXPECT_FLOAT_EQ(real, 1);

  Run(0.5f, 0.7f);
  EXPECT_NEAR(value, 0.7f, 1e-4f);
  // The real-time tween has finished; the game-time one, at 0.7, is the one left.
  EXPECT_EQ(tweens.ActiveCount(), 1);
}

TEST_F(TweenTest, DelaysCountTheTimeOfTheirTween) {
  float real = 0;
  Float(1, 1).SetEase(Ease::Linear).SetDelay(1);
  tweens.To<float>([&] { return real; }, [&](float v) { real = v; }, 1, 1)
      .SetEase(Ease::Linear)
      .SetDelay(1)
      .SetRealTime();
  // With game time stopped, the first tween never leaves its delay; the real-time one spends 1 s
  // waiting and 0.5 s playing.
  Run(1.5f, 0);
  EXPECT_EQ(value, 0);
  EXPECT_NEAR(real, 0.5f, 1e-4f);
}

TEST_F(TweenTest, ATweenDiesWithItsTarget) {
  bool alive = true;
  int completed = 0;
  // The target is an id, which IsTweening looks up, paired with a function that tells whether the
  // target still lives.
  Tween t =
      Float(10, 1).SetEase(Ease::Linear).SetTarget({7, [&] { return alive; }}).OnComplete([&] {
        ++completed;
      });
  tweens.Update(0.5f, 0.5f);
  EXPECT_TRUE(tweens.IsTweening(7));
  alive = false;
  value = -1;  // the target is gone: nothing may be written any more
  tweens.Update(0.25f, 0.25f);
  // -1 lies outside the tween's range of 0 to 10, so a write would show.
  EXPECT_EQ(value, -1);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(completed, 0);
  EXPECT_FALSE(tweens.IsTweening(7));

  // Completing a tween whose target is gone writes nothing and calls nothing back.
  alive = true;
  Tween u = Float(10, 1).SetTarget({8, [&] { return alive; }}).OnComplete([&] { ++completed; });
  // No Update runs between the target's death and the Kill, so Kill(true) itself has to ask
  // whether the target lives before it writes.
  alive = false;
  u.Kill(true);
  EXPECT_EQ(value, -1);
  EXPECT_EQ(completed, 0);
  EXPECT_FALSE(u.IsActive());
}

TEST_F(TweenTest, KillByTargetAndById) {
  float a = 0, a2 = 0, b = 0;
  // The lambdas hold a reference to the caller's float, not a copy, so that float must outlive the
  // updates. The empty function leaves the target as a plain id with no check that it lives.
  auto tweenOf = [&](float& v, uint64_t target, std::string id) {
    return tweens.To<float>([&v] { return v; }, [&v](float x) { v = x; }, 1, 1)
        .SetEase(Ease::Linear)
        .SetTarget({target, {}})
        .SetId(std::move(id));
  };
  tweenOf(a, 1, "FadeIn");
  tweenOf(a2, 1, "other");
  Tween kept = tweenOf(b, 2, "FadeIn");
  tweens.Update(0.5f, 0.5f);
  // Matches by target whatever the id, so both tweens of target 1 go, each left at its halfway
  // value.
  EXPECT_EQ(tweens.KillTarget(1), 2);
  EXPECT_FLOAT_EQ(a, 0.5f);
  EXPECT_TRUE(kept.IsActive());
  EXPECT_EQ(tweens.KillTarget(0), 0);  // "no target" matches nothing

  // The other "FadeIn" tween went with target 1, so one is left; `true` sends it to its end value.
  EXPECT_EQ(tweens.KillId("FadeIn", true), 1);
  EXPECT_FLOAT_EQ(b, 1);
  EXPECT_EQ(tweens.KillId("FadeIn"), 0);
}

TEST_F(TweenTest, KeptTweensWaitAtTheirEndAndRestart) {
  int completed = 0;
  Tween t = Float(1, 1).SetEase(Ease::Linear).SetId("FadeIn").SetAutoKill(false).OnComplete([&] {
    ++completed;
  });
  tweens.Update(2, 2);
  EXPECT_EQ(completed, 1);
  // With auto-kill off, a finished tween stays active but no longer plays, which is what lets
  // RestartId find it.
  EXPECT_TRUE(t.IsActive());
  EXPECT_FALSE(t.IsPlaying());
  EXPECT_EQ(tweens.RestartId("FadeIn"), 1);
  EXPECT_EQ(value, 0);  // back to the start at once
  EXPECT_TRUE(t.IsPlaying());
  tweens.Update(0.5f, 0.5f);
  EXPECT_FLOAT_EQ(value, 0.5f);
  t.Pause();
  tweens.Update(1, 1);
  EXPECT_FLOAT_EQ(value, 0.5f);
  EXPECT_FALSE(t.IsPlaying());
  // Resumes at 0.5, where it was paused, so the next second carries it past the end and completes
  // it a second time.
  t.Play();
  tweens.Update(1, 1);
  EXPECT_EQ(completed, 2);
  t.Kill();
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, CallbacksMayCreateAndKillTweensDuringTheUpdate) {
  float second = 0;
  Tween victim = Float(100, 10);
  Tween chained;
  int updatesOfSelfKiller = 0;
  // Declared ahead of its assignment because the callback captures it by reference and uses the
  // handle later.
  Tween selfKiller;
  selfKiller = tweens.DelayedCall(5, [] {}).OnUpdate([&] {
    ++updatesOfSelfKiller;
    selfKiller.Kill();
  });
  Float(1, 0.5f).OnComplete([&] {
    victim.Kill();
    // Created inside the update: takes its first step next frame.
    chained = tweens.To<float>([&] { return second; }, [&](float v) { second = v; }, 1, 1)
                  .SetEase(Ease::Linear);
    tweens.KillAll(true);  // completes everything still alive, the new tween included
  });
  // The 0.5 s step ends the short tween, so its OnComplete kills, creates and completes tweens
  // while this very update is running.
  tweens.Update(0.5f, 0.5f);
  EXPECT_FALSE(victim.IsActive());
  EXPECT_FALSE(selfKiller.IsActive());
  EXPECT_EQ(updatesOfSelfKiller, 1);
  EXPECT_FALSE(chained.IsActive());
  // `chained` never took a step of its own; KillAll(true) wrote its end value.
  EXPECT_EQ(second, 1);
  EXPECT_EQ(tweens.ActiveCount(), 0);

  // A tween created inside the update of another is not stepped in that update.
  second = 0;
  Tween later;
  tweens.DelayedCall(0, [&] {
    later = tweens.To<float>([&] { return second; }, [&](float v) { second = v; }, 1, 1)
                .SetEase(Ease::Linear);
  });
  // Fires the delayed call, which creates `later`. None of this step's 0.5 s goes to the new
  // tween, so `second` moves only in the following update.
  tweens.Update(0.5f, 0.5f);
  EXPECT_TRUE(later.IsActive());
  EXPECT_EQ(second, 0);
  tweens.Update(0.5f, 0.5f);
  EXPECT_FLOAT_EQ(second, 0.5f);
}

TEST_F(TweenTest, ACallbackMayRestartItsOwnKeptTween) {
  int completed = 0;
  Tween t;
  t = Float(1, 1).SetEase(Ease::Linear).SetAutoKill(false).OnComplete([&] {
    // Restarts after the first and second completion and stops at the third. The restart must
    // outlast the step that called OnComplete, or the tween would stay at its end.
    if (++completed < 3) t.Restart();
  });
  // Each 1 s step plays one full run: three complete, and the last two find the tween waiting at
  // its end.
  for (int i = 0; i < 5; ++i) tweens.Update(1, 1);
  EXPECT_EQ(completed, 3);
  EXPECT_TRUE(t.IsActive());
  EXPECT_FALSE(t.IsPlaying());
}

TEST_F(TweenTest, GenericValuesColoursAlphaAndVectors) {
  Color c{1, 0, 0, 1};
  // Changes alpha alone; red, green and blue come back as the getter gave them.
  tweens.ToAlpha([&] { return c; }, [&](Color v) { c = v; }, 0, 1).SetEase(Ease::Linear);
  Vec2 offset{0, 0};
  tweens.To<Vec2>([&] { return offset; }, [&](Vec2 v) { offset = v; }, {1, 1}, 1)
      .SetEase(Ease::Linear)
      .SetLoops(-1, LoopType::Incremental);
  Vec3 p{1, 2, 3};
  tweens.To<Vec3>([&] { return p; }, [&](Vec3 v) { p = v; }, {0, 10, 0}, 2)
      .SetEase(Ease::Linear)
      .SetRelative();
  Color k = Color::White();
  tweens.To<Color>([&] { return k; }, [&](Color v) { k = v; }, Color::Black(), 1)
      .SetEase(Ease::Linear);
  tweens.Update(0.5f, 0.5f);
  EXPECT_EQ(c, (Color{1, 0, 0, 0.5f}));
  EXPECT_EQ(k, (Color{0.5f, 0.5f, 0.5f, 1}));
  // A quarter of the 2 s has passed, so y is 2 + 2.5 while the zero offsets leave x and z alone.
  EXPECT_EQ(p, (Vec3{1, 4.5f, 3}));
  tweens.Update(2, 2);  // the texture offset keeps scrolling
  EXPECT_EQ(offset, (Vec2{2.5f, 2.5f}));
}

TEST_F(TweenTest, RotationsTurnByShortestPathOrSpinFullTurns) {
  Quat q = Quat::Identity();
  auto get = [&] { return q; };
  auto set = [&](Quat v) { q = v; };
  tweens.ToRotation(get, set, Quat::Euler(0, 90, 0), 1).SetEase(Ease::Linear);
  tweens.Update(0.5f, 0.5f);
  // Compared by angle, since a quaternion and its negative are the same rotation but differ in
  // every nonzero component.
  EXPECT_NEAR(Quat::Angle(q, Quat::Euler(0, 45, 0)), 0, 0.01f);
  tweens.Update(0.5f, 0.5f);
  EXPECT_NEAR(Quat::Angle(q, Quat::Euler(0, 90, 0)), 0, 0.01f);

  // 540 degrees: a turn and a half, passing through every angle.
  q = Quat::Identity();
  // 540 degrees over 3 s is 180 per second. Interpolating between the two end rotations would lose
  // the full turn, as 540 and 180 degrees are the same orientation.
  Tween spin = tweens.Spin(get, set, {0, 540, 0}, 3).SetEase(Ease::Linear);
  tweens.Update(2, 2);  // 360 degrees: back where it began
  EXPECT_NEAR(Quat::Angle(q, Quat::Identity()), 0, 0.01f);
  tweens.Update(1, 1);
  EXPECT_NEAR(Quat::Angle(q, Quat::Euler(0, 180, 0)), 0, 0.01f);
  EXPECT_FALSE(spin.IsActive());

  // Incremental endless spin, speed-based: 90 degrees per second.
  q = Quat::Identity();
  // With SetSpeedBased the last argument is a speed, so each 90 degree loop takes 1 s: 1.5 s gives
  // 135 degrees and 3.5 s gives 315.
  tweens.Spin(get, set, {0, 0, 90}, 90)
      .SetSpeedBased()
      .SetEase(Ease::Linear)
      .SetLoops(-1, LoopType::Incremental);
  tweens.Update(1.5f, 1.5f);
  EXPECT_NEAR(Quat::Angle(q, Quat::Euler(0, 0, 135)), 0, 0.01f);
  tweens.Update(2, 2);
  EXPECT_NEAR(Quat::Angle(q, Quat::Euler(0, 0, 315)), 0, 0.01f);
}

TEST_F(TweenTest, ShakesAreDeterministicFadeAndReturnHome) {
  auto seeded = [](unsigned seed) {
    // The generator is shared, so copies of the random source continue one sequence instead of
    // each repeating it.
    auto g = std::make_shared<std::mt19937>(seed);
    return RandomSource([g] { return static_cast<float>((*g)() % 10000) / 10000.0f; });
  };
  ShakeSettings s{.duration = 1,
                  .strength = {0.5f, 0.5f, 0},
                  .vibrato = 10,
                  .randomness = 90,
                  .snapping = false,
                  .fadeOut = true};
  auto record = [&](RandomSource random) {
    // The tween's lambdas refer to this local, so the 60 frames below have to cover the whole 1 s
    // shake before `record` returns.
    Vec3 p{1, 1, 1};
    std::vector<Vec3> path;
    tweens.Shake([&] { return p; }, [&](Vec3 v) { p = v; }, s, std::move(random));
    for (int i = 0; i < 60; ++i) {
      tweens.Update(kFrame, kFrame);
      path.push_back(p);
    }
    return path;
  };
  auto a = record(seeded(3)), b = record(seeded(3)), c = record(seeded(4));
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  float early = 0, late = 0, zMove = 0;
  for (int i = 0; i < 60; ++i) {
    float d = (a[i] - Vec3{1, 1, 1}).Length();
    // With 0.5 on two axes the farthest offset is the diagonal, about 0.707.
    EXPECT_LE(d, 0.5f * std::sqrt(2.0f) + 1e-4f);
    // Compares the first quarter of the frames with the last.
    if (i < 15) early = std::max(early, d);
    if (i >= 45) late = std::max(late, d);
    zMove = std::max(zMove, std::fabs(a[i].z - 1));
  }
  EXPECT_GT(early, 0.3f);
  EXPECT_LT(late, early * 0.5f);  // faded out
  EXPECT_EQ(zMove, 0);            // an axis without strength stays put
  EXPECT_EQ(a.back(), (Vec3{1, 1, 1}));

  // Snapping writes whole numbers (pixels).
  s.strength = {8, 8, 0};
  s.snapping = true;
  Vec3 ui{100, 200, 0};
  // No random source is given here, so the checks hold for whatever sequence is used: they look
  // only for whole numbers.
  tweens.Shake([&] { return ui; }, [&](Vec3 v) { ui = v; }, s);
  for (int i = 0; i < 10; ++i) {
    tweens.Update(kFrame, kFrame);
    EXPECT_EQ(ui.x, std::round(ui.x));
    EXPECT_EQ(ui.y, std::round(ui.y));
  }
}

TEST_F(TweenTest, RotationShakeAndEndlessIncrementalShakeStayAroundTheBase) {
  Quat q = Quat::Euler(0, 30, 0);
  const Quat base = q;
  ShakeSettings s{.duration = 0.2f,
                  .strength = {0.5f, 0.5f, 0.5f},
                  .vibrato = 20,
                  .randomness = 90,
                  .snapping = false,
                  .fadeOut = true};
  tweens.ShakeRotation([&] { return q; }, [&](Quat v) { q = v; }, s);
  Run(0.1f);
  EXPECT_GT(Quat::Angle(q, base), 0);
  // Three axes of 0.5 combine to at most about 0.87, which is under the limit.
  EXPECT_LT(Quat::Angle(q, base), 1.0f);
  Run(0.1f);
  EXPECT_NEAR(Quat::Angle(q, base), 0, 0.01f);

  Vec3 cam{0, 0, -10};
  s = {.duration = 1.6f,
       .strength = {0.04f, 0.04f, 0.04f},
       .vibrato = 18,
       .randomness = 90,
       .snapping = false,
       .fadeOut = false};
  Tween quake = tweens.Shake([&] { return cam; }, [&](Vec3 v) { cam = v; }, s)
                    .SetLoops(-1, LoopType::Incremental)
                    .SetDelay(0.75f);
  // 0.5 s is still within the 0.75 s delay, so the camera must not have moved.
  Run(0.5f);
  EXPECT_EQ(cam, (Vec3{0, 0, -10}));
  float maxOff = 0;
  // 600 frames are 10 s, which after the remaining 0.25 s of delay spans about six loops of 1.6 s.
  // Incremental adds up what each loop gains, and a shake that ends at its base gains nothing, so
  // the offset stays within one loop's bound.
  for (int i = 0; i < 600; ++i) {
    tweens.Update(kFrame, kFrame);
    maxOff = std::max(maxOff, (cam - Vec3{0, 0, -10}).Length());
  }
  EXPECT_GT(maxOff, 0.02f);
  EXPECT_LE(maxOff, 0.04f * std::sqrt(3.0f) + 1e-4f);  // never drifts
  EXPECT_TRUE(quake.IsActive());
  quake.Kill();
}

TEST_F(TweenTest, PunchesSwingPastTheStartAndSettleBack) {
  auto record = [&](float elasticity) {
    Vec3 p{0, 1, 0};
    std::vector<float> ys;
    tweens.Punch([&] { return p; }, [&](Vec3 v) { p = v; }, {0, 2, 0}, 1, 4, elasticity)
        .SetEase(Ease::Linear);
    // 100 steps of 0.01 s play the whole 1 s punch, so the last entry is the settled position.
    for (int i = 0; i < 100; ++i) {
      tweens.Update(0.01f, 0.01f);
      ys.push_back(p.y);
      EXPECT_EQ(p.x, 0);
    }
    return ys;
  };
  auto springy = record(1);
  EXPECT_NEAR(*std::max_element(springy.begin(), springy.end()), 3, 1e-4f);  // 1 + 2
  EXPECT_LT(*std::min_element(springy.begin(), springy.end()), 1 - 0.5f);    // swung past
  EXPECT_EQ(springy.back(), 1);
  // With elasticity 0 the punch comes back to its start without swinging to the far side.
  auto stiff = record(0);
  EXPECT_GE(*std::min_element(stiff.begin(), stiff.end()), 1 - 1e-5f);  // never below the start
  EXPECT_EQ(stiff.back(), 1);
}

TEST_F(TweenTest, BadSettingsAreLoggedAndFallBackSafely) {
  // Capturing starts before the first bad tween is made, because a negative duration is logged on
  // creation, before any Update.
  LogCapture log;
  Tween neg = Float(1, -2);
  EXPECT_TRUE(log.Contains("bad duration"));
  tweens.Update(kFrame, kFrame);
  EXPECT_EQ(value, 1);
  EXPECT_FALSE(neg.IsActive());

  value = 0;
  // The second argument is a speed here, and a distance divided by 0 has no usable duration; the
  // tween goes to its end on the next step.
  Float(1, 0).SetSpeedBased();
  tweens.Update(kFrame, kFrame);
  EXPECT_TRUE(log.Contains("speed-based tween with speed 0"));
  EXPECT_EQ(value, 1);

  value = 0;
  // Loops of zero length use up none of the step's time, so endless ones could never finish a
  // step; the tween is logged and ended instead.
  Tween endless = Float(1, 0).SetLoops(-1);
  tweens.Update(kFrame, kFrame);  // must not spin for ever
  EXPECT_TRUE(log.Contains("endless loops"));
  EXPECT_FALSE(endless.IsActive());

  value = 0;
  Float(1, 1).SetEase(Ease::Linear);
  // Negative and NaN steps are ignored: the tween neither runs backwards nor writes NaN into
  // `value`.
  tweens.Update(-1, -1);
  tweens.Update(NAN, NAN);
  EXPECT_EQ(value, 0);
}

}  // namespace
}  // namespace sr
