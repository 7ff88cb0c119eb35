/*
 * Loads levels through the game manager and checks what loading leaves behind: the three stored
 * counters, the phases that were built, and the camera's day or night value. A test writes the
 * level table and settings first, then the counters, and only then calls LoadGame, since loading
 * is what reads them. Where loading asks for a reload, the test steps frames and fetches the
 * manager again before looking at it.
 */
#include "data/settings_keys.h"
#include "flow_fixture.h"
#include "platform/log/log.h"

namespace sr::testing {
namespace {

// Ten one-phase levels, which a test then edits row by row. With ten rows the last digit of Real
// Level is the table index, so expected values can be read off directly.
std::vector<std::pair<std::string, std::string>> TenLevels() {
  std::vector<std::pair<std::string, std::string>> rows;
  for (int i = 0; i < 10; ++i) rows.push_back({"A", ""});
  return rows;
}

// Uses at(), so a phase that was not built raises an exception instead of reading past the end of
// the list.
Vec3 PhasePos(GameManager* gm, int i) {
  return gm->currentLevelComposition.at(i)->transform().position();
}

TEST_F(FlowTest, SecondPassSkipsIndexZeroAndFirstPassOnlyLevels) {
  struct Case {
    int index, real, loaded, realAfter;
  };
  auto rows = TenLevels();
  rows[4].first = "16E,A";
  Levels(rows);
  const Case cases[] = {
      {0, 10, 1, 11},  // loop rule: N = 10, Real 10
      {4, 14, 5, 15},  // "16E" in the second pass
      {4, 4, 4, 4},    // first pass plays it
      {3, 13, 3, 13},
  };
  for (const Case& c : cases) {
    // The arguments are the table index, the fake level and Real Level. The fake level stays 7
    // throughout, because skipping a level the pass does not play moves only the other two.
    Counters(c.index, 7, c.real);
    LoadGame();
    EXPECT_EQ(gm->currentLevelIndex, c.loaded) << c.index << "/" << c.real;
    EXPECT_EQ(Pref(keys::CurrentLevel), c.loaded);
    EXPECT_EQ(Pref(keys::RealLevel), c.realAfter);
    EXPECT_EQ(Pref(keys::CurrentFakeLevel), 7);
  }
}

TEST_F(FlowTest, FirstPassOnlyLevelOnTheLastIndexWrapsPastIndexZero) {
  auto rows = TenLevels();
  rows[9].first = "A,16E";
  Levels(rows);
  // Index 9 is not played in the second pass, so {9, 19} becomes {0, 20}, and index 0 is stepped
  // over too, giving {1, 21}.
  Counters(9, 20, 19);
  LoadGame();
  EXPECT_EQ(gm->currentLevelIndex, 1);
  EXPECT_EQ(Pref(keys::RealLevel), 21);
  EXPECT_EQ(gm->numOfPhases, 1);
}

TEST_F(FlowTest, ExcludedLevelIsSkippedWithOneReload) {
  Levels(TenLevels());
  Set(*prefs, keys::ExcludeLevels, "3, 7");
  Counters(7, 7, 7);
  LoadGame();
  // The skip asked for a reload: all three counters moved on by one.
  EXPECT_EQ(Pref(keys::CurrentLevel), 8);
  // Unlike the pass rules, an exclusion also moves the fake level.
  EXPECT_EQ(Pref(keys::CurrentFakeLevel), 8);
  EXPECT_EQ(Pref(keys::RealLevel), 8);
  EXPECT_TRUE(gm->currentLevelComposition.empty()) << "loading stops at the skip";
  Frames(1);
  // The reload puts a new manager in place, so the old pointer must not be used from here on.
  gm = GameManager::get();
  EXPECT_EQ(gm->currentLevelIndex, 8);
  EXPECT_EQ(gm->numOfPhases, 1);

  // An index that is not on the list loads at once and keeps its counters.
  Counters(5, 5, 5);
  LoadGame();
  EXPECT_EQ(gm->currentLevelIndex, 5);
  EXPECT_EQ(Pref(keys::CurrentLevel), 5);
}

TEST_F(FlowTest, ExclusionsNeverLoopAndIgnoreMalformedEntries) {
  Levels({{"A", ""}, {"B", ""}, {"A", ""}});
  // Second pass: index 0 is stepped over, 1 and 2 are excluded: nothing left to skip to.
  Set(*prefs, keys::ExcludeLevels, "1,x,2");
  // Real Level 4 of 3 levels is index 1 in the second pass. As no index is left to skip to, the
  // excluded level is played after all and the fake level stays 4.
  Counters(1, 4, 4);
  LogCapture log;
  LoadGame();
  Frames(2);
  gm = GameManager::get();
  EXPECT_EQ(gm->currentLevelIndex, 1);
  EXPECT_EQ(gm->numOfPhases, 1);
  EXPECT_EQ(Pref(keys::CurrentFakeLevel), 4);
  EXPECT_TRUE(log.Contains("Exclude_levels: skipping entry 'x'"));
  EXPECT_TRUE(log.Contains("leaves no level to play"));
}

TEST_F(FlowTest, ChallengeModeNeverMovesTheNormalCounters) {
  Levels(TenLevels());
  // Index 7 is excluded on purpose: in normal mode this load would move all three counters to 8.
  Set(*prefs, keys::ExcludeLevels, "7");
  Counters(7, 7, 7);
  ASSERT_FALSE(db->dailyChallenges().empty());
  ASSERT_EQ(db->dailyChallenges().front().levelName, "Challenge1");
  GameManager::currentGameMode = GameMode::CHALLENGE;
  GameManager::activeChallengeID = 1;
  LoadGame();
  Frames(2);
  gm = GameManager::get();
  EXPECT_EQ(Pref(keys::CurrentLevel), 7);
  EXPECT_EQ(Pref(keys::CurrentFakeLevel), 7);
  EXPECT_EQ(Pref(keys::RealLevel), 7);
  ASSERT_EQ(gm->numOfPhases, 1);
  EXPECT_EQ(gm->currentPhase->gameObject().name(), "Phase_Challenge1");
  EXPECT_TRUE(gm->areWePlaying) << "a challenge starts by itself";
}

TEST_F(FlowTest, PhasesAreLaidOutAlongX) {
  Levels({{"c1, A ,B", ""}, {"A,V,B", ""}});
  Counters(0, 0, 0);
  LoadGame();
  ASSERT_EQ(gm->numOfPhases, 3);
  // The connector stands at 4, the next phase at 4 + 2.75 + 5 = 11.75, and the last one 5 further
  // on.
  EXPECT_FLOAT_EQ(PhasePos(gm, 0).x, 4);
  EXPECT_FLOAT_EQ(PhasePos(gm, 1).x, 11.75f);
  EXPECT_FLOAT_EQ(PhasePos(gm, 2).x, 16.75f);
  EXPECT_TRUE(gm->currentLevelComposition[0]->isConnectionLevel);
  EXPECT_TRUE(gm->currentLevelComposition[0]->gameObject().activeSelf());
  EXPECT_FALSE(gm->currentLevelComposition[1]->gameObject().activeSelf());
  EXPECT_EQ(gm->currentLevelComposition[2]->phaseIndex, 2);

  Counters(1, 1, 1);
  LoadGame();
  ASSERT_EQ(gm->numOfPhases, 3);
  EXPECT_EQ(PhasePos(gm, 0), Vec3(0, 0, 0));
  EXPECT_EQ(PhasePos(gm, 1), Vec3(5, 0, 0));
  // V itself stays at height 0; its rise of 8 reaches only the phase after it.
  EXPECT_EQ(PhasePos(gm, 2), Vec3(10, 8, 0));
  // A and B were already played in the level before.
  EXPECT_TRUE(gm->currentLevelComposition[0]->isRepeatedBlock);
  EXPECT_FALSE(gm->currentLevelComposition[1]->isRepeatedBlock);
}

TEST_F(FlowTest, MissingPhaseTemplateIsLoggedAndSkipped) {
  Levels({{"A,Nowhere,B", ""}});
  Counters(0, 0, 0);
  LogCapture log;
  LoadGame();
  EXPECT_EQ(gm->numOfPhases, 2);
  EXPECT_TRUE(log.Contains("No phase template for the phase 'Nowhere'"));
  // Indexes are given to the phases that were built, so B gets 1 and no gap is left for the
  // missing one.
  EXPECT_EQ(gm->currentLevelComposition[1]->phaseIndex, 1);
}

TEST_F(FlowTest, DayOrNightFollowsThePassThroughTheTable) {
  std::vector<Level> rows(2);
  rows[0].composition = rows[1].composition = "A";
  rows[0].isNightLevel = "0,1";
  rows[1].isNightLevel = "1";
  ASSERT_TRUE(db->ReplaceLevels(rows));
  struct Case {
    int index, real, expected;
  };
  // The pass is Real Level divided by the two rows: 0 / 2 = 0, 3 / 2 = 1 and 5 / 2 = 2. A list is
  // read at that place, while the single "1" serves both later passes.
  const Case cases[] = {{0, 0, 0}, {1, 3, 1}, {1, 5, 1}};
  for (const Case& c : cases) {
    Counters(c.index, 0, c.real);
    LoadGame();
    EXPECT_EQ(camera->dayOrNight, c.expected) << c.real;
  }
  // Two entries and levelLoop 2 (index 0 of the third pass is skipped to 1, so use a
  // table where index 1 holds the list).
  rows[1].isNightLevel = "0,1";
  ASSERT_TRUE(db->ReplaceLevels(rows));
  db->ResetLevelDictionary();
  Counters(1, 0, 5);
  LoadGame();
  // Pass 2 has no entry in a list of two, so the camera is given no value and still reads -1.
  EXPECT_EQ(camera->dayOrNight, -1);
}

TEST_F(FlowTest, CountersAreRebuiltFromTheFakeLevelOncePerVersion) {
  Levels({{"A", ""}, {"B", ""}, {"A", ""}});
  // Three completions of a three-level table wrap onto index 0, which the second pass steps over,
  // so the rebuilt position is index 1 with Real Level 4.
  Set(*prefs, keys::CurrentFakeLevel, 3);
  LoadGame();
  EXPECT_EQ(Pref(keys::CurrentLevel), 1);
  EXPECT_EQ(Pref(keys::RealLevel), 4);
  EXPECT_EQ(gm->GetLevelAndIndex(), "Level_003_r1");
  // Index 2 disagrees with fake level 3, so a second rebuild would show by putting it back to 1.
  Set(*prefs, keys::CurrentLevel, 2);
  LoadGame();
  EXPECT_EQ(Pref(keys::CurrentLevel), 2) << "already rebuilt for this version";
}

TEST_F(FlowTest, LevelAndIndexName) {
  Levels(TenLevels());
  Counters(3, 7, 3);
  LoadGame();
  EXPECT_EQ(gm->GetLevelAndIndex(), "Level_007_r3");
}

}  // namespace
}  // namespace sr::testing
