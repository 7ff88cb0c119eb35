/*
 * Turns the system's locale name into one of the text columns: SystemLocale picks the raw name
 * from the environment, and LanguageOfLocale normalises it and answers with a code from
 * LanguageCodes whatever the input.
 */
#include "data/system_language.h"

#include <array>
#include <cctype>
#include <cstdlib>

namespace sr {

std::span<const std::string_view> LanguageCodes() {
  static constexpr std::array<std::string_view, 11> kCodes = {"en",  "es", "fr", "de",  "it", "pt",
                                                              "cat", "ru", "ja", "zhs", "zhh"};
  return kCodes;
}

std::string LanguageOfLocale(std::string_view locale) {
  // language[_territory][.codeset][@modifier]; some systems write "-" for "_".
  std::string name;
  for (char c : locale.substr(0, locale.find_first_of(".@")))
    name += c == '-' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::string language = name.substr(0, name.find('_'));
  // What follows the language: "zh-Hant-TW" has become "zh_hant_tw" by now and leaves "hant_tw".
  const std::string rest = name.size() > language.size() ? name.substr(language.size() + 1) : "";
  if (language == "zh") {
    // Traditional where the script says so or the territory writes it.
    const bool traditional = rest.starts_with("hant") || rest == "tw" || rest == "hk" ||
                             rest == "mo" || rest.ends_with("_tw") || rest.ends_with("_hk") ||
                             rest.ends_with("_mo");
    // The script outranks the territory: "zh_Hans_HK" ends in "_hk" but still gives "zhs".
    return traditional && !rest.starts_with("hans") ? "zhh" : "zhs";
  }
  if (language == "ca") return "cat";
  // The longer codes are column names, not locale languages; the branches above produce them.
  for (std::string_view code : LanguageCodes())
    if (code.size() == 2 && language == code) return std::string(code);
  return "en";
}

std::string SystemLocale() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* v = std::getenv(name); v && *v) return v;
  return {};
}

}  // namespace sr
