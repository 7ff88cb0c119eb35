/*
 * Rasterises glyphs on demand and packs them in rows, left to right and top to bottom, into one
 * RGBA page. Get checks the language version, looks in the cache, and otherwise picks a face from
 * the fallback chain, draws the glyph and stores its place. When space runs out the page doubles
 * in height, and at the limit it is cleared and refilled. Both raise the generation, and the dirty
 * row range tells the uploader what to send.
 */
#include <algorithm>

#include "platform/log/log.h"
#include "platform/text/font_face.h"
#include "platform/text/text.h"

namespace sr {
namespace {

bool DrawsNothing(char32_t cp) {
  return cp == U' ' || cp == 0x3000 || cp == 0xA0 || cp < 0x20 || (cp >= 0x200B && cp <= 0x200D);
}

// The first face of the chain that has the code point, and its glyph index there.
std::pair<const FontFace*, int> Find(const std::vector<const FontFace*>& chain, char32_t cp) {
  for (const FontFace* f : chain)
    if (int index = f->GlyphIndex(cp); index != 0) return {f, index};
  return {nullptr, 0};
}

// Version 0 differs from the language version, which starts at 1, so the first ChainOf call fills
// both chains.
struct Chains {
  uint32_t version = 0;
  std::vector<const FontFace*> faces[2];
};

const std::vector<const FontFace*>& ChainOf(bool display) {
  static Chains chains;
  const uint32_t v = TextLanguageVersion();
  if (chains.version != v) {
    chains.faces[0] = FaceChain(false);
    chains.faces[1] = FaceChain(true);
    chains.version = v;
  }
  return chains.faces[display ? 1 : 0];
}

}  // namespace

GlyphAtlas::GlyphAtlas() : pixels_(size_t(kWidth) * kStartHeight * 4, 0) {
  languageVersion_ = TextLanguageVersion();
  Reset();
}

// One face in the text chain is enough, even if it is only the symbol face. The static flag keeps
// repeated calls from logging again.
bool GlyphAtlas::loaded() {
  static bool reported = false;
  const bool ok = !ChainOf(false).empty();
  if (!ok && !reported) {
    reported = true;
    LogError("text: no text font was found; texts will not show");
  }
  return ok;
}

void GlyphAtlas::Sync() {
  const uint32_t v = TextLanguageVersion();
  if (v == languageVersion_) return;
  languageVersion_ = v;
  Reset();
}

// The page keeps its current height, so a page that has grown does not shrink here.
void GlyphAtlas::Reset() {
  std::fill(pixels_.begin(), pixels_.end(), 0);
  // A solid white block at the corner lets plain quads share the text texture.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) std::fill_n(&pixels_[(size_t(y) * kWidth + x) * 4], 4, 255);
  glyphs_.clear();
  // The pen starts past the 2x2 white block, so no glyph touches it.
  penX_ = 4;
  penY_ = 1;
  rowHeight_ = 0;
  ++generation_;
  dirtyMin_ = 0;
  dirtyMax_ = height_ - 1;
}

bool GlyphAtlas::Grow() {
  if (height_ >= kMaxHeight) return false;
  // Rows are stored top first, so the new rows go after the old ones and nothing moves.
  height_ *= 2;
  pixels_.resize(size_t(kWidth) * height_ * 4, 0);
  const float k = 1.0f / kWidth, kh = 1.0f / float(height_);
  // Pixel positions stay, but v is measured from the bottom of a taller page. A glyph at y 1 with
  // height 31 has its bottom at 1 - 32/256 = 0.875, and at 1 - 32/512 = 0.9375 after doubling.
  for (auto& [key, g] : glyphs_)
    if (g.hasBitmap) g.uv = {g.x * k, 1.0f - (g.y + g.size.y) * kh, g.size.x * k, g.size.y * kh};
  ++generation_;
  dirtyMin_ = 0;
  dirtyMax_ = height_ - 1;
  return true;
}

const GlyphAtlas::Glyph& GlyphAtlas::Get(char32_t cp, int px, bool display) {
  // The key below holds no language, so a stale cache must be emptied before the lookup.
  Sync();
  px = std::clamp(px, 4, 256);
  // After clamping, px << 1 is at most 512 and stays clear of the code point's bits. 'A' (65) at
  // 32 px in the display style gives 65 * 65536 + 64 + 1 = 4259905.
  const uint64_t key = (uint64_t(cp) << 16) | (uint64_t(px) << 1) | (display ? 1 : 0);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
  Glyph g;
  const std::vector<const FontFace*>& chain = ChainOf(display);
  if (chain.empty()) return glyphs_.emplace(key, g).first->second;
  std::pair<const FontFace*, int> found = Find(chain, cp);
  if (!found.first) {
    g.missing = !DrawsNothing(cp);
    // The replacement character (or the face's empty-box glyph) stands in.
    found = Find(chain, 0xFFFD);
    if (!found.first) found = {chain.front(), 0};
  }
  const FontFace* face = found.first;
  const int index = found.second;
  const float scale = face->Scale(px);
  int adv = 0, lsb = 0;
  face->HMetrics(index, &adv, &lsb);
  g.advance = float(adv) * scale;
  int x0, y0, x1, y1;
  face->BitmapBox(index, scale, &x0, &y0, &x1, &y1);
  const int w = x1 - x0, h = y1 - y0;
  // The size limits guarantee that a glyph fits on an empty page of full height, so the retry
  // after Reset cannot recurse forever.
  if (w > 0 && h > 0 && w < kWidth / 2 && h < kMaxHeight / 2 && !DrawsNothing(cp)) {
    if (penX_ + w + 2 > kWidth) {
      penX_ = 1;
      penY_ += rowHeight_ + 2;
      rowHeight_ = 0;
    }
    // Two pixels are left between glyphs and between rows, so filtered sampling does not pick up a
    // neighbour.
    while (penY_ + h + 2 > height_) {
      if (Grow()) continue;
      // The tallest page is full: start over. Glyphs kept by callers are stale.
      LogDebug("text: glyph atlas full, rebuilding");
      Reset();
      return Get(cp, px, display);
    }
    std::vector<unsigned char> bitmap(size_t(w) * h);
    face->Rasterize(index, scale, bitmap.data(), w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint8_t* p = &pixels_[(size_t(penY_ + y) * kWidth + penX_ + x) * 4];
        p[0] = p[1] = p[2] = 255;
        p[3] = bitmap[size_t(y) * w + x];
      }
    dirtyMin_ = std::min(dirtyMin_, penY_);
    dirtyMax_ = std::max(dirtyMax_, penY_ + h - 1);
    // Font boxes are y-down from the baseline; ours are y-up.
    g.offset = {float(x0), float(-y1)};
    g.size = {float(w), float(h)};
    g.x = penX_, g.y = penY_;
    const float k = 1.0f / kWidth, kh = 1.0f / float(height_);
    g.uv = {penX_ * k, 1.0f - (penY_ + h) * kh, w * k, h * kh};
    g.hasBitmap = true;
    penX_ += w + 2;
    rowHeight_ = std::max(rowHeight_, h);
  }
  return glyphs_.emplace(key, g).first->second;
}

float GlyphAtlas::Kerning(char32_t a, char32_t b, int px, bool display) {
  auto [face, ia] = Find(ChainOf(display), a);
  if (!face) return 0;
  // Kerning is looked up within a single face, the one that supplies `a`.
  const int ib = face->GlyphIndex(b);
  if (ib == 0) return 0;  // b comes from another face: no pair to kern
  return face->Scale(px) * float(face->KernAdvance(ia, ib));
}

void GlyphAtlas::VerticalMetrics(int px, bool display, float* ascent, float* descent, float* gap) {
  const std::vector<const FontFace*>& chain = ChainOf(display);
  if (chain.empty()) {
    *ascent = 0.93f * px, *descent = -0.24f * px, *gap = 0;
    return;
  }
  // Only the first face sets the line metrics, so fallback glyphs do not change the line height.
  const FontFace* face = chain.front();
  const float scale = face->Scale(px);
  int a, d, g;
  face->VMetrics(&a, &d, &g);
  *ascent = a * scale, *descent = d * scale, *gap = g * scale;
}

}  // namespace sr
