/*
 * Turns the stored language name into a short code and the code into a text column of a record. A
 * name that matches nothing becomes "xx", which has no column, so callers of Column must handle
 * nullptr.
 */
#include "data/records.h"

#include <algorithm>
#include <cctype>

namespace sr {

std::string ShortLanguageOf(std::string_view language) {
  std::string lower(language);
  // The unsigned char parameter matters: std::tolower is undefined for negative values other than
  // EOF.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower == "es" || lower == "spanish") return "es";
  if (lower == "en" || lower == "english") return "en";
  if (lower == "zhs" || lower == "chineese") return "zhs";
  // These languages match by code alone: "FR" gives "fr", but "French" gives "xx".
  for (const char* code : {"zhh", "fr", "de", "ja", "pt", "ru", "it", "cat"}) {
    if (lower == code) return code;
  }
  return "xx";
}

std::string UserSettings::shortLanguage() const {
  return ShortLanguageOf(language_);
}

const std::string* LocalizedText::Column(std::string_view code) const {
  struct Entry {
    std::string_view code;
    std::string LocalizedText::*column;
  };
  static constexpr Entry kColumns[] = {
      {"es", &LocalizedText::es},   {"en", &LocalizedText::en},   {"zhs", &LocalizedText::zhs},
      {"fr", &LocalizedText::fr},   {"de", &LocalizedText::de},   {"ja", &LocalizedText::ja},
      {"pt", &LocalizedText::pt},   {"ru", &LocalizedText::ru},   {"it", &LocalizedText::it},
      {"cat", &LocalizedText::cat}, {"zhh", &LocalizedText::zhh},
  };
  for (const auto& e : kColumns) {
    if (e.code == code) return &(this->*e.column);
  }
  return nullptr;
}

}  // namespace sr
