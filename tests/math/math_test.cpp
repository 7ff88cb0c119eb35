/*
 * Checks rotations, transforms and colour parsing by their effect: a vector is rotated or a point
 * is sent through a matrix and back, and the result is compared within a tolerance.
 */
#include "platform/math/math.h"

#include <gtest/gtest.h>

namespace sr {
namespace {

void ExpectNear(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Math, EulerRoundTrips) {
  const Vec3 cases[] = {{0, 0, 0},  {10, 20, 30}, {0, 90, 0},
                        {45, 0, 0}, {0, 0, 270},  {30, 200, 15}};
  for (const Vec3& e : cases) {
    Quat q = Quat::Euler(e);
    Quat back = Quat::Euler(q.EulerAngles());
    // Compares the rotations, not the angles, since different Euler triples can describe the same
    // rotation.
    EXPECT_LT(Quat::Angle(q, back), 0.05f) << e.x << "," << e.y << "," << e.z;
  }
}

TEST(Math, RotationsAndLookRotation) {
  ExpectNear(Quat::Euler(0, 90, 0) * Vec3::Forward(), Vec3::Right());
  ExpectNear(Quat::Euler(0, 0, 90) * Vec3::Right(), Vec3::Up());
  Vec3 dir = Vec3{1, 2, 3}.Normalized();
  ExpectNear(Quat::LookRotation(dir) * Vec3::Forward(), dir);
  ExpectNear(Quat::FromToRotation(Vec3::Up(), dir) * Vec3::Up(), dir);
  // Opposite vectors have a zero cross product, so the rotation axis can't come from it.
  ExpectNear(Quat::FromToRotation(Vec3::Up(), Vec3::Down()) * Vec3::Up(), Vec3::Down());
}

TEST(Math, MatrixInverseAndTRS) {
  Mat4 m = Mat4::TRS({1, 2, 3}, Quat::Euler(10, 20, 30), {2, 3, 4});
  Vec3 p{0.5f, -1, 7};
  ExpectNear(m.Inverse().MultiplyPoint(m.MultiplyPoint(p)), p);
}

TEST(Math, ColorFromHex) {
  Color c;
  ASSERT_TRUE(Color::FromHex("#FF800040", &c));
  // Hex 80 is 128 and hex 40 is 64, each divided by 255.
  EXPECT_NEAR(c.g, 128 / 255.0f, 1e-6);
  EXPECT_NEAR(c.a, 64 / 255.0f, 1e-6);
  // Rejected in turn: no leading #, the three-digit short form, and digits that are not hex.
  EXPECT_FALSE(Color::FromHex("FF8000", &c));
  EXPECT_FALSE(Color::FromHex("#F80", &c));
  EXPECT_FALSE(Color::FromHex("#GG0000", &c));
}

}  // namespace
}  // namespace sr
