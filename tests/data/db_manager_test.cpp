/*
 * Exercises DbManager on a scratch copy of the shipped database and compares two views of it: the
 * records the manager keeps in memory, and the file as seen through the separate connection that
 * Query and Sql open. Changing a record in memory does not reach the file until it is saved,
 * whereas the setters write at once. Tests that expect a failure or a fallback also look for the
 * logged message.
 */
#include "data/settings_keys.h"
#include "db_fixture.h"
#include "platform/log/log.h"

namespace sr {
namespace {

using DataManager = testing::DbFixture;

TEST_F(DataManager, SetSettingReturnsThePreviousValueAndSavesAtOnce) {
  auto db = NewDb();
  EXPECT_TRUE(db->allowSound());
  EXPECT_FLOAT_EQ(db->SetSetting(keys::AllowSound, 0), 1);
  EXPECT_EQ(Query("SELECT value FROM GameSettings WHERE idName = 'AllowSound'"), "0.0");
  EXPECT_FALSE(db->allowSound());
  // SetSetting returned the old value, but IncrementSetting returns the new one: 0 + 0.5 = 0.5,
  // then 0.5 + 0.5 = 1.
  EXPECT_FLOAT_EQ(db->IncrementSetting("AllowSound", 0.5f), 0.5f);
  EXPECT_FALSE(db->IsSettingTrue(keys::AllowSound));  // only exactly 1 is on
  EXPECT_FLOAT_EQ(db->IncrementSetting("AllowSound", 0.5f), 1);
  EXPECT_TRUE(db->IsSettingTrue(keys::AllowSound));
  LogCapture log;
  EXPECT_FLOAT_EQ(db->GetSetting("NoSuchSetting"), 0);
  EXPECT_TRUE(log.Contains("NoSuchSetting"));
}

TEST_F(DataManager, PricesFollowTheOwnedWebSkinsAndStayInTheTable) {
  auto db = NewDb();
  const auto& prices = db->pricesBySkinNumber();
  ASSERT_GE(prices.size(), 3u);
  // Marks the first n web skins as owned and clears the rest. With n = 3, the test n-- > 0 holds
  // for 3, 2 and 1 and fails from 0 on, so a large n simply owns them all.
  auto ownWebSkins = [&](int n) {
    for (auto& s : db->skins()) {
      if (!s.isWeb) continue;
      s.unlocked = n-- > 0;
      s.Save();
    }
  };
  ownWebSkins(3);
  // The row is the number of owned web skins minus one, so three owned skins select index 2.
  EXPECT_EQ(db->GetCurrentMarketRandomPrice(), prices[2].randomSkinPrice);
  EXPECT_EQ(db->GetCurrentMarketFixedPrice(), prices[2].fixedSkinPrice);
  EXPECT_EQ(db->GetCurrentVideoReward(), prices[2].rewardByVideo);
  // Hero skins do not count.
  for (auto& s : db->skins()) {
    if (!s.isWeb) s.unlocked = true;
  }
  EXPECT_EQ(db->GetCurrentMarketRandomPrice(), prices[2].randomSkinPrice);
  // With no web skin owned the first row is used, as the count minus one would be -1.
  ownWebSkins(0);
  EXPECT_EQ(db->GetCurrentMarketRandomPrice(), prices.front().randomSkinPrice);
  Skins extra;
  for (int i = 0; i < 3; ++i) {  // more web skins than price rows
    extra = Skins();
    extra.name = "Web_Extra" + std::to_string(i);
    extra.isWeb = extra.unlocked = true;
    // skins() hands out the manager's own list, so the added records count at once although they
    // have no rows in the file. A count beyond the price table uses its last row.
    db->skins().push_back(extra);
  }
  ownWebSkins(100);
  EXPECT_EQ(db->GetCurrentMarketRandomPrice(), prices.back().randomSkinPrice);
}

TEST_F(DataManager, LocalizeUsesThePlayersLanguage) {
  auto db = NewDb();
  EXPECT_EQ(db->Localize("SKIN_RARITY_RARE"), "Rare");
  // The language can be given as a full name or as a code, and the case of the code does not
  // matter.
  db->userSettings().SetLanguage("Spanish");
  EXPECT_EQ(db->Localize("SKIN_RARITY_LEGENDARY"), "Legendario");
  db->userSettings().SetLanguage("RU");
  EXPECT_EQ(db->Localize("SHOP"), "Магазин");
  db->userSettings().SetLanguage("Klingon");  // "xx": no column
  EXPECT_EQ(db->Localize("SHOP"), "Shop");
  LogCapture log;
  EXPECT_EQ(db->Localize("NO_SUCH_TEXT"), "NO_SUCH_TEXT");
  EXPECT_TRUE(log.Contains("There is no LocalizedText with the key NO_SUCH_TEXT"));
  EXPECT_EQ(db->GetTextByKey("NO_SUCH_TEXT"), nullptr);
}

TEST_F(DataManager, LoadingUserSettingsSavesNothingButSettersDo) {
  // The write-ahead log grows when a change is committed, so its size shows whether anything was
  // saved. The database is opened before the first measurement so that writes made on opening are
  // not counted.
  auto wal = dir / "cache.tmp-wal";
  {
    auto db = NewDb();
    db->levels();  // open the database
    auto before = std::filesystem::file_size(wal);
    db->userSettings();
    db->PreloadTables();
    EXPECT_EQ(std::filesystem::file_size(wal), before);
    db->userSettings().SetSessionNumber(12);
    EXPECT_GT(std::filesystem::file_size(wal), before);
  }
  EXPECT_EQ(Query("SELECT sessionNumber FROM UserSettings"), "12");
}

TEST_F(DataManager, LevelReplacementGivesIdsOneToNInOrder) {
  auto db = NewDb();
  // The old rows get both flags set, and so does the bundle below, so finding them false
  // afterwards shows that neither source was carried over.
  db->ExecuteQuery("UPDATE Level SET turboWebAvaliable = 1, keysAvaliable = 1");
  std::vector<Level> bundle(8);
  for (int i = 0; i < 8; ++i) {
    bundle[i].composition = "c1," + std::to_string(i + 1);
    bundle[i].isNightLevel = "0,1";
    bundle[i].completionReward = 10 * (i + 1);
    bundle[i].type = i == 3 ? "bonus" : "";
    bundle[i].turboWebAvaliable = bundle[i].keysAvaliable = true;  // never taken over
    // Ids 40 to 47 must be replaced by the position in the bundle: index 3, the bonus level,
    // becomes id 4 with a reward of 40.
    bundle[i].id = 40 + i;
  }
  ASSERT_TRUE(db->ReplaceLevels(bundle));
  auto& levels = db->levels();
  ASSERT_EQ(levels.size(), 8u);
  int expected = 1;
  for (const auto& [id, level] : levels) {
    EXPECT_EQ(id, expected);
    EXPECT_EQ(level.id, expected);
    EXPECT_EQ(level.completionReward, 10 * expected);
    EXPECT_FALSE(level.turboWebAvaliable);
    EXPECT_FALSE(level.keysAvaliable);
    ++expected;
  }
  EXPECT_EQ(levels.at(4).type, "bonus");
  // Equal maximum and count in the file show that no old rows were left behind.
  EXPECT_EQ(Query("SELECT max(id) || '/' || count(*) FROM Level"), "8/8");
}

TEST_F(DataManager, AFailedLevelReplacementKeepsTheOldTable) {
  auto db = NewDb();
  size_t before = db->levels().size();
  // The trigger refuses only the second row, when the first has already been inserted. The
  // replacement therefore has to undo work already done, and both the memory and the file must
  // still show the old count.
  Sql("CREATE TRIGGER refuse BEFORE INSERT ON Level WHEN NEW.composition = 'bad'"
      " BEGIN SELECT RAISE(ABORT, 'refused'); END;");
  std::vector<Level> bundle(3);
  bundle[0].composition = "1";
  bundle[1].composition = "bad";
  bundle[2].composition = "2";
  LogCapture log;
  EXPECT_FALSE(db->ReplaceLevels(bundle));
  EXPECT_EQ(db->levels().size(), before);
  EXPECT_EQ(Query("SELECT count(*) FROM Level"), std::to_string(before));
}

TEST_F(DataManager, RemoteSettingsReadAndWrite) {
  auto db = NewDb();
  EXPECT_TRUE(db->allowRewardedVideos());
  EXPECT_FALSE(db->isPremiumSkipLevel());
  db->SetRemoteSetting(keys::PremiumSkipLevel, "yes");
  EXPECT_TRUE(db->isPremiumSkipLevel());                              // compared upper-cased
  EXPECT_FALSE(db->CheckRemoteSetting("Premium_Skip_Level", "YES"));  // exact
  EXPECT_EQ(Query("SELECT value FROM RSettings WHERE name = 'Premium_Skip_Level'"), "yes");
  EXPECT_FLOAT_EQ(db->GetRemoteDecimal(keys::TimeScale), 0.7f);
  // A comma is not accepted as the decimal point, so this text does not parse and the key's
  // default of 0.7 is returned.
  db->SetRemoteSetting(keys::TimeScale, "0,9");
  LogCapture log;
  EXPECT_FLOAT_EQ(db->GetRemoteDecimal(keys::TimeScale), 0.7f);  // falls back, logged
  EXPECT_TRUE(log.Contains("Time_Scale"));
  EXPECT_EQ(db->GetRemoteInt(keys::ChallengeStartLevel), 5);
  EXPECT_FALSE(db->IsRemoteOne(keys::InterstitialsLevelEnd1));
}

TEST_F(DataManager, CachesAreFilledOnceAndKept) {
  auto db = NewDb();
  auto& coins = db->coins();
  EXPECT_EQ(&coins, &db->currencies().front());
  coins.amount = 55;  // changed in memory, not saved
  EXPECT_EQ(db->coins().amount, 55);
  EXPECT_EQ(Query("SELECT amount FROM Currency"), "0");
  coins.Save();
  EXPECT_EQ(Query("SELECT amount FROM Currency"), "55");
  // Copied as a number, since the reset below discards the records it came from.
  int before = db->levels().at(2).completionReward;
  Sql("UPDATE Level SET completionReward = 999 WHERE id = 2;");
  EXPECT_EQ(db->levels().at(2).completionReward, before);  // kept, not re-read
  db->ResetLevelDictionary();
  EXPECT_EQ(db->levels().at(2).completionReward, 999);
}

TEST_F(DataManager, RecordsOfAClosedManagerDoNotSave) {
  Currency kept;
  {
    auto db = NewDb();
    // This copy outlives its manager. Its Save must then fail and log instead of using the closed
    // database.
    kept = db->coins();
  }
  LogCapture log;
  kept.amount = 10;
  EXPECT_FALSE(kept.Save());
  EXPECT_TRUE(log.Contains("belongs to no open database"));
}

}  // namespace
}  // namespace sr
