// The shipped game as a new player meets it, drawn with OpenGL in a hidden window (Xvfb under
// ctest) and moved by taps: every text of the landing screen, HUD, pause, lose and results
// panels fits its box in every language of the text table, the video stand-in says what the
// offer said, and a picture of each screen goes to the build folder.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/data.h"
#include "economy/economy.h"
#include "flow/flow.h"
#include "game/game.h"
#include "platform/render/render.h"
#include "platform/sdk/sdk.h"
#include "platform/ui/ui.h"
#include "presentation/presentation.h"
#include "screens/screens.h"
#include "tests/support/gl_screen.h"
#include "tests/support/scratch_dir.h"

namespace sr {
namespace {

// Every language column of the text table.
const char* const kLanguages[] = {"es", "en", "zhs", "fr",  "de", "ja",
                                  "pt", "ru", "it",  "cat", "zhh"};

std::string PathOf(const GameObject& o) {
  std::string p = o.name();
  for (const Transform* t = o.transform().parent(); t; t = t->parent())
    p = t->gameObject().name() + "/" + p;
  return p;
}

class GameScreens : public ::testing::Test {
 protected:
  void Open(int levelIndex) {
    if (!std::getenv("DISPLAY")) {
      if (std::getenv("SR_SCREEN_REQUIRED")) FAIL() << "no display";
      GTEST_SKIP() << "no display (ctest runs screen tests on Xvfb)";
    }
    GameOptions o;
    o.headless = false;
    o.hiddenWindow = true;
    o.realPace = false;  // one logic frame per picture, whatever the clock says
    o.saveDir = dir.dir();
    o.startLevel = levelIndex;
    o.services.adPolicy = AdPolicy::Interactive;
    std::string error;
    session = GameSession::Create(o, error);
    ASSERT_TRUE(session) << error;
    session->Start();
    ASSERT_TRUE(Until([&] { return Shown("PlayButton") != nullptr; }, 900));
  }
  void TearDown() override { session.reset(); }

  bool Until(const std::function<bool()>& done, int frames) {
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      session->Frame();
    }
    return done();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) session->Frame();
  }
  // A button as a player sees it: shown, interactable, with a rect on screen.
  Button* Shown(const std::string& name) {
    std::vector<Button*> all;
    FindObjectsOfType(all);
    for (Button* b : all) {
      if (b->gameObject().name() != name || !b->IsInteractable()) continue;
      RectTransform* rt = b->gameObject().GetComponent<RectTransform>();
      if (rt && rt->ScreenBounds().width > 0 && rt->transform().localScale().x > 0.5f) return b;
    }
    return nullptr;
  }
  void Tap(const std::string& name) {
    Button* b = Shown(name);
    ASSERT_NE(b, nullptr) << name;
    const Rect r = b->gameObject().GetComponent<RectTransform>()->ScreenBounds();
    session->input().ScheduleTap(session->input().frameCount() + 1,
                                 {r.x + r.width / 2, r.y + r.height / 2}, 1);
    Frames(4);
  }
  GameObject* Ui(const std::string& path) { return FindGameObject("UI_Main/" + path); }
  void Shot(const std::string& name) {
    session->renderer().RequestScreenshot(test::ScreenshotPath((name + ".png").c_str()));
    Frames(1);
    EXPECT_TRUE(session->renderer().lastScreenshotOk()) << name;
  }

  // Every language: the texts localised again, drawn, and each text under the panels checked
  // against the rect it was drawn in.
  void ExpectTextsFit(const std::vector<std::string>& panels) {
    GameManager* gm = GameManager::get();
    ASSERT_NE(gm, nullptr);
    for (const char* lang : kLanguages) {
      gm->db().userSettings().SetLanguage(lang);
      std::vector<AutoLocalizedText*> labels;
      FindObjectsOfType(labels, true);
      for (AutoLocalizedText* l : labels) l->Refresh(gm->db());
      Frames(2);
      for (const std::string& panel : panels) {
        GameObject* root = Ui(panel);
        ASSERT_NE(root, nullptr) << panel;
        ASSERT_TRUE(root->activeInHierarchy()) << panel;
        std::vector<Text*> texts;
        root->GetComponentsInChildren(texts);
        int checked = 0;
        for (Text* t : texts) {
          if (t->text.empty() || t->transform().localScale().x <= 0) continue;
          ++checked;
          const std::string problem = t->FitProblem();
          EXPECT_TRUE(problem.empty()) << "[" << lang << "] " << PathOf(t->gameObject()) << " \""
                                       << t->text << "\": " << problem;
        }
        EXPECT_GT(checked, 0) << panel;
      }
    }
    gm->db().userSettings().SetLanguage("en");
    std::vector<AutoLocalizedText*> labels;
    FindObjectsOfType(labels, true);
    for (AutoLocalizedText* l : labels) l->Refresh(gm->db());
    Frames(2);
  }

  void Play() {
    Tap("PlayButton");
    ASSERT_TRUE(Until([] { return GameManager::get()->areWePlaying; }, 120));
  }
  // Won at once (the test's hand, not a player's): the final scene, then the win panel with
  // its claim offered.
  void WinToResults() {
    GameManager* gm = GameManager::get();
    ASSERT_TRUE(Until([&] { return gm->currentPhase && gm->currentPhase->isLevelReady; }, 600));
    gm->EndGame(true);
    ASSERT_TRUE(Until([&] { return Shown("NoThanks") != nullptr; }, 900));
    Frames(30);
  }

  test::ScratchDir dir{"sr_game_screens"};
  std::unique_ptr<GameSession> session;
};

