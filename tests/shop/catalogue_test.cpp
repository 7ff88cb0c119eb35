// The catalogue rules on small tables: pages, the random pick and its button, the counter,
// passed progress skins.
#include <gtest/gtest.h>

#include "shop/skin_catalogue.h"

namespace sr {
namespace {

// Checks the catalogue functions on small hand-made lists, without an engine or a database. Skin
// builds one row, by default a locked web skin whose order equals its id, and the tests change
// only the fields that their rule reads. The results point back into the list or name its skins,
// so the list has to outlive them.
Skins Skin(int id, std::string obtain, float probability = 0.5f, bool unlocked = false,
           bool web = true, int order = 0) {
  Skins s;
  s.id = id;
  s.name = "S" + std::to_string(id);
  s.obtainType = std::move(obtain);
  s.probability = probability;
  s.unlocked = unlocked;
  s.isWeb = web;
  s.order = order ? order : id;
  return s;
}

TEST(Catalogue, ThirteenSkinsMakeThreePagesTheLastWithOneSkin) {
  std::vector<Skins> all;
  for (int i = 1; i <= 13; ++i) all.push_back(Skin(i, "Diamonds"));
  all.push_back(Skin(14, "Quest"));
  // The web shop leaves out the Quest skin, so 14 rows give 13. At six cells a page that is two
  // full pages and one skin on a third.
  const auto list = catalogue::ShopSkins(all, true);
  ASSERT_EQ(list.size(), 13u);
  EXPECT_EQ(catalogue::PageCount(13), 3);
  EXPECT_EQ(13 - 2 * catalogue::kCellsPerPage, 1);  // 5 empty cells on the last page
  EXPECT_EQ(catalogue::PageCount(12), 2);
  EXPECT_EQ(catalogue::PageCount(0), 0);
}

TEST(Catalogue, HeroShopShowsQuestThenVideoOrderedStably) {
  // Skins 1 and 2 share order 2 and the Video one is listed first, so only the rule on types can
  // put the Quest one ahead.
  std::vector<Skins> all{Skin(1, "Video", 0, false, false, 2), Skin(2, "Quest", 0, false, false, 2),
                         Skin(3, "Quest", 0, false, false, 1), Skin(4, "Diamonds")};
  const auto list = catalogue::ShopSkins(all, false);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0]->id, 3);
  EXPECT_EQ(list[1]->id, 2);  // the Quest skin of order 2 before the Video one
  EXPECT_EQ(list[2]->id, 1);
}

TEST(Catalogue, RandomPickTakesTheSmallestProbabilityAndTheButtonFollowsTheSameRule) {
  std::vector<Skins> all{Skin(1, "Diamonds", 0.1f, true), Skin(2, "Diamonds", 0.3f),
                         Skin(3, "Diamonds", 0.1f), Skin(4, "Diamonds", 0),
                         Skin(5, "Diamonds", 0.05f)};
  // Index 4 is skin 5, whose 0.05 is the smallest probability above 0; it would win if chest
  // rewards were not left out.
  all[4].isChestReward = true;
  const Skins* pick = catalogue::RandomAvailableSkin(all);
  ASSERT_NE(pick, nullptr);
  EXPECT_EQ(pick->id, 3);  // 0.1 before 0.3; the owned, the 0 and the chest skins never
  all[2].unlocked = true;
  EXPECT_EQ(catalogue::RandomAvailableSkin(all)->id, 2);
  all[1].unlocked = true;
  EXPECT_EQ(catalogue::RandomAvailableSkin(all), nullptr);
  EXPECT_TRUE(catalogue::AvailableSkins(all).empty()) << "the button would unlock nothing";
}

TEST(Catalogue, CounterCountsOwnedSkinsOfProbabilityAboveZero) {
  std::vector<Skins> all;
  for (int i = 1; i <= 10; ++i) all.push_back(Skin(i, "Diamonds", 0.2f, i <= 4));
  // The first number is one more than the owned skins that count: four give 5, and three give 4
  // below. The total stays 10 even when one probability is 0.
  EXPECT_EQ(catalogue::SkinsCounterText(all), "5 / 10");
  all[0].probability = 0;  // owned but of probability 0: not counted
  EXPECT_EQ(catalogue::SkinsCounterText(all), "4 / 10");
}

// A window lasts seven levels from its startLevel: one from level 1 is still open at 7 and over at
// 8, one from level 8 is over at 15. S2 never appears because it is already unlocked.
TEST(Catalogue, PassedSkinsAreThoseWhoseWindowIsOverAndStillLocked) {
  std::vector<Skins> all{Skin(1, "Quest", 0, false, false), Skin(2, "Quest", 0, true, false),
                         Skin(3, "Quest", 0, false, false)};
  std::vector<ProgressionUnlock> rows(3);
  rows[0].skin = "S1", rows[0].startLevel = 1;
  rows[1].skin = "S2", rows[1].startLevel = 1;
  rows[2].skin = "S3", rows[2].startLevel = 8;
  EXPECT_TRUE(catalogue::PassedLockedSkins(rows, all, 7).empty());
  EXPECT_EQ(catalogue::PassedLockedSkins(rows, all, 8), std::vector<std::string>{"S1"});
  EXPECT_EQ(catalogue::PassedLockedSkins(rows, all, 15), (std::vector<std::string>{"S1", "S3"}));
  EXPECT_TRUE(catalogue::PassedLockedSkins(rows, all, 0).empty());
}

}  // namespace
}  // namespace sr
