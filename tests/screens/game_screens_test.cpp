// The shipped game as a new player meets it, drawn with OpenGL in a hidden window (Xvfb under
// ctest) and moved by taps: every text of the landing screen, HUD, pause, lose and results
// panels fits its box in every language of the text table, the video stand-in says what the
// offer said, and a picture of each screen goes to the build folder.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data/auto_localized_text.h"
#include "data/data.h"
#include "economy/economy.h"
#include "flow/flow.h"
#include "game/game.h"
#include "objects/objects.h"
#include "platform/render/render.h"
#include "platform/sdk/sdk.h"
#include "platform/ui/ui.h"
#include "presentation/presentation.h"
#include "screens/screens.h"
#include "tests/support/game_screen.h"

namespace sr {
namespace {

class GameScreens : public test::GameScreenTest {
 protected:
  void Open(int levelIndex, bool toLanding = true) {
    GameOptions o = Options(levelIndex);
    o.services.adPolicy = AdPolicy::Interactive;
    ASSERT_NO_FATAL_FAILURE(Start(o));
    if (toLanding) {
      ASSERT_TRUE(Until([&] { return Shown("PlayButton") != nullptr; }, 900));
    }
  }
  GameObject* Ui(const std::string& path) { return FindGameObject("UI_Main/" + path); }
  // Every language: the texts localised again, drawn, and each text under the panels (of
  // UI_Main) checked against the rect it was drawn in; pictures in German, Russian and
  // Japanese when `shot` is given.
  void ExpectTextsFit(const std::vector<std::string>& panels, const std::string& shot = "") {
    std::vector<std::string> roots;
    for (const std::string& p : panels) roots.push_back("UI_Main/" + p);
    GameScreenTest::ExpectTextsFit(roots, test::kAllLanguages, shot);
  }

  void Play() {
    Tap("PlayButton");
    ASSERT_TRUE(Until([] { return GameManager::get()->areWePlaying; }, 120));
  }
  static float Luma(test::Rgb c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }
  static int Spread(test::Rgb c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); }
  // The screen rect of everything an object draws (its renderers' bounds, projected).
  static Rect ScreenRectOf(GameObject& o) {
    std::vector<RendererComponent*> rs;
    o.GetComponentsInChildren(rs);
    Camera* cam = Camera::main();
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (RendererComponent* r : rs) {
      const Bounds b = r->bounds();
      for (int i = 0; i < 8; ++i) {
        const Vec3 c{i & 1 ? b.max().x : b.min().x, i & 2 ? b.max().y : b.min().y,
                     i & 4 ? b.max().z : b.min().z};
        const Vec3 p = cam->WorldToScreenPoint(c);
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x),
        y1 = std::max(y1, p.y);
      }
    }
    if (rs.empty()) return {};
    return {x0, y0, x1 - x0, y1 - y0};
  }
  // A person in the middle of the screen, or null.
  static GameObject* PersonInView() {
    std::vector<HookingObject*> all;
    FindObjectsOfType(all);
    for (HookingObject* h : all) {
      if (!h->gameObject().CompareTag("Character") || !h->objectActivated) continue;
      const Rect r = ScreenRectOf(h->gameObject());
      const float cy = r.y + r.height / 2, cx = r.x + r.width / 2;
      if (r.height > 30 && cy > 0.25f * Screen::height() && cy < 0.75f * Screen::height() &&
          cx > 60 && cx < Screen::width() - 60)
        return &h->gameObject();
    }
    return nullptr;
  }
};

TEST_F(GameScreens, StartUpTitleFitsTheScreen) {
  Open(0, false);
  Frames(3);
  TextMesh* title = nullptr;
  std::vector<TextMesh*> meshes;
  FindObjectsOfType(meshes);
  for (TextMesh* t : meshes)
    if (t->gameObject().name() == "Title") title = t;
  ASSERT_NE(title, nullptr) << "no start-up title";
  Shot("game_startup");
  const Rect r = ScreenRectOf(title->gameObject());
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  EXPECT_GE(r.x, 0.04f * w);
  EXPECT_LE(r.x + r.width, 0.96f * w);
  EXPECT_GE(r.y, 0.0f);
  EXPECT_LE(r.y + r.height, h);
  EXPECT_GE(r.width, 0.5f * w) << "the title is too small to read";
}

