// The landing screen's level bar, the map of zones and the loading overlay, on the shipped
// database with level tables of the tests' own.
#include <gtest/gtest.h>

#include "data/data.h"
#include "data/settings_keys.h"
#include "flow/flow.h"
#include "platform/ui/ui.h"
#include "screens/screens.h"
#include "services/services.h"
#include "tests/flow/flow_world.h"

namespace sr::testing {
namespace {

// Each test gets its own world, opened in SetUp and closed in TearDown. The usual order is Table,
// then stored counters, then Bar, then activation, because the bar is checked against what was
// there when it was switched on.
class BarMapTest : public ::testing::Test, public FlowWorld {
 public:
  BarMapTest() : FlowWorld("sr_bar_map") {}
  void SetUp() override { OpenWorld(SR_ASSET_DIR); }
  void TearDown() override { CloseWorld(); }

  // Ten levels; `types` by index, "16E" in the composition of the indexes given.
  void Table(std::map<int, std::string> types, std::set<int> firstPassOnly = {}) {
    std::vector<Level> rows(10);
    for (int i = 0; i < 10; ++i) {
      // The "16E" entry marks a row that is played on the first pass through the table and stepped
      // over on later ones.
      rows[i].composition = firstPassOnly.count(i) ? "1,16E" : "1,2";
      rows[i].isNightLevel = "0";
      if (types.count(i)) rows[i].type = types[i];
    }
    ASSERT_TRUE(db->ReplaceLevels(rows));
  }

  // Builds a bar of five bubbles and leaves its root inactive, so a test can still set colours and
  // counters before SetActive(true) makes it fill itself in. Numbers and Marks read the bar stored
  // here, so call this first.
  LevelsBarManager& Bar() {
    GameObject& root = CreateGameObject("Bar");
    root.SetActive(false);
    bar = &root.AddComponent<LevelsBarManager>();
    for (int i = 0; i < 5; ++i) {
      GameObject& bubble = CreateGameObject("Bubble" + std::to_string(i), &root.transform());
      bar->levelBubbles.push_back(&bubble.AddComponent<Image>());
      GameObject& number = CreateGameObject("Number", &bubble.transform());
      bar->levelTexts.push_back(&number.AddComponent<Text>());
      // One icon goes into each of the three lists per bubble, so index i means the same bubble in
      // all the lists.
      for (auto* list : {&bar->specialLevelIcons, &bar->bonusLevelIcons, &bar->bossLevelIcons}) {
        GameObject& icon = CreateGameObject("Icon", &bubble.transform());
        icon.SetActive(false);
        list->push_back(&icon);
      }
    }
    return *bar;
  }
  std::vector<std::string> Numbers() {
    std::vector<std::string> out;
    for (auto& t : bar->levelTexts) out.push_back(t->text);
    return out;
  }
  // The marks shown, one letter per bubble: S(pecial), B(onus), X (boss) or '-'.
  std::string Marks() {
    // Later checks overwrite earlier ones: a bubble with both a bonus and a boss icon would read
    // as X.
    std::string out;
    for (int i = 0; i < 5; ++i) {
      char c = '-';
      if (bar->specialLevelIcons[i]->activeSelf()) c = 'S';
      if (bar->bonusLevelIcons[i]->activeSelf()) c = 'B';
      if (bar->bossLevelIcons[i]->activeSelf()) c = 'X';
      out += c;
    }
    return out;
  }

