// Vector maths shared by every module: vectors, quaternions, colours, matrices, bounds, rays.
// Conventions: left-handed, y up, z forward into the screen (the camera looks along +z);
// angles in degrees in the public API, Euler order z, x, y (roll, then pitch, then yaw).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace sr {

// Inline value types for 3D and 2D geometry: operations either return a new value or change the
// object they are called on, and no state is shared between them. Vec3 is the base: Quat turns
// axes and directions into rotations through its dot and cross products, Mat4::TRS rotates the
// scaled axes with a Quat, and Bounds and Ray store positions as Vec3. Degrees are converted to
// radians at the edge of the Quat functions. Near-zero lengths are caught against small thresholds
// and give a fixed fallback such as a zero vector or the identity, rather than a division by zero.
constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;
// Compared with plain lengths in some places and with squared lengths in others. Against a squared
// length it stands for a length of about 0.003, so changing it shifts those two kinds of test by
// different amounts.
constexpr float kEpsilon = 1e-5f;

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  Vec2& operator+=(Vec2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  Vec2& operator-=(Vec2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  Vec2& operator*=(float s) {
    x *= s;
    y *= s;
    return *this;
  }
  // Exact comparison per component, with no tolerance; values that went through arithmetic may
  // differ in the last bit.
  constexpr bool operator==(const Vec2&) const = default;
  float Length() const { return std::sqrt(x * x + y * y); }
  constexpr float SqrLength() const { return x * x + y * y; }
  // Lengths up to kEpsilon give the zero vector instead of a huge or NaN result, so a caller that
  // needs a unit vector has to handle zero.
  Vec2 Normalized() const {
    float l = Length();
    return l > kEpsilon ? *this / l : Vec2{};
  }
  static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
  static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
  // t is not clamped: from 0 to 10, t = 1.5 gives 15.
  static constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  // Not explicit, so a Vec2 converts silently wherever a Vec3 is expected, landing on the z = 0
  // plane.
  constexpr Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}
  constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  Vec3& operator+=(const Vec3& o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  Vec3& operator-=(const Vec3& o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  Vec3& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  Vec3& operator/=(float s) {
    x /= s;
    y /= s;
    z /= s;
    return *this;
  }
  constexpr bool operator==(const Vec3&) const = default;
  // An index other than 0 or 1 selects z; there is no range check.
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  constexpr Vec2 xy() const { return {x, y}; }

  float Length() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float SqrLength() const { return x * x + y * y + z * z; }
  // Same fallback as Vec2: a near-zero input yields zero. Quat::LookRotation and
  // Quat::FromToRotation build on this to detect or absorb empty directions.
  Vec3 Normalized() const {
    float l = Length();
    return l > kEpsilon ? *this / l : Vec3{};
  }

  static constexpr Vec3 Zero() { return {0, 0, 0}; }
  static constexpr Vec3 One() { return {1, 1, 1}; }
  static constexpr Vec3 Up() { return {0, 1, 0}; }
  static constexpr Vec3 Down() { return {0, -1, 0}; }
  static constexpr Vec3 Right() { return {1, 0, 0}; }
  static constexpr Vec3 Left() { return {-1, 0, 0}; }
  static constexpr Vec3 Forward() { return {0, 0, 1}; }
  static constexpr Vec3 Back() { return {0, 0, -1}; }

  static constexpr float Dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
  }
  // Perpendicular to both inputs, and swapping them flips the sign. With these axes Right × Up =
  // Forward, Up × Forward = Right and Forward × Right = Up; Quat::LookRotation depends on that
  // order.
  static constexpr Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(const Vec3& a, const Vec3& b) { return (a - b).Length(); }
  static constexpr Vec3 Scale(const Vec3& a, const Vec3& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
  }
  static constexpr Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
  static Vec3 Min(const Vec3& a, const Vec3& b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
  }
  static Vec3 Max(const Vec3& a, const Vec3& b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
  }
  // Returns the target itself once it is within reach, so repeated calls end exactly on it and do
  // not overshoot. From x = 0 to 10 with steps of 3 the results are 3, 6, 9, 10. A negative
  // max_delta moves away from the target.
  static Vec3 MoveTowards(const Vec3& from, const Vec3& to, float max_delta) {
    Vec3 d = to - from;
    float l = d.Length();
    if (l <= max_delta || l < kEpsilon) return to;
    return from + d / l * max_delta;
  }
  // Angle between two directions, in degrees.
  static float Angle(const Vec3& a, const Vec3& b) {
    // The root of the product of squared lengths equals |a| × |b| with one square root instead of
    // two, so the inputs need not be normalised.
    float d = std::sqrt(a.SqrLength() * b.SqrLength());
    if (d < kEpsilon) return 0;
    // Rounding can push the cosine of parallel vectors slightly past 1, where acos returns NaN;
    // the clamp prevents that.
    return std::acos(std::clamp(Dot(a, b) / d, -1.0f, 1.0f)) * kRad2Deg;
  }
};

inline constexpr Vec3 operator*(float s, const Vec3& v) {
  return v * s;
}

struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
};

