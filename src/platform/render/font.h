// The text font (DejaVu Sans) baked into an atlas on first use. Internal.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/render.h"

namespace sr {

class FontAtlas {
 public:
  struct Glyph {
    float x0, y0, x1, y1;  // quad relative to the pen, pixels, y down
    float s0, t0, s1, t1;  // atlas coordinates, top row first
    float advance;
  };
  // Immutable after loading; shared by the whole run.
  static const FontAtlas& Default();

  bool ok() const { return !pixels.empty(); }
  const Glyph* Find(uint32_t codepoint) const;
  float lineHeight() const { return lineHeight_; }
  float ascent() const { return ascent_; }

  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // RGBA, top row first (white with the glyph in alpha)

 private:
  FontAtlas();
  std::vector<Glyph> glyphs_;  // codepoints kFirst..kFirst+count-1
  float lineHeight_ = 1, ascent_ = 1;
};

// UTF-8 to codepoints; bad bytes become '?'.
std::vector<uint32_t> DecodeUtf8(const std::string& s);

}  // namespace sr
