// What a tween animates: the part that reads, interpolates and writes one value.
// Internal to the tween module; game code builds tweens through TweenManager.
#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "platform/math/math.h"

namespace sr {

// Uniform random numbers in [0, 1).
using RandomSource = std::function<float()>;

class TweenValue {
 public:
  virtual ~TweenValue() = default;
  // Reads the start when the tween starts (after its delay).
  virtual void Capture(bool relative) = 0;
  // Turns the tween into a "from" tween: the given value becomes the start, the current value
  // the end, and the target jumps to the start at once.
  virtual void MakeFrom(bool relative) { Capture(relative); }
  // Distance covered by one loop, for speed-based tweens.
  virtual float Distance() const { return 0; }
  // Writes the value at eased progress e of a loop; `offset` is the number of whole loop changes
  // to add (incremental loops), 0 otherwise.
  virtual void Apply(float e, int offset) = 0;
  // A new loop begins (shakes draw a fresh path).
  virtual void OnLoopStart(int /*loop*/) {}
};

// Arithmetic of the value kinds that tween by interpolation.
namespace tween_math {
inline float Lerp(float a, float b, float t) {
  return a + (b - a) * t;
}
inline Vec2 Lerp(Vec2 a, Vec2 b, float t) {
  return Vec2::Lerp(a, b, t);
}
inline Vec3 Lerp(const Vec3& a, const Vec3& b, float t) {
  return Vec3::Lerp(a, b, t);
}
inline Color Lerp(const Color& a, const Color& b, float t) {
  return Color::Lerp(a, b, t);
}
inline float Length(float v) {
  return std::fabs(v);
}
inline float Length(Vec2 v) {
  return v.Length();
}
inline float Length(const Vec3& v) {
  return v.Length();
}
inline float Length(const Color& c) {
  return std::sqrt(c.r * c.r + c.g * c.g + c.b * c.b + c.a * c.a);
}
inline Color operator-(const Color& a, const Color& b) {
  return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a};
}
}  // namespace tween_math

// start -> end by straight interpolation (float, Vec2, Vec3, Color).
template <class T>
class LerpValue final : public TweenValue {
 public:
  LerpValue(std::function<T()> get, std::function<void(T)> set, T given)
      : get_(std::move(get)), set_(std::move(set)), given_(given) {}

  void Capture(bool relative) override {
    start_ = get_();
    end_ = relative ? start_ + given_ : given_;
  }
  void MakeFrom(bool relative) override {
    end_ = get_();
    start_ = relative ? end_ + given_ : given_;
    set_(start_);
  }
  float Distance() const override {
    using tween_math::operator-;
    return tween_math::Length(end_ - start_);
  }
  void Apply(float e, int offset) override {
    using tween_math::operator-;
    T v = tween_math::Lerp(start_, end_, e);
    if (offset != 0) v = v + (end_ - start_) * static_cast<float>(offset);
    set_(v);
  }

 private:
  std::function<T()> get_;
  std::function<void(T)> set_;
  T given_;
  T start_{}, end_{};
};

// Shortest-path rotation to a target; relative means "turn by" (local axes).
class QuatValue final : public TweenValue {
 public:
  QuatValue(std::function<Quat()> get, std::function<void(Quat)> set, Quat given)
      : get_(std::move(get)), set_(std::move(set)), given_(given) {}
  void Capture(bool relative) override {
    start_ = get_();
    end_ = relative ? start_ * given_ : given_;
  }
  void MakeFrom(bool relative) override {
    end_ = get_();
    start_ = relative ? end_ * given_ : given_;
    set_(start_);
  }
  float Distance() const override { return Quat::Angle(start_, end_); }
  void Apply(float e, int offset) override;

 private:
  std::function<Quat()> get_;
  std::function<void(Quat)> set_;
  Quat given_, start_, end_;
};

// Turns by Euler angles that may exceed a full turn (spins): rotation = start * Euler(delta * e)
// in local axes, or Euler(delta * e) * start in world axes. Always relative; absolute targets
// given as Euler angles go through the shortest path instead (QuatValue).
class SpinValue final : public TweenValue {
 public:
  SpinValue(std::function<Quat()> get, std::function<void(Quat)> set, Vec3 delta, bool world)
      : get_(std::move(get)), set_(std::move(set)), delta_(delta), world_(world) {}
  void Capture(bool) override { start_ = get_(); }
  void MakeFrom(bool) override {
    start_ = get_();
    // Start turned back by the whole delta and spin forward to where it is now.
    Quat back = Quat::Euler(-delta_);
    start_ = world_ ? back * start_ : start_ * back;
    set_(start_);
  }
  float Distance() const override { return delta_.Length(); }
  void Apply(float e, int offset) override {
    Quat r = Quat::Euler(delta_ * (e + static_cast<float>(offset)));
    set_(world_ ? r * start_ : start_ * r);
  }

 private:
  std::function<Quat()> get_;
  std::function<void(Quat)> set_;
  Vec3 delta_;
  bool world_;
  Quat start_;
};

struct ShakeSettings {
  float duration = 1;
  Vec3 strength{1, 1, 1};  // per axis; a zero axis never moves
  int vibrato = 10;        // shakes per second
  float randomness = 90;   // degrees of deviation from the opposite direction, 0..180
  bool snapping = false;   // round the written values to whole numbers
  bool fadeOut = true;     // the shakes shrink to nothing by the end
};

// A path of offsets from the start value, walked through by eased progress; it begins and
// ends at zero offset.
struct OffsetPath {
  std::vector<Vec3> points;
  Vec3 At(float e) const;
  // Alternates sides with random deviation, `vibrato` swings a second.
  void BuildShake(const ShakeSettings& s, const RandomSource& random);
  // Out by `punch`, then back and forth past the start `vibrato` times, each swing smaller;
  // elasticity 0..1: how far the back-swings go (0: never beyond the start).
  void BuildPunch(const Vec3& punch, int vibrato, float elasticity);
};

// Shakes and punches around the value read at the start: position and scale (Vec3,
// base + offset) or rotation (Quat, base * Euler(offset degrees)). The path is drawn again
// at every loop, so endless shakes never repeat.
template <class T>
class OffsetValue final : public TweenValue {
 public:
  using Builder = std::function<void(OffsetPath&)>;
  OffsetValue(std::function<T()> get, std::function<void(T)> set, Builder build, bool snapping)
      : get_(std::move(get)), set_(std::move(set)), build_(std::move(build)), snap_(snapping) {}
  void Capture(bool) override {
    base_ = get_();
    build_(path_);
  }
  void Apply(float e, int) override;
  void OnLoopStart(int) override { build_(path_); }

 private:
  std::function<T()> get_;
  std::function<void(T)> set_;
  Builder build_;
  bool snap_;
  T base_{};
  OffsetPath path_;
};

// A tween that animates nothing: timers (delayed calls).
class NullValue final : public TweenValue {
 public:
  void Capture(bool) override {}
  void Apply(float, int) override {}
};

}  // namespace sr
