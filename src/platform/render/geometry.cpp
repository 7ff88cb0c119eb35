/*
 * Builds unindexed triangle lists for camera-facing ribbons and quads, appending to the caller's
 * vector so that many shapes can share one batch. A strip is made in two passes: first a left and
 * right edge point for each path point, then two triangles between neighbouring pairs.
 */
#include "platform/render/geometry.h"

namespace sr {

StripStyle GradientStrip(float w0, float w1, Color c0, Color c1, bool tile) {
  StripStyle s;
  s.width = [w0, w1](float t) { return Lerp(w0, w1, t); };
  s.color = [c0, c1](float t) { return Color::Lerp(c0, c1, t); };
  s.tile = tile;
  return s;
}

void AppendStrip(std::vector<Vertex3D>& out, const std::vector<Vec3>& pts, const StripStyle& style,
                 const Vec3& viewPos, const Vec3& viewUp) {
  size_t n = pts.size();
  if (n < 2) return;
  std::vector<float> along(n, 0);
  for (size_t i = 1; i < n; ++i) along[i] = along[i - 1] + Vec3::Distance(pts[i], pts[i - 1]);
  // Points that all coincide would give length 0; dividing by 1 leaves t at 0.
  float total = along.back() > kEpsilon ? along.back() : 1;
  std::vector<Vec3> left(n), right(n);
  std::vector<Color> colors(n);
  std::vector<float> us(n);
  for (size_t i = 0; i < n; ++i) {
    // The tangent spans both neighbours, or the one there is at an end, so joined segments share
    // their edge.
    Vec3 tangent = (pts[std::min(i + 1, n - 1)] - pts[i > 0 ? i - 1 : 0]).Normalized();
    // Perpendicular to the path and to the line of sight. It vanishes where the path points at the
    // viewer, hence the two fallbacks.
    Vec3 side = Vec3::Cross(tangent, pts[i] - viewPos).Normalized();
    if (side.SqrLength() < kEpsilon) side = Vec3::Cross(tangent, viewUp).Normalized();
    if (side.SqrLength() < kEpsilon) side = Vec3::Right();
    float t = along[i] / total;
    float half = style.width(t) * 0.5f;
    left[i] = pts[i] - side * half;
    right[i] = pts[i] + side * half;
    colors[i] = style.color(t);
    us[i] = style.tile ? along[i] : t;
  }
  for (size_t i = 0; i + 1 < n; ++i) {
    Vertex3D a{left[i], {us[i], 0}, colors[i]}, b{right[i], {us[i], 1}, colors[i]};
    Vertex3D c{left[i + 1], {us[i + 1], 0}, colors[i + 1]},
        d{right[i + 1], {us[i + 1], 1}, colors[i + 1]};
    // The triangles share the diagonal a-d; n points give 6 * (n - 1) vertices.
    out.insert(out.end(), {a, b, d, a, d, c});
  }
}

void AppendQuad(std::vector<Vertex3D>& out, const Vec3& c, const Vec3& r, const Vec3& u,
                Color color, Vec2 uv0, Vec2 uv1) {
  Vertex3D bl{c - r - u, {uv0.x, uv0.y}, color}, br{c + r - u, {uv1.x, uv0.y}, color};
  Vertex3D tr{c + r + u, {uv1.x, uv1.y}, color}, tl{c - r + u, {uv0.x, uv1.y}, color};
  out.insert(out.end(), {bl, br, tr, bl, tr, tl});
}

Bounds PointBounds(const std::vector<Vec3>& pts, float pad) {
  if (pts.empty()) return {};
  Vec3 mn = pts[0], mx = pts[0];
  for (const Vec3& p : pts) {
    mn = Vec3::Min(mn, p);
    mx = Vec3::Max(mx, p);
  }
  Vec3 g{pad, pad, pad};
  return Bounds::FromMinMax(mn - g, mx + g);
}

}  // namespace sr
