/*
 * Checks the level arithmetic with plain values and no engine: where phases stand along x, which
 * table index a pass plays, and how setting strings and level names are read and built. A position
 * pairs a table index with a running count called Real Level; a skip moves both by one, so the
 * count modulo the number of levels stays equal to the index. Most cases sit in tables whose text
 * is printed on failure.
 */
#include "flow/level_math.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/log/log.h"

namespace sr {
namespace {

// Builds the predicate for first-pass-only indexes. The set is captured by copy, so the result
// stays valid after a temporary such as the one in At({3}) is gone.
FirstPassOnlyTest At(std::set<int> indexes) {
  return [indexes](int i) { return indexes.count(i) > 0; };
}

TEST(LevelMath, PhasesAreLaidOutAlongX) {
  struct Case {
    const char* what;
    std::vector<PhaseSlot> slots;
    float distance;
    std::vector<PhasePlace> out;
  };
  // The flag marks a connector, and the number is the rise that a vertical phase hands to the
  // phases after it. It never moves the phase itself: with rises 8 and -3 the heights run 0, 0, 8,
  // 8, 5.
  const PhaseSlot P{false, 0}, C{true, 0};
  const Case cases[] = {
      {"no phase", {}, 5, {}},
      {"ordinary phases 5 apart", {P, P, P}, 5, {{0, 0}, {5, 0}, {10, 0}}},
      {"a connector first starts at 4", {C, P}, 5, {{4, 0}, {11.75f, 0}}},
      {"connector after a phase: its distance, then 2.75 + 5",
       {P, C, P},
       5,
       {{0, 0}, {5, 0}, {12.75f, 0}}},
      {"the connector distance is a setting", {P, C, P}, 8, {{0, 0}, {8, 0}, {15.75f, 0}}},
      {"a vertical phase lifts the later ones",
       {P, {false, 8}, P, {false, -3}, P},
       5,
       {{0, 0}, {5, 0}, {10, 8}, {15, 8}, {20, 5}}},
      {"a connector's rise counts for nothing", {{true, 8}, P}, 5, {{4, 0}, {11.75f, 0}}},
  };
  for (const Case& c : cases) EXPECT_EQ(LayOutPhases(c.slots, c.distance), c.out) << c.what;
}

TEST(LevelMath, LoadingSkipsAfterTheFirstPass) {
  struct Case {
    const char* what;
    LevelPosition in;
    int n;
    std::set<int> firstPassOnly;
    LevelPosition out;
  };
  // Each position is {index, Real Level}. For {9, 19} with 9 marked, one step gives {0, 20}; that
  // is a later pass, so index 0 is stepped over as well and {1, 21} comes out.
  const Case cases[] = {
      {"loop rule: index 0 of the second pass", {0, 10}, 10, {}, {1, 11}},
      {"first pass plays index 0", {0, 0}, 10, {}, {0, 0}},
      {"16E in the second pass", {4, 14}, 10, {4}, {5, 15}},
      {"16E in the first pass plays", {4, 4}, 10, {4}, {4, 4}},
      {"16E tested once, not for the next level", {4, 14}, 10, {4, 5}, {5, 15}},
      {"16E on the last index wraps, then skips index 0", {9, 19}, 10, {9}, {1, 21}},
      {"index 0 skipped onto a 16E level", {0, 20}, 10, {1}, {2, 22}},
      {"one level: nothing to skip", {0, 5}, 1, {0}, {0, 5}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SkipFirstPassOnlyLevels(c.in, c.n, At(c.firstPassOnly)), c.out) << c.what;
  }
}

TEST(LevelMath, PositionAfterCompletions) {
  EXPECT_EQ(PositionAfterCompletions(0, 3, nullptr), (LevelPosition{0, 0}));
  EXPECT_EQ(PositionAfterCompletions(-2, 3, nullptr), (LevelPosition{0, 0}));
  EXPECT_EQ(PositionAfterCompletions(2, 3, nullptr), (LevelPosition{2, 2}));
  // F = 3, N = 3: the third completion wraps onto index 0, which the second pass skips.
  EXPECT_EQ(PositionAfterCompletions(3, 3, nullptr), (LevelPosition{1, 4}));
  // Real Level stays congruent to the index however many skips happened.
  for (int f = 1; f < 60; ++f) {
    // With 7 completions the position would be {0, 7}, which the second pass turns into {1, 8},
    // and 8 % 7 is still 1.
    LevelPosition p = PositionAfterCompletions(f, 7, At({3, 6}));
    EXPECT_EQ(p.realLevel % 7, p.index) << f;
    if (p.realLevel >= 7) {
      EXPECT_NE(p.index, 0) << f;
      EXPECT_NE(p.index, 3) << f;
      EXPECT_NE(p.index, 6) << f;
    }
  }
}

TEST(LevelMath, LevelBarIndexesForTenLevelsWith16EAtThree) {
  // Ten completions land on index 0 and are moved to 1, eleven give 2, twelve land on the marked 3
  // and are moved to 4, and the next two follow on with 5 and 6.
  const int expected[] = {1, 2, 4, 5, 6};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(PositionAfterCompletions(10 + i, 10, At({3})).index, expected[i]) << 10 + i;
  }
  // First pass: index 3 is played normally.
  EXPECT_EQ(PositionAfterCompletions(3, 10, At({3})).index, 3);
}

TEST(LevelMath, ExcludedLevelsParseAndSkipMalformedEntries) {
  EXPECT_EQ(ParseExcludedLevels(""), std::vector<int>{});
  EXPECT_EQ(ParseExcludedLevels("  "), std::vector<int>{});
  EXPECT_EQ(ParseExcludedLevels("3,7"), (std::vector<int>{3, 7}));
  LogCapture log;
  // Three entries are dropped with a log line each: the word, the number with a trailing letter
  // and the blank between two commas. Spaces around a number and a leading plus are accepted.
  EXPECT_EQ(ParseExcludedLevels(" 3 , seven,7x, ,+7"), (std::vector<int>{3, 7}));
  EXPECT_EQ(log.Count("Exclude_levels"), 3u);
}

TEST(LevelMath, ExclusionSkipTerminates) {
  // Excluding 7 of 10: skipping from 7 reaches 8.
  EXPECT_TRUE(ExclusionSkipReachesPlayableLevel({7, 7}, 10, nullptr, {3, 7}));
  // Every index excluded.
  EXPECT_FALSE(ExclusionSkipReachesPlayableLevel({2, 12}, 3, nullptr, {0, 1, 2}));
  // Second pass: index 0 is stepped over, so excluding 1 and 2 of 3 leaves nothing to play.
  EXPECT_FALSE(ExclusionSkipReachesPlayableLevel({1, 4}, 3, nullptr, {1, 2}));
  // ...while in the first pass index 0 is still ahead... and then the second pass begins.
  EXPECT_FALSE(ExclusionSkipReachesPlayableLevel({1, 1}, 3, nullptr, {1, 2}));
  // Index 2 is still ahead and not excluded, so one step is enough.
  EXPECT_TRUE(ExclusionSkipReachesPlayableLevel({1, 1}, 3, nullptr, {1}));
}

TEST(LevelMath, Names) {
  EXPECT_EQ(LevelAndIndexName(7, 3), "Level_007_r3");
  EXPECT_EQ(LevelAndIndexName(42, 0), "Level_042_r0");
  EXPECT_EQ(LevelAndIndexName(123, 12), "Level_123_r12");
  EXPECT_EQ(LevelAndIndexName(1234, 1), "Level_1234_r1");
  EXPECT_EQ(SplitComposition(" c1, A ,B"), (std::vector<std::string>{"c1", "A", "B"}));
  EXPECT_EQ(ConnectorKey("c3"), "3");
  EXPECT_EQ(ConnectorKey("c12c"), "12");
  // Parts are split at underscores and counted from 0; a part that does not exist gives an empty
  // string.
  EXPECT_EQ(NamePart("Phase_16E", 1), "16E");
  EXPECT_EQ(NamePart("Phase_Connector_3", 2), "3");
  EXPECT_EQ(NamePart("Phase", 1), "");
}

TEST(LevelMath, DayOrNight) {
  struct Case {
    const char* text;
    int loop;
    bool changes;
    int value;
  };
  // A single entry holds for every loop, as "1" does in loop 5. A list is indexed by the loop, and
  // a loop past its end or an entry that is no number changes nothing.
  const Case cases[] = {
      {"1", 5, true, 1},     {" 0 ", 0, true, 0}, {"0, 1", 1, true, 1},      {"0,1", 2, false, 0},
      {"0,2,1", 1, true, 2}, {"x", 0, false, 0},  {"0, night", 1, false, 0},
  };
  LogCapture log;
  for (const Case& c : cases) {
    int v = -1;
    EXPECT_EQ(DayOrNightForLoop(c.text, c.loop, &v), c.changes) << c.text;
    if (c.changes) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

}  // namespace
}  // namespace sr
