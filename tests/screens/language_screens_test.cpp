// The game in the player's language, in the shipped game drawn in a hidden window and moved by
// taps: a first start speaks the system's language, the settings panel changes every text on
// screen at once and the choice outlives a restart; the texts of every screen fit in German,
// Russian and Japanese with every glyph drawn, and the landing screen's layout holds in every
// language.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <span>
#include <string>

#include "data/auto_localized_text.h"
#include "data/data.h"
#include "flow/flow.h"
#include "game/game.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "screens/screens.h"
#include "tests/support/game_screen.h"

namespace sr {
namespace {

class LanguageScreens : public test::GameScreenTest {
 protected:
  void SetUp() override {
    test::GameScreenTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    for (const char* n : {"LC_ALL", "LC_MESSAGES", "LANG"})
      if (const char* v = std::getenv(n)) saved.emplace_back(n, v);
  }
  void TearDown() override {
    test::GameScreenTest::TearDown();
    for (const char* n : {"LC_ALL", "LC_MESSAGES", "LANG"}) unsetenv(n);
    for (auto& [n, v] : saved) setenv(n.c_str(), v.c_str(), 1);
  }
  // A start of the game on the test's save folder, as a player starts it with LANG set.
  void Start(const char* lang, const std::string& until = "ShopButton", int level = 3) {
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    setenv("LANG", lang, 1);
    // Level 4 by default: past the first ones, shop and settings are offered.
    ASSERT_NO_FATAL_FAILURE(GameScreenTest::Start(Options(level)));
    ASSERT_TRUE(Until([&] { return Shown(until) != nullptr; }, 900)) << until;
    Frames(30);
  }
  void Tap(const std::string& name) { GameScreenTest::Tap(name, 20); }
  // Every label under `root` shows its key's text in `code`.
  void ExpectSpeaks(const std::string& root, const std::string& code) {
    GameObject* o = FindGameObject(root);
    ASSERT_NE(o, nullptr) << root;
    DbManagerBase& db = GameManager::get()->db();
    std::vector<AutoLocalizedText*> labels;
    o->GetComponentsInChildren(labels, true);
    int checked = 0;
    for (AutoLocalizedText* l : labels) {
      const LocalizedText* row = db.GetTextByKey(l->localizedKey);
      if (!row || !l->args.empty() || l->text().empty()) continue;
      const std::string want = l->isUppercase ? ToUpper(*row->Column(code)) : *row->Column(code);
      EXPECT_EQ(l->text(), want) << "[" << code << "] " << test::ObjectPath(l->gameObject());
      Text* shown = l->GetComponent<Text>();
      if (shown && l->gameObject().activeInHierarchy()) {
        EXPECT_EQ(shown->text, want) << test::ObjectPath(l->gameObject());
      }
      ++checked;
    }
    EXPECT_GT(checked, 2) << root;
  }

  std::vector<std::pair<std::string, std::string>> saved;
};

TEST_F(LanguageScreens, SystemLanguageFirstThenTheSettingsChoiceAcrossARestart) {
  Start("ru_RU.UTF-8");
  EXPECT_EQ(GameManager::get()->db().userSettings().shortLanguage(), "ru");
  ExpectSpeaks("UI_Main/Landing", "ru");
  Shot("language_landing_ru");

  Tap("SettingsButton");
  SettingsPanel* settings = FindObjectOfType<SettingsPanel>();
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->languageLabel->text, "Русский");
  Tap("NextLanguage");  // after Russian comes Japanese
  EXPECT_EQ(settings->languageLabel->text, "日本語");
  // At once: the panel and the landing screen behind it.
  ExpectSpeaks("UI_Settings", "ja");
  ExpectSpeaks("UI_Main/Landing", "ja");
  Frames(5);
  Shot("language_settings_ja");
  Tap("PreviousLanguage");
  EXPECT_EQ(settings->languageLabel->text, "Русский");
  Tap("NextLanguage");
  Tap("CloseButton");

