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
#include "tests/support/game_screen.h"
#include "web/shooter_manager.h"
#include "web/web.h"

namespace sr {
namespace {

class ShopScreens : public test::GameScreenTest {
 protected:
  void SetUp() override {
    test::GameScreenTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    GameOptions o = Options(3);
    o.services.adPolicy = AdPolicy::Watch;
    ASSERT_NO_FATAL_FAILURE(Start(o));
    ASSERT_TRUE(Until([&] { return Shown("ShopButton") != nullptr; }, 900));
  }
  void Tap(Button* b) {
    ASSERT_NE(b, nullptr);
    GameScreenTest::Tap(*b);
  }
  void TapCell(const std::string& skin) {
    for (auto& c : VardoShop::get()->allItems)
      if (c && c->relatedSkin() && c->relatedSkin()->name == skin)
        return Tap(c->gameObject().GetComponent<Button>());
    FAIL() << skin;
  }
  void SetCoins(int amount) {
    CurrencyManager* cm = CurrencyManager::get();
    cm->AddCoins(amount - cm->currentCoins(), false);
    cm->SaveEarnedCoins();
  }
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
