/*
 * Loads a regular, a bold and a fallback font through stb_truetype and draws glyphs on demand into
 * one square RGBA page. Get caches each glyph by character, pixel size and weight, and packs new
 * bitmaps left to right in rows. When the page is full everything is dropped and generation_ goes
 * up, so whoever keeps texture coordinates must compare generations before using them again. The
 * dirty row range records which part of the page has changed. Kerning and line metrics are read
 * directly from the regular or bold face.
 */
#include <stb_truetype.h>

#include <algorithm>
#include <optional>

#include "platform/fs/fs.h"
#include "platform/log/log.h"
#include "platform/ui/ui.h"

namespace sr {
namespace {

const char* const kFontFiles[2] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                   "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
// Chinese and Japanese glyphs, which DejaVu does not have (fonts-droid-fallback).
const char* const kFallbackFont = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";

stbtt_fontinfo* Info(const std::shared_ptr<void>& p) {
  return static_cast<stbtt_fontinfo*>(p.get());
}

}  // namespace

GlyphAtlas::GlyphAtlas() : pixels_(size_t(kSize) * kSize * 4, 0) {
  for (int i = 0; i < 2; ++i) {
    // A font shipped in the assets wins over the system copy; bold falls back to regular.
    for (const char* file : {kFontFiles[i], kFontFiles[0]}) {
      std::filesystem::path name = std::filesystem::path(file).filename();
      std::optional<std::string> bytes = fs::ReadFile(fs::AssetDir() / "fonts" / name);
      if (!bytes) bytes = fs::ReadFile(file);
      if (!bytes) continue;
      // stb_truetype keeps pointing into the font bytes instead of copying them, so they move to
      // their final place before the font is initialised and must not change while info is in use.
      faces_[i].data = std::move(*bytes);
      auto info = std::make_shared<stbtt_fontinfo>();
      auto data = reinterpret_cast<const unsigned char*>(faces_[i].data.data());
      int offset = stbtt_GetFontOffsetForIndex(data, 0);
      // A negative offset means the bytes are not a usable font; the loop then clears them and
      // tries the next candidate file.
      if (offset >= 0 && stbtt_InitFont(info.get(), data, offset)) {
        faces_[i].info = info;
        break;
      }
      faces_[i].data.clear();
    }
    if (!faces_[i].info) LogError("ui: cannot load the font {}; text will not show", kFontFiles[i]);
  }
  // The third face serves both weights, so fallback characters look the same in bold text.
  std::optional<std::string> bytes =
      fs::ReadFile(fs::AssetDir() / "fonts" / std::filesystem::path(kFallbackFont).filename());
  if (!bytes) bytes = fs::ReadFile(kFallbackFont);
  if (bytes) {
    faces_[2].data = std::move(*bytes);
    auto info = std::make_shared<stbtt_fontinfo>();
    auto data = reinterpret_cast<const unsigned char*>(faces_[2].data.data());
    int offset = stbtt_GetFontOffsetForIndex(data, 0);
    if (offset >= 0 && stbtt_InitFont(info.get(), data, offset)) faces_[2].info = info;
  }
  if (!faces_[2].info)
    LogWarning("ui: no fallback font {}; Chinese and Japanese texts show as boxes", kFallbackFont);
  Reset();
}

GlyphAtlas::~GlyphAtlas() = default;

void GlyphAtlas::Reset() {
  std::fill(pixels_.begin(), pixels_.end(), 0);
  // A solid white block at the corner lets plain quads share the text texture.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) std::fill_n(&pixels_[(size_t(y) * kSize + x) * 4], 4, 255);
  glyphs_.clear();
  // The first row starts to the right of the white block. Later rows may start at x = 1 because
  // they begin at y = 3 or lower on the page, below the block's two rows.
  penX_ = 4;
  penY_ = 1;
  rowHeight_ = 0;
  ++generation_;
  // The whole page counts as changed, since old glyphs were wiped everywhere.
  dirtyMin_ = 0;
  dirtyMax_ = kSize - 1;
}

// The returned reference lives in glyphs_, so a later call that fills the page and resets it
// leaves the reference dangling.
const GlyphAtlas::Glyph& GlyphAtlas::Get(uint32_t cp, int px, bool bold) {
  px = std::clamp(px, 4, 256);
  // px is at most 256, so the size and the bold bit stay inside the low 16 bits and never touch
  // the character. 'A' (65) at 32 px bold gives 65 * 65536 + 64 + 1.
  uint64_t key = (uint64_t(cp) << 16) | (uint64_t(px) << 1) | (bold ? 1 : 0);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
  Glyph g;
  const FaceData& face = faces_[bold ? 1 : 0];
  if (!face.info) return glyphs_.emplace(key, g).first->second;
  stbtt_fontinfo* info = Info(face.info);
  int index = stbtt_FindGlyphIndex(info, static_cast<int>(cp));
  // Index 0 means the face lacks the character. The font switches together with the index, because
  // an index is only valid in its own font, and the scale below is then taken from that font.
  if (index == 0 && cp != ' ' && faces_[2].info) {
    stbtt_fontinfo* fallback = Info(faces_[2].info);
    if (int f = stbtt_FindGlyphIndex(fallback, static_cast<int>(cp)); f != 0) {
      info = fallback;
      index = f;
    }
  }
  if (index == 0 && cp != ' ') index = stbtt_FindGlyphIndex(info, 0xFFFD);
  float scale = stbtt_ScaleForMappingEmToPixels(info, float(px));
  int adv = 0, lsb = 0;
  stbtt_GetGlyphHMetrics(info, index, &adv, &lsb);
  g.advance = float(adv) * scale;
  int x0, y0, x1, y1;
  stbtt_GetGlyphBitmapBox(info, index, scale, scale, &x0, &y0, &x1, &y1);
  int w = x1 - x0, h = y1 - y0;
  // Glyphs without ink, such as a space, and ones too big for the page skip the bitmap but are
  // still cached with their advance.
  if (w > 0 && h > 0 && w < kSize / 2 && h < kSize / 2) {
    if (penX_ + w + 2 > kSize) {
      penX_ = 1;
      penY_ += rowHeight_ + 2;
      rowHeight_ = 0;
    }
    if (penY_ + h + 2 > kSize) {
      // Page full: start over. Glyphs cached by callers are stale (generation changed).
      LogDebug("ui: glyph atlas full, rebuilding");
      Reset();
      // The retry fits, because the page is now empty and both sides of the glyph are under half
      // of it.
      return Get(cp, px, bold);
    }
    std::vector<unsigned char> bitmap(size_t(w) * h);
    stbtt_MakeGlyphBitmap(info, bitmap.data(), w, h, w, scale, scale, index);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint8_t* p = &pixels_[(size_t(penY_ + y) * kSize + penX_ + x) * 4];
        // Colour is plain white and the coverage goes into alpha, so the glyph can take any tint.
        p[0] = p[1] = p[2] = 255;
        p[3] = bitmap[size_t(y) * w + x];
      }
    dirtyMin_ = std::min(dirtyMin_, penY_);
    dirtyMax_ = std::max(dirtyMax_, penY_ + h - 1);
    // stbtt boxes are y-down from the baseline; ours are y-up.
    g.offset = {float(x0), float(-y1)};
    // A box from y0 = -20 to y1 = 5 has its lower edge 5 below the baseline and a height of 25, so
    // it reaches 20 above.
    g.size = {float(w), float(h)};
    const float k = 1.0f / kSize;
    // Rows count down from the top while v counts up from the bottom, so the rect starts at the
    // glyph's lower edge: penY_ 1 and h 9 give 1 - 10 / kSize.
    g.uv = {penX_ * k, 1.0f - (penY_ + h) * k, w * k, h * k};
    g.hasBitmap = true;
    penX_ += w + 2;
    rowHeight_ = std::max(rowHeight_, h);
  }
  return glyphs_.emplace(key, g).first->second;
}

