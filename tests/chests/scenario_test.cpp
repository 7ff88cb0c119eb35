// The shipped game with chests switched on by the remote settings: a won bonus level opens
// the chest screen, and what its keys open is in the database file. The skin-unlock bar's
// skin, taken with a video, is worn from the next level on.
#include <fstream>

#include "chests/chests.h"
#include "data/settings_keys.h"
#include "flow/flow.h"
#include "shop/shop.h"
#include "tests/scenario/game_run.h"

namespace sr {
namespace {

class ShippedChests : public GameRun {
 protected:
  void Play(int index, const std::string& remote) {
    config =
        std::filesystem::temp_directory_path() / ("sr_chests_remote_" + std::to_string(::getpid()));
    std::ofstream(config) << remote;
    GameOptions o;
    o.startLevel = index;
    o.services.remoteConfigFile = config;
    o.services.adPolicy = AdPolicy::Watch;
    Open(o);
  }
  void TearDown() override {
    GameRun::TearDown();
    std::filesystem::remove(config);
  }
  std::filesystem::path config;  // read by the fetch, after the start
  // The database file as a new start of the game would read it.
  std::unique_ptr<DbManager> File() {
    return std::make_unique<DbManager>(nullptr, &session->prefs());
  }
  const Skins* FileSkin(DbManager& file, const std::string& name) {
    for (const Skins& s : file.skins())
      if (s.name == name) return &s;
    return nullptr;
  }
};

TEST_F(ShippedChests, WonBonusLevelOpensTheChestsAndThreeKeysPayIntoTheFile) {
  const int bonus = ShippedLevelIndex("8,9,10");
  ASSERT_GE(bonus, 0);
  Play(bonus, R"({"MetaFeatures": "2"})");
  // The bot plays the level and claims; it leaves the chests to the test.
  bot = std::make_unique<AutoplayBot>(session->input());
  bot->buttons = {"PlayButton", "ContinueButton", "LoseButton", "NoThanks"};
  ChestSystem* chests = nullptr;
  ASSERT_TRUE(Until(
      [&] {
        chests = ChestSystem::get();
        return chests && chests->chestsOpened && chests->chestScreen->activeInHierarchy();
      },
      60 * 90));
  bot.reset();
  ASSERT_TRUE(GameManager::get()->isBonusLevel);
  Until([] { return false; }, 30);
  const int coinsBefore = File()->coins().amount;
  EXPECT_EQ(chests->currentKeys, 3);
  for (int opened = 0; opened < 3; ++opened) {
    Button* chest = Shown("Chest");
    ASSERT_TRUE(chest) << opened;
    TapButton(*chest);
    Until([] { return false; }, 30);
  }
  EXPECT_EQ(chests->openingChestIndex, 3);
  EXPECT_EQ(chests->currentKeys, 0);
  std::unique_ptr<DbManager> file = File();
  EXPECT_EQ(file->coins().amount, coinsBefore + 20 + 50);
  const Skins* pirate = FileSkin(*file, "HERO_Pirate");
  ASSERT_TRUE(pirate);
  EXPECT_TRUE(pirate->unlocked);
  EXPECT_EQ(Get(session->prefs(), keys::ChestIndex), 1);
  // The won skin's picture, tapped away.
  Button* preview = Shown("Preview");
  ASSERT_TRUE(preview);
  TapButton(*preview);
  Until([] { return false; }, 20);
  EXPECT_FALSE(chests->previewPanel->activeSelf());
  // A video is there: the way out at once; it goes to the next level.
  Button* close = nullptr;
  ASSERT_TRUE(Until([&] { return (close = Shown("NoThanks")) != nullptr; }, 120));
  const int shownLevel = Get(session->prefs(), keys::CurrentFakeLevel);
  Ref<ChestSystem> screen(chests);
  TapButton(*close);
  ASSERT_TRUE(Until([&] { return !screen || screen->closed(); }, 30)) << close->gameObject().Path();
  ASSERT_TRUE(Until([&] { return levelLog->results.size() == 1; }, 120));
  EXPECT_TRUE(levelLog->results[0].won);
  Button* play = nullptr;
  ASSERT_TRUE(Until([&] { return (play = Shown("PlayButton")) != nullptr; }, 300));
  EXPECT_EQ(Get(session->prefs(), keys::CurrentFakeLevel), shownLevel);
}

TEST_F(ShippedChests, FullUnlockBarSkinTakenWithAVideoIsWornNextLevel) {
  // The seventh win fills the first skin's window (from level 1).
  Play(6, "{}");
  bot = std::make_unique<AutoplayBot>(session->input());
  bot->buttons = {"PlayButton"};
  Button* getIt = nullptr;
  ASSERT_TRUE(Until([&] { return (getIt = Shown("GetItButton")) != nullptr; }, 60 * 90));
  EXPECT_FALSE(Shown("ContinueButton"));
  bot.reset();  // its touches and the test's would be one finger
  Until([] { return false; }, 30);
  TapButton(*getIt);
  ASSERT_TRUE(Until([&] { return File()->currentState().currentSkin == "HERO_Ninja"; }, 60 * 10));
  const Skins* ninja = FileSkin(*File(), "HERO_Ninja");
  ASSERT_TRUE(ninja);
  EXPECT_TRUE(ninja->unlocked);
  // The win results follow; claimed, the next level wears the skin.
  bot = std::make_unique<AutoplayBot>(session->input());
  bot->buttons = {"PlayButton", "NoThanks"};
  ASSERT_TRUE(Until([&] { return levelLog->results.size() == 1; }, 60 * 20));
  AutoHeroBySkin* hero = nullptr;
  ASSERT_TRUE(Until(
      [&] {
        hero = FindObjectOfType<AutoHeroBySkin>();
        return hero && hero->shownHero;
      },
      120));
  EXPECT_EQ(hero->shownHero->name(), "HERO_Ninja");
}

}  // namespace
}  // namespace sr
