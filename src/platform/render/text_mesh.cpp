#include "platform/render/font.h"
#include "platform/render/geometry.h"

namespace sr {
namespace {

struct GlyphQuad {
  Vec2 min, max;  // local, world units at scale 1, y up
  Vec2 uv0, uv1;  // bottom-left origin
};

// Lays the text out in local space around the anchor.
std::vector<GlyphQuad> Layout(const TextMesh& t, Vec2* sizeOut) {
  std::vector<GlyphQuad> quads;
  const FontAtlas& font = FontAtlas::Default();
  if (!font.ok()) {
    if (sizeOut) *sizeOut = {0, 0};
    return quads;
  }
  float unit = t.characterSize * static_cast<float>(t.fontSize) / font.lineHeight();
  std::vector<std::vector<uint32_t>> lines(1);
  for (uint32_t cp : DecodeUtf8(t.text)) {
    if (cp == '\n')
      lines.emplace_back();
    else
      lines.back().push_back(cp);
  }
  std::vector<float> widths;
  float maxW = 0;
  for (const auto& line : lines) {
    float w = 0;
    for (uint32_t cp : line)
      if (const auto* g = font.Find(cp)) w += g->advance;
    widths.push_back(w * unit);
    maxW = std::max(maxW, w * unit);
  }
  float lineH = font.lineHeight() * unit;
  float totalH = lineH * static_cast<float>(lines.size());
  int a = static_cast<int>(t.anchor);
  int col = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
  float top = row == 0 ? 0 : row == 1 ? totalH / 2 : totalH;
  for (size_t li = 0; li < lines.size(); ++li) {
    float x = col == 0 ? 0 : col == 1 ? -widths[li] / 2 : -widths[li];
    float baseline = top - static_cast<float>(li) * lineH - font.ascent() * unit;
    for (uint32_t cp : lines[li]) {
      const auto* g = font.Find(cp);
      if (!g) continue;
      GlyphQuad q;
      q.min = {x + g->x0 * unit, baseline - g->y1 * unit};
      q.max = {x + g->x1 * unit, baseline - g->y0 * unit};
      q.uv0 = {g->s0, 1 - g->t1};
      q.uv1 = {g->s1, 1 - g->t0};
      if (g->x1 > g->x0) quads.push_back(q);
      x += g->advance * unit;
    }
  }
  if (sizeOut) *sizeOut = {maxW, totalH};
  return quads;
}

}  // namespace

Vec2 TextMesh::localSize() const {
  Vec2 size;
  Layout(*this, &size);
  return size;
}

Bounds TextMesh::bounds() const {
  std::vector<GlyphQuad> quads = Layout(*this, nullptr);
  const Mat4& m = transform().localToWorldMatrix();
  std::vector<Vec3> pts;
  for (const GlyphQuad& q : quads) {
    pts.push_back(m.MultiplyPoint({q.min.x, q.min.y, 0}));
    pts.push_back(m.MultiplyPoint({q.max.x, q.max.y, 0}));
    pts.push_back(m.MultiplyPoint({q.min.x, q.max.y, 0}));
    pts.push_back(m.MultiplyPoint({q.max.x, q.min.y, 0}));
  }
  if (pts.empty()) pts.push_back(transform().position());
  return PointBounds(pts, 0);
}

void TextMesh::Collect(DrawCollector& out) {
  std::vector<GlyphQuad> quads = Layout(*this, nullptr);
  if (quads.empty()) return;
  Quat rot = faceCamera && out.facing ? out.facing->rotation : transform().rotation();
  Vec3 scale = transform().lossyScale(), origin = transform().position();
  Vec3 right = rot * Vec3{scale.x, 0, 0}, up = rot * Vec3{0, scale.y, 0};
  TriangleBatch& b = out.NewBatch(&activeMaterial(), sortingOrder);
  b.texture = out.fontTexture;
  for (const GlyphQuad& q : quads) {
    Vec2 c = (q.min + q.max) * 0.5f, h = (q.max - q.min) * 0.5f;
    AppendQuad(b.vertices, origin + right * c.x + up * c.y, right * h.x, up * h.y, color, q.uv0,
               q.uv1);
  }
}

}  // namespace sr