TEST_F(GameScreens, LandingHudPauseAndLoseTextsFitInEveryLanguage) {
  Open(6);
  Shot("game_landing");
  ExpectTextsFit({"Landing", "HUD"});
  Play();
  CurrencyManager::get()->AddCoins(12345, false);  // a five-digit balance on the HUD
  Frames(60);
  ExpectTextsFit({"HUD"});
  Tap("PauseButton");
  ASSERT_TRUE(Ui("PausePanel")->activeInHierarchy());
  Frames(10);
  Shot("game_pause");
  ExpectTextsFit({"PausePanel"});
  Tap("ResumeButton");
  GameManager::get()->EndGame(false);
  ASSERT_TRUE(Until([&] { return Shown("RetryButton") != nullptr; }, 300));
  Frames(20);
  Shot("game_lose");
  ExpectTextsFit({"LosePanel"});
}

TEST_F(GameScreens, ResultsOfAThreeDigitRewardFitInEveryLanguage) {
  Open(6);  // level 7: 100 coins, GET x3 for +300
  ASSERT_EQ(GameManager::get()->currentDBLevel.completionReward, 100);
  Play();
  WinToResults();
  Shot("game_results");
  ExpectTextsFit({"Results_WinPanel"});
  // The reward stays on its own line below its label.
  Text* amount = Ui("Results_WinPanel/Card/RewardRow/Amount")->GetComponent<Text>();
  EXPECT_EQ(amount->text, "+100");
  EXPECT_EQ(amount->lastLayout().lineCount, 1);
}

TEST_F(GameScreens, ClaimedCoinsFlyToTheCounterBeforeTheNextLevel) {
  Open(6);
  Play();
  WinToResults();
  GameManager* gm = GameManager::get();
  CurrencyManager* currency = CurrencyManager::get();
  FxManager* fx = FxManager::get();
  ASSERT_TRUE(currency && fx);
  const int before = currency->currentCoins();
  Text* counter = Ui("HUD/CoinsPill/CoinsText")->GetComponent<Text>();
  const Vec2 icon = Ui("HUD/CoinsPill/CoinIcon")->GetComponent<RectTransform>()->ScreenPosition();
  Tap("NoThanks");
  EXPECT_EQ(currency->currentCoins(), before + 100);  // credited at the claim
  // Coins on their way: each gets nearer the counter, which counts up as they land.
  auto coins = [] {
    std::vector<Image*> images;
    FindObjectsOfType(images);
    std::vector<Vec2> at;
    for (Image* i : images)
      if (i->gameObject().name() == "Coin" && i->sprite == "coin" &&
          !i->gameObject().transform().parent()->gameObject().GetComponent<Button>() &&
          i->gameObject().transform().parent()->gameObject().name() == "UI_Main")
        at.push_back(i->gameObject().GetComponent<RectTransform>()->ScreenPosition());
    return at;
  };
  ASSERT_TRUE(Until([&] { return coins().size() >= 5; }, 30));
  auto nearest = [&] {
    float d = 1e9f;
    for (Vec2 p : coins()) d = std::min(d, (p - icon).Length());
    return d;
  };
  const float start = nearest();
  Frames(15);
  Shot("game_results_coins_flying");
  EXPECT_LT(nearest(), start - 40) << "the coins do not fly to the counter";
  std::vector<std::string> shown{counter->text};
  ASSERT_TRUE(Until(
      [&] {
        if (counter->text != shown.back()) shown.push_back(counter->text);
        return fx->DisplayedCoins() == before + 100;
      },
      240));
  EXPECT_GE(shown.size(), 4u) << "the counter jumped instead of counting the coins in";
  EXPECT_EQ(GameManager::get(), gm) << "the next level came before the coins had landed";
  Frames(1);
  EXPECT_EQ(counter->text, std::to_string(before + 100));
}

TEST_F(GameScreens, BonusResultsAndTheVideoStandInAgree) {
  Open(21);  // a bonus level of 280 coins: GET x5 for +1400
  ASSERT_TRUE(GameManager::get()->isBonusLevel);
  Play();
  WinToResults();
  Shot("game_results_x5");
  ExpectTextsFit({"Results_WinPanel"});
  Text* offer = Ui("Results_WinPanel/Card/ResultsButton/MultiplierText")->GetComponent<Text>();
  EXPECT_EQ(offer->text, "GET x5");

  Tap("ResultsButton");
  Services& services = session->services();
  ASSERT_TRUE(Until([&] { return services.adOverlay.visible(); }, 60));
  Frames(10);
  Shot("game_video_stand_in");
  GameObject* title = FindGameObject("Service Panels/Service Panels Canvas/Title");
  ASSERT_NE(title, nullptr);
  const std::string shown = title->GetComponent<Text>()->text;
  EXPECT_EQ(shown.find("Get_2x"), std::string::npos) << shown;
  EXPECT_NE(shown.find("x5"), std::string::npos) << shown;
  EXPECT_NE(shown.find("1400"), std::string::npos) << shown;
  EXPECT_TRUE(title->GetComponent<Text>()->FitProblem().empty());
  const Rect t = title->GetComponent<RectTransform>()->ScreenBounds();
  const Rect x = FindGameObject("Service Panels/Service Panels Canvas/Close Button")
                     ->GetComponent<RectTransform>()
                     ->ScreenBounds();
  EXPECT_TRUE(t.x + t.width <= x.x || t.y + t.height <= x.y || x.y + x.height <= t.y)
      << "the title runs under the close button";
}

}  // namespace
}  // namespace sr
