#include <gtest/gtest.h>

#include "chests/chests.h"

namespace sr::chests {
namespace {

Skins Skin(std::string name, bool chest, bool unlocked) {
  Skins s;
  s.name = std::move(name);
  s.iconName = "Icon_" + s.name;
  s.isChestReward = chest;
  s.unlocked = unlocked;
  return s;
}

Prize Row(std::string content, std::string after) {
  Prize p;
  p.prizeContent = std::move(content);
  p.prizeContentAfterLoop = std::move(after);
  return p;
}

TEST(ChestPrizes, LockedChestSkinPicksTheFirstListAndIsTheBestPrize) {
  const Prize row = Row(" 20, 50 ,hero_a,10,30,40,60,25,15", "20,50,100,10,30,40,60,25,15");
  std::vector<Skins> skins{Skin("HERO_A", true, false), Skin("HERO_B", false, false)};
  std::vector<std::string> prizes = PrizesOf(row, skins);
  ASSERT_EQ(prizes.size(), 9u);
  EXPECT_EQ(prizes[1], "50");  // trimmed
  EXPECT_EQ(prizes[2], "hero_a");
  EXPECT_EQ(PrizeListFault(prizes, skins), "");
  BestPrize best = FindBestPrize(prizes, skins);
  ASSERT_NE(best.skin, nullptr);
  EXPECT_EQ(best.skin->name, "HERO_A");

  skins[0].unlocked = true;  // owned: the row's other list
  prizes = PrizesOf(row, skins);
  EXPECT_EQ(prizes[2], "100");
  best = FindBestPrize(prizes, skins);
  EXPECT_EQ(best.skin, nullptr);
  EXPECT_EQ(best.coins, 100);
}

TEST(ChestPrizes, BestCoinPrizeIsTheLargest) {
  const std::vector<Skins> none;
  EXPECT_EQ(FindBestPrize({"10", "40", "25"}, none).coins, 40);
  EXPECT_EQ(FindBestPrize({}, none).coins, 0);
}

TEST(ChestPrizes, RowsThatCannotFillNineChestsAreFaults) {
  const std::vector<Skins> skins{Skin("HERO_A", true, false), Skin("HERO_Shop", false, false)};
  struct Case {
    const char* content;
    const char* fault;  // a fragment of the reason; empty: usable
  } cases[] = {
      {"1,2,3,4,5,6,7,8,9", ""},
      {"1,2,3,4,5,6,7,8,9,10", ""},  // extra entries are never reached
      {"1,2,3,4,5,6,7,8", "8 prizes for 9 chests"},
      {"", "1 prizes"},
      {"1,2,HERO_Z,4,5,6,7,8,9", "names no chest skin"},
      {"1,2,HERO_Shop,4,5,6,7,8,9", "names no chest skin"},  // not a chest reward
      {"1,2,ten,4,5,6,7,8,9", "neither a coin amount"},
      {"1,2,-5,4,5,6,7,8,9", "neither a coin amount"},
      {"1,2,,4,5,6,7,8,9", "neither a coin amount"},
  };
  for (const Case& c : cases) {
    const std::string fault = PrizeListFault(PrizesOf(Row(c.content, c.content), skins), skins);
    if (*c.fault == 0)
      EXPECT_EQ(fault, "") << c.content;
    else
      EXPECT_NE(fault.find(c.fault), std::string::npos) << c.content << ": " << fault;
  }
}

std::vector<ProgressionUnlock> Starts(std::initializer_list<int> starts) {
  std::vector<ProgressionUnlock> rows;
  for (int s : starts) {
    ProgressionUnlock r;
    r.skin = "HERO_" + std::to_string(s);
    r.startLevel = s;
    rows.push_back(r);
  }
  return rows;
}

TEST(UnlockWindow, RowAndFillForTheLevelsReached) {
  struct Case {
    std::vector<ProgressionUnlock> rows;
    int reached, row, fill;
  } cases[] = {
      {Starts({5, 12, 19}), 4, -1, 0},  {Starts({5, 12, 19}), 5, 0, 1},
      {Starts({5, 12, 19}), 11, 0, 7},  {Starts({5, 12, 19}), 12, 1, 1},
      {Starts({5, 12, 19}), 25, 2, 7},  {Starts({5, 12, 19}), 26, 0, 1},  // 26 - 19 - 2 = 5
      {Starts({5, 12, 19}), 40, -1, 0},                                   // 19: past every row
      {Starts({5, 20}), 13, -1, 0},                                       // fill 9 > 7
      {Starts({}), 5, -1, 0},
  };
  for (const Case& c : cases) {
    const UnlockWindow w = ChooseUnlockWindow(c.rows, c.reached);
    EXPECT_EQ(w.row, c.row) << "reached " << c.reached;
    if (c.row >= 0) {
      EXPECT_EQ(w.fill, c.fill) << "reached " << c.reached;
    }
  }
}

}  // namespace
}  // namespace sr::chests
