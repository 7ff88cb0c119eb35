// The daily-challenge track on the shipped content, through touches: the landing button
// opens the track, a card's Play starts the challenge, the rule of each mode (clock, shot
// clock, height) decides it, the lose screen retries or quits, the win screen's claim pays
// and goes back to the track, and the next challenge unlocks a day later.
#include <gtest/gtest.h>

#include <fstream>

#include "challenges/challenges.h"
#include "data/data.h"
#include "data/settings_keys.h"
#include "flow/flow.h"
#include "game_run.h"
#include "objects/objects.h"
#include "platform/prefs/prefs.h"
#include "services/services.h"

namespace sr {
namespace {

class ChallengeTrack : public GameRun {
 protected:
  void SetUp() override {
    now = std::chrono::time_point_cast<std::chrono::seconds>(
        std::chrono::sys_days{std::chrono::year{2026} / 12 / 24} + std::chrono::hours(9));
    ChallengeClock::Set([this] { return now; });
    GameOptions o;
    o.startLevel = 6;  // past "Challenge_Start_Level"
    o.services.adPolicy = AdPolicy::Watch;
    // The remote feature switch that offers daily challenges (off by default).
    std::filesystem::create_directories(std::filesystem::temp_directory_path() / "sr_h27ab");
    ab = std::filesystem::temp_directory_path() / "sr_h27ab" /
         (std::to_string(::getpid()) + "_remote.json");
    std::ofstream(ab) << R"({"MetaFeatures": 1})";
    o.services.remoteConfigFile = ab;
    Open(o);
    ASSERT_TRUE(Until([&] { return Shown("PlayButton") != nullptr; }, 60 * 10));
    // The switch arrives with the remote settings; the landing screen after it offers the track.
    ASSERT_TRUE(Until(
        [] { return ServicesManager::get() && ServicesManager::get()->dailyChallengeEnabled; },
        60 * 10));
    if (!Shown("ChallengeButton")) Reload();
  }
  void TearDown() override {
    ChallengeClock::Set({});
    GameRun::TearDown();
    std::filesystem::remove(ab);
  }
  bool TapWhenShown(const std::string& name, int frames = 600) {
    Button* b = nullptr;
    if (!Until([&] { return (b = Shown(name)) != nullptr; }, frames)) return false;
    TapButton(*b);
    return true;
  }
  GameManager* Game() { return GameManager::get(); }
  // The next day's start of the game scene.
  void Reload() {
    Game()->RestartGame();
    for (int i = 0; i < 3; ++i) session->Frame();  // the new scene wakes and starts
    ASSERT_TRUE(Until([&] { return Shown("PlayButton") != nullptr; }, 300));
  }
  DailyChallenge* Row(int id) {
    for (DailyChallenge& c : Game()->db().dailyChallenges())
      if (c.id == id) return &c;
    return nullptr;
  }
  // From the landing screen: open the track and press Play on card `index`.
  void PlayCard(int index) {
    if (!Shown("PlayChallengeButton")) {
      ASSERT_TRUE(TapWhenShown("ChallengeButton"));
    }
    ASSERT_TRUE(Until([&] { return Shown("PlayChallengeButton") != nullptr; }, 120));
    std::vector<DailyChallengeView*> cards;
    FindObjectsOfType(cards);
    DailyChallengeView* card = nullptr;
    for (DailyChallengeView* v : cards)
      if (v->index == index) card = v;
    ASSERT_TRUE(card);
    GameObject* play = card->playButton.Get();
    ASSERT_TRUE(play && play->activeInHierarchy()) << "card " << index << " is not playable";
    TapButton(*play->GetComponent<Button>());
    ASSERT_TRUE(
        Until([&] { return Game() && Game()->IsChallengeMode() && Game()->areWePlaying; }, 300));
  }
  // Lets everyone fall: the rule or the fall loses the challenge.
  void LoseRun() {
    bot.reset();
    ASSERT_TRUE(Until([&] { return Shown("ChallengeRetryButton") != nullptr; }, 60 * 40));
  }
  void WinRun() {
    bot = std::make_unique<AutoplayBot>(session->input());
    bot->buttons.clear();
    const bool won = Until([&] { return Shown("ClaimButton") != nullptr; }, 60 * 60);
    if (!won) {
      std::vector<ChallengeManagerShoot*> rules;
      FindObjectsOfType(rules);
      for (ChallengeManagerShoot* r : rules) {
        std::string caught;
        for (bool b : r->currentSavedTargets) caught += b ? "1" : "0";
        ADD_FAILURE() << "shoot rule: time " << r->currentTime << " targets "
                      << r->targetObjects.size() << " caught " << caught << " active "
                      << r->counterActive;
        for (auto& t : r->targetObjects)
          if (HookingObject* h = t.Get())
            ADD_FAILURE() << h->name() << " y " << h->transform().position().y << " act "
                          << h->objectActivated << " saved " << h->isSaved << " hooks "
                          << h->activeHooks.size() << " ignore " << h->ignoreHooks << " templ "
                          << h->isTemplate << " on " << h->gameObject().activeInHierarchy();
      }
      ADD_FAILURE() << "decided " << Game()->levelDecided << " playing " << Game()->areWePlaying;
    }
    ASSERT_TRUE(won) << "challenge " << GameManager::activeChallengeID.get() << " not won";
    bot.reset();
  }

