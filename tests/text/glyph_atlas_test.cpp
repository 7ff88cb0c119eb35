#include <gtest/gtest.h>

#include "platform/text/text.h"

namespace sr {
namespace {

// The glyph's coverage, row by row, as it sits in the page.
std::vector<uint8_t> Bitmap(const GlyphAtlas& atlas, const GlyphAtlas::Glyph& g) {
  std::vector<uint8_t> out;
  for (int y = 0; y < int(g.size.y); ++y)
    for (int x = 0; x < int(g.size.x); ++x)
      out.push_back(atlas.pixels()[(size_t(g.y + y) * atlas.width() + g.x + x) * 4 + 3]);
  return out;
}

TEST(GlyphAtlas, EveryScriptOfTheTextTableDrawsInBothStyles) {
  GlyphAtlas atlas;
  ASSERT_TRUE(atlas.loaded());
  const char* samples[] = {
      "ÄÖÜäöüß ÀÉÈÍÓÚàéèíóúçñ l·l ÃÕãõ«»¡¿€",    // de, fr, es, pt, it, cat
      "Получите ЁЖЩЯ ёжщя №",                    // ru
      "ステージ クリア！ひらがな 漢字、。「」",  // ja
      "获得奖励 简体中文：？",                   // zhs
      "獲得獎勵 繁體中文",                       // zhh
      "0123456789 +x×%",
  };
  for (bool display : {false, true}) {
    for (const char* s : samples) {
      for (char32_t cp : DecodeUtf8(s)) {
        const GlyphAtlas::Glyph& g = atlas.Get(cp, 40, display);
        EXPECT_FALSE(g.missing) << std::hex << uint32_t(cp) << " display " << display;
        if (cp != U' ') {
          EXPECT_TRUE(g.hasBitmap) << std::hex << uint32_t(cp);
        }
      }
    }
  }
  // A private-use character no font has is reported, and still advances.
  const GlyphAtlas::Glyph& none = atlas.Get(0x10FFFD, 40, false);
  EXPECT_TRUE(none.missing);
  EXPECT_GT(none.advance, 0);
  EXPECT_FALSE(atlas.Get(U' ', 40, false).missing);
}

TEST(GlyphAtlas, DisplayFaceFallsBackGlyphByGlyph) {
  GlyphAtlas atlas;
  // Latin comes from the rounded display face: another shape than the text face's.
  EXPECT_NE(Bitmap(atlas, atlas.Get(U'a', 48, true)), Bitmap(atlas, atlas.Get(U'a', 48, false)));
  // Han is not in it: the bold text face draws it, a different glyph from the regular one.
  const GlyphAtlas::Glyph& bold = atlas.Get(U'国', 48, true);
  const GlyphAtlas::Glyph& regular = atlas.Get(U'国', 48, false);
  ASSERT_TRUE(bold.hasBitmap && regular.hasBitmap);
  int inkBold = 0, inkRegular = 0;
  for (uint8_t a : Bitmap(atlas, bold)) inkBold += a;
  for (uint8_t a : Bitmap(atlas, regular)) inkRegular += a;
  EXPECT_GT(inkBold, inkRegular * 1.2);
}

TEST(GlyphAtlas, HanFormsFollowTheTextLanguage) {
  GlyphAtlas atlas;
  SetTextLanguage("zhs");
  const std::vector<uint8_t> simplified = Bitmap(atlas, atlas.Get(U'直', 64, false));
  uint32_t generation = atlas.generation();
  SetTextLanguage("de");  // the same Han forms: nothing starts over
  atlas.Get(U'a', 64, false);
  EXPECT_EQ(atlas.generation(), generation);
  SetTextLanguage("ja");
  const std::vector<uint8_t> japanese = Bitmap(atlas, atlas.Get(U'直', 64, false));
  EXPECT_NE(atlas.generation(), generation);
  EXPECT_NE(japanese, simplified);
  SetTextLanguage("zhh");
  EXPECT_NE(Bitmap(atlas, atlas.Get(U'直', 64, false)), japanese);
  SetTextLanguage("en");
}

TEST(GlyphAtlas, PageGrowsWithTheGlyphsShownAndKeepsThem) {
  GlyphAtlas atlas;
  EXPECT_EQ(atlas.height(), GlyphAtlas::kStartHeight);
  const GlyphAtlas::Glyph first = atlas.Get(U'W', 60, false);
  const std::vector<uint8_t> before = Bitmap(atlas, first);
  const uint32_t generation = atlas.generation();
  for (char32_t cp = 0x4E00; atlas.height() == GlyphAtlas::kStartHeight; ++cp)
    atlas.Get(cp, 60, false);
  EXPECT_EQ(atlas.height(), 2 * GlyphAtlas::kStartHeight);
  EXPECT_NE(atlas.generation(), generation);  // texture coordinates changed
  // Nothing moved in pixels; the coordinates say the same place on the taller page.
  const GlyphAtlas::Glyph& again = atlas.Get(U'W', 60, false);
  EXPECT_EQ(again.x, first.x);
  EXPECT_EQ(again.y, first.y);
  EXPECT_EQ(Bitmap(atlas, again), before);
  EXPECT_FLOAT_EQ(again.uv.height, first.uv.height / 2);
  EXPECT_EQ(atlas.pixels().size(), size_t(atlas.width()) * atlas.height() * 4);
}

}  // namespace
}  // namespace sr
