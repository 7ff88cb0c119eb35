// Camera-facing strips and quads shared by lines, trails, particles and text. Internal.
#pragma once

#include <functional>
#include <vector>

#include "platform/render/render.h"

namespace sr {

struct StripStyle {
  std::function<float(float)> width;  // at t in 0..1 along the strip
  std::function<Color(float)> color;
  bool tile = false;  // u counts world units; otherwise it runs 0..1 over the strip
};

// Width and colour running linearly from start to end.
StripStyle GradientStrip(float startWidth, float endWidth, Color startColor, Color endColor,
                         bool tile = false);

// Two triangles per segment, turned towards viewPos.
void AppendStrip(std::vector<Vertex3D>& out, const std::vector<Vec3>& points,
                 const StripStyle& style, const Vec3& viewPos, const Vec3& viewUp);

// A quad around centre spanned by right and up (half sizes included), uv over [uv0, uv1].
void AppendQuad(std::vector<Vertex3D>& out, const Vec3& centre, const Vec3& right, const Vec3& up,
                Color color, Vec2 uv0 = {0, 0}, Vec2 uv1 = {1, 1});

// Bounds around points, grown by `pad` on every side.
Bounds PointBounds(const std::vector<Vec3>& points, float pad);

// Bounds around the positions of items (`pos(item)`); around `fallback` when there are none.
template <class Items, class Pos>
Bounds PointBoundsOf(const Items& items, Pos pos, const Vec3& fallback, float pad) {
  std::vector<Vec3> pts;
  for (const auto& item : items) pts.push_back(pos(item));
  if (pts.empty()) pts.push_back(fallback);
  return PointBounds(pts, pad);
}

}  // namespace sr
