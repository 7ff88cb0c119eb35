// Text: the one UTF-8 codec, the fonts (found in the asset folder's "fonts" or through
// fontconfig) and the glyph atlas that grows with the characters shown.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/math.h"

namespace sr {

// ---- UTF-8

// Every byte that does not start a well-formed sequence (a stray continuation byte, a cut or
// overlong sequence, a surrogate, a value past U+10FFFF) becomes one U+FFFD.
std::u32string DecodeUtf8(std::string_view s);
// Code points that are not characters (surrogates, past U+10FFFF) are written as U+FFFD.
void AppendUtf8(std::string& out, char32_t cp);
std::string EncodeUtf8(std::u32string_view s);
size_t CodepointCount(std::string_view s);

// ---- Fonts

// The language texts are shown in ("ja", "zhs", "zhh", ...: the text table's column). It picks
// the regional forms of Han characters: Japanese, Traditional or else Simplified Chinese.
void SetTextLanguage(std::string_view code);
std::string TextLanguage();

// Glyph bitmaps at any pixel size, packed into one RGBA page (white, coverage in alpha), top
// row first. Two styles: the text face (every script) and the display face (rounded bold, for
// titles, numbers and buttons), each falling back glyph by glyph to the faces after it. The
// page starts small and doubles its height as glyphs arrive; when even the tallest page is
// full, or the text language changes, it starts over. `generation` tells users that glyph
// positions they kept went stale.
class GlyphAtlas {
 public:
  static constexpr int kWidth = 1024;
  static constexpr int kStartHeight = 256;
  static constexpr int kMaxHeight = 4096;
  // Fonts load on first use; a missing font logs one error and its text draws as nothing.
  GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  bool loaded();  // the text face is there

  struct Glyph {
    float advance = 0;  // pixels
    Vec2 offset;        // bitmap's bottom-left from the pen position on the baseline, pixels
    Vec2 size;          // bitmap size, pixels
    Rect uv;            // in the page, (0,0) bottom-left
    bool hasBitmap = false;
    bool missing = false;  // no face has it (drawn as the replacement box)
    int x = 0, y = 0;      // top-left in the page, pixels
  };
  // The glyph of a code point at an integer pixel size; rasterised on first use.
  const Glyph& Get(char32_t codepoint, int pixelSize, bool display);
  float Kerning(char32_t a, char32_t b, int pixelSize, bool display);
  // Ascent, descent (negative) and line gap at a pixel size.
  void VerticalMetrics(int pixelSize, bool display, float* ascent, float* descent, float* gap);

  int width() const { return kWidth; }
  int height() const { return height_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }  // top row first
  uint32_t generation() const { return generation_; }
  // Rows touched since the last ClearDirty (for partial texture uploads).
  bool dirty() const { return dirtyMax_ >= dirtyMin_; }
  int dirtyMinRow() const { return dirtyMin_; }
  int dirtyMaxRow() const { return dirtyMax_; }
  void ClearDirty() {
    dirtyMin_ = height_;
    dirtyMax_ = -1;
  }

 private:
  void Sync();  // follows the text language
  void Reset();
  bool Grow();
  std::map<uint64_t, Glyph> glyphs_;
  std::vector<uint8_t> pixels_;
  int height_ = kStartHeight;
  int penX_ = 1, penY_ = 1, rowHeight_ = 0;
  uint32_t generation_ = 1;
  uint32_t languageVersion_ = 0;
  int dirtyMin_ = 0, dirtyMax_ = kStartHeight - 1;
};

}  // namespace sr