// Rotation quaternion with w as the scalar part; the default value is the identity. Rotating a
// vector, Conjugate as an inverse, Angle and Slerp assume unit length, which the constructor does
// not enforce.
struct Quat {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quat() = default;
  constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  constexpr bool operator==(const Quat&) const = default;

  static constexpr Quat Identity() { return {}; }
  // A quaternion holds half the angle: 90 degrees about y gives h = 45 degrees and the result (0,
  // 0.707, 0, 0.707). The axis may have any usable length, as it is normalised first.
  static Quat AngleAxis(float degrees, const Vec3& axis) {
    Vec3 n = axis.Normalized();
    float h = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
  }
  // Rotation by z, then x, then y (degrees).
  static Quat Euler(float x_deg, float y_deg, float z_deg) {
    // In a product the right-hand factor acts first, so z is written last to be applied first.
    // Reordering the factors changes the result for angles on more than one axis.
    return AngleAxis(y_deg, Vec3::Up()) * AngleAxis(x_deg, Vec3::Right()) *
           AngleAxis(z_deg, Vec3::Forward());
  }
  static Quat Euler(const Vec3& e) { return Euler(e.x, e.y, e.z); }

  // Hamilton product: (a * b) * v equals a * (b * v), so b is applied before a. It does not
  // renormalise, and long chains of products drift from unit length.
  constexpr Quat operator*(const Quat& q) const {
    return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
            w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
  }
  // Expanded form of q * v * conjugate(q), valid for unit q, that avoids two full quaternion
  // products. For 90 degrees about y and v = (0, 0, 1): t = (1.414, 0, 0), t * w = (1, 0, 0), u ×
  // t = (0, 0, -1), and the sum is (1, 0, 0).
  constexpr Vec3 operator*(const Vec3& v) const {
    Vec3 u{x, y, z};
    Vec3 t = Vec3::Cross(u, v) * 2.0f;
    return v + t * w + Vec3::Cross(u, t);
  }
  // Equals the inverse for unit quaternions; use Inverse() when the length may differ from 1.
  constexpr Quat Conjugate() const { return {-x, -y, -z, w}; }
  // Dividing the conjugate by the squared length makes this right for non-unit values too; a
  // near-zero quaternion gives the identity.
  Quat Inverse() const {
    float n = x * x + y * y + z * z + w * w;
    if (n < kEpsilon) return {};
    return {-x / n, -y / n, -z / n, w / n};
  }
  Quat Normalized() const {
    float n = std::sqrt(x * x + y * y + z * z + w * w);
    if (n < kEpsilon) return {};
    return {x / n, y / n, z / n, w / n};
  }
  static constexpr float Dot(const Quat& a, const Quat& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  // Angle between two rotations, in degrees.
  static float Angle(const Quat& a, const Quat& b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped. The cap at 1
    // keeps acos in its domain.
    float d = std::min(std::fabs(Dot(a, b)), 1.0f);
    // acos is very steep near 1, where float rounding would show up as a small false angle.
    // Rotations closer than about 0.16 degrees therefore report 0.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
  }
  static Quat Slerp(Quat a, Quat b, float t) {
    float d = Dot(a, b);
    // Negating b keeps its rotation but brings it into the same half of the sphere as a, so the
    // blend takes the shorter way round.
    if (d < 0) {
      b = {-b.x, -b.y, -b.z, -b.w};
      d = -d;
    }
    // For nearly equal rotations sin(th) approaches 0 and the weights below would divide by it. A
    // straight blend is almost identical there, but it shortens the quaternion, hence the
    // normalising.
    if (d > 0.9995f) {
      return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                  a.w + (b.w - a.w) * t}
          .Normalized();
    }
    float th = std::acos(d);
    float s = std::sin(th);
    // The weights keep the result at unit length and the turning speed even. With th = 60 degrees
    // and t = 0.5 both are sin 30 / sin 60 = 0.577.
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
  }
  // Builds the rotation that carries +z onto forward and +y as close to up as a right angle to
  // forward allows. The steps make a right, up, forward frame and then convert it to a quaternion.
  static Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3::Up()) {
    Vec3 f = forward.Normalized();
    // After Normalized() the squared length is either 0 or about 1, so this catches an unusable
    // direction rather than a short one.
    if (f.SqrLength() < kEpsilon) return {};
    Vec3 r = Vec3::Cross(up, f).Normalized();
    // Up and forward are parallel, so their cross product has no direction. Looking straight up
    // with the default up vector ends here with r = (-1, 0, 0), giving a fixed, repeatable roll.
    if (r.SqrLength() < kEpsilon) r = Vec3::Cross(Vec3::Forward(), f).Normalized();
    // f and r are perpendicular unit vectors, so u is already unit length.
    Vec3 u = Vec3::Cross(f, r);
    // Rotation matrix with columns r, u, f to quaternion.
    float m00 = r.x, m01 = u.x, m02 = f.x, m10 = r.y, m11 = u.y, m12 = f.y, m20 = r.z, m21 = u.z,
          m22 = f.z;
    // For a unit quaternion the trace is 4w² - 1, so a positive trace means |w| > 0.5 and dividing
    // by w is accurate. Otherwise the largest diagonal entry shows which of x, y, z is biggest.
    float tr = m00 + m11 + m22;
    Quat q;
    // In each branch s is four times the chosen component, found from the diagonal, and the others
    // follow from sums or differences of mirrored entries divided by s. The identity has trace 3,
    // so s = 4 and w = 1. A half turn about y has diagonal -1, 1, -1, takes the m11 branch and
    // gets y = 1.
    if (tr > 0) {
      float s = std::sqrt(tr + 1.0f) * 2;
      q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
      float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
      q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
      float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
      q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
      float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
      q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
  }
  // Shortest rotation between two directions of any length. If either is near zero, both the dot
  // and cross products are 0 and the last line yields the identity.
  static Quat FromToRotation(const Vec3& from, const Vec3& to) {
    Vec3 a = from.Normalized(), b = to.Normalized();
    float d = Vec3::Dot(a, b);
    if (d > 1.0f - 1e-6f) return {};
    // Opposite directions have no unique axis and a zero cross product, so a perpendicular one is
    // picked. Right × a works unless a itself lies along x, in which case Up is used.
    if (d < -1.0f + 1e-6f) {
      Vec3 axis = Vec3::Cross(Vec3::Right(), a);
      if (axis.SqrLength() < kEpsilon) axis = Vec3::Cross(Vec3::Up(), a);
      return AngleAxis(180.0f, axis);
    }
    Vec3 c = Vec3::Cross(a, b);
    // The cross product is sin θ times the axis and the scalar is 1 + cos θ, which is proportional
    // to the half-angle quaternion, so normalising finishes it without trigonometry. From Right to
    // Up: c = (0, 0, 1), d = 0, giving (0, 0, 0.707, 0.707).
    return Quat{c.x, c.y, c.z, 1.0f + d}.Normalized();
  }
  // Euler angles in degrees (0..360), the inverse of Euler().
  Vec3 EulerAngles() const {
    // From the rotation matrix of y * x * z.
    float sinx = 2.0f * (w * x - y * z);
    // Rounding may take the sine just outside -1..1, where asin gives NaN.
    sinx = std::clamp(sinx, -1.0f, 1.0f);
    float ex = std::asin(sinx);
    float ey, ez;
    // Away from a pitch of ±90 degrees, yaw is read from where the z axis ends up and roll from
    // the y components of the rotated x and y axes. Within about 0.8 degrees of ±90 those terms
    // vanish together.
    if (std::fabs(sinx) < 0.9999f) {
      ey = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y));
      ez = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z));
    } else {
      // At this pitch yaw and roll turn about the same line, so roll is fixed at 0 and the whole
      // turn goes to yaw, read from the rotated x axis. The angles may differ from those given to
      // Euler() while describing nearly the same rotation.
      ey = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z));
      ez = 0;
    }
    // fmod keeps the sign of its input, so negative angles need one more turn: -30 becomes 330.
    // Pitch therefore comes out near 0..90 or 270..360.
    auto wrap = [](float r) {
      float d = r * kRad2Deg;
      d = std::fmod(d, 360.0f);
      return d < 0 ? d + 360.0f : d;
    };
    return {wrap(ex), wrap(ey), wrap(ez)};
  }
};

