// Small helpers shared by many modules: numeric parsing that ignores the locale,
// version comparison, ranges, padding, text case and "{0}" formatting.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sr {

// A value handed to a "{0}"-style text.
using TextArg = std::variant<int, double, std::string>;

class VardoUtilities {
 public:
  // (from - fromMin) / (fromMax - fromMin) * (toMax - toMin) + toMin, not clamped.
  static float Remap(float from, float fromMin, float fromMax, float toMin, float toMax);
  // 7 -> "007", 42 -> "042", 123 -> "123".
  static std::string Zerotize(int level);
};

// Parses a decimal written with "." whatever the device locale ("0.7", "-3", "1e3",
// surrounding blanks allowed). Every decimal that comes from outside (remote settings,
// bundles, files) goes through this, never through strtod/stof.
std::optional<double> ParseDecimal(std::string_view text);
std::optional<float> ParseFloat(std::string_view text);
std::optional<int> ParseInt(std::string_view text);

// Shortest text that reads back as the same number, with "." ("0.7", "13", "12.9").
std::string FormatDecimal(double value);
std::string FormatDecimal(float value);

// Versions are dotted whole numbers compared part by part: "1.10" > "1.9",
// "14" == "14.0". Returns nullopt when the text is not such a version.
std::optional<std::vector<int>> ParseVersion(std::string_view text);
// <0, 0, >0 like strcmp; missing parts count as 0.
int CompareVersions(const std::vector<int>& a, const std::vector<int>& b);

std::string_view Trim(std::string_view text);
std::vector<std::string> Split(std::string_view text, char separator, bool trim = true);

// Upper case for the scripts our texts use (Latin, Greek, Cyrillic); other
// characters are kept as they are (bytes that are not UTF-8 become U+FFFD).
std::string ToUpper(std::string_view utf8);

// Replaces "{0}", "{1:spec}"... by the arguments; "{{" and "}}" are literal braces.
// A placeholder without an argument, or whose spec does not fit it, stays as written.
std::string FormatPositional(std::string_view pattern, std::span<const TextArg> args);

}  // namespace sr
