// The game's typical event on the shipped content, played through touches at screen points:
// start, a touch near a falling person, the second web that saves them, coins reaching the
// balance, the level won, the results claimed and the next level loaded.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "data/data.h"
#include "data/settings_keys.h"
#include "economy/economy.h"
#include "flow/flow.h"
#include "game/game.h"
#include "game_run.h"
#include "objects/objects.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "screens/screens.h"

namespace sr {
namespace {

class TypicalEvent : public GameRun {
 protected:
  void SetUp() override {
    GameOptions o;
    o.startLevel = 3;  // the fourth level: two people, a link with coins, a ledge
    o.services.adPolicy = AdPolicy::Watch;
    Open(o);
  }
  int StoredCoins() {
    DbManager db(nullptr, &session->prefs());
    return db.coins().amount;
  }
  int Counter(const PrefKey<int>& k) { return Get(session->prefs(), k); }
};

HookingObject* Person(GameManager& gm) {
  LevelView* phase = gm.currentPhase.Get();
  if (!phase) return nullptr;
  for (auto& o : phase->interactiveObjects)
    if (auto* h = dynamic_cast<HookingObject*>(o.Get());
        h && h->gameObject().CompareTag("Character"))
      return h;
  return nullptr;
}

TEST_F(TypicalEvent, SaveAPersonWinTheLevelClaimAndGoOn) {
  // The landing screen: start by its button.
  ASSERT_TRUE(Until([&] { return Shown("PlayButton") != nullptr; }, 900));
  GameManager* gm = GameManager::get();
  ASSERT_NE(gm, nullptr);
  const int level = gm->currentLevelIndex, fake = gm->currentFakeLevelIndex,
            real = gm->currentRealLevel;
  const int reward = gm->currentDBLevel.completionReward;
  ASSERT_GT(reward, 0);
  const int coinsBefore = StoredCoins();
  TapButton(*Shown("PlayButton"));
  ASSERT_TRUE(Until([&] { return gm->areWePlaying; }, 60));

  // A touch beside the falling person: auto-aim sends the web to them and it sticks.
  HookingObject* person = nullptr;
  ASSERT_TRUE(Until(
      [&] {
        person = Person(*gm);
        if (!person || !person->objectActivated) return false;
        const Vec2 p = OnScreen(person->transform().position());
        return p.y > 0.25f * Screen::height() && p.y < 0.8f * Screen::height();
      },
      600));
  ASSERT_EQ(person->objectWeight, 20);
  const int secured = gm->securedObjects;
  Tap(OnScreen(person->transform().position()) + Vec2{-45, 30});
  ASSERT_TRUE(Until([&] { return person->activeHooks.size() == 1; }, 90));
  EXPECT_FALSE(person->isSaved);
  EXPECT_EQ(person->supportedWeight, 10);

  // The second web brings the support to 20: saved and counted by the game manager.
  Tap(OnScreen(person->transform().position()) + Vec2{-30, 20});
  ASSERT_TRUE(Until([&] { return person->isSaved; }, 90));
  EXPECT_EQ(person->supportedWeight, 20);
  EXPECT_EQ(gm->securedObjects, secured + 1);

  // The bot plays the rest: the second person, a link with coins on a falling person's way
  // (each one picked goes to the balance) and the last phase.
  CurrencyManager* currency = CurrencyManager::get();
  ASSERT_NE(currency, nullptr);
  const int balanceAtSave = currency->currentCoins();
  bot = std::make_unique<AutoplayBot>(session->input());
  ASSERT_TRUE(Until([&] { return gm->levelDecided; }, 60 * 120));
  EXPECT_GT(currency->currentCoins(), balanceAtSave) << "no coins reached the balance";
  // Won: the three counters advanced while the level's scene is still there.
  EXPECT_EQ(GameManager::get(), gm);
  EXPECT_EQ(Counter(keys::CurrentLevel), level + 1);
  EXPECT_EQ(Counter(keys::CurrentFakeLevel), fake + 1);
  EXPECT_EQ(Counter(keys::RealLevel), real + 1);

  // The final scene, the skin-unlock bar (declined by its button), then the results: the
  // claim button credits the reward to the file.
  bot.reset();
  ASSERT_TRUE(Until(
      [&] {
        Button* decline = Shown("ContinueButton");
        if (!decline) decline = Shown("LoseButton");
        if (decline && session->input().frameCount() % 20 == 0) TapButton(*decline);
        return Shown("NoThanks") != nullptr;
      },
      60 * 20));
  EXPECT_EQ(GameManager::get(), gm) << "the scene reloaded before the results";
  const int earned = currency->currentCoins() - coinsBefore;
  Button* claim = nullptr;
  // The claim takes taps once it has faded in.
  ASSERT_TRUE(Until(
      [&] {
        claim = Shown("NoThanks");
        if (claim && session->input().frameCount() % 20 == 0) TapButton(*claim);
        return GameManager::get() != gm;
      },
      60 * 20));

  // The next level: the counters kept, the balance on file holds the level's coins and the
  // reward, and the level log has the level as won.
  ASSERT_TRUE(Until([&] { return levelLog->results.size() == 1; }, 60));
  GameManager* next = GameManager::get();
  EXPECT_EQ(next->currentFakeLevelIndex, fake + 1);
  EXPECT_EQ(Counter(keys::CurrentLevel), level + 1);
  EXPECT_EQ(Counter(keys::RealLevel), real + 1);
  EXPECT_EQ(StoredCoins(), coinsBefore + earned + reward);
  ASSERT_EQ(levelLog->results.size(), 1u);
  EXPECT_TRUE(levelLog->results[0].won);
  EXPECT_GE(levelLog->results[0].webs, 2);
  EXPECT_EQ(levelLog->results[0].coins, earned + reward);
}

// Nobody caught: the lose panel, retried by its button (same level, nothing credited), and
// from the third failure in a row the free skip moves on to the next level.
TEST_F(TypicalEvent, LostLevelsAreRetriedThenSkippedByTheirButtons) {
  bot = std::make_unique<AutoplayBot>(session->input());
  bot->throwWebs = false;
  ASSERT_TRUE(Until([&] { return GameManager::get() != nullptr; }, 900));
  const int fake = GameManager::get()->currentFakeLevelIndex;
  const int coins = StoredCoins();
  ASSERT_TRUE(Until([&] { return levelLog->results.size() == 2; }, 60 * 120));
  for (const LevelResult& r : levelLog->results) {
    EXPECT_FALSE(r.won);
    EXPECT_EQ(r.webs, 0);
    EXPECT_EQ(r.number, fake + 1);  // the same level again
  }
  EXPECT_EQ(Counter(keys::CurrentFakeLevel), fake);
  EXPECT_EQ(StoredCoins(), coins);
  // The third loss offers the skip, which the bot takes.
  ASSERT_TRUE(Until(
      [&] {
        GameManager* gm = GameManager::get();
        return gm && gm->currentFakeLevelIndex == fake + 1 && levelLog->results.size() == 3;
      },
      60 * 120));
  EXPECT_EQ(Counter(keys::CurrentFakeLevel), fake + 1);
  EXPECT_EQ(StoredCoins(), coins);
}

}  // namespace
}  // namespace sr
