// Text layout (wrapping, alignment, rich-text colour and bold).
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
#include "platform/text/text.h"

namespace sr {

// TextAnchor (UpperLeft ... LowerRight) is shared with world-space text.
// "UpperLeft" ... "LowerRight"; false when unknown.
bool ParseTextAnchor(std::string_view name, TextAnchor* out);

struct TextStyle {
  float fontSize = 40;  // canvas units: the em height
  TextAnchor alignment = TextAnchor::MiddleCenter;
  Color color = Color::White();
  bool bold = false;  // the display face: rounded bold, for titles, numbers and buttons
  bool richText = true;
  bool wrap = true;
  float lineSpacing = 1;
  bool operator==(const TextStyle&) const = default;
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
  std::u32string missing;       // characters no font has, once each
};

// Lays text out in `rect` (canvas units). `pixelScale` is screen pixels per canvas unit, so
// glyphs are rasterised at the size they will be shown. Rich text understands
// <color=#RRGGBB>, <color=#RRGGBBAA>, a few colour names, </color>, <b> and </b>; other tags
// show as written.
TextLayoutResult LayoutText(GlyphAtlas& atlas, std::string_view text, const TextStyle& style,
                            const Rect& rect, float pixelScale);

}  // namespace sr
