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
#include "data/auto_localized_text.h"
#include "data/data.h"
#include "flow/flow.h"
#include "game/game.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "services/services.h"
#include "tests/support/game_screen.h"

namespace sr {
namespace {

class ChallengeScreens : public test::GameScreenTest {
 protected:
  void SetUp() override {
    test::GameScreenTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    now = std::chrono::sys_days{std::chrono::year{2026} / 12 / 24} + std::chrono::hours(9);
    ChallengeClock::Set([this] { return now; });
    afterFrame = [this] {
      if (bot) bot->Observe();
    };
    GameOptions o = Options(6);
    o.services.adPolicy = AdPolicy::Watch;
    dir.Write("remote.json", R"({"MetaFeatures": 1})");  // the switch that offers the track
    o.services.remoteConfigFile = dir / "remote.json";
    ASSERT_NO_FATAL_FAILURE(Start(o));
    ASSERT_TRUE(Until([&] { return Shown("PlayButton") != nullptr; }, 900));
    ASSERT_TRUE(Until(
        [] { return ServicesManager::get() && ServicesManager::get()->dailyChallengeEnabled; },
        600));
    if (!Shown("ChallengeButton")) Reload();
  }
  void TearDown() override {
    bot.reset();
    test::GameScreenTest::TearDown();
    ChallengeClock::Set({});
  }
  void TapWhenShown(const std::string& name, int frames = 900) {
    Button* b = nullptr;
    ASSERT_TRUE(Until([&] { return (b = Shown(name)) != nullptr; }, frames)) << name;
    Tap(*b);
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
  // Every text under the panel fits its box in every language (texts scaled away too).
  void ExpectTextsFit(const std::string& path) {
    GameScreenTest::ExpectTextsFit({path}, test::kAllLanguages, "", true);
  }
  void Reload() {
    GameManager::get()->RestartGame();
    Frames(3);
    ASSERT_TRUE(Until([&] { return Shown("PlayButton") != nullptr; }, 300));
  }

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
