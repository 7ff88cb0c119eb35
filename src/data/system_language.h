// The languages of the text table and the one a first start takes from the system.
// Include "data/data.h", not this file.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace sr {

// The text columns in the order the settings panel offers them.
std::span<const std::string_view> LanguageCodes();

// The text column for a POSIX locale name ("ru_RU.UTF-8" -> "ru", "zh_TW" -> "zhh",
// "ca_ES@valencia" -> "cat"); "en" when none matches (also "C" and "POSIX").
std::string LanguageOfLocale(std::string_view locale);

// The first of LC_ALL, LC_MESSAGES and LANG that is set and not empty (the browser build's
// runtime puts the page's language in LANG); empty when none is.
std::string SystemLocale();

}  // namespace sr
