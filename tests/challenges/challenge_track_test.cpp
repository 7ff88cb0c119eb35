// The challenge track on the shipped challenge rows: 24-hour unlocks, zones, a clock moved
// back and forth, unreadable and stale keys, the stored time form and the reward choice.
#include <gtest/gtest.h>

#include <memory>

#include "challenges/challenges.h"
#include "data/custom_sql_manager.h"
#include "data/data.h"
#include "data/settings_keys.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "tests/support/scratch_dir.h"

namespace sr {
namespace {

using namespace std::chrono;

// Runs the challenge schedule over the shipped rows with a clock that stands still until a test
// moves it. SetUp opens a scratch database and scratch prefs, and Reopen copies the rows and
// builds a new schedule that loads its bundle at the current time. A change of now or of a stored
// key is therefore seen only after the next Reopen, while the prefs carry the state across. Two
// tests without the fixture cover the text form of times and the choice of a reward.
class Track : public ::testing::Test {
 protected:
  void SetUp() override {
    sql = std::make_shared<CustomSQLManager>(scratch / "cache.tmp",
                                             CustomSQLManager::ShippedDatabasePath());
    db = std::make_unique<DbManagerBase>(sql);
    prefs = std::make_unique<Prefs>(scratch / "prefs.json");
    Reopen();
  }
  // A new scene load: rows read again from the file, a new schedule.
  void Reopen() {
    rows = *db->GetTable<DailyChallenge>();
    schedule = std::make_unique<ChallengeSchedule>(rows, *prefs);
    schedule->LoadBundle(now);
  }
  // The id must exist, since the result of FindById is dereferenced unchecked. Take the row afresh
  // after each Reopen, which replaces the schedule that handed it out.
  DailyChallenge& Row(int id) { return *schedule->FindById(id); }
  // Holds the moment the next unlock is due, not the moment of completion: a challenge done on 24
  // December at 09:00 stores 25 December at 09:00.
  std::string Key() { return Get(*prefs, keys::LastCompletedChallengeTime); }

