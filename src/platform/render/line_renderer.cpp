/*
 * Turns point lists into strips that face the viewer, for lines whose points are set by the caller
 * and for trails recorded from a moving object. Both pass their points, a width and colour
 * gradient, and the viewer's position and up vector to AppendStrip, which fills a batch taken from
 * the collector. Line points may be local and are converted on each use, while LateUpdate records
 * trail points in world space.
 */
#include "platform/render/geometry.h"

namespace sr {

namespace {
std::vector<Vec3> WorldPoints(const LineRenderer& l) {
  std::vector<Vec3> pts = l.positions;
  // The conversion works on a copy, so the stored positions stay local and follow the transform on
  // the next call.
  if (!l.useWorldSpace) {
    const Mat4& m = l.transform().localToWorldMatrix();
    for (Vec3& p : pts) p = m.MultiplyPoint(p);
  }
  // Closing needs three points: A, B, C becomes A, B, C, A, while two points would only double
  // back.
  if (l.loop && pts.size() > 2) pts.push_back(pts.front());
  return pts;
}
}  // namespace

void LineRenderer::SetPositionCount(int n) {
  positions.resize(static_cast<size_t>(std::max(0, n)));
}

// An index out of range is ignored and the list never grows here, so SetPositionCount must come
// first.
void LineRenderer::SetPosition(int i, const Vec3& p) {
  if (i >= 0 && i < positionCount()) positions[static_cast<size_t>(i)] = p;
}

Vec3 LineRenderer::GetPosition(int i) const {
  return i >= 0 && i < positionCount() ? positions[static_cast<size_t>(i)] : Vec3{};
}

Bounds LineRenderer::bounds() const {
  return PointBounds(WorldPoints(*this), std::max(startWidth, endWidth) * 0.5f);
}

void LineRenderer::Collect(DrawCollector& out) {
  if (positions.size() < 2 || !out.facing) return;
  TriangleBatch& b = out.NewBatch(&activeMaterial(), sortingOrder);
  AppendStrip(b.vertices, WorldPoints(*this),
              GradientStrip(startWidth, endWidth, startColor, endColor,
                            textureMode == LineTextureMode::Tile),
              out.facing->position, out.facing->rotation * Vec3::Up());
}

// ---- TrailRenderer

void TrailRenderer::Clear() {
  points_.clear();
}

// Drops points left from before a disable, so the new trail does not start at the old place.
void TrailRenderer::OnEnable() {
  RendererComponent::OnEnable();
  points_.clear();
}

void TrailRenderer::LateUpdate() {
  double now = Time::GameTime();
  // Runs before the emitting test so that a stopped trail still fades out. With time 0.5 and now
  // 10.0, a point born at 9.25 goes and one born at 9.5 stays.
  std::erase_if(points_, [&](const Point& p) { return now - p.born > time; });
  if (!emitting) return;
  Vec3 pos = transform().position();
  if (points_.empty() || Vec3::Distance(points_.back().pos, pos) >= minVertexDistance)
    points_.push_back({pos, now});
  else
    points_.back().pos = pos;  // the head follows the object between recorded points
}

Bounds TrailRenderer::bounds() const {
  return PointBoundsOf(
      points_, [](const Point& p) { return p.pos; }, transform().position(),
      std::max(startWidth, endWidth) * 0.5f);
}

void TrailRenderer::Collect(DrawCollector& out) {
  if (points_.size() < 2 || !out.facing) return;
  // Newest point first: the strip starts at the object.
  std::vector<Vec3> pts;
  for (auto it = points_.rbegin(); it != points_.rend(); ++it) pts.push_back(it->pos);
  TriangleBatch& b = out.NewBatch(&activeMaterial(), sortingOrder);
  AppendStrip(b.vertices, pts, GradientStrip(startWidth, endWidth, startColor, endColor),
              out.facing->position, out.facing->rotation * Vec3::Up());
}

}  // namespace sr