// Gives the pair's adjustment in pixels. The fallback face is not consulted, and without a loaded
// face the result is 0.
float GlyphAtlas::Kerning(uint32_t a, uint32_t b, int px, bool bold) {
  const FaceData& face = faces_[bold ? 1 : 0];
  if (!face.info) return 0;
  stbtt_fontinfo* info = Info(face.info);
  float scale = stbtt_ScaleForMappingEmToPixels(info, float(px));
  return scale * float(stbtt_GetGlyphKernAdvance(info, stbtt_FindGlyphIndex(info, int(a)),
                                                 stbtt_FindGlyphIndex(info, int(b))));
}

void GlyphAtlas::VerticalMetrics(int px, bool bold, float* ascent, float* descent, float* gap) {
  const FaceData& face = faces_[bold ? 1 : 0];
  // With no face loaded, fixed proportions keep lines from collapsing: 100 px gives an ascent of
  // 93 and a descent of -24, negative because it lies below the baseline.
  if (!face.info) {
    *ascent = 0.93f * px, *descent = -0.24f * px, *gap = 0;
    return;
  }
  stbtt_fontinfo* info = Info(face.info);
  float scale = stbtt_ScaleForMappingEmToPixels(info, float(px));
  int a, d, g;
  stbtt_GetFontVMetrics(info, &a, &d, &g);
  *ascent = a * scale, *descent = d * scale, *gap = g * scale;
}

}  // namespace sr
