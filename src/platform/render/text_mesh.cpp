/*
 * Turns a string into textured quads standing in the world. Layout decodes the text, splits it
 * into lines and places each glyph around the anchor; localSize, bounds and Collect each run it
 * afresh, so nothing needs invalidating when a field changes, but each call costs a full layout.
 * The glyphs come from one atlas shared by all texts, and until it is loaded the size is zero and
 * nothing is drawn.
 */
#include "platform/render/font.h"
#include "platform/render/geometry.h"

namespace sr {
namespace {

struct GlyphQuad {
  Vec2 min, max;  // local, world units at scale 1, y up
  Vec2 uv0, uv1;  // bottom-left origin
};

// Lays the text out in local space around the anchor, in the display face.
std::vector<GlyphQuad> Layout(const TextMesh& t, Vec2* sizeOut) {
  std::vector<GlyphQuad> quads;
  GlyphAtlas& atlas = WorldGlyphs();
  if (!atlas.loaded()) {
    if (sizeOut) *sizeOut = {0, 0};
    return quads;
  }
  constexpr int px = kWorldGlyphPixels;
  float ascent, descent, gap;
  atlas.VerticalMetrics(px, true, &ascent, &descent, &gap);
  const float lineHeightPx = ascent - descent + gap;
  // Scales font pixels so that one line is characterSize * fontSize units high. With 0.1, 20 and a
  // line of 50 pixels, unit is 2 / 50 = 0.04.
  const float unit = t.characterSize * static_cast<float>(t.fontSize) / lineHeightPx;
  // Starting with one line gives empty text the height of a line, and a trailing newline adds
  // another.
  std::vector<std::u32string> lines(1);
  for (char32_t cp : DecodeUtf8(t.text)) {
    if (cp == U'\n')
      lines.emplace_back();
    else if (cp != U'\r')
      lines.back().push_back(cp);
  }
  std::vector<float> widths;
  float maxW = 0;
  for (const auto& line : lines) {
    float w = 0;
    for (char32_t cp : line) w += atlas.Get(cp, px, true).advance;
    widths.push_back(w * unit);
    maxW = std::max(maxW, w * unit);
  }
  const float lineH = lineHeightPx * unit;
  const float totalH = lineH * static_cast<float>(lines.size());
  // The anchor's values must run row by row, three to a row: 5 gives column 2 and row 1, so the
  // text ends at the origin and is centred in height.
  const int a = static_cast<int>(t.anchor);
  const int col = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
  const float top = row == 0 ? 0 : row == 1 ? totalH / 2 : totalH;
  for (size_t li = 0; li < lines.size(); ++li) {
    float x = col == 0 ? 0 : col == 1 ? -widths[li] / 2 : -widths[li];
    const float baseline = top - static_cast<float>(li) * lineH - ascent * unit;
    for (char32_t cp : lines[li]) {
      const GlyphAtlas::Glyph& g = atlas.Get(cp, px, true);
      // Glyphs without a bitmap make no quad but still move the pen on.
      if (g.hasBitmap) {
        GlyphQuad q;
        q.min = {x + g.offset.x * unit, baseline + g.offset.y * unit};
        q.max = q.min + g.size * unit;
        q.uv0 = {g.uv.x, g.uv.y};
        q.uv1 = {g.uv.x + g.uv.width, g.uv.y + g.uv.height};
        quads.push_back(q);
      }
      x += g.advance * unit;
    }
  }
  if (sizeOut) *sizeOut = {maxW, totalH};
  return quads;
}

}  // namespace

GlyphAtlas& WorldGlyphs() {
  static GlyphAtlas atlas;
  return atlas;
}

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
    // All four corners are transformed because under rotation any of them can be the outermost.
    pts.push_back(m.MultiplyPoint({q.min.x, q.min.y, 0}));
    pts.push_back(m.MultiplyPoint({q.max.x, q.max.y, 0}));
    pts.push_back(m.MultiplyPoint({q.min.x, q.max.y, 0}));
    pts.push_back(m.MultiplyPoint({q.max.x, q.min.y, 0}));
  }
  // Text without quads gets bounds at the object's position instead of none.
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
    // AppendQuad is given a centre and half extents: a quad from (0, 0) to (2, 1) has centre (1,
    // 0.5) and halves (1, 0.5), scaled and turned by right and up.
    Vec2 c = (q.min + q.max) * 0.5f, h = (q.max - q.min) * 0.5f;
    AppendQuad(b.vertices, origin + right * c.x + up * c.y, right * h.x, up * h.y, color, q.uv0,
               q.uv1);
  }
}

}  // namespace sr
