/*
 * Turns a UTF-8 string into placed, coloured glyph rectangles for one text rect. Style decodes the
 * string and consumes the rich-text tags, leaving an array of styled characters. LayoutText
 * measures these through the glyph atlas, cuts them into lines and places each line by its anchor.
 * Advances and line bounds are indices into that one array, so measuring, breaking and placing
 * have to run in this order. The atlas may be rebuilt while glyphs are fetched, and the layout
 * then runs again from the start.
 */
#include <algorithm>
#include <cmath>

#include "platform/ui/ui.h"

namespace sr {

bool ParseTextAnchor(std::string_view name, TextAnchor* out) {
  for (const auto& [n, a] : kTextAnchorNames)
    if (name == n) {
      *out = a;
      return true;
    }
  return false;
}

namespace {

// Han, kana, hangul and their punctuation: lines may break before or after any of them.
bool IsIdeograph(char32_t cp) {
  return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) ||
         (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF);
}

// Japanese and Chinese line-breaking rules: small kana, the prolonged sound mark, closing
// brackets and punctuation never begin a line; opening brackets never end one.
bool NoBreakBefore(char32_t cp) {
  static constexpr std::u32string_view kNever =
      U"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶー゛゜ヽヾゝゞ々〻・、。，．：；？！）］｝"
      U"〕〉》」』】〙〗〟"
      U"!%),.:;?]}";
  return kNever.find(cp) != std::u32string_view::npos;
}
bool NoBreakAfter(char32_t cp) {
  static constexpr std::u32string_view kNever = U"（［｛〔〈《「『【〘〖〝([{";
  return kNever.find(cp) != std::u32string_view::npos;
}

struct StyledChar {
  char32_t cp;
  Color color;
  bool bold;
};

bool NamedColor(std::string_view name, Color* out) {
  struct Named {
    const char* name;
    Color color;
  };
  static const Named kNamed[] = {{"white", Color::White()},     {"black", Color::Black()},
                                 {"red", Color::Red()},         {"green", Color{0, 0.5f, 0}},
                                 {"blue", Color::Blue()},       {"yellow", Color{1, 0.92f, 0.016f}},
                                 {"orange", Color{1, 0.65f, 0}}};
  for (const Named& n : kNamed)
    if (name == n.name) {
      *out = n.color;
      return true;
    }
  return false;
}

// Reads a tag at text[i] ('<'); returns its length, or 0 when it is not a tag we know.
size_t ParseTag(const std::u32string& t, size_t i, std::vector<Color>& colors,
                std::vector<bool>& bolds, Color base) {
  size_t close = t.find(U'>', i);
  // A '<' with no '>' within the next 40 characters is ordinary text.
  if (close == std::u32string::npos || close - i > 40) return 0;
  std::string tag;
  for (size_t k = i + 1; k < close; ++k) {
    if (t[k] > 0x7F) return 0;
    tag.push_back(static_cast<char>(t[k]));
  }
  if (tag == "b") {
    bolds.push_back(true);
  } else if (tag == "/b") {
    // The bottom entry is the style's own value and stays on the stack, so back() remains valid
    // however many unmatched closing tags the text holds.
    if (bolds.size() > 1) bolds.pop_back();
  } else if (tag == "/color") {
    if (colors.size() > 1) colors.pop_back();
  } else if (tag.starts_with("color=")) {
    std::string v = tag.substr(6);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
      v = v.substr(1, v.size() - 2);
    Color c;
    // Returning 0 here leaves both stacks untouched, and the caller then shows the tag as written.
    if (!Color::FromHex(v.c_str(), &c) && !NamedColor(v, &c)) return 0;
    // The tag's alpha is scaled by the style's, not by an enclosing tag's: 0.5 in a style of alpha
    // 0.5 gives 0.25.
    c.a *= base.a;
    colors.push_back(c);
  } else {
    return 0;
  }
  return close - i + 1;
}

std::vector<StyledChar> Style(std::string_view text, const TextStyle& style) {
  std::u32string t = DecodeUtf8(text);
  std::vector<StyledChar> out;
  out.reserve(t.size());
  std::vector<Color> colors{style.color};
  std::vector<bool> bolds{style.bold};
  for (size_t i = 0; i < t.size(); ++i) {
    if (style.richText && t[i] == U'<') {
      if (size_t n = ParseTag(t, i, colors, bolds, style.color)) {
        // The loop's own ++i takes the last step: <b> has length 3, so i moves 2 here and 1 there.
        i += n - 1;
        continue;
      }
    }
    if (t[i] == U'\r') continue;
    if (t[i] == U'\t') t[i] = U' ';
    out.push_back({t[i], colors.back(), bolds.back()});
  }
  return out;
}

}  // namespace

