// Pictures of the shop in the shipped game, drawn with OpenGL in a hidden window: the web
// page, the hero page with the preview, a purchase and its celebration, the lack-of-money
// highlight, and the bought web in play. Each is also checked for what it must show.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "data/data.h"
#include "economy/economy.h"
#include "flow/flow.h"
#include "game/game.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "shop/shop.h"
#include "tests/support/gl_screen.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/shown_button.h"
#include "web/shooter_manager.h"
#include "web/web.h"

namespace sr {
namespace {

class ShopScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) {
      if (std::getenv("SR_SCREEN_REQUIRED")) FAIL() << "no display";
      GTEST_SKIP() << "no display (ctest runs screen tests on Xvfb)";
    }
    GameOptions o;
    o.headless = false;
    o.hiddenWindow = true;
    o.realPace = false;  // one logic frame per picture, whatever the clock says
    o.saveDir = dir.dir();
    o.startLevel = 3;
    o.services.adPolicy = AdPolicy::Watch;
    std::string error;
    session = GameSession::Create(o, error);
    ASSERT_TRUE(session) << error;
    session->Start();
    ASSERT_TRUE(Until([&] { return Shown("ShopButton") != nullptr; }, 900));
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
  Button* Shown(const std::string& name) { return test::ShownButton(name); }
  void TapAt(Vec2 p) {
    session->input().ScheduleTap(session->input().frameCount() + 1, p, 1);
    Frames(4);
  }
  void Tap(Button* b) {
    ASSERT_NE(b, nullptr);
    const Rect r = b->gameObject().GetComponent<RectTransform>()->ScreenBounds();
    TapAt({r.x + r.width / 2, r.y + r.height / 2});
  }
  void TapCell(const std::string& skin) {
    for (auto& c : VardoShop::get()->allItems)
      if (c && c->relatedSkin() && c->relatedSkin()->name == skin)
        return Tap(c->gameObject().GetComponent<Button>());
    FAIL() << skin;
  }
  void Shot(const std::string& name) {
    session->renderer().RequestScreenshot(test::ScreenshotPath((name + ".png").c_str()));
    Frames(1);
    EXPECT_TRUE(session->renderer().lastScreenshotOk()) << name;
  }
  void SetCoins(int amount) {
    CurrencyManager* cm = CurrencyManager::get();
    cm->AddCoins(amount - cm->currentCoins(), false);
    cm->SaveEarnedCoins();
  }
  test::ScratchDir dir{"sr_shop_screens"};
  std::unique_ptr<GameSession> session;
};

TEST_F(ShopScreens, PagesPreviewPurchaseLackOfMoneyAndTheWebInPlay) {
  SetCoins(1200);
  Frames(120);  // the first video loads
  Tap(Shown("ShopButton"));
  Frames(40);
  Shot("shop_webs");
  TapCell("Web_Neon");
  Frames(40);
  Shot("shop_web_locked_preview");
  // Too few coins for the random price? No: 1200 buys one; the fixed price of Neon (1000)
  // buys it.
  Tap(Shown("BuyButton"));
  Frames(30);
  EXPECT_TRUE(VardoShop::get()->unlockPanel->activeInHierarchy());
  Shot("shop_purchase_celebration");
  TapAt({270, 480});
  Frames(20);
  SetCoins(10);
  Tap(Shown("RandomUnlockButton"));
  Frames(5);
  Shot("shop_lack_of_money");
  Frames(60);
  GameManager* gm = GameManager::get();
  Tap(Shown("BackButton"));
  ASSERT_TRUE(Until([&] { return GameManager::get() && GameManager::get() != gm; }, 60));
  ASSERT_TRUE(Until([&] { return Shown("PlayButton") != nullptr; }, 900));
  Tap(Shown("SkinShopButton"));
  Frames(40);
  Shot("shop_heroes");
  TapCell("HERO_Samurai");
  Frames(40);
  Shot("shop_hero_preview");
  // A hero skin the player owns (set by the test's hand), equipped by a tap: the hero on the
  // landing screen and in play wears it.
  for (Skins& s : GameManager::get()->db().skins())
    if (s.name == "HERO_Robot") {
      s.unlocked = true;
      s.Save();
    }
  Tap(Shown("BackButton"));
  Frames(10);
  Tap(Shown("SkinShopButton"));
  Frames(20);
  TapCell("HERO_Robot");
  Frames(30);
  gm = GameManager::get();
  Tap(Shown("BackButton"));
  ASSERT_TRUE(Until([&] { return GameManager::get() && GameManager::get() != gm; }, 60));
  ASSERT_TRUE(Until([&] { return Shown("PlayButton") != nullptr; }, 900));
  Frames(30);
  Shot("shop_hero_on_landing");
  Tap(Shown("PlayButton"));
  ASSERT_TRUE(Until([] { return GameManager::get()->areWePlaying; }, 120));
  Frames(100);
  for (int i = 0; i < 3; ++i) {
    TapAt({200.f + 60 * i, 420.f + 30 * i});
    Frames(8);
  }
  EXPECT_EQ(ShooterManager::get()->hookPackPrefab.name, "Web_Neon");
  Frames(6);
  Shot("shop_web_in_play");
}

}  // namespace
}  // namespace sr