  test::ScratchDir scratch;
  std::shared_ptr<CustomSQLManager> sql;
  std::unique_ptr<DbManagerBase> db;
  std::unique_ptr<Prefs> prefs;
  std::vector<DailyChallenge> rows;
  std::unique_ptr<ChallengeSchedule> schedule;
  ChallengeTime now = sys_days{year{2026} / 12 / 24} + hours(9);
};

TEST_F(Track, TheFirstDoneMakesTheSecondWaitAndADayLaterUnlocksIt) {
  ASSERT_EQ(schedule->currentChallenges.size(), 3u);
  EXPECT_FALSE(Row(1).isLocked);
  EXPECT_TRUE(Row(2).isLocked);
  EXPECT_TRUE(schedule->Complete(Row(1), now));
  EXPECT_FALSE(schedule->Complete(Row(1), now)) << "completing twice";
  EXPECT_EQ(Key(), "2026-12-25T09:00:00Z");
  Reopen();
  EXPECT_TRUE(Row(2).waitingForUnlock);
  EXPECT_TRUE(Row(2).isLocked);
  // One second short of the 24 hours the row stays locked; the second added below reaches the due
  // moment exactly, and that already counts as due.
  now += hours(24) - seconds(1);
  Reopen();
  EXPECT_TRUE(Row(2).isLocked) << "one second early";
  now += seconds(1);
  Reopen();
  EXPECT_FALSE(Row(2).isLocked);
  EXPECT_FALSE(Row(2).waitingForUnlock);
  EXPECT_TRUE(Row(3).isLocked) << "one unlock per due moment";
  EXPECT_EQ(Key(), "");
}

TEST_F(Track, TheThirdDoneCountsDownAndADayLaterTheNextZoneIsOffered) {
  for (int id = 1; id <= 3; ++id) {
    // Unlocked by hand so that the whole zone can be finished at one moment, without a day's wait
    // between the cards.
    Row(id).isLocked = false;
    EXPECT_TRUE(schedule->Complete(Row(id), now));
  }
  Reopen();
  EXPECT_TRUE(schedule->countingToNextUnlock);
  // 24 hours less one second is 86399 s, shown as 23:59:59.
  EXPECT_EQ(FormatCountdown(*schedule->Remaining(now + seconds(1))), "23:59:59");
  now += hours(24);
  Reopen();
  EXPECT_FALSE(schedule->countingToNextUnlock);
  EXPECT_EQ(Get(*prefs, keys::CurrentDailyIndex), 1);
  ASSERT_EQ(schedule->currentChallenges.size(), 3u);
  EXPECT_EQ(schedule->currentChallenges[0]->id, 4);
  EXPECT_FALSE(Row(1).isActiveChallenge);
  EXPECT_FALSE(Row(4).isLocked);
  EXPECT_EQ(Key(), "");
  // The last zone done: no bundle, no cards.
  for (int id = 4; id <= 9; ++id) {
    Row(id).isLocked = false;
    schedule->Complete(Row(id), now);
    // Rows 6 and 9 end their zones. 25 hours is past the 24-hour wait, so the reopen moves on: to
    // the last zone after 6, to no zone after 9.
    if (id == 6 || id == 9) {
      now += hours(25);
      Reopen();
    }
  }
  EXPECT_TRUE(schedule->currentChallenges.empty());
  EXPECT_TRUE(schedule->IsLast(Row(9)));
}

TEST_F(Track, AClockMovedBackLocksForADayAtMostAndForwardUnlocksOnce) {
  schedule->Complete(Row(1), now);
  const ChallengeTime completed = now;
  // The stored unlock time now lies 31 days ahead. Reopen cuts it to 24 hours from the new time
  // and stores that: 25 November 09:00 in place of 25 December 09:00.
  now = completed - days(30);  // the device clock put a month back
  Reopen();
  EXPECT_TRUE(Row(2).isLocked);
  EXPECT_EQ(schedule->Remaining(now), seconds(hours(24)));
  EXPECT_EQ(Key(), FormatUtc(now + hours(24)));
  now += hours(24);
  Reopen();
  EXPECT_FALSE(Row(2).isLocked);
  // Forward by a week: still one challenge per unlock.
  schedule->Complete(Row(2), now);
  now += days(7);
  Reopen();
  EXPECT_FALSE(Row(3).isLocked);
  EXPECT_EQ(Get(*prefs, keys::CurrentDailyIndex), 0);
}

TEST_F(Track, AnUnreadableUnlockTimeIsDueAndCleared) {
  schedule->Complete(Row(1), now);
  LogCapture log;
  Set(*prefs, keys::LastCompletedChallengeTime, std::string_view("12/25/2026 9:00:00 AM"));
  Reopen();
  EXPECT_FALSE(Row(2).isLocked);
  EXPECT_EQ(Key(), "");
  EXPECT_TRUE(log.Contains("Unreadable challenge unlock time"));
}

TEST_F(Track, KeysThatNoLongerMatchTheRowsAreReset) {
  // An upgrade brought the shipped rows back; the keys still speak of zone 2.
  Set(*prefs, keys::CurrentDailyIndex, 2);
  Set(*prefs, keys::AllChalengesCompleted, std::string_view("Yes"));
  Set(*prefs, keys::LastCompletedChallengeTime, FormatUtc(now + hours(3)));
  LogCapture log;
  Reopen();
  EXPECT_EQ(Get(*prefs, keys::CurrentDailyIndex), 0);
  EXPECT_EQ(Get(*prefs, keys::AllChalengesCompleted), "No");
  EXPECT_EQ(Key(), "");
  EXPECT_TRUE(Row(2).isLocked);
  EXPECT_FALSE(Row(2).waitingForUnlock);
  // Zone 0 with nothing done cannot have an unlock pending.
  Set(*prefs, keys::LastCompletedChallengeTime, FormatUtc(now - hours(1)));
  Reopen();
  EXPECT_TRUE(Row(2).isLocked);
}

TEST(ChallengeTimeText, WrittenInUtcAndReadBackOnlyInThatForm) {
  const ChallengeTime t = sys_days{year{2026} / 2 / 28} + hours(23) + minutes(59) + seconds(7);
  EXPECT_EQ(FormatUtc(t), "2026-02-28T23:59:07Z");
  EXPECT_EQ(ParseUtc("2026-02-28T23:59:07Z"), t);
  // Among these are 29 February in a year that has none, hour 24, a signed year, a missing Z, and
  // a one-digit month with a trailing space that brings the text back to the full 20 characters.
  for (const char* bad : {"", "2026-02-29T10:00:00Z", "2026-02-28 23:59:07Z",
                          "2026-02-28T24:00:00Z", "2026-2-28T23:59:07Z ", "+026-02-28T23:59:07Z",
                          "28/02/2026 23:59:07", "2026-02-28T23:59:07"})
    EXPECT_FALSE(ParseUtc(bad)) << bad;
  EXPECT_EQ(FormatCountdown(seconds(23 * 3600 + 59 * 60 + 7)), "23:59:07");
  EXPECT_EQ(FormatCountdown(seconds(-5)), "00:00:00");
}

// The list is read from the left and the first usable entry wins: a number gives coins, a known
// skin not yet owned gives that skin. In " HERO_Robot , 300 " the blanks are trimmed, the owned
// skin is passed over and 300 coins remain.
TEST(ChallengeRewardChoice, FirstNumberOrSkinNotOwned) {
  std::vector<Skins> skins(2);
  skins[0].name = "Web_Fire";
  skins[1].name = "HERO_Robot";
  skins[1].unlocked = true;
  struct Case {
    const char* text;
    bool coin;
    int coins;
    const char* skin;
  };
  for (const Case& c : {Case{"500", true, 500, ""}, Case{"Web_Fire,300", false, 0, "Web_Fire"},
                        Case{" HERO_Robot , 300 ", true, 300, ""},
                        Case{"Nothing_Such,HERO_Robot,Web_Fire", false, 0, "Web_Fire"},
                        Case{"HERO_Robot", false, 0, ""}}) {
    LogCapture quiet;
    const ChallengeReward r = ChooseReward(c.text, skins);
    EXPECT_EQ(r.isCoinReward, c.coin) << c.text;
    EXPECT_EQ(r.coins, c.coins) << c.text;
    EXPECT_EQ(r.skinName, c.skin) << c.text;
  }
  // With the third argument true an owned skin may be chosen too, so the same kind of list stops
  // at its first entry.
  EXPECT_EQ(ChooseReward("HERO_Robot,300", skins, true).skinName, "HERO_Robot");
  EXPECT_FALSE(ChooseReward("HERO_Robot", skins).usable());
}

}  // namespace
}  // namespace sr
