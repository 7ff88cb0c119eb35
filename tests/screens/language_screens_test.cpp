// The game in the player's language, in the shipped game drawn in a hidden window and moved by
// taps: a first start speaks the system's language, the settings panel changes every text on
// screen at once and the choice outlives a restart; the shop's texts fit in German, Russian
// and Japanese with every glyph drawn.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "data/data.h"
#include "flow/flow.h"
#include "game/game.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "screens/screens.h"
#include "tests/support/gl_screen.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/shown_button.h"

namespace sr {
namespace {

class LanguageScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) {
      if (std::getenv("SR_SCREEN_REQUIRED")) FAIL() << "no display";
      GTEST_SKIP() << "no display (ctest runs screen tests on Xvfb)";
    }
    for (const char* n : {"LC_ALL", "LC_MESSAGES", "LANG"})
      if (const char* v = std::getenv(n)) saved.emplace_back(n, v);
  }
  void TearDown() override {
    session.reset();
    for (const char* n : {"LC_ALL", "LC_MESSAGES", "LANG"}) unsetenv(n);
    for (auto& [n, v] : saved) setenv(n.c_str(), v.c_str(), 1);
  }
  // A start of the game on the test's save folder, as a player starts it with LANG set.
  void Start(const char* lang, const std::string& until = "ShopButton", int level = 3) {
    session.reset();
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    setenv("LANG", lang, 1);
    GameOptions o;
    o.headless = false;
    o.hiddenWindow = true;
    o.realPace = false;
    o.saveDir = dir->dir();
    o.startLevel = level;  // level 4 by default: past the first ones, shop and settings are offered
    std::string error;
    session = GameSession::Create(o, error);
    ASSERT_TRUE(session) << error;
    session->Start();
    ASSERT_TRUE(Until([&] { return test::ShownButton(until) != nullptr; }, 900)) << until;
    Frames(30);
  }
  bool Until(const std::function<bool()>& done, int frames) {
    return test::FramesUntil(*session, done, frames);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) session->Frame();
  }
  void Tap(const std::string& name) {
    Button* b = test::ShownButton(name);
    ASSERT_NE(b, nullptr) << name;
    test::TapOn(session->input(), *b);
    Frames(20);
  }
  void Shot(const std::string& name) {
    session->renderer().RequestScreenshot(test::ScreenshotPath((name + ".png").c_str()));
    Frames(1);
    EXPECT_TRUE(session->renderer().lastScreenshotOk()) << name;
  }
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

  std::unique_ptr<test::ScratchDir> dir = std::make_unique<test::ScratchDir>("sr_language_screens");
  std::unique_ptr<GameSession> session;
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

TEST_F(LanguageScreens, ShopAndSettingsTextsFitInGermanRussianAndJapanese) {
  Start("en_US.UTF-8");
  Tap("ShopButton");
  ASSERT_TRUE(Until([&] { return test::ShownButton("BackButton") != nullptr; }, 120));
  Frames(30);
  DbManagerBase& db = GameManager::get()->db();
  for (const char* lang : {"de", "ru", "ja"}) {
    db.userSettings().SetLanguage(lang);
    std::vector<AutoLocalizedText*> labels;
    FindObjectsOfType(labels, true);
    for (AutoLocalizedText* l : labels) l->Refresh(db);
    Frames(3);
    Shot(std::string("language_shop_") + lang);
    std::vector<Text*> texts;
    FindObjectsOfType(texts);
    int checked = 0;
    for (Text* t : texts) {
      if (t->text.empty() || !t->gameObject().activeInHierarchy() ||
          t->transform().localScale().x <= 0 ||
          test::ObjectPath(t->gameObject()).rfind("UI_Shop", 0) != 0)
        continue;
      ++checked;
      EXPECT_EQ(t->FitProblem(), "")
          << "[" << lang << "] " << test::ObjectPath(t->gameObject()) << " \"" << t->text << "\"";
    }
    EXPECT_GT(checked, 3) << lang;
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
  GameManager* gm = GameManager::get();
  ASSERT_TRUE(Until([&] { return gm->currentPhase && gm->currentPhase->isLevelReady; }, 600));
  gm->EndGame(true);  // won at once: the test's hand, not a player's
  ASSERT_TRUE(Until(
      [&] {
        // The skin-unlock bar comes first: declined.
        for (const char* decline : {"ContinueButton", "LoseButton"})
          if (test::ShownButton(decline)) Tap(decline);
        return test::ShownButton("NoThanks") != nullptr;
      },
      900));
  Frames(30);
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
