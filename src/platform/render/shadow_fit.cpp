// Where the key light's shadow map looks: an orthographic box along the light around the part
// of the camera's view where play happens, snapped to whole texels so the shadows' edges stay
// still while the camera travels.
#include <algorithm>
#include <cmath>

#include "platform/render/backend.h"

namespace sr {

ShadowFit FitShadowMap(const CameraView& view, Vec3 lightDir, int mapSize) {
  ShadowFit fit;
  const Vec3 forward = view.rotation * Vec3::Forward();
  // The gameplay plane (z = 0) is what the camera frames; the scenery that takes shadows
  // stands up to ~5 behind it.
  float plane = forward.z > 0.2f ? -view.position.z / forward.z : 10.0f;
  plane = std::clamp(plane, 2.0f, 40.0f);
  const float nearD = std::max(view.nearClip, plane * 0.5f), farD = plane + 6.0f;

  Vec3 dir = lightDir.Normalized();
  if (dir.SqrLength() < kEpsilon) dir = {0, -1, 0};
  const Vec3 up = std::fabs(dir.y) > 0.99f ? Vec3::Forward() : Vec3::Up();
  const Mat4 lightView = Mat4::TRS({}, Quat::LookRotation(dir, up), Vec3::One()).Inverse();

  Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
  for (float d : {nearD, farD})
    for (float u : {0.0f, 1.0f})
      for (float v : {0.0f, 1.0f}) {
        Vec3 p = lightView.MultiplyPoint(view.ViewportToWorldPoint({u, v, d}));
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
      }
  lo.z -= 40;  // casters between the light and the view (tall buildings above it)
  const int size = std::max(1, mapSize);
  const float texelX = std::max(hi.x - lo.x, 0.01f) / size;
  const float texelY = std::max(hi.y - lo.y, 0.01f) / size;
  lo.x = std::floor(lo.x / texelX) * texelX;
  lo.y = std::floor(lo.y / texelY) * texelY;
  hi.x = lo.x + texelX * size;
  hi.y = lo.y + texelY * size;

  // Light space to 0..1 on all three axes (the map's texture coordinates and depth).
  Mat4 toUnit;
  toUnit.m[0][0] = 1 / (hi.x - lo.x);
  toUnit.m[1][1] = 1 / (hi.y - lo.y);
  toUnit.m[2][2] = 1 / (hi.z - lo.z);
  toUnit.m[3][0] = -lo.x / (hi.x - lo.x);
  toUnit.m[3][1] = -lo.y / (hi.y - lo.y);
  toUnit.m[3][2] = -lo.z / (hi.z - lo.z);
  Mat4 unitToClip;  // 0..1 -> -1..1
  for (int i = 0; i < 3; ++i) {
    unitToClip.m[i][i] = 2;
    unitToClip.m[3][i] = -1;
  }
  fit.toMap = toUnit * lightView;
  fit.clip = unitToClip * fit.toMap;
  fit.texelWorld = std::max(texelX, texelY);
  return fit;
}

}  // namespace sr