// Defaults to opaque white. Channels are not clamped, so sums and scaled colours may leave 0..1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Color&) const = default;
  // Scales alpha along with the colour channels.
  constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  static constexpr Color Lerp(const Color& x, const Color& y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
            x.a + (y.a - x.a) * t};
  }
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Green() { return {0, 1, 0, 1}; }
  static constexpr Color Blue() { return {0, 0, 1, 1}; }
  static constexpr Color Yellow() { return {1, 0.92f, 0.016f, 1}; }
  // "#RRGGBB" or "#RRGGBBAA"; false when it does not parse.
  static bool FromHex(const char* hex, Color* out) {
    if (!hex || *hex != '#') return false;
    // Alpha starts at 255, so the six-digit form is opaque.
    unsigned v[4] = {0, 0, 0, 255};
    int n = 0;
    for (const char* p = hex + 1; *p; p += 2, ++n) {
      // The count check keeps v[n] in bounds, and the p[1] check rejects an odd digit count before
      // p += 2 could step over the terminator.
      if (n >= 4 || !p[1]) return false;
      auto nib = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
      };
      int hi = nib(p[0]), lo = nib(p[1]);
      if (hi < 0 || lo < 0) return false;
      v[n] = static_cast<unsigned>(hi * 16 + lo);
    }
    // Rejects too few pairs, such as "#" or "#FF80". *out is written only after this test, so a
    // failed parse leaves the caller's colour as it was. "#FF8000" gives about (1, 0.502, 0, 1).
    if (n != 3 && n != 4) return false;
    *out = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
    return true;
  }
};