  ChallengeTime now;
  std::filesystem::path ab;
};

TEST_F(ChallengeTrack, EachModeLosesThenWinsAndTheTrackMovesOnADayLater) {
  const int coinsBefore = Game()->db().coins().amount;
  // A locked challenge is neither played nor skipped, whoever asks.
  ASSERT_TRUE(TapWhenShown("ChallengeButton"));
  ASSERT_TRUE(Until([&] { return Shown("PlayChallengeButton") != nullptr; }, 120));
  DailyChallengeManager::get()->PlayChallenge(1);
  DailyChallengeManager::get()->SkipChallenge(2);
  session->Frame();
  session->Frame();
  EXPECT_FALSE(Game()->IsChallengeMode());
  EXPECT_EQ(GameManager::activeChallengeID.get(), 0);
  // 1: time. A lost run retries in challenge mode, a second loss quits to normal mode.
  PlayCard(0);
  EXPECT_EQ(GameManager::activeChallengeID.get(), 1);
  ASSERT_NE(TimeChallengeHudManager::get(), nullptr);
  EXPECT_TRUE(TimeChallengeHudManager::get()->timerPanel.Get()->activeInHierarchy());
  LoseRun();
  ASSERT_TRUE(TapWhenShown("ChallengeRetryButton"));
  ASSERT_TRUE(
      Until([&] { return Game() && Game()->IsChallengeMode() && Game()->areWePlaying; }, 300));
  LoseRun();
  ASSERT_TRUE(TapWhenShown("ChallengeQuitButton"));
  ASSERT_TRUE(
      Until([&] { return Game() && !Game()->IsChallengeMode() && Shown("PlayButton"); }, 300));
  EXPECT_FALSE(Row(1)->isCompleted);

  PlayCard(0);
  WinRun();
  ASSERT_TRUE(TapWhenShown("ClaimButton"));
  // Back on the track, opened by itself: 1 done, 2 waiting for its unlock.
  ASSERT_TRUE(
      Until([&] { return Game() && !Game()->IsChallengeMode() && Shown("CloseButton"); }, 60 * 5));
  EXPECT_TRUE(Row(1)->isCompleted);
  EXPECT_TRUE(Row(2)->isLocked);
  EXPECT_TRUE(Row(2)->waitingForUnlock);
  EXPECT_EQ(Game()->db().coins().amount, coinsBefore + 300);

  // 2: shoot, a day later.
  now += std::chrono::hours(24);
  Reload();
  EXPECT_FALSE(Row(2)->isLocked);
  PlayCard(1);
  ASSERT_NE(ShootChallengeHudManager::get(), nullptr);
  EXPECT_TRUE(ShootChallengeHudManager::get()->shootPanel.Get()->activeInHierarchy());
  LoseRun();
  ASSERT_TRUE(TapWhenShown("ChallengeQuitButton"));
  ASSERT_TRUE(Until([&] { return Shown("PlayButton") != nullptr; }, 300));
  PlayCard(1);
  WinRun();
  for (const Skins& s : Game()->db().skins())
    if (s.name == "Web_Fire") {
      EXPECT_FALSE(s.unlocked) << "granted before the claim";
    }
  ASSERT_TRUE(TapWhenShown("ClaimButton"));
  ASSERT_TRUE(
      Until([&] { return Game() && !Game()->IsChallengeMode() && Shown("CloseButton"); }, 60 * 5));
  // Its reward was the fire web, which the player did not own.
  bool fire = false;
  for (const Skins& s : Game()->db().skins())
    if (s.name == "Web_Fire") fire = s.unlocked;
  EXPECT_TRUE(fire);
  EXPECT_EQ(Get(Prefs::Run(), keys::NewWebSkin), "Web_Fire");

  // 3: distance, a day later.
  now += std::chrono::hours(24);
  Reload();
  PlayCard(2);
  ASSERT_NE(DistanceChallengeHud::get(), nullptr);
  EXPECT_TRUE(DistanceChallengeHud::get()->distanceChallengePanel.Get()->activeInHierarchy());
  LoseRun();
  ASSERT_TRUE(TapWhenShown("ChallengeQuitButton"));
  ASSERT_TRUE(Until([&] { return Shown("PlayButton") != nullptr; }, 300));
  PlayCard(2);
  WinRun();
  ASSERT_TRUE(TapWhenShown("ClaimButton"));
  ASSERT_TRUE(
      Until([&] { return Game() && !Game()->IsChallengeMode() && Shown("CloseButton"); }, 60 * 5));
  EXPECT_TRUE(Row(3)->isCompleted);
  DailyChallengeManager* m = DailyChallengeManager::get();
  ASSERT_TRUE(m);
  EXPECT_TRUE(m->countingToNextUnlock);

  // The whole bundle done: a day later the next zone is offered.
  now += std::chrono::hours(24) + std::chrono::seconds(1);
  Reload();
  EXPECT_EQ(Get(Prefs::Run(), keys::CurrentDailyIndex), 1);
  EXPECT_TRUE(Row(4)->isActiveChallenge);
  EXPECT_FALSE(Row(1)->isActiveChallenge);

  // Zones 1 and 2 by the skip video, a day apart: the win screen without playing, the claim
  // refreshes the cards; after the last challenge of the table the track is gone for good.
  for (int id = 4; id <= 9; ++id) {
    if (id > 4) {
      now += std::chrono::hours(24) + std::chrono::seconds(1);
      Reload();
    }
    if (!Shown("SkipChallengeButton")) {
      ASSERT_TRUE(TapWhenShown("ChallengeButton")) << id;
    }
    ASSERT_TRUE(TapWhenShown("SkipChallengeButton", 60 * 5)) << id;
    ASSERT_TRUE(Until([&] { return Shown("ClaimButton") != nullptr; }, 60 * 10)) << id;
    EXPECT_FALSE(Game()->IsChallengeMode());
    ASSERT_TRUE(TapWhenShown("ClaimButton"));
    ASSERT_TRUE(Until([&] { return Row(id)->isCompleted; }, 60 * 3)) << id;
  }
  EXPECT_EQ(Get(Prefs::Run(), keys::AllChalengesCompleted), "Yes");
  Reload();
  EXPECT_EQ(Shown("ChallengeButton"), nullptr);
}

}  // namespace
}  // namespace sr
