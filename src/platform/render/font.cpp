/*
 * Bakes a fixed range of glyphs into one texture page at first use and decodes UTF-8 into the code
 * points used to look them up. The page is white with the glyph coverage in alpha, so a vertex
 * colour can tint it. When the font can't be read or parsed the glyph table stays empty, and each
 * lookup then returns null.
 */
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

#include "platform/fs/fs.h"
#include "platform/log/log.h"
#include "platform/render/font.h"

namespace sr {
namespace {
constexpr uint32_t kFirst = 32;
constexpr int kCount = 224;  // printable ASCII and Latin-1
constexpr float kBakePixels = 48;
const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}  // namespace

const FontAtlas& FontAtlas::Default() {
  static const FontAtlas atlas;
  return atlas;
}

FontAtlas::FontAtlas() {
  auto data = fs::ReadFile(kFontPath);
  if (!data) {
    LogError("Text: font {} is missing; text meshes draw nothing", kFontPath);
    return;
  }
  const auto* bytes = reinterpret_cast<const unsigned char*>(data->data());
  stbtt_fontinfo info;
  if (!stbtt_InitFont(&info, bytes, stbtt_GetFontOffsetForIndex(bytes, 0))) {
    LogError("Text: font {} does not load", kFontPath);
    return;
  }
  width = 1024;
  height = 512;
  std::vector<unsigned char> alpha(static_cast<size_t>(width) * height);
  std::vector<stbtt_bakedchar> baked(kCount);
  // A result of zero or less means the page filled up. The entries not reached keep their zeros
  // and become empty glyphs with no advance.
  if (stbtt_BakeFontBitmap(bytes, 0, kBakePixels, alpha.data(), width, height, kFirst, kCount,
                           baked.data()) <= 0)
    LogWarning("Text: not every glyph fits the atlas");
  int asc, desc, gap;
  stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
  float scale = stbtt_ScaleForPixelHeight(&info, kBakePixels);
  ascent_ = asc * scale;
  // The font's descent is negative below the baseline, so subtracting it adds to the height.
  lineHeight_ = (asc - desc + gap) * scale;
  pixels.resize(alpha.size() * 4);
  for (size_t i = 0; i < alpha.size(); ++i) {
    pixels[i * 4] = pixels[i * 4 + 1] = pixels[i * 4 + 2] = 255;
    pixels[i * 4 + 3] = alpha[i];
  }
  glyphs_.resize(kCount);
  for (int i = 0; i < kCount; ++i) {
    const stbtt_bakedchar& b = baked[i];
    glyphs_[i] = {b.xoff,
                  b.yoff,
                  b.xoff + (b.x1 - b.x0),
                  b.yoff + (b.y1 - b.y0),
                  b.x0 / static_cast<float>(width),
                  b.y0 / static_cast<float>(height),
                  b.x1 / static_cast<float>(width),
                  b.y1 / static_cast<float>(height),
                  b.xadvance};
  }
}

const FontAtlas::Glyph* FontAtlas::Find(uint32_t cp) const {
  // The table starts at code point 32, so 'A' (65) is entry 33; 256 and above are outside it.
  if (cp < kFirst || cp >= kFirst + kCount || glyphs_.empty()) return nullptr;
  return &glyphs_[cp - kFirst];
}

std::vector<uint32_t> DecodeUtf8(const std::string& s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    // The lead byte's top bits give the number of continuation bytes, or -1 for a byte that can't
    // start a character.
    int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // A sequence cut off by the end of the string yields '?' for its lead byte.
    if (n < 0 || i + n >= s.size() + (n == 0 ? 1 : 0)) {
      out.push_back('?');
      ++i;
      continue;
    }
    // Keeps the lead byte's payload bits. For C3 A9, n is 1 and the mask 0x1f leaves 3, then 3 <<
    // 6 | 0x29 gives 233.
    uint32_t cp = n == 0 ? c : c & (0x3f >> n);
    bool bad = false;
    for (int k = 1; k <= n; ++k) {
      auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc >> 6) != 2) bad = true;
      cp = (cp << 6) | (cc & 0x3f);
    }
    out.push_back(bad ? '?' : cp);
    // After a bad sequence only one byte is skipped, so a valid character right behind the lead
    // byte still decodes.
    i += bad ? 1 : static_cast<size_t>(n) + 1;
  }
  return out;
}

}  // namespace sr