  LevelsBarManager* bar = nullptr;
};

TEST_F(BarMapTest, BarTableIndexesFollowTheLevelCounters) {
  std::set<int> none;
  auto plain = [](int) { return false; };
  auto at3 = [](int i) { return i == 3; };
  // F = 10, N = 10, "16E" at index 3: levels 10..14 are played with 1, 2, 4, 5, 6.
  std::vector<int> got;
  // Level 10 is the first one past the ten rows and gets index 1, not 0; level 12 would land on 3
  // and moves on to 4, which shifts the levels after it too.
  for (int a = 10; a < 15; ++a) got.push_back(LevelsBarManager::TableIndexForLevel(a, 10, at3, {}));
  EXPECT_EQ(got, (std::vector<int>{1, 2, 4, 5, 6}));
  EXPECT_EQ(LevelsBarManager::TableIndexForLevel(3, 10, at3, {}), 3);  // first pass: played
  EXPECT_EQ(LevelsBarManager::TableIndexForLevel(0, 10, plain, {}), 0);
  EXPECT_EQ(LevelsBarManager::TableIndexForLevel(2, 10, plain, {2}), 3);
  EXPECT_EQ(LevelsBarManager::TableIndexForLevel(2, 10, plain, {2, 3}), 4);  // list order
  // Exclusions apply in one run through the list: 3 is compared while the index is still 2, then 2
  // moves it to 3, and the earlier entry is not looked at again.
  EXPECT_EQ(LevelsBarManager::TableIndexForLevel(2, 10, plain, {3, 2}), 3);
}

TEST_F(BarMapTest, BarAtTheFirstLevelShowsOneToFiveTheFirstCurrent) {
  Table({{2, "bonus"}, {4, "boss"}});
  LevelsBarManager& b = Bar();
  b.completedLevelColor = Color(0, 1, 0);
  b.currentLevelColor = Color(1, 0.5f, 0);
  b.gameObject().SetActive(true);
  engine->Step();
  EXPECT_EQ(Numbers(), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
  // Table indexes equal bubble positions here: index 2 is the third bubble, index 4 the fifth.
  EXPECT_EQ(Marks(), "--B-X");
  EXPECT_EQ(b.levelBubbles[0]->color, Color(1, 0.5f, 0));
  EXPECT_EQ(b.levelBubbles[1]->color, Color::White());
  engine->StepFrames(15);  // the current bubble pulses
  EXPECT_GT(b.levelBubbles[0]->transform().localScale().x, 1.0f);
  EXPECT_FLOAT_EQ(b.levelBubbles[1]->transform().localScale().x, 1.0f);
}

TEST_F(BarMapTest, BarOnTheSecondPassStepsOverTheFirstPassOnlyLevel) {
  // Indexes 1, 2, 4, 5, 6 for levels 10..14: the marks of those rows, not of 3.
  Table({{2, "special"}, {3, "boss"}, {4, "bonus"}}, {3});
  // The counter starts from zero and bubbles show it plus one. Level 12 lies in the block of five
  // 10..14, so the bar reads 11 to 15 with the third bubble current.
  Set(*prefs, keys::CurrentFakeLevel, 12);
  LevelsBarManager& b = Bar();
  b.completedLevelColor = Color(0, 1, 0);
  b.gameObject().SetActive(true);
  EXPECT_EQ(Numbers(), (std::vector<std::string>{"11", "12", "13", "14", "15"}));
  // Levels 10 and 11 are done (no marks, completed colour); 12 maps to index 4: bonus.
  EXPECT_EQ(Marks(), "--B--");
  EXPECT_EQ(b.levelBubbles[0]->color, Color(0, 1, 0));
  EXPECT_EQ(b.levelBubbles[1]->color, Color(0, 1, 0));
}

TEST_F(BarMapTest, BarShowsTheLevelAnExclusionLeadsTo) {
  Table({{2, "boss"}, {3, "bonus"}});
  // Must be stored before the bar is activated, as the marks are read right after.
  Set(*prefs, keys::ExcludeLevels, std::string_view("2"));
  Bar().gameObject().SetActive(true);
  EXPECT_EQ(Marks(), "--BB-");  // the bubble of index 2 shows index 3's mark, not the boss
}

class MapTest : public BarMapTest {
 public:
  // Zones stand 100 units apart and the hero's offset is zero, so the hero's height divided by 100
  // is the index of the zone it stands on.
  MapManager& Map(int zones) {
    GameObject& panel = CreateGameObject("Panel");
    panel.AddComponent<RectTransform>();
    panel.SetActive(false);
    map = &panel.AddComponent<MapManager>();
    for (int i = 0; i < zones; ++i) {
      GameObject& z = CreateGameObject("Zone" + std::to_string(i), &panel.transform());
      z.AddComponent<RectTransform>().SetAnchoredPosition({0, 100.0f * i});
      map->mapZones.push_back(&z.AddComponent<Image>());
    }
    GameObject& hero = CreateGameObject("Hero", &panel.transform());
    hero.AddComponent<RectTransform>();
    map->heroIcon = &hero;
    map->heroOffset = {0, 0};
    map->villianIcon = &CreateGameObject("Villain", &panel.transform());
    return *map;
  }
  float HeroY() { return map->heroIcon->GetComponent<RectTransform>()->anchoredPosition.y; }
  // One letter per zone: C current, D conquered, u for any other colour. It tells them apart only
  // while the map's two colours differ.
  std::string Colours() {
    std::string out;
    for (auto& z : map->mapZones)
      out += z->color == map->currentZoneColor     ? 'C'
             : z->color == map->conqueredZoneColor ? 'D'
                                                   : 'u';
    return out;
  }
  MapManager* map = nullptr;
};

TEST_F(MapTest, FirstLoopWithSixZones) {
  MapManager& m = Map(6);
  m.gameObject().SetActive(true);  // no game manager: loop 0
  EXPECT_EQ(Colours(), "Cuuuuu");
  EXPECT_FLOAT_EQ(HeroY(), 0);
  EXPECT_TRUE(m.villianIcon->activeSelf());
}

TEST_F(MapTest, LaterLoopsConquerZonesAndTheLastOneHidesTheVillain) {
  MapManager& m = Map(6);
  m.gameObject().SetActive(true);
  // Zones below the loop number are conquered and the zone at that number is current: loop 2 gives
  // two D, then C, with the hero at 2 * 100.
  m.SetupMap(2);
  EXPECT_EQ(Colours(), "DDCuuu");
  EXPECT_FLOAT_EQ(HeroY(), 200);
  EXPECT_TRUE(m.villianIcon->activeSelf());
  // With six zones, loop 5 is the last one.
  m.SetupMap(5);
  EXPECT_FALSE(m.villianIcon->activeSelf());
  m.SetupMap(9);  // beyond the map: the hero stays on the last zone
  EXPECT_EQ(Colours(), "DDDDDD");
  EXPECT_FLOAT_EQ(HeroY(), 500);
}

TEST_F(MapTest, AdvanceAnimationWalksFromTheZoneBefore) {
  MapManager& m = Map(6);
  m.gameObject().SetActive(true);
  m.SetupMap(3);
  // SetupMap(3) has put the hero at 300; starting the animation puts it back at 200 at once,
  // before any frame runs.
  m.MakeAdvanceAnimation();
  EXPECT_FLOAT_EQ(HeroY(), 200);
  engine->StepFrames(6);  // 0.1 s: still waiting
  EXPECT_FLOAT_EQ(HeroY(), 200);
  // 36 frames, 0.6 s in all: the strict bounds catch the hero between the zones, neither waiting
  // nor arrived.
  engine->StepFrames(30);
  EXPECT_GT(HeroY(), 200);
  EXPECT_LT(HeroY(), 300);
  engine->StepFrames(60);
  EXPECT_FLOAT_EQ(HeroY(), 300);
}

TEST_F(BarMapTest, LoaderClosesOnRealTimeAlsoWhilePausedAndOnlyItsOwnShowing) {
  GameObject& o = CreateGameObject("Loader");
  LoaderHelper& l = o.AddComponent<LoaderHelper>();
  GameObject& panel = CreateGameObject("Panel", &o.transform());
  panel.SetActive(false);
  l.panel = &panel;
  ASSERT_EQ(LoaderHelper::get(), &l);
  // Scaled time stands still from here on, so a closing timer that counted it would never run out.
  Time::SetTimeScale(0);  // the game is paused
  l.ShowLoader();
  EXPECT_TRUE(l.shown());
  engine->StepFrames(3 * 60);
  EXPECT_TRUE(l.shown());
  // 241 frames in all, just over four seconds, while three seconds were not enough.
  engine->StepFrames(61);
  EXPECT_FALSE(l.shown());

  // An old timer never closes a later showing.
  l.ShowLoader();
  // Hidden at three seconds, before the first timer is due, so that timer would run out during the
  // next showing.
  engine->StepFrames(3 * 60);
  l.HideLoader();
  l.ShowTimedLoader(2);
  engine->StepFrames(90);  // 4.5 s after the first showing
  EXPECT_TRUE(l.shown());
  // 130 frames, about 2.2 s, since the timed showing began: its own two seconds have now passed.
  engine->StepFrames(40);
  EXPECT_FALSE(l.shown());
  Time::SetTimeScale(1);
}

}  // namespace
}  // namespace sr::testing
