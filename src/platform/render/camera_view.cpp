// Projection and point conversions of a perspective camera.
#include "platform/render/render.h"

namespace sr {
namespace {
// The clamp to 1..179 degrees keeps the tangent finite and above zero. A field of view of 90 gives
// 1.
float FocalOf(float fovDeg) {
  return 1.0f / std::tan(std::clamp(fovDeg, 1.0f, 179.0f) * kDeg2Rad * 0.5f);
}
}  // namespace

// On a view narrower than keepWidthBelowAspect the focal length shrinks with the aspect, so the
// horizontal extent stops narrowing and more height shows instead. With f = 1, a limit of 0.5 and
// an aspect of 0.4 it returns 0.8, and the x scale 0.8 / 0.4 equals 1 / 0.5.
float CameraView::FocalLength() const {
  const float f = FocalOf(fieldOfView);
  const float a = aspect();
  return keepWidthBelowAspect > 0 && a > 0 && a < keepWidthBelowAspect
             ? f * a / keepWidthBelowAspect
             : f;
}

Mat4 CameraView::ViewMatrix() const {
  return Mat4::TRS(position, rotation, Vec3::One()).Inverse();
}

Mat4 CameraView::ProjectionMatrix() const {
  float f = FocalLength();
  // Keeps far beyond near, as fa - n is a divisor below.
  float n = nearClip, fa = std::max(farClip, nearClip + 1e-3f);
  Mat4 p;
  p.m[0][0] = f / aspect();
  p.m[1][1] = f;
  p.m[2][2] = (fa + n) / (fa - n);
  p.m[3][2] = -2 * fa * n / (fa - n);
  // Clip w becomes the view depth, positive in front of the camera. Near maps to -1 and far to +1:
  // with near 1 and far 3, depth 1 gives (2 - 3) / 1 and depth 3 gives (6 - 3) / 3.
  p.m[2][3] = 1;
  p.m[3][3] = 0;
  return p;
}

Vec3 CameraView::WorldToViewportPoint(const Vec3& world) const {
  Vec3 local = rotation.Inverse() * (world - position);
  float f = FocalLength();
  // Only the divisor is replaced near zero. The returned z stays the signed depth, so a caller can
  // tell a point behind the camera, whose x and y come out mirrored.
  float z = std::fabs(local.z) < kEpsilon ? kEpsilon : local.z;
  float ndcX = local.x * f / aspect() / z, ndcY = local.y * f / z;
  return {(ndcX + 1) * 0.5f, (ndcY + 1) * 0.5f, local.z};
}

Vec3 CameraView::ViewportToWorldPoint(const Vec3& vp) const {
  float f = FocalLength();
  float ndcX = vp.x * 2 - 1, ndcY = vp.y * 2 - 1;
  Vec3 local{ndcX * vp.z * aspect() / f, ndcY * vp.z / f, vp.z};
  return position + rotation * local;
}

Vec3 CameraView::ViewportToScreenPoint(const Vec3& vp) const {
  return {pixelRect.x + vp.x * pixelRect.width, pixelRect.y + vp.y * pixelRect.height, vp.z};
}

Vec3 CameraView::ScreenToViewportPoint(const Vec3& s) const {
  float w = pixelRect.width > 0 ? pixelRect.width : 1,
        h = pixelRect.height > 0 ? pixelRect.height : 1;
  return {(s.x - pixelRect.x) / w, (s.y - pixelRect.y) / h, s.z};
}

Vec3 CameraView::WorldToScreenPoint(const Vec3& world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vec3 CameraView::ScreenToWorldPoint(const Vec3& screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray CameraView::ScreenPointToRay(Vec2 screen) const {
  // Both points lie on one line through the camera, so their difference is the ray's direction.
  // The origin is on the near plane, not at the camera.
  Vec3 nearPoint = ScreenToWorldPoint({screen.x, screen.y, nearClip});
  Vec3 farPoint = ScreenToWorldPoint({screen.x, screen.y, nearClip + 1});
  return {nearPoint, (farPoint - nearPoint).Normalized()};
}

// Rejects a box only when it lies wholly outside one plane, so a box near a corner of the volume
// may pass although it is out of view.
bool CameraView::IsVisible(const Bounds& b) const {
  // Planes of the view volume from the combined matrix (rows of the clip transform).
  Mat4 m = ViewProjection();
  auto row = [&](int r) { return Vec4{m.m[0][r], m.m[1][r], m.m[2][r], m.m[3][r]}; };
  Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  auto add = [](Vec4 a, Vec4 c, float s) {
    return Vec4{a.x + s * c.x, a.y + s * c.y, a.z + s * c.z, a.w + s * c.w};
  };
  Vec4 planes[6] = {add(r3, r0, 1),  add(r3, r0, -1), add(r3, r1, 1),
                    add(r3, r1, -1), add(r3, r2, 1),  add(r3, r2, -1)};
  for (const Vec4& p : planes) {
    // The box corner furthest along the plane normal.
    Vec3 c{p.x >= 0 ? b.max().x : b.min().x, p.y >= 0 ? b.max().y : b.min().y,
           p.z >= 0 ? b.max().z : b.min().z};
    if (p.x * c.x + p.y * c.y + p.z * c.z + p.w < 0) return false;
  }
  return true;
}

}  // namespace sr
