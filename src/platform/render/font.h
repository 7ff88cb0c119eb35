// The glyph page of world-space text (one per run, shared by every text mesh). Internal.
#pragma once

#include "platform/text/text.h"

namespace sr {

GlyphAtlas& WorldGlyphs();
// World text is rasterised at one size; the mesh scales it.
constexpr int kWorldGlyphPixels = 64;

}  // namespace sr
