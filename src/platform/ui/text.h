// Fonts, the glyph atlas and text layout (wrapping, alignment, rich-text colour and bold).
// Include "platform/ui/ui.h", not this file.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/math.h"
#include "platform/render/render.h"

namespace sr {

// TextAnchor (UpperLeft ... LowerRight) is shared with world-space text.
// "UpperLeft" ... "LowerRight"; false when unknown.
bool ParseTextAnchor(std::string_view name, TextAnchor* out);

struct TextStyle {
  float fontSize = 40;  // canvas units: the em height
  TextAnchor alignment = TextAnchor::MiddleCenter;
  Color color = Color::White();
  bool bold = false;
  bool richText = true;
  bool wrap = true;
  float lineSpacing = 1;
  bool operator==(const TextStyle&) const = default;
};

// Glyph bitmaps for several sizes of the two DejaVu faces, packed into one RGBA page (white,
// coverage in alpha). The page is rebuilt from scratch when it fills up; `generation` tells
// users their cached glyph positions went stale.
class GlyphAtlas {
 public:
  static constexpr int kSize = 1024;
  // Loads the regular and bold faces; a missing font file logs one error and text draws as
  // nothing (never a crash).
  GlyphAtlas();
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  bool loaded() const { return faces_[0].data.size() > 0; }

  struct Glyph {
    float advance = 0;  // pixels
    Vec2 offset;        // bitmap's bottom-left from the pen position on the baseline, pixels
    Vec2 size;          // bitmap size, pixels
    Rect uv;            // in the page, (0,0) bottom-left
    bool hasBitmap = false;
  };
  // The glyph of a code point at an integer pixel size; rasterised on first use.
  const Glyph& Get(uint32_t codepoint, int pixelSize, bool bold);
  float Kerning(uint32_t a, uint32_t b, int pixelSize, bool bold);
  // Ascent, descent (negative) and line gap at a pixel size.
  void VerticalMetrics(int pixelSize, bool bold, float* ascent, float* descent, float* gap);

  const std::vector<uint8_t>& pixels() const { return pixels_; }  // top row first
  uint32_t generation() const { return generation_; }
  // Rows touched since the last ClearDirty (for partial texture uploads).
  bool dirty() const { return dirtyMax_ >= dirtyMin_; }
  int dirtyMinRow() const { return dirtyMin_; }
  int dirtyMaxRow() const { return dirtyMax_; }
  void ClearDirty() {
    dirtyMin_ = kSize;
    dirtyMax_ = -1;
  }

 private:
  struct Face;
  struct FaceData {
    std::string data;
    std::shared_ptr<void> info;  // stbtt_fontinfo
  };
  void Reset();
  FaceData faces_[3];  // regular, bold, and a fallback for scripts DejaVu lacks (CJK)
  std::map<uint64_t, Glyph> glyphs_;
  std::vector<uint8_t> pixels_;
  int penX_ = 1, penY_ = 1, rowHeight_ = 0;
  uint32_t generation_ = 1;
  int dirtyMin_ = 0, dirtyMax_ = kSize - 1;
};

// One laid-out glyph: a rectangle in the text rect's space (canvas units, y up), its place in
// the atlas and its colour.
struct TextGlyph {
  Rect rect;
  Rect uv;
  Color color;
};
struct TextLayoutResult {
  std::vector<TextGlyph> glyphs;
  int lineCount = 0;
  float width = 0, height = 0;  // of the laid-out block, canvas units
  bool brokeWord = false;       // a word wider than the rect was broken between letters
};

// Lays text out in `rect` (canvas units). `pixelScale` is screen pixels per canvas unit, so
// glyphs are rasterised at the size they will be shown. Rich text understands
// <color=#RRGGBB>, <color=#RRGGBBAA>, a few colour names, </color>, <b> and </b>; other tags
// show as written.
TextLayoutResult LayoutText(GlyphAtlas& atlas, std::string_view text, const TextStyle& style,
                            const Rect& rect, float pixelScale);

// Decodes UTF-8; bad bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view s);

}  // namespace sr