// Column-major 4x4 matrix (m[col][row]), as OpenGL expects.
struct Mat4 {
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

  static Mat4 Identity() { return {}; }
  // Applies scale, then rotation, then translation. Each of the first three columns is where the
  // scaled x, y or z axis lands after rotation, and the fourth is the position.
  static Mat4 TRS(const Vec3& t, const Quat& r, const Vec3& s) {
    Mat4 out;
    Vec3 cx = r * Vec3{s.x, 0, 0}, cy = r * Vec3{0, s.y, 0}, cz = r * Vec3{0, 0, s.z};
    out.m[0][0] = cx.x;
    out.m[0][1] = cx.y;
    out.m[0][2] = cx.z;
    out.m[0][3] = 0;
    out.m[1][0] = cy.x;
    out.m[1][1] = cy.y;
    out.m[1][2] = cy.z;
    out.m[1][3] = 0;
    out.m[2][0] = cz.x;
    out.m[2][1] = cz.y;
    out.m[2][2] = cz.z;
    out.m[2][3] = 0;
    out.m[3][0] = t.x;
    out.m[3][1] = t.y;
    out.m[3][2] = t.z;
    out.m[3][3] = 1;
    return out;
  }
  // The right-hand matrix acts on a point first, so parent * child takes child space to the
  // parent's outer space. The result is built in a separate matrix, so assigning it back to an
  // operand works.
  Mat4 operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
      for (int row = 0; row < 4; ++row) {
        float s = 0;
        for (int k = 0; k < 4; ++k) s += m[k][row] * o.m[c][k];
        r.m[c][row] = s;
      }
    return r;
  }
  // Treats p as having w = 1, so translation applies. The divide matters for projection matrices;
  // TRS matrices keep w at 1 and skip it, and a w near 0 leaves the coordinates undivided.
  Vec3 MultiplyPoint(const Vec3& p) const {
    float x = m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0];
    float y = m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1];
    float z = m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2];
    float w = m[0][3] * p.x + m[1][3] * p.y + m[2][3] * p.z + m[3][3];
    if (std::fabs(w) > kEpsilon && w != 1.0f) return {x / w, y / w, z / w};
    return {x, y, z};
  }
  // Keeps w undivided, for callers that need the homogeneous result.
  Vec4 Multiply(const Vec4& p) const {
    return {m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0] * p.w,
            m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1] * p.w,
            m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2] * p.w,
            m[0][3] * p.x + m[1][3] * p.y + m[2][3] * p.z + m[3][3] * p.w};
  }
  // Leaves out the fourth column, so directions ignore translation but still pick up rotation and
  // scale.
  Vec3 MultiplyVector(const Vec3& v) const {
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z,
            m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
  }
  // General inverse (cofactors); identity when singular.
  Mat4 Inverse() const {
    // Views the four columns as 16 consecutive floats: a[i] is m[i / 4][i % 4].
    const float* a = &m[0][0];
    float inv[16];
    // inv first receives the transposed cofactors, each a signed 3x3 determinant; the division by
    // the determinant comes at the end.
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] +
             a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] -
             a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] +
             a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] -
              a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] -
             a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] +
             a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] -
             a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] +
              a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] -
             a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] +
              a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] -
              a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] -
             a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Expands the determinant along a[0]..a[3], reusing four cofactors already computed.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Mat4 out;
    // The determinant scales with volume: a uniform scale s gives s³, so scales below about 0.0001
    // count as singular and return the identity.
    if (std::fabs(det) < 1e-12f) return out;
    float* o = &out.m[0][0];
    for (int i = 0; i < 16; ++i) o[i] = inv[i] / det;
    return out;
  }
};

