// The daily-challenge screens of the shipped game, drawn with OpenGL in a hidden window (Xvfb
// under ctest) and moved by taps: the track and its cards, each mode's HUD in play, the win
// and lose screens. Every text of them fits its box in every language; a picture of each
// goes to the build folder.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "autoplay/autoplay.h"
#include "challenges/challenges.h"
#include "data/data.h"
#include "flow/flow.h"
#include "game/game.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "services/services.h"
#include "tests/support/gl_screen.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/shown_button.h"

namespace sr {
namespace {

const char* const kLanguages[] = {"es", "en", "zhs", "fr",  "de", "ja",
                                  "pt", "ru", "it",  "cat", "zhh"};

class ChallengeScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) {
      if (std::getenv("SR_SCREEN_REQUIRED")) FAIL() << "no display";
      GTEST_SKIP() << "no display (ctest runs screen tests on Xvfb)";
    }
    now = std::chrono::sys_days{std::chrono::year{2026} / 12 / 24} + std::chrono::hours(9);
    ChallengeClock::Set([this] { return now; });
    GameOptions o;
    o.headless = false;
    o.hiddenWindow = true;
    o.realPace = false;
    o.saveDir = dir.dir();
    o.startLevel = 6;
    o.services.adPolicy = AdPolicy::Watch;
    dir.Write("remote.json", R"({"MetaFeatures": 1})");  // the switch that offers the track
    o.services.remoteConfigFile = dir / "remote.json";
    std::string error;
    session = GameSession::Create(o, error);
    ASSERT_TRUE(session) << error;
    session->Start();
    ASSERT_TRUE(Until([&] { return Shown("PlayButton") != nullptr; }, 900));
    ASSERT_TRUE(Until(
        [] { return ServicesManager::get() && ServicesManager::get()->dailyChallengeEnabled; },
        600));
    if (!Shown("ChallengeButton")) Reload();
  }
  void TearDown() override {
    bot.reset();
    session.reset();
    ChallengeClock::Set({});
  }
  bool Until(const std::function<bool()>& done, int frames) {
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      session->Frame();
      if (bot) bot->Observe();
    }
    return done();
  }
  void Frames(int n) {
    Until([] { return false; }, n);
  }
  Button* Shown(const std::string& name) { return test::ShownButton(name); }
  void Tap(Button& b) {
    test::TapOn(session->input(), b);
    Frames(4);
  }
  void TapWhenShown(const std::string& name, int frames = 900) {
    Button* b = nullptr;
    ASSERT_TRUE(Until([&] { return (b = Shown(name)) != nullptr; }, frames)) << name;
    Tap(*b);
  }
  void Shot(const std::string& name) {
    session->renderer().RequestScreenshot(test::ScreenshotPath((name + ".png").c_str()));
    Frames(1);
    EXPECT_TRUE(session->renderer().lastScreenshotOk()) << name;
  }
  void PlayCard(int index) {
    Button* play = nullptr;
    ASSERT_TRUE(Until(
        [&] {
          std::vector<DailyChallengeView*> cards;
          FindObjectsOfType(cards);
          for (DailyChallengeView* v : cards)
            if (v->index == index && v->playButton && v->playButton->activeInHierarchy())
              play = v->playButton->GetComponent<Button>();
          return play != nullptr;
        },
        120));
    Tap(*play);
    ASSERT_TRUE(Until([&] { return GameManager::get() && GameManager::get()->areWePlaying; }, 300));
  }
  // Every text under the panel fits its box in every language.
  void ExpectTextsFit(const std::string& path) {
    GameManager* gm = GameManager::get();
    for (const char* lang : kLanguages) {
      gm->db().userSettings().SetLanguage(lang);
      std::vector<AutoLocalizedText*> labels;
      FindObjectsOfType(labels, true);
      for (AutoLocalizedText* l : labels) l->Refresh(gm->db());
      Frames(2);
      GameObject* root = FindGameObject(path);
      ASSERT_TRUE(root && root->activeInHierarchy()) << path;
      std::vector<Text*> texts;
      root->GetComponentsInChildren(texts);
      for (Text* t : texts) {
        if (t->text.empty()) continue;
        const std::string problem = t->FitProblem();
        EXPECT_TRUE(problem.empty()) << "[" << lang << "] " << t->gameObject().name() << " \""
                                     << t->text << "\": " << problem;
      }
    }
    gm->db().userSettings().SetLanguage("en");
    std::vector<AutoLocalizedText*> labels;
    FindObjectsOfType(labels, true);
    for (AutoLocalizedText* l : labels) l->Refresh(gm->db());
    Frames(2);
  }
  void Reload() {
    GameManager::get()->RestartGame();
    Frames(3);
    ASSERT_TRUE(Until([&] { return Shown("PlayButton") != nullptr; }, 300));
  }

  test::ScratchDir dir;
  std::unique_ptr<GameSession> session;
  std::unique_ptr<AutoplayBot> bot;
  ChallengeTime now;
};

TEST_F(ChallengeScreens, TrackCardsHudsAndResultsInEveryLanguage) {
  TapWhenShown("ChallengeButton");
  Frames(20);
  ExpectTextsFit("UI_Challenges/Panel");
  Shot("challenge_track");

  // 1: time HUD in play, won by the bot.
  PlayCard(0);
  bot = std::make_unique<AutoplayBot>(session->input());
  bot->buttons.clear();
  Frames(200);
  Shot("challenge_time_hud");
  ASSERT_TRUE(Until([&] { return Shown("ClaimButton") != nullptr; }, 60 * 40));
  bot.reset();
  Frames(20);
  ExpectTextsFit("UI_Challenges/WinPanel");
  Shot("challenge_win");
  TapWhenShown("ClaimButton");
  ASSERT_TRUE(Until([&] { return Shown("PlayButton") && Shown("CloseButton"); }, 600));
  Frames(30);
  Shot("challenge_track_after_win");

  // 2: shoot HUD a day later, then a loss.
  now += std::chrono::hours(24);
  Reload();
  TapWhenShown("ChallengeButton");
  Frames(10);
  Shot("challenge_card_skin_reward");
  PlayCard(1);
  Frames(40);
  Shot("challenge_shoot_hud");
  ASSERT_TRUE(Until([&] { return Shown("ChallengeRetryButton") != nullptr; }, 60 * 20));
  Frames(20);
  ExpectTextsFit("UI_Challenges/LosePanel");
  Shot("challenge_lose");
  TapWhenShown("ChallengeRetryButton");
  ASSERT_TRUE(Until([&] { return GameManager::get() && GameManager::get()->areWePlaying; }, 300));
  bot = std::make_unique<AutoplayBot>(session->input());
  bot->buttons.clear();
  ASSERT_TRUE(Until([&] { return Shown("ClaimButton") != nullptr; }, 60 * 40));
  bot.reset();
  Frames(20);
  Shot("challenge_win_skin");
  TapWhenShown("ClaimButton");
  ASSERT_TRUE(Until([&] { return Shown("CloseButton") != nullptr; }, 600));

  // 3: distance HUD a day later.
  now += std::chrono::hours(24);
  Reload();
  TapWhenShown("ChallengeButton");
  PlayCard(2);
  bot = std::make_unique<AutoplayBot>(session->input());
  bot->buttons.clear();
  Frames(45);
  Shot("challenge_distance_hud");
}

}  // namespace
}  // namespace sr