  // The next start, on a system that says German, keeps the player's Japanese.
  Start("de_DE.UTF-8");
  EXPECT_EQ(GameManager::get()->db().userSettings().shortLanguage(), "ja");
  ExpectSpeaks("UI_Main/Landing", "ja");
  Shot("language_landing_ja_after_restart");
}

// The landing screen, the shop, the HUD in play, the pause and lose panels and the results,
// each drawn in German, Russian and Japanese: every text fits its box with every glyph drawn.
TEST_F(LanguageScreens, EveryScreenFitsInGermanRussianAndJapanese) {
  ASSERT_NO_FATAL_FAILURE(
      Start("en_US.UTF-8", "PlayButton", 6));  // level 7: shop offered, results of 100 coins
  const std::span<const char* const> wide = test::kWideLanguages;
  ExpectTextsFit({"UI_Main/Landing", "UI_Main/HUD"}, wide, "language_fit_landing");
  Tap("ShopButton");
  ASSERT_TRUE(Until([&] { return Shown("BackButton") != nullptr; }, 120));
  Frames(30);
  ExpectTextsFit({"UI_Shop/Panel"}, wide, "language_shop");
  Tap("BackButton");
  ASSERT_TRUE(Until([&] { return Shown("PlayButton") != nullptr; }, 900));
  Tap("PlayButton");
  ASSERT_TRUE(Until([&] { return Shown("PauseButton") != nullptr; }, 600));
  ExpectTextsFit({"UI_Main/HUD"}, wide, "language_fit_hud");
  Tap("PauseButton");
  ASSERT_TRUE(Until([&] { return Shown("ResumeButton") != nullptr; }, 120));
  ExpectTextsFit({"UI_Main/PausePanel"}, wide, "language_fit_pause");
  Tap("ResumeButton");
  GameManager::get()->EndGame(false);  // lost at once: the test's hand, not a player's
  ASSERT_TRUE(Until([&] { return Shown("RetryButton") != nullptr; }, 600));
  Frames(30);
  ExpectTextsFit({"UI_Main/LosePanel"}, wide, "language_fit_lose");
  Tap("RetryButton");
  ASSERT_TRUE(Until([&] { return Shown("PlayButton") != nullptr; }, 900));
  Tap("PlayButton");
  ASSERT_NO_FATAL_FAILURE(WinToResults(20));
  ExpectTextsFit({"UI_Main/Results_WinPanel"}, wide, "language_fit_results");
}

// The check itself fails on what it is for: a text too long for its box and a character no
// font has, planted on the landing screen.
TEST_F(LanguageScreens, TheFitCheckFindsAnOverflowAndAMissingGlyph) {
  ASSERT_NO_FATAL_FAILURE(Start("en_US.UTF-8", "PlayButton"));
  GameObject* landing = FindGameObject("UI_Main/Landing");
  ASSERT_NE(landing, nullptr);
  EXPECT_EQ(test::TextProblems(*landing), std::vector<std::string>{});
  Text* subtitle = FindGameObject("UI_Main/Landing/Subtitle")->GetComponent<Text>();
  subtitle->gameObject().GetComponent<AutoLocalizedText>()->localizedKey.clear();
  subtitle->bestFit = false;
  subtitle->SetText("Save everyone, everywhere, every single day of the week!");
  Frames(2);
  std::vector<std::string> problems = test::TextProblems(*landing);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("Subtitle"), std::string::npos) << problems[0];
  EXPECT_NE(problems[0].find("outside its"), std::string::npos) << problems[0];
  subtitle->SetText("Save \U0010FFFD");
  Frames(2);
  problems = test::TextProblems(*landing);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("no font has U+10FFFD"), std::string::npos) << problems[0];
}

// The landing screen's buttons, pills, title and level bar keep clear of one another in every
// language, with every side button offered.
TEST_F(LanguageScreens, LandingLayoutHoldsInEveryLanguage) {
  ASSERT_NO_FATAL_FAILURE(Start("en_US.UTF-8", "PlayButton", 6));
  const char* const parts[] = {"Landing/Title",          "Landing/Subtitle",
                               "Landing/PlayButton",     "Landing/UI_LevelBar/Back",
                               "Landing/ShopButton",     "Landing/SkinShopButton",
                               "Landing/MapButton",      "Landing/ChallengeButton",
                               "Landing/SettingsButton", "HUD/LevelPill",
                               "HUD/CoinsPill"};
  GameObject* landing = FindGameObject("UI_Main/Landing");
  ASSERT_NE(landing, nullptr);
  for (const char* side : {"ShopButton", "SkinShopButton", "MapButton", "ChallengeButton"}) {
    Transform* b = landing->transform().Find(side);
    ASSERT_NE(b, nullptr) << side;
    b->gameObject().SetActive(true);  // the test's hand: every side button offered
  }
  DbManagerBase& db = GameManager::get()->db();
  for (const char* lang : test::kAllLanguages) {
    test::SpeakLanguage(db, lang);
    Frames(2);
    if (std::string(lang) == "ja") Shot("language_landing_layout_ja");
    std::vector<Rect> boxes;
    for (const char* part : parts) {
      GameObject* o = FindGameObject(std::string("UI_Main/") + part);
      ASSERT_TRUE(o && o->activeInHierarchy()) << part;
      boxes.push_back(o->GetComponent<RectTransform>()->ScreenBounds());
    }
    for (size_t i = 0; i < boxes.size(); ++i)
      for (size_t j = i + 1; j < boxes.size(); ++j) {
        const Rect& a = boxes[i];
        const Rect& b = boxes[j];
        const bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
                           b.y + b.height <= a.y;
        EXPECT_TRUE(apart) << "[" << lang << "] " << parts[i] << " overlaps " << parts[j];
      }
    for (const std::string& p : test::TextProblems(*landing))
      ADD_FAILURE() << "[" << lang << "] " << p;
  }
}

// The landing screen and a won level's results, as a first start on a system in each of five
// languages meets them (one case per language).
class FirstStartScreens
    : public LanguageScreens,
      public ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

TEST_P(FirstStartScreens, LandingAndResultsSpeakTheSystemLanguage) {
  const auto [locale, code] = GetParam();
  Start(locale, "PlayButton", 6);  // level 7: 100 coins, GET x3 for +300
  ExpectSpeaks("UI_Main/Landing", code);
  Shot(std::string("language_first_start_landing_") + code);
  Tap("PlayButton");
  ASSERT_NO_FATAL_FAILURE(WinToResults(20));  // won at once: the test's hand, not a player's
  ExpectSpeaks("UI_Main/Results_WinPanel", code);
  std::vector<Text*> texts;
  FindGameObject("UI_Main/Results_WinPanel")->GetComponentsInChildren(texts);
  for (Text* t : texts)
    if (!t->text.empty()) {
      EXPECT_EQ(t->FitProblem(), "")
          << test::ObjectPath(t->gameObject()) << " \"" << t->text << "\"";
    }
  Shot(std::string("language_first_start_results_") + code);
}

INSTANTIATE_TEST_SUITE_P(Systems, FirstStartScreens,
                         ::testing::Values(std::pair{"en_US.UTF-8", "en"},
                                           std::pair{"de_DE.UTF-8", "de"},
                                           std::pair{"ru_RU.UTF-8", "ru"},
                                           std::pair{"ja_JP.UTF-8", "ja"},
                                           std::pair{"zh_CN.UTF-8", "zhs"}),
                         [](const auto& info) { return std::string(info.param.second); });

}  // namespace
}  // namespace sr
