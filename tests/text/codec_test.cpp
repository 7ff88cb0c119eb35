/*
 * Checks UTF-8 decoding, counting and encoding against fixed byte strings, broken ones included.
 */
#include <gtest/gtest.h>

#include "platform/text/text.h"

namespace sr {
namespace {

TEST(Utf8, EveryBadByteBecomesOneReplacement) {
  struct Case {
    const char* name;
    std::string bytes;
    std::u32string chars;
  } cases[] = {
      {"ascii", "Ab1", U"Ab1"},
      {"two, three and four bytes", "\xC3\x97\xE6\x97\xA5\xF0\x9F\x98\x80",
       U"\u00D7\u65E5\U0001F600"},
      {"stray continuation", "a\x80z", U"a\uFFFDz"},
      {"cut at the end", "x\xE2\x82", U"x\uFFFD\uFFFD"},
      {"cut by a new lead",
       "\xE2\x82"
       "a",
       U"\uFFFD\uFFFDa"},
      {"overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD"},
      {"overlong three-byte", "\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD"},
      {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"not a lead", "\xFF\xFE", U"\uFFFD\uFFFD"},
  };
  // Replacements go by byte, not by sequence: E2 82 cut by "a" gives two U+FFFD, and the "a"
  // itself survives. The count must agree with the decoder on broken input too.
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeUtf8(c.bytes), c.chars) << c.name;
    EXPECT_EQ(CodepointCount(c.bytes), c.chars.size()) << c.name;
  }
}

TEST(Utf8, EncodesWhatItDecodesAndRefusesNonCharacters) {
  const std::string text = "Привет, 世界! \xC3\x97 \xF0\x9F\x98\x80";
  EXPECT_EQ(EncodeUtf8(DecodeUtf8(text)), text);
  // A surrogate and a value past U+10FFFF have no UTF-8 form, so each is written as U+FFFD, bytes
  // EF BF BD.
  EXPECT_EQ(EncodeUtf8(std::u32string{char32_t(0xD800), char32_t(0x110000)}),
            "\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
}  // namespace sr
