// Camera maths and renderer bounds, without drawing.
#include <gtest/gtest.h>

#include "platform/render/render.h"

namespace sr {
namespace {

// Builds camera views, primitive meshes and materials in memory and compares them with inverse
// operations or with values worked out by hand. One parameterised test sends world points to
// screen and viewport space and back for several cameras; the rest use fixed cases. This helper
// compares vectors component by component with an absolute tolerance, and callers pass a looser
// one where values are in pixels or errors add up.
void ExpectNear(const Vec3& a, const Vec3& b, float tol = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// Angles are in degrees. The position and rotation must keep all the test points in front of the
// camera, or the test stops at its ASSERT.
struct ScreenCase {
  float width, height;
  Vec3 camPos;
  Vec3 camEuler;
  float fov;
};

class CameraRoundTrip : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(CameraRoundTrip, WorldScreenViewportRoundTrips) {
  const ScreenCase& c = GetParam();
  CameraView v;
  v.position = c.camPos;
  v.rotation = Quat::Euler(c.camEuler);
  v.fieldOfView = c.fov;
  v.pixelRect = {0, 0, c.width, c.height};
  const Vec3 points[] = {{0, 0, 0}, {1.5f, -2, 3}, {-4, 6, 1}, {0.25f, 0.5f, -2}};
  for (const Vec3& w : points) {
    // z holds the depth along the view direction, not a pixel value. The way back needs it, since
    // x and y alone fix only a ray.
    Vec3 s = v.WorldToScreenPoint(w);
    ASSERT_GT(s.z, 0) << "point behind the camera in this case";
    ExpectNear(v.ScreenToWorldPoint(s), w);
    Vec3 vp = v.WorldToViewportPoint(w);
    ExpectNear(v.ViewportToWorldPoint(vp), w);
    // Viewport coordinates are screen coordinates divided by the size: on a 540 by 960 screen,
    // (270, 480) becomes (0.5, 0.5), with the depth unchanged.
    ExpectNear(v.ViewportToScreenPoint(vp), s, 1e-2f);
    ExpectNear(v.ScreenToViewportPoint(s), vp);
  }
  // The point straight ahead lands in the middle of the screen at its distance.
  Vec3 ahead = v.position + v.rotation * Vec3{0, 0, 7};
  ExpectNear(v.WorldToScreenPoint(ahead), {c.width / 2, c.height / 2, 7}, 1e-2f);
  // Screen corners: bottom-left origin, y up.
  Vec3 topRight = v.ScreenToWorldPoint({c.width, c.height, 5});
  // Undoing the camera's rotation makes right and up the positive x and y axes, so the signs hold
  // for tilted cameras too.
  Vec3 local = v.rotation.Inverse() * (topRight - v.position);
  EXPECT_GT(local.x, 0);
  EXPECT_GT(local.y, 0);
  // A ray through a screen point passes through the world point it came from.
  Vec3 w = points[1];
  Vec3 s = v.WorldToScreenPoint(w);
  Ray r = v.ScreenPointToRay({s.x, s.y});
  // The dot product is the distance along the ray only when the direction has length one, so this
  // check also relies on that.
  float along = Vec3::Dot(w - r.origin, r.direction);
  ExpectNear(r.GetPoint(along), w, 1e-2f);
}

// Covers tall screens and one slightly wider than tall, fields of view from 30 to 70 degrees, and
// turns about each axis.
INSTANTIATE_TEST_SUITE_P(Screens, CameraRoundTrip,
                         ::testing::Values(ScreenCase{540, 960, {0, 0, -10}, {0, 0, 0}, 60},
                                           ScreenCase{1080, 1920, {2, 3, -12}, {10, 0, 0}, 45},
                                           ScreenCase{720, 1280, {0, 5, -15}, {15, -20, 0}, 70},
                                           ScreenCase{1000, 960, {-1, 1, -8}, {0, 30, 5}, 60},
                                           ScreenCase{320, 480, {0, 0, -20}, {0, 0, 0}, 30}));

TEST(CameraView, WiderFieldOfViewShowsMore) {
  CameraView v;
  v.position = {0, 0, -10};
  Vec3 p{2, 0, 0};
  v.fieldOfView = 30;
  float narrow = v.WorldToViewportPoint(p).x;
  v.fieldOfView = 90;
  float wide = v.WorldToViewportPoint(p).x;
  // The offset from the centre scales with 1 / tan(fov / 2), so going from 30 to 90 degrees cuts
  // it to about 0.27 of its size. The point stays right of the middle, hence above 0.5.
  EXPECT_GT(narrow, wide);
  EXPECT_GT(wide, 0.5f);
}

// Boxes are given as centre and half size. The one at x = 40 with half width 37.5 starts at x =
// 2.5, which is inside the view although its centre is far outside.
TEST(CameraView, VisibilityOfBoxes) {
  CameraView v;
  v.position = {0, 0, -10};
  EXPECT_TRUE(v.IsVisible({{0, 0, 0}, {0.5f, 0.5f, 0.5f}}));
  EXPECT_FALSE(v.IsVisible({{0, 0, -20}, {0.5f, 0.5f, 0.5f}}));   // behind
  EXPECT_FALSE(v.IsVisible({{40, 0, 0}, {0.5f, 0.5f, 0.5f}}));    // far to the side
  EXPECT_TRUE(v.IsVisible({{40, 0, 0}, {37.5f, 0.5f, 0.5f}}));    // reaches into view
  EXPECT_FALSE(v.IsVisible({{0, 0, 2000}, {0.5f, 0.5f, 0.5f}}));  // beyond the far plane
}

TEST(Bounds, RotatedAndScaledPrimitives) {
  struct Case {
    PrimitiveType type;
    Vec3 pos, euler, scale;
    Vec3 centre, extents;
  };
  // Half the width of a unit box turned by 45 degrees: 0.5 * (cos 45 + sin 45), about 0.707.
  const float h = std::sqrt(2.0f) / 2;
  const Case cases[] = {
      {PrimitiveType::Box, {1, 2, 3}, {0, 0, 0}, {2, 1, 1}, {1, 2, 3}, {1, 0.5f, 0.5f}},
      {PrimitiveType::Box, {0, 0, 0}, {0, 90, 0}, {2, 1, 1}, {0, 0, 0}, {0.5f, 0.5f, 1}},
      {PrimitiveType::Box, {0, 0, 0}, {0, 0, 45}, {1, 1, 1}, {0, 0, 0}, {h, h, 0.5f}},
      {PrimitiveType::Sphere, {0, 1, 0}, {0, 90, 0}, {3, 3, 3}, {0, 1, 0}, {1.5f, 1.5f, 1.5f}},
      {PrimitiveType::Capsule, {0, 0, 0}, {0, 0, 90}, {1, 1, 1}, {0, 0, 0}, {1, 0.5f, 0.5f}},
      {PrimitiveType::Cylinder, {0, 0, 0}, {90, 0, 0}, {2, 1, 2}, {0, 0, 0}, {1, 1, 1}},
      {PrimitiveType::Plane, {0, 0, 0}, {0, 0, 0}, {0.5f, 1, 2}, {0, 0, 0}, {2.5f, 0, 10}},
      {PrimitiveType::Quad, {0, 0, 5}, {0, 0, 0}, {4, 2, 1}, {0, 0, 5}, {2, 1, 0}},
  };
  // The result is the axis-aligned box around the transformed mesh. A 2 by 1 by 1 box turned 90
  // degrees about y swaps its x and z half sizes, and a plane with half size 5 scaled by 0.5 and 2
  // gives 2.5 and 10.
  for (const Case& c : cases) {
    SCOPED_TRACE(PrimitiveTypeName(c.type));
    Bounds b = TransformBounds(PrimitiveMesh(c.type)->bounds(),
                               Mat4::TRS(c.pos, Quat::Euler(c.euler), c.scale));
    ExpectNear(b.center, c.centre, 1e-3f);
    ExpectNear(b.extents, c.extents, 1e-3f);
  }
}

TEST(Mesh, PrimitivesAreClosedAndFaceOutwards) {
  for (PrimitiveType t : {PrimitiveType::Box, PrimitiveType::Sphere, PrimitiveType::Capsule,
                          PrimitiveType::Cylinder}) {
    SCOPED_TRACE(PrimitiveTypeName(t));
    MeshPtr m = PrimitiveMesh(t);
    // The loop reads indices in threes, so a leftover one would take it past the end.
    ASSERT_EQ(m->indices.size() % 3, 0u);
    // Every triangle winds so that its face normal points away from the centre.
    for (size_t i = 0; i < m->indices.size(); i += 3) {
      Vec3 a = m->vertices[m->indices[i]], b = m->vertices[m->indices[i + 1]],
           c = m->vertices[m->indices[i + 2]];
      // Negated because front faces wind so that this cross product points inwards.
      Vec3 n = -Vec3::Cross(b - a, c - a);
      // A triangle without area has no normal direction to test.
      if (n.SqrLength() < 1e-10f) continue;  // degenerate pole triangles
      // The shapes are convex and centred on the origin, so the triangle's own centre serves as
      // the outward direction.
      EXPECT_GT(Vec3::Dot(n, (a + b + c) / 3), 0) << "triangle " << i / 3;
    }
  }
}

TEST(Material, PropertiesByName) {
  Material m("Glow", ShaderKind::Unlit);
  EXPECT_EQ(m.GetColor("_TintColor"), Color::White());  // unset reads white
  m.SetColor("_TintColor", {1, 0, 0, 0.5f});
  m.SetColor("_Color", {0.5f, 1, 1, 1});
  // The two colours multiply per channel into the shader colour: red 1 * 0.5, green and blue 0 *
  // 1, alpha 0.5 * 1.
  EXPECT_EQ(m.GetColor("_TintColor"), Color(1, 0, 0, 0.5f));
  // The shader colour multiplies every colour property that is set.
  EXPECT_EQ(m.ShaderColor(), Color(0.5f, 0, 0, 0.5f));
  m.SetTextureOffset("_MainTex", {0.25f, 0});
  m.SetTextureScale("_MainTex", {2, 1});
  EXPECT_EQ(m.GetTextureOffset("_MainTex"), Vec2(0.25f, 0));
  EXPECT_EQ(m.GetTextureScale("_MainTex"), Vec2(2, 1));
  // Offset and scale are kept per texture name; a name that was not set reads a scale of 1.
  EXPECT_EQ(m.GetTextureScale("_Other"), Vec2(1, 1));
  m.SetFloat("_Glossiness", 0.3f);
  EXPECT_FLOAT_EQ(m.GetFloat("_Glossiness"), 0.3f);
  EXPECT_FALSE(m.HasFloat("_Missing"));
}

}  // namespace
}  // namespace sr