TEST_F(GameScreens, FloatingScoreReadsOverTheSky) {
  Open(3);  // level 4 begins in daylight
  Play();
  Frames(30);
  // A floating "+20" over the sky reads: light letters inside a dark rim.
  UIManager* uim = UIManager::get();
  Camera* cam = Camera::main();
  const Vec3 sky = cam->ScreenToWorldPoint({Screen::width() * 0.5f, Screen::height() * 0.72f, 10});
  uim->MakeFloatTingScore(sky, 20, false);
  Frames(8);
  Shot("game_floating_score");
  std::vector<Text*> floating;
  Ui("HUD/FloatingContainer")->GetComponentsInChildren(floating);
  ASSERT_FALSE(floating.empty());
  Text* score = floating.back();
  EXPECT_EQ(score->text, "+ 20");
  const Rect box = score->GetComponent<RectTransform>()->ScreenBounds();
  const std::vector<uint8_t> px = session->renderer().ReadPixels();
  ASSERT_GT(Luma(test::PixelAt(session->renderer(), px, {box.x - 20, box.y + box.height + 20})),
            150)
      << "not over the light sky";
  int light = 0, dark = 0, all = 0;
  for (float y = box.y; y < box.y + box.height; y += 1)
    for (float x = box.x; x < box.x + box.width; x += 1) {
      const float l = Luma(test::PixelAt(session->renderer(), px, {x, y}));
      ++all;
      light += l > 235;
      dark += l < 60;
    }
  // The rounded display face draws thinner strokes than a plain bold: a smaller share of the box.
  EXPECT_GT(light, all / 40) << "no bright letters";
  EXPECT_GT(dark, all / 25) << "no dark rim around them";
}

TEST_F(GameScreens, PauseDimsAndGreysThePeopleToo) {
  Open(3);  // level 4: people in the park
  Play();
  ASSERT_TRUE(Until([] { return PersonInView() != nullptr; }, 900));
  Tap("PauseButton");
  GameObject* person = PersonInView();
  ASSERT_NE(person, nullptr);
  const Rect r = ScreenRectOf(*person);
  const Vec2 at{r.x + r.width / 2, r.y + r.height * 0.6f};
  // The same frozen frame without the pause look, then with it.
  GameObject* panel = Ui("PausePanel");
  Camera* cam = Camera::main();
  panel->SetActive(false);
  cam->SetGreyscale(false);
  Frames(16);  // past the panel's exit motion
  const test::Rgb bright = PixelAt(at);
  panel->SetActive(true);
  cam->SetGreyscale(true);
  Frames(2);
  Shot("game_pause_people");
  const test::Rgb paused = PixelAt(at);
  ASSERT_GT(Luma(bright), 60) << "not on the person";
  EXPECT_LE(Luma(paused), 0.45f * Luma(bright));
  EXPECT_LE(Spread(paused), 20) << "the person keeps its colour under the pause";
  // What the player's pause does by itself.
  Tap("ResumeButton");
  EXPECT_FALSE(cam->greyscale);
  Tap("PauseButton");
  EXPECT_TRUE(cam->greyscale);
}

float Overlap(const Rect& a, const Rect& b) {
  const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  return w > 0 && h > 0 ? w * h : 0;
}

TEST_F(GameScreens, PeopleEnteringAtTheTopAreNotHiddenByTheHud) {
  for (const int level : {0, 1, 3}) {
    SCOPED_TRACE("level index " + std::to_string(level));
    session.reset();
    Open(level);
    Play();
    // Each part of the HUD by how much of what is behind it it hides (its opacity).
    std::vector<std::pair<Rect, float>> hud;
    for (const char* p : {"HUD/LevelPill", "HUD/CoinsPill", "HUD/CoinsPill/CoinIcon",
                          "HUD/PauseButton", "HUD/PauseButton/PauseIcon"}) {
      GameObject* o = Ui(p);
      hud.push_back(
          {o->GetComponent<RectTransform>()->ScreenBounds(), o->GetComponent<Image>()->color.a});
    }
    const Rect screen{0, 0, static_cast<float>(Screen::width()),
                      static_cast<float>(Screen::height())};
    // Frames in a row each person spends on screen but mostly behind the HUD.
    std::map<const GameObject*, int> run;
    int worst = 0, people = 0;
    for (int f = 0; f < 420; ++f) {
      session->Frame();
      std::vector<HookingObject*> all;
      FindObjectsOfType(all);
      for (HookingObject* h : all) {
        if (!h->gameObject().CompareTag("Character")) continue;
        const Rect r = ScreenRectOf(h->gameObject());
        const float visible = Overlap(r, screen);
        if (visible < 100) continue;
        if (!run.contains(&h->gameObject())) ++people;
        float covered = 0;
        for (const auto& [e, opacity] : hud) covered += Overlap(r, e) * opacity;
        int& n = run[&h->gameObject()];
        n = covered > 0.5f * visible ? n + 1 : 0;
        worst = std::max(worst, n);
      }
    }
    EXPECT_GT(people, 0);
    EXPECT_LE(worst, 6) << "a person stayed mostly behind the HUD for " << worst << " frames";
  }
}

TEST_F(GameScreens, LandingHudPauseAndLoseTextsFitInEveryLanguage) {
  Open(6);
  Shot("game_landing");
  ExpectTextsFit({"Landing", "HUD"}, "game_landing");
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
  ExpectTextsFit({"LosePanel"}, "game_lose");
}

TEST_F(GameScreens, ResultsOfAThreeDigitRewardFitInEveryLanguage) {
  Open(6);  // level 7: 100 coins, GET x3 for +300
  ASSERT_EQ(GameManager::get()->currentDBLevel.completionReward, 100);
  Play();
  WinToResults();
  Shot("game_results");
  ExpectTextsFit({"Results_WinPanel"}, "game_results");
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
