#include "chests_fixture.h"
#include "data/settings_keys.h"
#include "platform/log/log.h"

namespace sr::testing {
namespace {

class UnlockBarTest : public ChestsFixture {
 public:
  // Start levels 5, 12, 19 for three locked hero skins; `reached` levels completed.
  ProgressUnlockManager* Show(int reached) {
    if (!bar) {
      LoadGame();
      std::vector<ProgressionUnlock>& rows = db->progressionUnlock();
      rows.clear();
      int start = 5;
      for (const char* skin : {"HERO_Ninja", "HERO_Astro", "HERO_Knight"}) {
        ProgressionUnlock r;
        r.skin = skin;
        r.startLevel = start;
        start += 7;
        rows.push_back(r);
      }
      bar = AddScreen<ProgressUnlockManager>("UI_Unlock");
      if (!bar) return nullptr;
    }
    Set(*prefs, keys::CurrentFakeLevel, reached);
    bar->ShowUnlockProgressBar([this] { ++closes; });
    Frames(1);
    return bar.Get();
  }
  bool Shown(const Ref<GameObject>& o) { return Active(o); }
  int Bonuses() { return MakeDb()->currentState().accelerationBonuses; }

  Ref<ProgressUnlockManager> bar;
  int closes = 0;
};

TEST_F(UnlockBarTest, EachWinFillsASeventhOfItsSkinsWindow) {
  struct Case {
    int reached;
    bool shown;
    int fill;
  } cases[] = {{4, false, 0}, {5, true, 1},  {9, true, 5}, {11, true, 7},
               {12, true, 1}, {25, true, 7}, {26, true, 1}};
  int expectedCloses = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.reached);
    ProgressUnlockManager* p = Show(k.reached);
    ASSERT_TRUE(p);
    if (!k.shown) {
      EXPECT_EQ(closes, ++expectedCloses) << "nothing to show: the results at once";
      EXPECT_FALSE(Shown(p->mainPanel));
      continue;
    }
    EXPECT_TRUE(Shown(p->mainPanel));
    EXPECT_EQ(p->currentFillIndex, k.fill);
    Seconds(p->timeBeforeContinue + 0.2f);
    EXPECT_NEAR(p->progressFill->fillAmount, k.fill / 7.0f, 1e-4);
    EXPECT_EQ(p->fillText->text, std::to_string(k.fill) + "/7");
    const bool full = k.fill == 7;
    EXPECT_EQ(Shown(p->equipButton), full);
    EXPECT_EQ(Shown(p->loseButton), full);
    EXPECT_EQ(Shown(p->accelerateButton), !full);
    EXPECT_EQ(Shown(p->continueButton), !full) << "after Time_Before_Continue";
    EXPECT_EQ(closes, expectedCloses);
    if (full)
      p->OnLoseGiftPress();
    else
      p->OnCloseAcceleratePress();
    EXPECT_EQ(closes, ++expectedCloses);
    Seconds(0.3f);
    EXPECT_FALSE(Shown(p->mainPanel));
  }
}

TEST_F(UnlockBarTest, NothingShownWithoutAVideoOrForAnOwnedSkin) {
  fakes.ads->SetAvailable(false);
  ProgressUnlockManager* p = Show(6);
  ASSERT_TRUE(p);
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(Shown(p->mainPanel));
  fakes.ads->SetAvailable(true);
  Frames(2);
  for (Skins& s : db->skins())
    if (s.name == "HERO_Ninja") s.unlocked = true;
  Show(26);  // 26 - 19 - 2 = 5: the first skin's window again, but it is owned
  EXPECT_EQ(closes, 2);
  EXPECT_FALSE(Shown(p->mainPanel));
}

TEST_F(UnlockBarTest, AcceleratingAtSixFillsTheBarAndTheSkinTakenIsWorn) {
  ProgressUnlockManager* p = Show(10);
  ASSERT_TRUE(p);
  ASSERT_EQ(p->currentFillIndex, 6);
  p->OnAccelerateButtonPress();
  EXPECT_TRUE(p->stopDelayedContinue);
  Seconds(0.5f);  // watched; rewarded 0.2 s after the close
  EXPECT_EQ(Bonuses(), 1) << "stored at once";
  EXPECT_FALSE(Shown(p->accelerateButton));
  EXPECT_TRUE(Shown(p->equipButton));
  EXPECT_TRUE(Shown(p->continueButton));
  Seconds(1.5f);
  EXPECT_NEAR(p->progressFill->fillAmount, 1.0f, 1e-4);
  EXPECT_EQ(closes, 0) << "a full bar waits for the player";
  p->OnGetGiftButtonPress();
  Seconds(0.5f);
  EXPECT_EQ(closes, 1);
  std::unique_ptr<DbManager> file = MakeDb();
  EXPECT_EQ(file->currentState().currentSkin, "HERO_Ninja") << "taken and equipped";
  bool unlocked = false;
  for (const Skins& s : file->skins())
    if (s.name == "HERO_Ninja") unlocked = s.unlocked;
  EXPECT_TRUE(unlocked);
  EXPECT_EQ(Get(*prefs, keys::NewHeroSkin), "HERO_Ninja");
  p->OnCloseAcceleratePress();  // a button pressed on the closing panel
  EXPECT_EQ(closes, 1);
}

TEST_F(UnlockBarTest, AcceleratingAtThreeClosesSoonAndTheNextWinStartsAtFive) {
  ProgressUnlockManager* p = Show(7);
  ASSERT_TRUE(p);
  ASSERT_EQ(p->currentFillIndex, 3);
  p->OnAccelerateButtonPress();
  Seconds(0.5f);
  EXPECT_EQ(Bonuses(), 1);
  EXPECT_FALSE(Shown(p->continueButton));
  EXPECT_FALSE(Shown(p->equipButton));
  EXPECT_EQ(closes, 0);
  Seconds(1.0f);
  EXPECT_EQ(closes, 0);
  Seconds(0.5f);
  EXPECT_EQ(closes, 1) << "closed by itself 1.4 s after the reward";
  p = Show(8);  // the next win: one level more, plus the bonus
  EXPECT_EQ(p->currentFillIndex, 5);
}

TEST_F(UnlockBarTest, AccelerationVideoClosedEarlyWaitsForAButton) {
  ProgressUnlockManager* p = Show(7);
  ASSERT_TRUE(p);
  fakes.ads->scripted = {ad_sequences::ClosedEarly()};
  p->OnAccelerateButtonPress();
  Seconds(3);
  EXPECT_EQ(closes, 0);
  EXPECT_TRUE(Shown(p->mainPanel));
  EXPECT_TRUE(p->stopDelayedContinue);
  EXPECT_EQ(Bonuses(), 0);
  p->OnCloseAcceleratePress();
  EXPECT_EQ(closes, 1);
  // A reward that arrives after the close, and the button shown again: nothing more.
  p->OnSeenRewardedVideo(true);
  p->OnCloseAcceleratePress();
  Seconds(2);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(Bonuses(), 0);
}

TEST_F(UnlockBarTest, DecliningAFullBarAnnouncesTheSkinInTheShop) {
  ProgressUnlockManager* p = Show(11);
  ASSERT_TRUE(p);
  p->OnLoseGiftPress();
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(Get(*prefs, keys::NewHeroSkin), "HERO_Ninja");
  EXPECT_EQ(Get(*prefs, keys::NewHeroSkinAvailable), 1);
  for (const Skins& s : MakeDb()->skins())
    if (s.name == "HERO_Ninja") {
      EXPECT_FALSE(s.unlocked);
    }
}

}  // namespace
}  // namespace sr::testing
