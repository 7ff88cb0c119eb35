// The skin shop in the shipped game, headless and moved by taps: buying, equipping and
// playing with a web skin, the silent first selections, leaving with and without a change,
// reopening in the other mode, the lack-of-money highlight, a three-video skin and the
// coin video.
#include <gtest/gtest.h>

#include "data/data.h"
#include "data/settings_keys.h"
#include "economy/economy.h"
#include "flow/flow.h"
#include "game/game.h"
#include "platform/anim/anim.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "screens/screens.h"
#include "shop/shop.h"
#include "tests/scenario/game_run.h"
#include "web/hook_pack.h"
#include "web/shooter_manager.h"
#include "web/web.h"

namespace sr {
namespace {

class ShopGame : public GameRun {
 protected:
  void SetUp() override {
    GameOptions o;
    o.startLevel = 3;  // past the first two levels: the shop buttons are shown
    o.services.adPolicy = AdPolicy::Watch;
    Open(o);
    ASSERT_TRUE(Until([&] { return Shown("ShopButton") != nullptr; }, 900));
  }
  VardoShop* Shop() { return VardoShop::get(); }
  Skins* Row(const std::string& name) {
    for (Skins& s : GameManager::get()->db().skins())
      if (s.name == name) return &s;
    return nullptr;
  }
  // The balance set by the test's hand, saved.
  void SetCoins(int amount) {
    CurrencyManager* cm = CurrencyManager::get();
    cm->AddCoins(amount - cm->currentCoins(), false);
    cm->SaveEarnedCoins();
  }
  int StoredCoins() {
    DbManager db(nullptr, &session->prefs());
    return db.coins().amount;
  }
  Skins StoredSkin(const std::string& name) {
    DbManager db(nullptr, &session->prefs());
    for (const Skins& s : db.skins())
      if (s.name == name) return s;
    return {};
  }
  std::string StoredWebSkin() {
    DbManager db(nullptr, &session->prefs());
    return db.currentState().currentWebSkin;
  }
  void OpenShop(bool webs) {
    Button* b = Shown(webs ? "ShopButton" : "SkinShopButton");
    ASSERT_NE(b, nullptr);
    TapButton(*b);
    ASSERT_TRUE(Until([&] { return Shop() && Shop()->isOpen(); }, 30));
    Until([] { return false; }, 20);  // the bottom buttons scale in
  }
  VardoShopItem* Cell(const std::string& skin) {
    for (auto& r : Shop()->allItems)
      if (VardoShopItem* c = r.Get())
        if (Skins* s = c->relatedSkin(); s && s->name == skin) return c;
    return nullptr;
  }
  void TapCell(const std::string& skin) {
    VardoShopItem* c = Cell(skin);
    ASSERT_NE(c, nullptr) << skin;
    TapButton(*c->gameObject().GetComponent<Button>());
    Until([] { return false; }, 4);
  }
  void TapNamed(const std::string& name) {
    Button* b = Shown(name);
    ASSERT_NE(b, nullptr) << name;
    TapButton(*b);
    Until([] { return false; }, 4);
  }
};

TEST_F(ShopGame, BuyAWebSkinEquipItAndPlayWithIt) {
  DbManager& db = GameManager::get()->db();
  ASSERT_EQ(db.GetCurrentMarketFixedPrice(), 1000);
  SetCoins(1000);  // exactly the price: affordable
  OpenShop(true);
  EXPECT_EQ(Shop()->instantiatedPages.size(), 1u);
  TapCell("Web_Fire");
  Text* price =
      FindGameObject("UI_Shop/Panel/Options/Diamonds/BuyButton/Price")->GetComponent<Text>();
  EXPECT_EQ(price->text, "1000");
  TapNamed("BuyButton");
  // Paid and owned on file at once, equipped, celebrated.
  EXPECT_EQ(StoredCoins(), 0);
  EXPECT_TRUE(StoredSkin("Web_Fire").unlocked);
  EXPECT_EQ(StoredWebSkin(), "Web_Fire");
  EXPECT_TRUE(Shop()->unlockPanel->activeInHierarchy());
  // Prices follow the owned web skins: the second row now.
  EXPECT_EQ(db.GetCurrentMarketRandomPrice(), 1000);
  EXPECT_EQ(db.GetCurrentMarketFixedPrice(), 2000);
  Until([] { return false; }, 30);
  Tap({270, 480});  // any touch closes the celebration
  ASSERT_TRUE(Until([&] { return !Shop()->unlockPanel->activeInHierarchy(); }, 30));

  // Leaving rebuilds the level with the new web.
  GameManager* gm = GameManager::get();
  EXPECT_EQ(Shop()->skinWebIdOnEnter, "Web_Classic");
  Until([] { return false; }, 5);  // the finger is up again
  TapNamed("BackButton");
  ASSERT_TRUE(Until([&] { return GameManager::get() && GameManager::get() != gm; }, 60));
  ASSERT_TRUE(Until([&] { return Shown("PlayButton") != nullptr; }, 900));
  EXPECT_EQ(ShooterManager::get()->hookPackPrefab.name, "Web_Fire");
  TapButton(*Shown("PlayButton"));
  ASSERT_TRUE(Until([&] { return GameManager::get()->areWePlaying; }, 60));
  Until([] { return false; }, 90);
  Tap({270, 420});
  ASSERT_TRUE(Until([&] { return !ShooterManager::get()->livePacks().empty(); }, 60));
  HookPack* pack = ShooterManager::get()->livePacks().back().Get();
  ASSERT_NE(pack, nullptr);
  EXPECT_EQ(pack->gameObject().name(), "Web_Fire");
  LineRenderer* line = pack->gameObject().GetComponentInChildren<LineRenderer>(true);
  ASSERT_NE(line, nullptr);
  // The fire web's own line: its material, and wider than the classic web's.
  EXPECT_EQ(line->sharedMaterial()->name, "Web_Fire_Line");
  LineRenderer* classic =
      Engine::Get().GetTemplate("Web_Classic")->GetComponentInChildren<LineRenderer>(true);
  EXPECT_GT(line->startWidth, classic->startWidth);
}

TEST_F(ShopGame, FirstSelectionsAreSilentAndOnlyAnOwnedChangeReloads) {
  OpenShop(true);
  // One automatic selection (the equipped web), then the player's first tap: both silent.
  EXPECT_EQ(Shop()->evadeFirstSelectionSoundsCounter, 1);
  TapCell("Web_Ice");
  EXPECT_EQ(Shop()->selectionSoundsPlayed, 0);
  TapCell("Web_Toxic");
  EXPECT_EQ(Shop()->selectionSoundsPlayed, 1);
  TapCell("Web_Classic");  // the equipped one again
  GameManager* gm = GameManager::get();
  TapNamed("BackButton");
  Until([] { return false; }, 10);
  EXPECT_EQ(GameManager::get(), gm) << "locked selections alone reloaded the level";
  EXPECT_FALSE(Shop()->isOpen());
  EXPECT_EQ(StoredWebSkin(), "Web_Classic");
}

TEST_F(ShopGame, ReopeningInTheOtherModeAndClosingDuringAnAnimation) {
  Prefs& prefs = session->prefs();
  Set(prefs, keys::NewWebSkinAvailable, 1);
  Set(prefs, keys::NewWebSkin, std::string_view("Web_Gold"));
  Set(prefs, keys::NewHeroSkinAvailable, 1);
  Set(prefs, keys::NewHeroSkin, std::string_view("HERO_Ninja"));
  OpenShop(true);
  EXPECT_EQ(Get(prefs, keys::NewWebSkinAvailable), 0);
  EXPECT_EQ(Get(prefs, keys::NewHeroSkinAvailable), 1) << "the hero news waits for the hero shop";
  EXPECT_EQ(Shop()->unlockAnimationsStarted, 1);
  TapNamed("BackButton");  // during the animation
  OpenShop(false);
  EXPECT_EQ(Get(prefs, keys::NewHeroSkinAvailable), 0);
  EXPECT_EQ(Shop()->instantiatedPages.size(), 2u);  // ten hero-shop skins
  EXPECT_FALSE(Shop()->currentSelectedItemWeb) << "a cell of the web pages is still selected";
  ASSERT_TRUE(Shop()->currentSelectedItemSkin);
  EXPECT_EQ(Shop()->currentSelectedItemSkin->relatedSkin()->name, "HERO_Classic");
  Until([] { return false; }, 150);  // past both animations' waits
  TapNamed("BackButton");
  OpenShop(true);
  EXPECT_EQ(Shop()->instantiatedPages.size(), 1u);
  EXPECT_FALSE(Shop()->currentSelectedItemSkin);
  EXPECT_EQ(Shop()->allItems.size(), 6u);
  for (auto& c : Shop()->allItems) EXPECT_TRUE(c) << "a cell of a destroyed page";
}

TEST_F(ShopGame, RandomUnlockAtTheExactPriceAndTheLackOfMoneyHighlight) {
  DbManager& db = GameManager::get()->db();
  SetCoins(db.GetCurrentMarketRandomPrice() - 1);
  OpenShop(true);
  TapNamed("RandomUnlockButton");
  EXPECT_TRUE(Shop()->highlightLackOfMoneyAnimation);
  Text* price = Shop()->textPrice.Get();
  EXPECT_GT(price->color.r, price->color.g + 0.3f) << "the price does not flash red";
  Until([] { return false; }, 14);  // 0.3 s after the first press
  TapNamed("RandomUnlockButton");
  Until([] { return false; }, 22);  // 0.7 s after the first: one highlight is over
  EXPECT_FALSE(Shop()->highlightLackOfMoneyAnimation) << "the second press ran a second highlight";
  EXPECT_EQ(StoredCoins(), 499);

  SetCoins(500);  // equal to the price: affordable
  TapNamed("RandomUnlockButton");
  EXPECT_TRUE(StoredSkin("Web_Fire").unlocked) << "the lowest probability first";
  EXPECT_EQ(StoredCoins(), 0);
  EXPECT_EQ(db.GetCurrentMarketRandomPrice(), 1000);
  // An owned skin is never charged again.
  SetCoins(800);
  Shop()->UnlockSkin(Row("Web_Fire"), 500);
  EXPECT_EQ(StoredCoins(), 800);
}

TEST_F(ShopGame, AThreeVideoSkinCountsDownThenUnlocksAndEquips) {
  Until([] { return false; }, 150);  // the first video loads
  OpenShop(false);
  VardoShopItem* robot = Cell("HERO_Robot");
  ASSERT_NE(robot, nullptr);
  Text* label = robot->buttonVideoText.Get();
  ASSERT_TRUE(robot->videoButton->activeInHierarchy());
  EXPECT_EQ(label->text, "3 videos left");
  auto watch = [&](int viewed) {
    Button* b = robot->videoButton->GetComponent<Button>();
    ASSERT_TRUE(Until([&] { return b->IsInteractable(); }, 200));
    TapButton(*b);
    ASSERT_TRUE(Until([&] { return Row("HERO_Robot")->viewedVideos == viewed; }, 60 * 10));
    EXPECT_EQ(StoredSkin("HERO_Robot").viewedVideos, viewed);
  };
  watch(1);
  EXPECT_EQ(label->text, "2 videos left");
  EXPECT_TRUE(label->gameObject().activeSelf());
  watch(2);
  EXPECT_FALSE(label->gameObject().activeSelf()) << "the last video shows only its icon";
  EXPECT_FALSE(Row("HERO_Robot")->unlocked);
  watch(3);
  EXPECT_TRUE(StoredSkin("HERO_Robot").unlocked);
  EXPECT_EQ(GameManager::get()->db().currentState().currentSkin, "HERO_Robot");
  EXPECT_FALSE(robot->videoButton->activeSelf());
}

// With no video to show, the coin-video button is greyed but still names its reward.
class ShopWithoutVideos : public ShopGame {
 protected:
  void SetUp() override {
    GameOptions o;
    o.startLevel = 3;
    o.services.adPolicy = AdPolicy::None;
    Open(o);
    ASSERT_TRUE(Until([&] { return Shown("ShopButton") != nullptr; }, 900));
  }
};

TEST_F(ShopWithoutVideos, TheGreyedCoinVideoButtonShowsItsReward) {
  OpenShop(true);
  Until([] { return false; }, 90);  // past the second availability check
  VardoShop* shop = Shop();
  ASSERT_TRUE(shop->videoWinDiamondsText.Get() && shop->videoButton.Get());
  const int reward = GameManager::get()->db().GetCurrentVideoReward();
  ASSERT_GT(reward, 0);
  EXPECT_EQ(shop->videoWinDiamondsText.Get()->text, "+" + std::to_string(reward));
  Button* b = shop->videoButton.Get()->GetComponentInChildren<Button>(true);
  ASSERT_NE(b, nullptr);
  EXPECT_FALSE(b->interactable);
}

TEST_F(ShopGame, TheCoinVideoRewardIsSavedAtOnce) {
  Until([] { return false; }, 150);
  OpenShop(true);
  const int before = StoredCoins();
  CurrencyManager* cm = CurrencyManager::get();
  const int reward = GameManager::get()->db().GetCurrentVideoReward();
  TapNamed("VideoButton");
  ASSERT_TRUE(Until([&] { return cm->currentCoins() > before; }, 60 * 10));
  EXPECT_EQ(cm->currentCoins(), before + reward);
  EXPECT_EQ(StoredCoins(), before + reward);
}

}  // namespace
}  // namespace sr