// Axis-aligned box.
struct Bounds {
  // Extents must not be negative, because ClosestPoint passes min and max to std::clamp, which
  // requires low <= high. Corners (0, 0, 0) and (4, 2, 2) become centre (2, 1, 1) and extents (2,
  // 1, 1).
  Vec3 center, extents;  // extents: half the size
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  Vec3 size() const { return extents * 2.0f; }
  static Bounds FromMinMax(const Vec3& mn, const Vec3& mx) {
    return {(mn + mx) * 0.5f, (mx - mn) * 0.5f};
  }
  // A default Bounds is a single point at the origin, and growing it keeps the origin inside. To
  // enclose a set of points, start from the first one.
  void Encapsulate(const Vec3& p) { *this = FromMinMax(Vec3::Min(min(), p), Vec3::Max(max(), p)); }
  void Encapsulate(const Bounds& b) {
    *this = FromMinMax(Vec3::Min(min(), b.min()), Vec3::Max(max(), b.max()));
  }
  bool Contains(const Vec3& p) const {
    Vec3 a = min(), b = max();
    return p.x >= a.x && p.x <= b.x && p.y >= a.y && p.y <= b.y && p.z >= a.z && p.z <= b.z;
  }
  // Boxes are apart if they are separated along at least one axis; touching faces count as an
  // intersection.
  bool Intersects(const Bounds& o) const {
    Vec3 a = min(), b = max(), c = o.min(), d = o.max();
    return a.x <= d.x && b.x >= c.x && a.y <= d.y && b.y >= c.y && a.z <= d.z && b.z >= c.z;
  }
  // A point inside is returned unchanged; one outside is moved to the nearest surface point.
  Vec3 ClosestPoint(const Vec3& p) const {
    Vec3 a = min(), b = max();
    return {std::clamp(p.x, a.x, b.x), std::clamp(p.y, a.y, b.y), std::clamp(p.z, a.z, b.z)};
  }
};

struct Ray {
  // GetPoint's d is a distance only while direction has unit length, which the struct leaves to
  // whoever fills it.
  Vec3 origin, direction;  // direction normalised
  Vec3 GetPoint(float d) const { return origin + direction * d; }
};

// A 2D rectangle: x, y of the lower-left corner, width, height.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  // Edges are inclusive on both sides, so a point on the border shared by two rectangles is in
  // both.
  bool Contains(Vec2 p) const {
    return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
  }
  Vec2 center() const { return {x + width / 2, y + height / 2}; }
};

inline float Clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}
inline float Lerp(float a, float b, float t) {
  return a + (b - a) * t;
}
// Undoes Lerp: for a = 10, b = 20, v = 15 gives 0.5. Values outside the range give results outside
// 0..1, and ends that nearly coincide give 0.
inline float InverseLerp(float a, float b, float v) {
  return std::fabs(b - a) < kEpsilon ? 0.0f : (v - a) / (b - a);
}
// The early return lands exactly on the target, which stops repeated calls from jittering around
// it.
inline float MoveTowards(float from, float to, float max_delta) {
  if (std::fabs(to - from) <= max_delta) return to;
  return from + (to > from ? max_delta : -max_delta);
}
// The tolerance is 1e-6 for values up to 1 and grows with size beyond that: around 1000 it is
// about 0.001.
inline bool Approximately(float a, float b) {
  return std::fabs(a - b) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f);
}

}  // namespace sr
