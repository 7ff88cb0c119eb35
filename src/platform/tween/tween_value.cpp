/*
 * Turns eased progress into written values for rotations, shakes and punches. Shakes and punches
 * first build a list of offsets that starts and ends at zero; At then finds the point for a given
 * progress, and Apply puts it on top of the base value. Each write starts from the stored base or
 * start, so errors do not add up from frame to frame.
 */
#include "platform/tween/tween_value.h"

#include <algorithm>

namespace sr {

namespace {

// q to the power n, as a turn about the same axis by n times the angle.
Quat Power(const Quat& q, float n) {
  // q and -q are the same rotation; a positive w picks the turn of at most 180 degrees.
  Quat u = q.w < 0 ? Quat{-q.x, -q.y, -q.z, -q.w} : q;
  float s = std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z);
  // Too small a turn has no usable axis, and dividing by s would blow up.
  if (s < 1e-7f) return {};
  float angle = 2 * std::atan2(s, u.w) * kRad2Deg;
  return Quat::AngleAxis(angle * n, {u.x / s, u.y / s, u.z / s});
}

Vec3 Masked(const Vec3& v, const Vec3& mask) {
  return Vec3::Scale(v, mask);
}

Vec3 RandomDirection(const RandomSource& random, const Vec3& mask) {
  // Tries are limited, so a source that returns 0.5 each time, giving a zero vector, cannot hang
  // the loop.
  for (int attempt = 0; attempt < 8; ++attempt) {
    Vec3 v = Masked({random() * 2 - 1, random() * 2 - 1, random() * 2 - 1}, mask);
    if (v.SqrLength() > 1e-4f) return v.Normalized();
  }
  return mask.x != 0 ? Vec3::Right() : (mask.y != 0 ? Vec3::Up() : Vec3::Forward());
}

Vec3 Round(const Vec3& v) {
  return {std::round(v.x), std::round(v.y), std::round(v.z)};
}

}  // namespace

void QuatValue::Apply(float e, int offset) {
  Quat delta = start_.Inverse() * end_;
  // With 90 degrees per loop and offset 2, the base is the start turned by 180.
  Quat base = offset != 0 ? start_ * Power(delta, static_cast<float>(offset)) : start_;
  set_((base * Quat::Slerp(Quat::Identity(), delta, e)).Normalized());
}

void OffsetPath::BuildShake(const ShakeSettings& s, const RandomSource& random) {
  points.assign(1, Vec3{});
  Vec3 mask{s.strength.x != 0 ? 1.0f : 0.0f, s.strength.y != 0 ? 1.0f : 0.0f,
            s.strength.z != 0 ? 1.0f : 0.0f};
  // 10 a second for 0.5 seconds gives 5 swings, so 7 points with the zero ends.
  int n = std::max(1, static_cast<int>(std::lround(std::max(0, s.vibrato) * s.duration)));
  if (mask.SqrLength() == 0 || !random) {
    points.push_back({});
    return;
  }
  float randomness = std::clamp(s.randomness, 0.0f, 180.0f) * kDeg2Rad;
  Vec3 dir = RandomDirection(random, mask);
  for (int i = 0; i < n; ++i) {
    if (i > 0) {
      // Swing to the other side, off by up to `randomness`.
      Vec3 opposite = -dir;
      Vec3 u = Masked({random() * 2 - 1, random() * 2 - 1, random() * 2 - 1}, mask);
      // Leaves only the part at right angles to `opposite`. With a single shaking axis nothing is
      // left, and the swing goes straight back.
      u -= opposite * Vec3::Dot(u, opposite);
      float angle = (random() * 2 - 1) * randomness;
      dir = u.SqrLength() > 1e-6f
                ? (opposite * std::cos(angle) + u.Normalized() * std::sin(angle)).Normalized()
                : opposite;
    }
    float fade = s.fadeOut ? static_cast<float>(n - i) / static_cast<float>(n) : 1.0f;
    points.push_back(Vec3::Scale(dir, s.strength) * fade);
  }
  points.push_back({});
}

void OffsetPath::BuildPunch(const Vec3& punch, int vibrato, float elasticity) {
  points.assign(1, Vec3{});
  int n = std::max(1, vibrato);
  float back = std::clamp(elasticity, 0.0f, 1.0f);
  for (int i = 0; i < n; ++i) {
    float fade = static_cast<float>(n - i) / static_cast<float>(n);
    // For 4 swings at elasticity 1 the factors are 1, -0.75, 0.5 and -0.25.
    points.push_back(i % 2 == 0 ? punch * fade : punch * (-back * fade));
  }
  points.push_back({});
}

Vec3 OffsetPath::At(float e) const {
  if (points.size() < 2) return {};
  // The clamp holds easings that overshoot on the path. With 7 points, 0.25 gives 1.5, halfway
  // between points 1 and 2.
  float pos = std::clamp(e, 0.0f, 1.0f) * static_cast<float>(points.size() - 1);
  // At e = 1 this stays on the last segment, so i + 1 is a valid index.
  size_t i = std::min(static_cast<size_t>(pos), points.size() - 2);
  return Vec3::Lerp(points[i], points[i + 1], pos - static_cast<float>(i));
}

template <>
void OffsetValue<Vec3>::Apply(float e, int) {
  Vec3 v = base_ + path_.At(e);
  // Snapping rounds the final position here, but for rotations only the offset angles.
  set_(snap_ ? Round(v) : v);
}

template <>
void OffsetValue<Quat>::Apply(float e, int) {
  Vec3 offset = path_.At(e);
  set_(base_ * Quat::Euler(snap_ ? Round(offset) : offset));
}

}  // namespace sr
