/*
 * Drives the chest screen through a loaded game scene and checks keys, prizes, stored coins, the
 * key-video offer and what closing leads to. A test sets preferences, coins or the ad fake first,
 * since the scene and screen are built from them, then opens the panel and presses chests. Presses
 * go either through a screen tap followed by frames or straight to the chest's handler with no
 * time passing. Results are read from the screen's fields and from the preferences, so a prize
 * shown but not saved fails.
 */
#include "chests_fixture.h"
#include "data/auto_localized_text.h"
#include "data/settings_keys.h"
#include "platform/log/log.h"

namespace sr::testing {
namespace {

class ChestTest : public ChestsFixture {
 public:
  ChestTest() { levelType = "bonus"; }
  // Loads a fresh scene on each call, so a pointer from an earlier call must not be used
  // afterwards. Returns null when the screen cannot be added, which callers assert before going
  // on.
  ChestSystem* Open() {
    LoadGame();
    ChestSystem* c = AddScreen<ChestSystem>("UI_Chests");
    if (!c) return nullptr;
    c->OpenPanel();
    Frames(1);  // laid out
    return c;
  }
  // The four frames let the tap reach the button. Tests that need several presses within one shake
  // call OnChestPress directly instead.
  void TapChest(ChestSystem& c, int i) {
    TapObject(c.chests[i]->gameObject());
    Frames(4);
  }
  // The search includes inactive children, so a hidden button is still found and judged by its own
  // state. A missing object or one without a button counts as not interactable.
  bool Interactable(const Ref<GameObject>& o) {
    Button* b = o ? o->GetComponentInChildren<Button>(true) : nullptr;
    return b && b->IsInteractable();
  }
  // Looks the skin up in a newly made database instead of the scene's own, so an unlock held only
  // in the running scene would not show. The static keeps that database alive for the returned
  // pointer, which the next call invalidates.
  const Skins* FileSkin(const std::string& name) {
    static std::unique_ptr<DbManager> file;
    file = MakeDb();
    for (const Skins& s : file->skins())
      if (s.name == name) return &s;
    return nullptr;
  }
};

// The shipped first row: 20,50,HERO_Pirate,10,30,40,60,25,15 while the pirate is locked.
TEST_F(ChestTest, ThreeKeysOpenThreeChestsAndEachPrizeIsSavedAsItsKeyTurns) {
  SetCoins(100);
  ChestSystem* c = Open();
  ASSERT_TRUE(c);
  ASSERT_EQ(c->chests.size(), 9u);
  EXPECT_TRUE(Active(c->chestScreen));
  EXPECT_EQ(c->currentKeys, 3);
  EXPECT_EQ(Get(*prefs, keys::ChestIndex), 1) << "the row is used up when the screen opens";
  EXPECT_TRUE(Active(Ref<GameObject>(&c->bestPrizeIcon->gameObject())));
  EXPECT_EQ(c->bestPrizeIcon->sprite, "Icon_Hero_Pirate");

  TapChest(*c, 4);
  EXPECT_EQ(StoredCoins(), 120) << "credited and saved at the tap, before the chest opens";
  EXPECT_EQ(Get(*prefs, keys::CurrentKeys), 2);
  TapChest(*c, 0);
  TapChest(*c, 8);  // the third chest opened holds the skin, wherever it stands
  // The first two prizes of the row, 20 and 50, on top of the starting 100; the third is the skin
  // and adds no coins.
  EXPECT_EQ(StoredCoins(), 170);
  const Skins* pirate = FileSkin("HERO_Pirate");
  ASSERT_TRUE(pirate);
  EXPECT_TRUE(pirate->unlocked);
  EXPECT_EQ(Get(*prefs, keys::NewHeroSkin), "HERO_Pirate");
  EXPECT_EQ(Get(*prefs, keys::NewHeroSkinAvailable), 1);
  Seconds(0.3f);
  EXPECT_EQ(c->chests[4]->coinsAmountText->text, "20");
  EXPECT_TRUE(Active(c->chests[8]->skinPanel));
  EXPECT_EQ(c->chests[8]->skinIcon->sprite, "Icon_Hero_Pirate");
  EXPECT_TRUE(Active(c->previewPanel));
  EXPECT_FALSE(c->chests[4]->button->IsInteractable());

  // Out of keys: an unopened chest only shakes.
  c->HidePreview();
  // All three keys are spent, so this press must leave the opened count at 3 and the coins at 170.
  TapChest(*c, 1);
  Seconds(0.3f);
  EXPECT_FALSE(c->chests[1]->chestOpened);
  EXPECT_EQ(c->openingChestIndex, 3);
  EXPECT_EQ(StoredCoins(), 170);
  EXPECT_EQ(Get(*prefs, keys::CurrentKeys), 0);
}

TEST_F(ChestTest, TapsWithinOneShakeTakeOneKeyPerChest) {
  ChestSystem* c = Open();
  ASSERT_TRUE(c);
  // The handlers run back to back with no frame between them, so every press here falls inside the
  // first chest's shake.
  c->chests[2]->OnChestPress();
  c->chests[2]->OnChestPress();  // the same chest, still shaking
  EXPECT_EQ(c->currentKeys, 2);
  c->chests[3]->OnChestPress();  // another one within the 0.2 s
  c->chests[5]->OnChestPress();
  EXPECT_EQ(c->currentKeys, 0);
  EXPECT_EQ(c->openingChestIndex, 3);
  Frames(3);
  EXPECT_FALSE(Active(c->rvButton)) << "the offer waits for the chests being opened";
  Seconds(0.25f);
  EXPECT_EQ(c->chests[2]->coinsAmountText->text, "20");
  EXPECT_EQ(c->chests[3]->coinsAmountText->text, "50");
  EXPECT_TRUE(Active(c->chests[5]->skinPanel));
  EXPECT_TRUE(Active(c->rvButton));
}

TEST_F(ChestTest, WithoutAVideoTheOfferIsGreyAndTheWayOutComesAfterASecond) {
  fakes.ads->SetAvailable(false);
  ChestSystem* c = Open();
  ASSERT_TRUE(c);
  for (int i : {0, 1, 2}) c->chests[i]->OnChestPress();
  Seconds(0.3f);  // out of keys 0.2 s after the taps
  EXPECT_TRUE(Active(c->rvButton));
  EXPECT_FALSE(Interactable(c->rvButton));
  EXPECT_FALSE(Active(c->noThanksButton));
  // This is 1.1 s after the taps. The offer came at 0.2 s, so the way out is due at about 1.2 s,
  // and the next 0.2 s passes it.
  Seconds(0.8f);
  EXPECT_FALSE(Active(c->noThanksButton));
  Seconds(0.2f);
  ASSERT_TRUE(Active(c->noThanksButton));
  EXPECT_EQ(c->noThanksText->gameObject().GetComponent<AutoLocalizedText>()->localizedKey,
            "NO_THANKS");
  // Counted just before the tap, so the two closes together must add exactly one scene load.
  const int loads = sceneLoads;
  TapObject(*c->noThanksButton);
  Frames(4);
  c->ClosePanel();  // a second close does nothing
  Frames(2);
  EXPECT_EQ(sceneLoads, loads + 1) << "after the win results the close goes to the next level";
}

TEST_F(ChestTest, TwoKeyVideosOpenAllNineAndNoThirdIsOffered) {
  SetCoins(0);
  ChestSystem* c = Open();
  ASSERT_TRUE(c);
  // Three rounds of three keys open the nine chests: the first keys are there at the start, and a
  // video pays for each of the next two rounds.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    for (int i = 0; i < 3; ++i) c->chests[round * 3 + i]->OnChestPress();
    Seconds(0.3f);
    ASSERT_EQ(c->currentKeys, 0);
    // With a video the way out is there at once, labelled "Continue".
    ASSERT_TRUE(Active(c->noThanksButton));
    EXPECT_EQ(c->noThanksText->gameObject().GetComponent<AutoLocalizedText>()->localizedKey,
              "CONTINUE");
    if (round == 2) break;
    ASSERT_TRUE(Active(c->rvButton));
    ASSERT_TRUE(Interactable(c->rvButton));
    // The skin is the third prize, so the picture comes up in the first round.
    if (Active(c->previewPanel)) {  // the won skin's picture, tapped away
      TapObject(*c->previewPanel);
      Frames(4);
      ASSERT_FALSE(Active(c->previewPanel));
    }
    TapObject(*c->rvButton);
    Frames(4);
    EXPECT_TRUE(c->keysVideoPending());
    Seconds(0.5f);  // watched; the reward 0.2 s after the close
    ASSERT_EQ(c->currentKeys, 3);
    EXPECT_FALSE(Active(c->rvButton));
    EXPECT_FALSE(Active(c->noThanksButton));
  }
  EXPECT_EQ(c->openingChestIndex, 9);
  EXPECT_FALSE(Active(c->rvButton)) << "nine chests opened: no more keys to win";
  // The eight coin prizes add up to 250; the ninth chest held the skin.
  EXPECT_EQ(StoredCoins(), 20 + 50 + 10 + 30 + 40 + 60 + 25 + 15);
  EXPECT_EQ(fakes.ads->recorder.Count("ShowRewardedVideo"), 2);
  // A key reward that comes after the close changes nothing.
  c->ClosePanel();
  c->OnGetKeysSuccess();
  EXPECT_EQ(c->currentKeys, 0);
}

TEST_F(ChestTest, KeyVideoClosedEarlyLeavesTheOffer) {
  ChestSystem* c = Open();
  ASSERT_TRUE(c);
  for (int i : {0, 1, 2}) c->chests[i]->OnChestPress();
  Seconds(0.3f);
  // One scripted sequence covers only the first request; the second one below runs to its reward.
  fakes.ads->scripted = {ad_sequences::ClosedEarly()};
  c->OnGetMoreKeysPress();
  Seconds(0.5f);
  EXPECT_EQ(c->currentKeys, 0);
  EXPECT_FALSE(c->keysVideoPending());
  EXPECT_TRUE(Active(c->rvButton));
  c->OnGetMoreKeysPress();  // asked again, watched this time
  Seconds(0.5f);
  EXPECT_EQ(c->currentKeys, 3);
}

TEST_F(ChestTest, KeysCollectedInTheLevelsAreTheKeysOfTheScreen) {
  Set(*prefs, keys::CurrentKeys, 1);
  ChestSystem* c = Open();
  ASSERT_TRUE(c);
  EXPECT_EQ(c->currentKeys, 1);
  EXPECT_EQ(c->keyImages[0]->color, c->targetOriginalColor);
  EXPECT_EQ(c->keyImages[1]->color, c->targetLockedColor);
  c->chests[0]->OnChestPress();
  // The single key went to chest 0, so this press opens nothing and the count stays at 1.
  c->chests[1]->OnChestPress();
  Seconds(0.3f);
  EXPECT_EQ(c->openingChestIndex, 1);
  EXPECT_TRUE(Active(c->rvButton));

  // None collected: the screen opens on the video offer.
  Set(*prefs, keys::CurrentKeys, 0);
  c = Open();
  ASSERT_TRUE(c);
  EXPECT_EQ(c->currentKeys, 0);
  EXPECT_TRUE(Active(c->rvButton));
  EXPECT_TRUE(Active(c->noThanksButton));
}

TEST_F(ChestTest, UnusablePrizeRowsCloseThePanelWithOneLine) {
  struct Case {
    const char* what;
    std::vector<Prize> rows;
  };
  Prize shortRow, unknownSkin;
  // Both columns get the same bad text, so the row is unusable whichever of them is read.
  shortRow.prizeContent = shortRow.prizeContentAfterLoop = "10,20,30";
  unknownSkin.prizeContent = unknownSkin.prizeContentAfterLoop = "1,2,HERO_Nobody,4,5,6,7,8,9";
  const Case cases[] = {
      {"no rows", {}}, {"eight short", {shortRow}}, {"unknown skin", {unknownSkin}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    LogCapture log;
    LoadGame();
    // The rows are replaced after the load, which makes the scene's database, and before the panel
    // opens and reads them.
    db->prizes() = k.rows;
    ChestSystem* c = AddScreen<ChestSystem>("UI_Chests");
    ASSERT_TRUE(c);
    const int loads = sceneLoads;
    c->OpenPanel();
    Frames(2);
    EXPECT_EQ(log.Count("cannot fill the chests"), 1u);
    EXPECT_EQ(sceneLoads, loads + 1) << "the game goes on";
    // A row that could not fill the chests is not used up, unlike one that was shown.
    EXPECT_EQ(Get(*prefs, keys::ChestIndex), 0);
  }
}

TEST_F(ChestTest, ScreenNeverShownKeepsTheRow) {
  LoadGame();
  ASSERT_TRUE(AddScreen<ChestSystem>("UI_Chests"));
  LoadGame();  // the scene goes without the screen having been shown
  // Adding the screen and tearing it down leave the index alone; it moves when the panel opens.
  EXPECT_EQ(Get(*prefs, keys::ChestIndex), 0);
}

TEST_F(ChestTest, BeforeTheResultsTheCloseGoesOnToTheFinalSceneAndResults) {
  Remote(keys::InterstitialsLevelEnd1, "1");
  LoadGame();
  screen->chests = true;
  ChestSystem* c = AddScreen<ChestSystem>("UI_Chests");
  ASSERT_TRUE(c);
  // OpenPanel is not called here: the win itself has to open the chests.
  PlayToWin();
  ASSERT_TRUE(c->chestsOpened) << "the game manager opens the chests right after the win";
  EXPECT_FALSE(finalScene->activeSelf());
  Frames(1);
  const int loads = sceneLoads;
  c->ClosePanel();
  EXPECT_FALSE(Active(c->chestScreen));
  ASSERT_TRUE(UntilResults());
  EXPECT_TRUE(finalScene->activeSelf());
  // Closing continues within the same scene, where a close after the results would have loaded
  // another.
  EXPECT_EQ(sceneLoads, loads);
}

}  // namespace
}  // namespace sr::testing
