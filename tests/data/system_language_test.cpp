/*
 * Checks how a system locale name becomes one of the game's text languages: first as a plain
 * mapping, then through the environment variables, then through a new database. LocaleEnv
 * overrides the variables for one scope, so it has to exist before SystemLocale or NewDb runs.
 */
#include <cstdlib>

#include "data/system_language.h"
#include "db_fixture.h"

namespace sr {
namespace {

// The language part decides, except for Chinese, where a script wins over the region: zh_HK is
// zhh, but zh_Hans_HK is zhs. "cat" gives en because the input is a locale name, in which Catalan
// is ca.
TEST(SystemLanguage, LocaleNamesMapOntoTheTextColumns) {
  struct Case {
    const char* locale;
    const char* code;
  } cases[] = {
      {"ru_RU.UTF-8", "ru"},
      {"de_AT", "de"},
      {"fr_CA.UTF-8@euro", "fr"},
      {"pt_BR", "pt"},
      {"es-MX", "es"},
      {"it_IT.ISO-8859-1", "it"},
      {"ca_ES@valencia", "cat"},
      {"ja_JP.eucJP", "ja"},
      {"zh_CN.UTF-8", "zhs"},
      {"zh_SG", "zhs"},
      {"zh_TW.Big5", "zhh"},
      {"zh_HK", "zhh"},
      {"zh-Hant-TW", "zhh"},
      {"zh_Hans_HK", "zhs"},
      {"zh", "zhs"},
      {"en_GB.UTF-8", "en"},
      {"nl_NL", "en"},
      {"C", "en"},
      {"POSIX", "en"},
      {"", "en"},
      {"cat", "en"},
  };
  for (const Case& c : cases) EXPECT_EQ(LanguageOfLocale(c.locale), c.code) << c.locale;
  for (std::string_view code : LanguageCodes()) EXPECT_EQ(ShortLanguageOf(code), code);
}

// Sets the locale variables for one test and puts them back.
class LocaleEnv {
 public:
  // A null argument unsets the variable, while an empty string sets it to empty. Old values are
  // copied before the first Set, since setenv may change the text that getenv pointed to.
  LocaleEnv(const char* all, const char* messages, const char* lang) {
    for (const char* n : kNames)
      if (const char* v = std::getenv(n)) saved_.emplace_back(n, v);
    Set("LC_ALL", all), Set("LC_MESSAGES", messages), Set("LANG", lang);
  }
  // All three are unset first, as saved_ has no entry for a variable that was unset before the
  // test.
  ~LocaleEnv() {
    for (const char* n : kNames) unsetenv(n);
    for (auto& [n, v] : saved_) setenv(n.c_str(), v.c_str(), 1);
  }

 private:
  static void Set(const char* name, const char* value) {
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  static constexpr const char* kNames[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  std::vector<std::pair<std::string, std::string>> saved_;
};

TEST(SystemLanguage, TheFirstSetLocaleVariableCounts) {
  {
    LocaleEnv env("ja_JP.UTF-8", "de_DE", "ru_RU");
    EXPECT_EQ(SystemLocale(), "ja_JP.UTF-8");
  }
  {
    LocaleEnv env("", "de_DE", "ru_RU");  // empty counts as unset
    EXPECT_EQ(SystemLocale(), "de_DE");
  }
  {
    LocaleEnv env(nullptr, nullptr, "ru_RU.UTF-8");
    EXPECT_EQ(SystemLocale(), "ru_RU.UTF-8");
  }
  LocaleEnv env(nullptr, nullptr, nullptr);
  EXPECT_EQ(SystemLocale(), "");
}

using FirstStartLanguage = testing::DbFixture;

TEST_F(FirstStartLanguage, IsTakenFromTheSystemOnceAndAChoiceStands) {
  {
    LocaleEnv env(nullptr, nullptr, "ru_RU.UTF-8");
    auto db = NewDb();
    EXPECT_EQ(db->userSettings().shortLanguage(), "ru");
    EXPECT_EQ(db->Localize("SOUND"), "Звук");
    db->userSettings().SetLanguage("ja");
  }
  // A later start on another system keeps the player's choice.
  LocaleEnv env(nullptr, nullptr, "de_DE.UTF-8");
  // The locale is German now, so "ja" can only come from what the first start stored.
  auto again = NewDb();
  EXPECT_EQ(again->userSettings().shortLanguage(), "ja");
  EXPECT_EQ(Query("SELECT language FROM UserSettings"), "ja");
}

TEST_F(FirstStartLanguage, AnUnknownLocaleSpeaksEnglish) {
  LocaleEnv env(nullptr, nullptr, "sv_SE.UTF-8");
  auto db = NewDb();
  EXPECT_EQ(db->userSettings().shortLanguage(), "en");
}

}  // namespace
}  // namespace sr
