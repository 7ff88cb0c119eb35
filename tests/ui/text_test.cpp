/*
 * Checks how strings become placed, coloured glyph rectangles and how named sprites come out as
 * pixels. Most text cases go through one helper that lays out against a single shared glyph atlas,
 * so they compare line counts, extents and colours, which must not depend on what an earlier test
 * left in that atlas. The case that forces atlas rebuilds fills an atlas of its own. The sprite
 * test needs no layout: it looks sprites up by name and samples the atlas pixels through their uv
 * rectangles. Rectangles have y growing upwards throughout.
 */
#include <gtest/gtest.h>

#include <array>
#include <set>

#include "platform/ui/ui.h"

namespace sr {
namespace {

class UiText : public ::testing::Test {
 protected:
  // A function-local static, built on the first call and then kept for every later test in the
  // process.
  static GlyphAtlas& atlas() {
    static GlyphAtlas a;
    return a;
  }
  // The pixel scale is fixed at 1, so one canvas unit is one raster pixel here.
  static TextLayoutResult Lay(std::string_view s, TextStyle st, Rect r = {0, 0, 400, 200}) {
    return LayoutText(atlas(), s, st, r, 1.0f);
  }
  // x of the leftmost and rightmost glyph edges.
  static std::pair<float, float> Span(const TextLayoutResult& t) {
    // The seeds are inverted so that any glyph replaces both; a layout without glyphs would return
    // them unchanged, with lo above hi.
    float lo = 1e9f, hi = -1e9f;
    for (auto& g : t.glyphs)
      lo = std::min(lo, g.rect.x), hi = std::max(hi, g.rect.x + g.rect.width);
    return {lo, hi};
  }
};

TEST_F(UiText, WrapsAtSpacesAndBreaksLongWords) {
  ASSERT_TRUE(atlas().loaded());
  TextStyle st;
  st.fontSize = 40;
  EXPECT_EQ(Lay("GET x3", st).lineCount, 1);
  TextLayoutResult wrapped =
      Lay("the quick brown fox jumps over the lazy dog", st, {0, 0, 300, 400});
  EXPECT_GE(wrapped.lineCount, 3);
  EXPECT_LE(wrapped.width, 300.0f);
  // The empty line between the two newlines counts: one, two, blank, four.
  EXPECT_EQ(Lay("one\ntwo\n\nfour", st).lineCount, 4);
  // Twenty letters with no space leave no ordinary break point, so the word itself has to be split
  // to stay within 200.
  TextLayoutResult word = Lay("WWWWWWWWWWWWWWWWWWWW", st, {0, 0, 200, 400});
  EXPECT_GE(word.lineCount, 3);
  EXPECT_LE(word.width, 200.0f);
  st.wrap = false;
  EXPECT_EQ(Lay("the quick brown fox jumps over the lazy dog", st, {0, 0, 300, 400}).lineCount, 1);
  // Spaces draw nothing; every other character one glyph.
  EXPECT_EQ(Lay("a b  c", st).glyphs.size(), 3u);
}

TEST_F(UiText, AlignsHorizontallyAndVertically) {
  TextStyle st;
  st.fontSize = 40;
  const Rect r{100, 100, 400, 300};
  struct Case {
    TextAnchor anchor;
    int col, row;
  } cases[] = {{TextAnchor::UpperLeft, 0, 0},
               {TextAnchor::MiddleCenter, 1, 1},
               {TextAnchor::LowerRight, 2, 2},
               {TextAnchor::UpperRight, 2, 0},
               {TextAnchor::LowerLeft, 0, 2}};
  for (auto c : cases) {
    st.alignment = c.anchor;
    TextLayoutResult t = Lay("Hello", st, r);
    auto [lo, hi] = Span(t);
    float left = lo - r.x, right = r.x + r.width - hi;
    if (c.col == 0) {
      EXPECT_LT(left, 6);
    }
    if (c.col == 1) {
      EXPECT_NEAR(left, right, 6);
    }
    if (c.col == 2) {
      EXPECT_LT(right, 6);
    }
    // A rectangle's y is its lower edge. The box spans y 100 to 400, so "above" is 400 minus the
    // highest glyph top and "below" is the lowest glyph bottom minus 100.
    float top = -1e9f, bottom = 1e9f;
    for (auto& g : t.glyphs)
      top = std::max(top, g.rect.y + g.rect.height), bottom = std::min(bottom, g.rect.y);
    float above = r.y + r.height - top, below = bottom - r.y;
    if (c.row == 0) {
      EXPECT_LT(above, 15);
    }
    if (c.row == 1) {
      EXPECT_NEAR(above, below, 12);
    }
    if (c.row == 2) {
      EXPECT_LT(below, 15);
    }
  }
}

TEST_F(UiText, JapaneseLinesNeverBeginWithASmallKanaOrAMark) {
  TextStyle st;
  st.fontSize = 40;
  // One character short of the whole: a plain break would leave "ー" (or "。") alone on the
  // next line; the rule moves the last legal break point's character down with it.
  struct Case {
    const char* text;
    size_t firstLine;
  } cases[] = {{"\u30b9\u30ad\u30e5\u30fc", 1},  // スキュー: ス | キュー
               {"\u52a9\u3051\u3002", 1}};       // 助け。: 助 | け。
  for (const Case& c : cases) {
    const std::u32string chars = DecodeUtf8(c.text);
    // The room is the measured width of all characters but the last, plus 1 unit of slack against
    // rounding, so only the last one fails to fit.
    const float room = Lay(EncodeUtf8(chars.substr(0, chars.size() - 1)), st).width + 1;
    TextLayoutResult t = Lay(c.text, st, {0, 0, room, 400});
    // The loop below indexes glyphs by character, so a differing count must stop the test here.
    ASSERT_EQ(t.glyphs.size(), chars.size()) << c.text;
    EXPECT_EQ(t.lineCount, 2) << c.text;
    EXPECT_FALSE(t.brokeWord) << c.text;
    auto centre = [&](size_t k) { return t.glyphs[k].rect.y + t.glyphs[k].rect.height / 2; };
    for (size_t k = 0; k < chars.size(); ++k) {
      // A second-line glyph must have its centre over 30 units below the first glyph's, a
      // first-line one must not; that margin absorbs the differing heights of marks and letters.
      const bool second = k >= c.firstLine;
      EXPECT_EQ(centre(k) < centre(0) - 30, second) << c.text << " glyph " << k;
    }
  }
}

TEST_F(UiText, RichTextColoursAndBold) {
  TextStyle st;
  // The half-transparent style shows that a colour tag replaces red, green and blue while the
  // style's alpha of 0.5 still applies.
  st.color = Color{1, 1, 1, 0.5f};
  TextLayoutResult t = Lay("a<color=#FF0000>b<b>c</b></color>d", st);
  ASSERT_EQ(t.glyphs.size(), 4u);
  EXPECT_EQ(t.glyphs[0].color, st.color);
  EXPECT_EQ(t.glyphs[1].color, (Color{1, 0, 0, 0.5f}));
  EXPECT_EQ(t.glyphs[2].color, (Color{1, 0, 0, 0.5f}));
  EXPECT_EQ(t.glyphs[3].color, st.color);
  // Bold draws in the display face: other letter shapes, other widths.
  float plain = Lay("mmmm", st).width;
  st.bold = true;
  EXPECT_GT(std::abs(Lay("mmmm", st).width - plain), plain * 0.01f);
  // Unknown or broken tags show as written; rich text off shows tags too.
  st.bold = false;
  // The tag's 8 characters plus the x make 9 glyphs; the malformed colour below gives 15 plus 1.
  EXPECT_EQ(Lay("<size=3>x", st).glyphs.size(), 9u);
  EXPECT_EQ(Lay("<color=#GG0000>x", st).glyphs.size(), 16u);
  st.richText = false;
  EXPECT_EQ(Lay("<b>x</b>", st).glyphs.size(), 8u);
}

TEST_F(UiText, GlyphsScaleWithThePixelScaleAndSurviveAtlasRebuilds) {
  TextStyle st;
  st.fontSize = 40;
  TextLayoutResult a = LayoutText(atlas(), "Ag", st, {0, 0, 400, 100}, 0.5f);
  TextLayoutResult b = LayoutText(atlas(), "Ag", st, {0, 0, 400, 100}, 2.0f);
  ASSERT_EQ(a.glyphs.size(), 2u);
  // Same size in canvas units whatever the raster size.
  EXPECT_NEAR(a.width, b.width, 3);
  EXPECT_NEAR(a.glyphs[0].rect.height, b.glyphs[0].rect.height, 2);
  // Fill the page with many sizes: it rebuilds, and the last layout is still valid.
  GlyphAtlas small;
  uint32_t gen = small.generation();
  TextLayoutResult last;
  // Sixty raster sizes, 20 to 197 pixels, since the scale px / 40 multiplies a font size of 40.
  // The 5000-unit width leaves ample room for the row of letters.
  for (int px = 20; px < 200; px += 3)
    last = LayoutText(small, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", st, {0, 0, 5000, 300}, px / 40.0f);
  EXPECT_GT(small.generation(), gen);
  EXPECT_EQ(last.glyphs.size(), 26u);
  for (auto& g : last.glyphs) {
    EXPECT_GE(g.uv.x, 0);
    EXPECT_LE(g.uv.x + g.uv.width, 1);
  }
  // UTF-8: a multiplication sign is one glyph; broken bytes do not crash.
  EXPECT_EQ(Lay("x\xC3\x97"
                "3",
                st)
                .glyphs.size(),
            3u);
  // A three-byte sequence cut off after two bytes yields one character for each stray byte.
  EXPECT_EQ(DecodeUtf8("\xE2\x82").size(), 2u);
}

TEST(UiSprites, EveryNamedSpriteIsDrawn) {
  SpriteAtlas atlas;
  // Takes u and v as fractions of the sprite, v upwards, and returns all four channels. Pixel rows
  // are stored top first, hence the flip: y 0 reads row kSize - 1.
  auto alphaAt = [&](const Sprite& s, float u, float v) {
    int x = static_cast<int>((s.uv.x + u * s.uv.width) * SpriteAtlas::kSize);
    int y = static_cast<int>((s.uv.y + v * s.uv.height) * SpriteAtlas::kSize);
    const uint8_t* p =
        &atlas.pixels()[(size_t(SpriteAtlas::kSize - 1 - y) * SpriteAtlas::kSize + x) * 4];
    return std::array<int, 4>{p[0], p[1], p[2], p[3]};
  };
  // Both iterators must belong to one container, so this relies on ProceduralSpriteNames returning
  // a reference to the same list on each call.
  std::set<std::string> names(ProceduralSpriteNames().begin(), ProceduralSpriteNames().end());
  for (const char* n : {"white", "rounded_rect", "circle", "coin", "star", "pause", "play", "retry",
                        "skip", "gift", "chest", "key", "video", "arrow"})
    EXPECT_TRUE(names.count(n)) << n;
  for (const std::string& n : ProceduralSpriteNames()) {
    const Sprite* s = atlas.Find(n);
    ASSERT_TRUE(s) << n;
    // Samples the centres of a 16 by 16 grid; more than 8 of the 256 must be over half opaque.
    int opaque = 0;
    for (int i = 0; i < 16; ++i)
      for (int j = 0; j < 16; ++j) opaque += alphaAt(*s, (i + 0.5f) / 16, (j + 0.5f) / 16)[3] > 128;
    EXPECT_GT(opaque, 8) << n;  // something is drawn
  }
  EXPECT_FALSE(atlas.Find("nope"));
  const Sprite& circle = *atlas.Find("circle");
  EXPECT_EQ(alphaAt(circle, 0.5f, 0.5f)[3], 255);
  // This corner point lies about 0.68 from the centre, outside a circle of radius 0.5.
  EXPECT_EQ(alphaAt(circle, 0.02f, 0.02f)[3], 0);
  const Sprite& coin = *atlas.Find("coin");
  auto gold = alphaAt(coin, 0.5f, 0.25f);
  EXPECT_GT(gold[0], 200);
  EXPECT_LT(gold[2], 120);
  EXPECT_TRUE(atlas.Find("rounded_rect")->hasBorder());
  // The play triangle points right: more ink on the left half.
  const Sprite& play = *atlas.Find("play");
  EXPECT_GT(alphaAt(play, 0.35f, 0.5f)[3], 200);
  EXPECT_EQ(alphaAt(play, 0.8f, 0.8f)[3], 0);
}

}  // namespace
}  // namespace sr