namespace sr {
namespace {

Figure* FigureAt(const std::string& path) {
  GameObject* o = FindGameObject(path);
  return o ? o->GetComponent<Figure>() : nullptr;
}
// The look of a hero skin's model (the models sit in the inactive final scene).
Figure* ModelLook(const std::string& skin) {
  AutoHeroBySkin* hero = FindObjectOfType<AutoHeroBySkin>();
  if (!hero) return nullptr;
  for (auto& h : hero->heroes)
    if (h && h->name() == skin) return h->GetComponentInChildren<Figure>(true);
  return nullptr;
}

TEST_F(ShopGame, TheHeroInPlayWearsTheEquippedSkinAndUnknownNamesFallBack) {
  DbManager& db = GameManager::get()->db();
  auto reload = [&] {
    GameManager* gm = GameManager::get();
    gm->RestartGame();
    ASSERT_TRUE(Until([&] { return GameManager::get() && GameManager::get() != gm; }, 60));
    Until([] { return false; }, 5);
  };
  db.currentState().currentSkin = "HERO_Robot";
  db.currentState().Save();
  reload();
  Figure* robot = ModelLook("HERO_Robot");
  Figure* alter = FigureAt("Main Camera/Hero/Alter");
  ASSERT_NE(robot, nullptr);
  ASSERT_NE(alter, nullptr);
  EXPECT_EQ(alter->shirtColor, robot->shirtColor);
  // A stored name without a model or a pack: the default hero and web, not a crash.
  GameManager::get()->db().currentState().currentSkin = "HERO_Gone";
  GameManager::get()->db().currentState().currentWebSkin = "Web_Gone";
  GameManager::get()->db().currentState().Save();
  reload();
  AutoHeroBySkin* hero = FindObjectOfType<AutoHeroBySkin>();
  ASSERT_NE(hero, nullptr);
  ASSERT_TRUE(hero->shownHero);
  EXPECT_EQ(hero->shownHero->name(), "HERO_Classic");
  EXPECT_EQ(FigureAt("Main Camera/Hero/Alter")->shirtColor, ModelLook("HERO_Classic")->shirtColor);
}

}  // namespace
}  // namespace sr
