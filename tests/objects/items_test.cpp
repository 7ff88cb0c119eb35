// Level items: loops from the remote thresholds, placeholders' items, candies and drops.
#include "data/settings_keys.h"
#include "objects_fixture.h"
#include "platform/physics/physics.h"
#include "services/services.h"

namespace sr::testing {
namespace {

using ItemsTest = ObjectsTest;

// The loop index is the number of thresholds at or below the level: 29 has passed only 10 and
// gives 1, 30 gives 2, and everything from 60 on gives 3.
TEST_F(ItemsTest, LoopIndexesFollowTheThresholds) {
  const std::vector<int> t{10, 30, 60};
  struct Case {
    int level, loop;
  } cases[] = {{0, 0}, {5, 0}, {10, 1}, {29, 1}, {30, 2}, {59, 2}, {60, 3}, {500, 3}};
  for (const Case& c : cases) EXPECT_EQ(ItemsManager::LoopIndexFor(t, c.level), c.loop) << c.level;
}

TEST_F(ItemsTest, ItemLoopsFromRemoteSettingsAndTheRealLevel) {
  struct Case {
    std::string items;
    int realLevel;
    // "ten,30" shows that one bad entry discards the whole list: with the default 10,20,30 level
    // 25 gives 2, whereas keeping just the 30 would give 0.
    int itemLoop;  // as used: clamped to the three lists
  } cases[] = {{"10,30,60", 5, 0},  {"10,30,60", 15, 1},  {"10, 30 ,60", 45, 2},
               {"10,30,60", 65, 2}, {"10,30,60", 900, 2}, {"ten,30", 25, 2}};  // default 10,20,30
  // (The game manager may step "Real Level" by one past a first-pass-only level: the
  // levels are picked away from the thresholds.)
  for (const Case& c : cases) {
    // Settings and level are stored before LoadGame and MakeItems, so they are in place when the
    // managers start.
    db->SetRemoteSetting(keys::LoopItems, c.items);
    db->SetRemoteSetting(keys::LoopKeys, "20");
    Set(*prefs, keys::RealLevel, c.realLevel);
    LoadGame();
    ItemsManager& m = MakeItems({"Item_W20", "Item_W30"});
    // MakeItems supplies one loop; these two make three, so the clamped index runs from 0 to 2.
    GameObject& l1 = CreateGameObject("Loop1", &m.transform());
    GameObject& l2 = CreateGameObject("Loop2", &m.transform());
    m.itemsByLoop.push_back(&l1.AddComponent<LoopItemList>());
    m.itemsByLoop.push_back(&l2.AddComponent<LoopItemList>());
    m.CheckIfLoopsLoaded();
    EXPECT_EQ(std::min(m.itemLoop, 2), c.itemLoop) << c.items << " at " << c.realLevel;
    // A single threshold repeats: with 20, level 45 is in key loop 2 and level 65 in loop 3. The
    // level is read back because loading may have stepped it.
    EXPECT_EQ(m.keyLoop, Get(*prefs, keys::RealLevel) / 20);
  }
}

// Chances of 100 and 0 make the random choice certain, so five draws each are enough to show that
// the bomb is always or never taken. A weight without a template gives null.
TEST_F(ItemsTest, WeightPicksTheTemplateAndExplosivesReplaceByChance) {
  LoadGame();
  ItemsManager& m = MakeItems({"Item_W20", "Item_W30"});
  GameObject* t = m.GetItemByWeight(30);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->name(), "Item_W30");
  EXPECT_EQ(m.GetItemByWeight(50), nullptr);
  m.probsByLoop = {{100, 0, 0}};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(m.GetItemByWeight(30)->name(), "Item_Bomb");
  m.probsByLoop = {{0, 0, 0}};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(m.GetItemByWeight(20)->name(), "Item_W20");
}

TEST_F(ItemsTest, BonusLevelGivesOnlyCandies) {
  LoadGame();
  ItemsManager& m = MakeItems({"Item_W20", "Item_W30"});
  // Explosives are made certain here to show that the bonus level overrides them. Weight 50, which
  // has no template, gives a candy too.
  m.probsByLoop = {{100, 100, 100}};
  gm->isBonusLevel = true;
  for (int w : {20, 30, 50})
    EXPECT_EQ(m.GetItemByWeight(static_cast<float>(w))->name(), "Item_Candy");
}

// The second request comes after 1.5 s and is refused; the third, at 2.05 s, succeeds. A refused
// request therefore must not restart the two-second wait.
TEST_F(ItemsTest, CandiesNeedTwoSecondsBetweenThem) {
  LoadGame();
  ItemsManager& m = MakeItems({"Item_W20", "Item_W30"});
  m.SpawnCandy(false);
  EXPECT_EQ(m.dropped.size(), 1u);
  GameSeconds(1.5f);
  m.SpawnCandy(false);
  EXPECT_EQ(m.dropped.size(), 1u);
  GameSeconds(0.55f);
  m.SpawnCandy(false);
  EXPECT_EQ(m.dropped.size(), 2u);
  HookingObject* candy = m.dropped[0].Get();
  ASSERT_NE(candy, nullptr);
  EXPECT_FALSE(candy->isTemplate);
  auto& aim = gm->objectsToAutoAim;
  EXPECT_NE(std::find(aim.begin(), aim.end(), Ref<InteractiveObject>(candy)), aim.end());
}

// The separate lists of limits and chances are joined by index into one row per loop: row 2 takes
// the limit 3, row 1 the chance 20.
TEST_F(ItemsTest, CandySettingsOfTheSceneReachTheGameManagersRule) {
  LoadGame();
  ItemsManager& m = MakeItems({"Item_W20", "Item_W30"});
  ASSERT_EQ(m.candiesByLoop.size(), 3u);
  EXPECT_EQ(m.candiesByLoop[2].maxCandies, 3);
  EXPECT_FLOAT_EQ(m.candiesByLoop[1].candyProbs, 20);
}

// Answers the chest query with yes while enabled; without such a listener the key case below must
// drop nothing.
class ChestsOn : public Component, public RewardListener {
 public:
  void OnEnable() override { JoinListeners<RewardListener>(this); }
  void OnDisable() override { LeaveListeners<RewardListener>(this); }
  bool ChestsEnabled() const override { return true; }
};

// A key needs both keysAvaliable and a chest listener, a turbo web both its level flag and the
// stored switch. Each complete pair adds one drop, so the last row gives two.
TEST_F(ItemsTest, KeysAndTurboWebsDropOnlyWhereTheLevelAndTheSwitchesAllowThem) {
  struct Case {
    bool keysAvaliable, chests, turboAvaliable, turboEnabled;
    size_t drops;
  } cases[] = {{false, true, false, true, 0},
               {true, false, true, false, 0},
               {true, true, false, false, 1},
               {false, false, true, true, 1},
               {true, true, true, true, 2}};
  for (const Case& c : cases) {
    Set(*prefs, keys::TurboWebEnabled, c.turboEnabled ? 1 : 0);
    LoadGame();
    if (c.chests) CreateGameObject("Chests").AddComponent<ChestsOn>();
    ItemsManager& m = MakeItems({"Item_W20"});
    // Any existing template will do, as only the number of drops is checked.
    m.keyPrefab = {"Item_W20"};
    m.turboWebItemPrefab = {"Item_Candy"};
    gm->currentDBLevel.keysAvaliable = c.keysAvaliable;
    gm->currentDBLevel.turboWebAvaliable = c.turboAvaliable;
    m.SpawnKey();
    m.SpawnTurboItem();
    EXPECT_TRUE(m.dropped.empty());  // one or two seconds later
    GameSeconds(2.05f);
    EXPECT_EQ(m.dropped.size(), c.drops)
        << c.keysAvaliable << c.chests << c.turboAvaliable << c.turboEnabled;
  }
}

TEST_F(ItemsTest, OnAFirstStartTheTurboDropWaitsForTheRemoteSwitch) {
  for (bool switchedOn : {true, false}) {
    Set(*prefs, keys::TurboWebEnabled, 0);
    LoadGame();
    ServicesManager& services = CreateGameObject("Services").AddComponent<ServicesManager>();
    services.remoteInfoRetrieved = false;
    ItemsManager& m = MakeItems({"Item_W20"});
    m.turboWebItemPrefab = {"Item_Candy"};
    gm->currentDBLevel.turboWebAvaliable = true;
    m.SpawnTurboItem();
    GameSeconds(0.5f);
    // The switch is written before remoteInfoRetrieved is set, so the waiting drop reads the new
    // value when it goes on.
    Set(*prefs, keys::TurboWebEnabled, switchedOn ? 1 : 0);
    services.remoteInfoRetrieved = true;
    GameSeconds(2.6f);
    EXPECT_EQ(m.dropped.size(), switchedOn ? 1u : 0u) << switchedOn;
  }
}

}  // namespace
}  // namespace sr::testing