TextLayoutResult LayoutText(GlyphAtlas& atlas, std::string_view text, const TextStyle& style,
                            const Rect& rect, float pixelScale) {
  TextLayoutResult result;
  if (pixelScale <= 0 || style.fontSize <= 0) return result;
  const uint32_t generation = atlas.generation();
  // Glyphs are rasterised at a whole pixel size from 4 to 256. A fontSize of 40 at pixelScale 0.5
  // gives px 20, and unit is then 2.
  const int px = std::clamp(static_cast<int>(std::lround(style.fontSize * pixelScale)), 4, 256);
  // Canvas units per rasterised pixel; the em then measures fontSize units.
  const float unit = style.fontSize / float(px);
  std::vector<StyledChar> chars = Style(text, style);

  std::vector<float> advance(chars.size());
  for (size_t i = 0; i < chars.size(); ++i) {
    if (chars[i].cp == U'\n') continue;
    const GlyphAtlas::Glyph& g = atlas.Get(chars[i].cp, px, chars[i].bold);
    advance[i] = g.advance * unit;
    if (g.missing && result.missing.find(chars[i].cp) == std::u32string::npos)
      result.missing.push_back(chars[i].cp);
    // Kerning is folded into the left character's advance, so later sums include it. Pairs split
    // by a newline or by a change of face get none.
    if (i > 0 && chars[i - 1].cp != U'\n' && chars[i - 1].bold == chars[i].bold)
      advance[i - 1] += atlas.Kerning(chars[i - 1].cp, chars[i].cp, px, chars[i].bold) * unit;
  }

  // Greedy line breaking at spaces and around ideographs (which break anywhere); a word wider
  // than the rect breaks between characters.
  struct Line {
    size_t begin, end;  // [begin, end) of chars, trailing spaces excluded from the width
    float width;
  };
  std::vector<Line> lines;
  const float maxWidth = style.wrap ? rect.width : 1e30f;
  size_t begin = 0;
  float width = 0;
  size_t lastBreak = SIZE_MAX;  // where a new line may begin
  auto widthOf = [&](size_t b, size_t e) {
    while (e > b && chars[e - 1].cp == U' ') --e;
    float w = 0;
    for (size_t k = b; k < e; ++k) w += advance[k];
    return w;
  };
  for (size_t i = 0; i < chars.size(); ++i) {
    if (chars[i].cp == U'\n') {
      lines.push_back({begin, i, widthOf(begin, i)});
      begin = i + 1, width = 0, lastBreak = SIZE_MAX;
      continue;
    }
    if ((IsIdeograph(chars[i].cp) || (i > 0 && IsIdeograph(chars[i - 1].cp))) &&
        !NoBreakBefore(chars[i].cp) && !(i > 0 && NoBreakAfter(chars[i - 1].cp)))
      lastBreak = i;
    // The space stays on the line it ends; the next line may begin just after it.
    if (chars[i].cp == U' ') lastBreak = i + 1;
    width += advance[i];
    // Requiring i > begin leaves at least one character on a line, so a rect narrower than a glyph
    // still makes progress. The small slack absorbs rounding in the summed advances.
    if (width > maxWidth + 1e-3f && chars[i].cp != U' ' && i > begin) {
      size_t cut = lastBreak != SIZE_MAX && lastBreak > begin && lastBreak <= i ? lastBreak : i;
      // When lastBreak equals i the cut falls on a permitted break, so no word was split.
      if (cut == i && lastBreak != i) result.brokeWord = true;
      lines.push_back({begin, cut, widthOf(begin, cut)});
      begin = cut;
      while (begin < i && chars[begin].cp == U' ') ++begin;
      width = 0;
      // Characters from the cut up to i were already passed, so their width is summed again for
      // the new line. With advances of 10 and a limit of 45, "ab cd" overflows at 'd': the first
      // line is "ab" with width 20, and the new one starts with 20 for "cd".
      for (size_t k = begin; k <= i; ++k) width += advance[k];
      lastBreak = SIZE_MAX;
    }
  }
  // This runs for empty text too, so lines holds at least one entry and lines.size() - 1 below
  // cannot wrap around.
  lines.push_back({begin, chars.size(), widthOf(begin, chars.size())});

  float ascent, descent, gap;
  atlas.VerticalMetrics(px, style.bold, &ascent, &descent, &gap);
  ascent *= unit, descent *= unit, gap *= unit;
  const float lineHeight = (ascent - descent + gap) * style.lineSpacing;
  // The last line adds no gap or spacing: with ascent 30, descent -10, gap 4 and spacing 1, two
  // lines measure 40 + 44 = 84.
  const float blockHeight = (ascent - descent) + lineHeight * float(lines.size() - 1);
  // Relies on the anchors being numbered row by row from the upper left: value 5 gives column 2,
  // row 1.
  int col = static_cast<int>(style.alignment) % 3, row = static_cast<int>(style.alignment) / 3;
  float top = row == 0   ? rect.y + rect.height
              : row == 1 ? rect.y + (rect.height + blockHeight) / 2
                         : rect.y + blockHeight;

  result.lineCount = static_cast<int>(lines.size());
  result.height = blockHeight;
  for (size_t l = 0; l < lines.size(); ++l) {
    const Line& line = lines[l];
    result.width = std::max(result.width, line.width);
    float x = col == 0   ? rect.x
              : col == 1 ? rect.x + (rect.width - line.width) / 2
                         : rect.x + rect.width - line.width;
    float baseline = top - ascent - lineHeight * float(l);
    for (size_t i = line.begin; i < line.end; ++i) {
      const GlyphAtlas::Glyph& g = atlas.Get(chars[i].cp, px, chars[i].bold);
      if (g.hasBitmap)
        result.glyphs.push_back({{x + g.offset.x * unit, baseline + g.offset.y * unit,
                                  g.size.x * unit, g.size.y * unit},
                                 g.uv,
                                 chars[i].color});
      x += advance[i];
    }
  }
  // The atlas filled up and was rebuilt while we laid out: earlier glyphs point at the old
  // page. Once more fits, since the fresh page only holds this text.
  if (atlas.generation() != generation) return LayoutText(atlas, text, style, rect, pixelScale);
  return result;
}

}  // namespace sr
