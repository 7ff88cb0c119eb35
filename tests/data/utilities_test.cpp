/*
 * Pins down small text and number helpers with tables of inputs and exact results. The parsers
 * return an optional, so bad input shows as an empty result and not as zero. The tests stand
 * alone, but the decimal one changes the numeric locale of the whole process and therefore sets it
 * back to "C".
 */
#include <gtest/gtest.h>

#include <clocale>
#include <vector>

#include "data/data.h"
#include "data/vardo_utilities.h"

namespace sr {
namespace {

TEST(VardoUtilities, RemapIsLinearAndUnclamped) {
  EXPECT_FLOAT_EQ(VardoUtilities::Remap(5, 0, 10, 100, 200), 150);
  // Input outside the source range extrapolates: 15 lies 1.5 ranges above 0, so the result is 100
  // + 1.5 * 100 = 250.
  EXPECT_FLOAT_EQ(VardoUtilities::Remap(15, 0, 10, 100, 200), 250);
  EXPECT_FLOAT_EQ(VardoUtilities::Remap(-5, 0, 10, 100, 200), 50);
  EXPECT_FLOAT_EQ(VardoUtilities::Remap(0.25f, 0, 1, 1, 0), 0.75f);  // falling range
}

TEST(VardoUtilities, ZerotizePadsToThreeDigits) {
  // Three digits are a minimum width, so 1000 keeps all four.
  const std::pair<int, const char*> cases[] = {{0, "000"},   {7, "007"},    {9, "009"},
                                               {10, "010"},  {42, "042"},   {99, "099"},
                                               {123, "123"}, {1000, "1000"}};
  for (auto [level, text] : cases) EXPECT_EQ(VardoUtilities::Zerotize(level), text) << level;
}

TEST(ParseDecimal, ReadsDotDecimalsOnly) {
  // A device locale with a decimal comma must not change what "0.7" means.
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  EXPECT_DOUBLE_EQ(*ParseDecimal("0.7"), 0.7);
  EXPECT_DOUBLE_EQ(*ParseDecimal(" -3 "), -3);
  EXPECT_DOUBLE_EQ(*ParseDecimal("+1.5e2"), 150);
  EXPECT_DOUBLE_EQ(*ParseDecimal(".5"), 0.5);
  for (const char* bad : {"", " ", "0,7", "1.2.3", "abc", "1.5x", "nan", "inf", "--1"}) {
    EXPECT_FALSE(ParseDecimal(bad).has_value()) << bad;
  }
  EXPECT_FLOAT_EQ(*ParseFloat("0.7"), 0.7f);
  // 1e300 fits a double but not a float, so the narrower parser refuses it instead of returning
  // infinity.
  EXPECT_FALSE(ParseFloat("1e300").has_value());
  EXPECT_EQ(*ParseInt(" 42"), 42);
  EXPECT_FALSE(ParseInt("4.2").has_value());
  // Above the 32-bit maximum of 2147483647: refused, not wrapped.
  EXPECT_FALSE(ParseInt("99999999999").has_value());
  std::setlocale(LC_NUMERIC, "C");
  // The nearest float to 12.9 is about 12.8999996, so the text must be the shortest one for a
  // float, not its widened digits.
  EXPECT_EQ(FormatDecimal(12.9f), "12.9");
  EXPECT_EQ(FormatDecimal(14.0f), "14");
}

TEST(Versions, CompareByWholeParts) {
  auto v = [](const char* t) { return *ParseVersion(t); };
  // Parts compare as numbers, so 10 beats 9 where a text comparison would say the opposite. A
  // missing part counts as zero, which makes 14 equal to 14.0.
  EXPECT_GT(CompareVersions(v("1.10"), v("1.9")), 0);
  EXPECT_LT(CompareVersions(v("12.9"), v("13")), 0);
  EXPECT_EQ(CompareVersions(v("14"), v("14.0")), 0);
  EXPECT_GT(CompareVersions(v("15"), v("14.9.9")), 0);
  for (const char* bad : {"", "1..2", "1.a", "-1", "1.2 beta", "v14"}) {
    EXPECT_FALSE(ParseVersion(bad).has_value()) << bad;
  }
}

TEST(FormatPositional, FillsPlaceholdersAndKeepsTheRest) {
  std::vector<TextArg> two = {3, std::string("webs")};
  EXPECT_EQ(FormatPositional("{0} {1} left", two), "3 webs left");
  EXPECT_EQ(FormatPositional("{1}, {0}, {1}", two), "webs, 3, webs");
  // More placeholders than arguments: the missing ones show as written.
  EXPECT_EQ(FormatPositional("{0} of {1} in {2}", two), "3 of webs in {2}");
  // Doubled braces come out as single ones, and a brace that opens no numbered placeholder stays
  // as text.
  EXPECT_EQ(FormatPositional("{{0}} {x} {", two), "{0} {x} {");
  std::vector<TextArg> num = {2.5};
  EXPECT_EQ(FormatPositional("x{0:.2f}", num), "x2.50");
  // A format that cannot be applied leaves its placeholder as written.
  EXPECT_EQ(FormatPositional("bad {0:%%%}", num), "bad {0:%%%}");
}

TEST(ToUpper, HandlesTheScriptsOfOurTexts) {
  EXPECT_EQ(ToUpper("videos left 3"), "VIDEOS LEFT 3");
  EXPECT_EQ(ToUpper("vídeos restantes"), "VÍDEOS RESTANTES");
  EXPECT_EQ(ToUpper("légendaire ÿ"), "LÉGENDAIRE Ÿ");
  EXPECT_EQ(ToUpper("видео осталось ё"), "ВИДЕО ОСТАЛОСЬ Ё");
  EXPECT_EQ(ToUpper("żółć"), "ŻÓŁĆ");
  EXPECT_EQ(ToUpper("个视频剩余"), "个视频剩余");
  // Each invalid byte becomes its own U+FFFD, and the text after them is still upper-cased.
  EXPECT_EQ(ToUpper("\xff\xfe ok"), "\uFFFD\uFFFD OK");  // not UTF-8: replaced
}

TEST(Split, TrimsEveryEntry) {
  EXPECT_EQ(Split(" 1, 2 ,c3 ", ','), (std::vector<std::string>{"1", "2", "c3"}));
  // Empty text gives one empty entry, not an empty list.
  EXPECT_EQ(Split("", ','), (std::vector<std::string>{""}));
}

TEST(UserSettingsLanguage, ShortLanguageTable) {
  // Case does not matter, and "xx" is the answer for a name outside the table. The spelling
  // "chineese" is the one it knows; "chinese" is not.
  const std::pair<const char*, const char*> cases[] = {
      {"Spanish", "es"}, {"es", "es"},      {"English", "en"}, {"EN", "en"}, {"chineese", "zhs"},
      {"zhs", "zhs"},    {"chinese", "xx"}, {"ZHH", "zhh"},    {"fr", "fr"}, {"De", "de"},
      {"ja", "ja"},      {"pt", "pt"},      {"ru", "ru"},      {"it", "it"}, {"CAT", "cat"},
      {"French", "xx"},  {"", "xx"}};
  for (auto [language, code] : cases) EXPECT_EQ(ShortLanguageOf(language), code) << language;
}

}  // namespace
}  // namespace sr
