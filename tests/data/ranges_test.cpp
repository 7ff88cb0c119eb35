// Numbers from a save or a remote value that the game cannot take are refused with a
// line: a preference outside its key's range reads as the default and is never written,
// a remote number outside its range reads as the shipped value, a coin balance outside
// 0..kMaxCoins is read clamped and never saved.
#include "data/settings_keys.h"
#include "db_fixture.h"
#include "platform/log/log.h"

namespace sr {
namespace {

using DataRanges = testing::DbFixture;

TEST_F(DataRanges, PreferencesOutsideTheirRangeAreRefused) {
  prefs->SetInt("Current Fake Level", -2147483647 - 1);  // what an overflow once saved
  prefs->SetInt("TurboWebEnabled", 7);
  prefs->SetFloat("PowerRemainingTime", -3);
  LogCapture log;
  EXPECT_EQ(Get(*prefs, keys::CurrentFakeLevel), 0);
  EXPECT_EQ(Get(*prefs, keys::TurboWebEnabled), 0);
  EXPECT_FLOAT_EQ(Get(*prefs, keys::PowerRemainingTime), 0);
  EXPECT_TRUE(
      log.Contains("Preference \"Current Fake Level\" holds -2147483648, outside 0..1000000"));
  EXPECT_EQ(Get(*prefs, keys::CurrentFakeLevel), 0);
  EXPECT_EQ(log.Count("Current Fake Level"), 1u);  // said once

  Set(*prefs, keys::CurrentLevel, 12);
  Set(*prefs, keys::CurrentLevel, kMaxLevelCounter + 1);
  Set(*prefs, keys::CurrentKeys, -1);
  EXPECT_TRUE(log.Contains("Preference \"Current Level\" not saved"));
  EXPECT_EQ(Prefs(dir / "prefs.json").GetInt("Current Level"), 12);
  EXPECT_EQ(Get(*prefs, keys::CurrentKeys), 3);
  Set(*prefs, keys::LastLevel, -1);  // the default is inside its own range
  EXPECT_EQ(Get(*prefs, keys::LastLevel), -1);
}

TEST_F(DataRanges, RemoteNumbersOutsideTheirRangeReadAsTheShippedValue) {
  auto db = NewDb();
  const std::tuple<const RemoteKey&, const char*, float> cases[] = {
      {keys::TimeScale, "0", 0.7f},           {keys::TimeScale, "1e30", 0.7f},
      {keys::TimeScale, "1.5", 1.5f},         {keys::FallingCoinsDivisor, "0", 2},
      {keys::TimeBeforeContinue, "-1", 1.5f}, {keys::BossCoinsMultiplier, "nan", 3},
  };
  for (const auto& [key, value, expected] : cases) {
    db->SetRemoteSetting(key, value);
    LogCapture log;
    EXPECT_FLOAT_EQ(db->GetRemoteDecimal(key), expected) << key.name << " " << value;
  }
  const std::tuple<const RemoteKey&, const char*, int> ints[] = {
      {keys::LoopCandies, "0", 4},
      {keys::LoopKeys, "2147483648", 3},
      {keys::ChallengeStartLevel, "-5", 5},
      {keys::ChallengeStartLevel, "12", 12},
  };
  for (const auto& [key, value, expected] : ints) {
    db->SetRemoteSetting(key, value);
    LogCapture log;
    EXPECT_EQ(db->GetRemoteInt(key), expected) << key.name << " " << value;
    if (expected != 12) {
      EXPECT_TRUE(log.Contains("Remote setting")) << key.name << " " << value;
    }
  }
}

TEST_F(DataRanges, ACoinBalanceOutsideTheRangeIsReadClampedAndNeverSaved) {
  Sql("UPDATE Currency SET amount = -2147483648;");
  {
    LogCapture log;
    auto db = NewDb();
    EXPECT_EQ(db->coins().amount, 0);
    EXPECT_TRUE(log.Contains("outside 0..1000000000"));
  }
  Sql("UPDATE Currency SET amount = 500;");
  auto db = NewDb();
  db->coins().amount = kMaxCoins + 1;
  LogCapture log;
  EXPECT_FALSE(db->coins().Save());
  EXPECT_TRUE(log.Contains("not saved"));
  EXPECT_EQ(Query("SELECT amount FROM Currency ORDER BY id LIMIT 1"), "500");
}

}  // namespace
}  // namespace sr
