/*
 * Converts between text and numbers, compares versions, and changes case and fills placeholders in
 * display texts. The parsers share one pattern: trim, drop a leading plus, then accept the result
 * only if the whole text was consumed, reporting failure as nullopt. ParseFloat builds on
 * ParseDecimal, and ParseVersion on Split and ParseInt. The functions keep no state between calls.
 */
#include "data/vardo_utilities.h"

#include <fmt/format.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/text/text.h"

namespace sr {

// fromMin and fromMax must differ, as their difference is the divisor. Remap(15, 0, 10, 0, 100)
// gives 150, because values outside the source range extrapolate.
float VardoUtilities::Remap(float from, float fromMin, float fromMax, float toMin, float toMax) {
  return (from - fromMin) / (fromMax - fromMin) * (toMax - toMin) + toMin;
}

std::string VardoUtilities::Zerotize(int level) {
  if (level >= 0 && level < 10) return "00" + std::to_string(level);
  if (level >= 10 && level < 100) return "0" + std::to_string(level);
  return std::to_string(level);
}

// The result is a view into the caller's text, so it must not outlive that text.
std::string_view Trim(std::string_view text) {
  const char* blanks = " \t\r\n\f\v";
  size_t b = text.find_first_not_of(blanks);
  if (b == std::string_view::npos) return {};
  size_t e = text.find_last_not_of(blanks);
  return text.substr(b, e - b + 1);
}

std::vector<std::string> Split(std::string_view text, char separator, bool trim) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t pos = text.find(separator, start);
    std::string_view part =
        text.substr(start, pos == std::string_view::npos ? std::string_view::npos : pos - start);
    out.emplace_back(trim ? Trim(part) : part);
    // The part after the last separator is added before leaving, so n separators give n + 1 parts:
    // "1,,2" gives three with an empty middle one, and an empty text gives one empty part.
    if (pos == std::string_view::npos) break;
    start = pos + 1;
  }
  return out;
}

namespace {
// The whole text as a double, or false. from_chars never looks at the locale; the browser
// build's C++ library has no floating-point from_chars, and there the C locale is the only one.
bool WholeDouble(std::string_view text, double& value) {
#if defined(_LIBCPP_VERSION) && !defined(__cpp_lib_to_chars)
  if (text.find_first_of("xX") != std::string_view::npos) return false;  // as from_chars
  // strtod needs a terminating zero, which a string_view does not promise.
  const std::string copy(text);
  char* end = nullptr;
  // strtod sets errno on a range error but never clears it, so an older error would otherwise
  // reject a good number.
  errno = 0;
  value = std::strtod(copy.c_str(), &end);
  return errno == 0 && end == copy.c_str() + copy.size();
#else
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
#endif
}
}  // namespace

std::optional<double> ParseDecimal(std::string_view text) {
  text = Trim(text);
  // from_chars does not accept a leading plus, so it is dropped here.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  double value = 0;
  // The finite check is needed because "inf" and "nan" parse successfully.
  if (!WholeDouble(text, value) || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<float> ParseFloat(std::string_view text) {
  auto v = ParseDecimal(text);
  // The limit lies just under the largest float, about 3.4028e38; converting a double beyond the
  // float range is undefined.
  if (!v || std::fabs(*v) > 3.4e38) return std::nullopt;
  return static_cast<float>(*v);
}

std::optional<int> ParseInt(std::string_view text) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Refuses both overflow, as in "3000000000", and leftovers, as in "12px".
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string FormatDecimal(double value) {
  return fmt::format("{}", value);
}
std::string FormatDecimal(float value) {
  return fmt::format("{}", value);
}

std::optional<std::vector<int>> ParseVersion(std::string_view text) {
  text = Trim(text);
  if (text.empty()) return std::nullopt;
  std::vector<int> parts;
  for (const auto& part : Split(text, '.', false)) {
    // Stricter than ParseInt, which would let " 1", "+1" and "-1" through. "1..2" fails on its
    // empty middle part.
    if (part.empty() || part.find_first_not_of("0123456789") != std::string::npos) {
      return std::nullopt;
    }
    auto v = ParseInt(part);
    if (!v) return std::nullopt;
    parts.push_back(*v);
  }
  return parts;
}

int CompareVersions(const std::vector<int>& a, const std::vector<int>& b) {
  size_t n = std::max(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    int x = i < a.size() ? a[i] : 0;
    int y = i < b.size() ? b[i] : 0;
    // The first differing part decides: {1, 10} against {1, 9} gives 1, while {14} against {14, 0}
    // runs to the end and gives 0.
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

namespace {

char32_t UpperOf(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - 32;
  // 0xF7 is the division sign and has no capital.
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 32;  // Latin-1
  if (c == 0xFF) return 0x178;
  if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 &&
      c != 0x17F) {
    // Latin Extended-A: capital/small pairs, aligned even/odd except 0x139-0x148, 0x179-0x17E.
    bool oddCapitals = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    // With odd capitals, small 0x13A becomes 0x139; in the other ranges, small 0x101 becomes
    // 0x100.
    if (oddCapitals ? (c % 2 == 0) : (c % 2 == 1)) return c - 1;
    return c;
  }
  // 0x3C2 is the final sigma; 32 below it there is no assigned character.
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 32;  // Greek
  if (c >= 0x430 && c <= 0x44F) return c - 32;                // Cyrillic
  if (c >= 0x450 && c <= 0x45F) return c - 80;
  return c;
}

}  // namespace

std::string ToUpper(std::string_view s) {
  std::u32string chars = DecodeUtf8(s);
  for (char32_t& c : chars) c = UpperOf(c);
  return EncodeUtf8(chars);
}

std::string FormatPositional(std::string_view pattern, std::span<const TextArg> args) {
  std::string out;
  out.reserve(pattern.size() + 16);
  size_t i = 0;
  while (i < pattern.size()) {
    char c = pattern[i];
    if ((c == '{' || c == '}') && i + 1 < pattern.size() && pattern[i + 1] == c) {
      out += c;
      i += 2;
      continue;
    }
    if (c != '{') {
      out += c;
      ++i;
      continue;
    }
    size_t close = pattern.find('}', i);
    if (close == std::string_view::npos) {
      out.append(pattern.substr(i));
      break;
    }
    std::string_view inside = pattern.substr(i + 1, close - i - 1);
    std::string_view placeholder = pattern.substr(i, close - i + 1);
    size_t colon = inside.find(':');
    auto index = ParseInt(inside.substr(0, colon));
    // ParseInt alone would accept "{ 1}" or "{+1}"; only bare digits count as an index. For "{}"
    // the digit test passes, but ParseInt returns nullopt.
    bool digits = colon != 0 &&
                  inside.substr(0, colon).find_first_not_of("0123456789") == std::string_view::npos;
    if (!digits || !index || *index < 0 || static_cast<size_t>(*index) >= args.size()) {
      out.append(placeholder);
    } else {
      // The index is stripped and the rest handed on: "{1:.1f}" formats argument 1 with "{:.1f}".
      std::string spec = colon == std::string_view::npos
                             ? "{}"
                             : "{:" + std::string(inside.substr(colon + 1)) + "}";
      try {
        // fmt::format finishes before anything is appended, so a spec that throws leaves no
        // partial output ahead of the placeholder.
        std::visit([&](const auto& v) { out += fmt::format(fmt::runtime(spec), v); },
                   args[static_cast<size_t>(*index)]);
      } catch (const fmt::format_error&) {
        out.append(placeholder);
      }
    }
    i = close + 1;
  }
  return out;
}

}  // namespace sr
