// The balance, coin bursts and loose coins.
#include "data/settings_keys.h"
#include "platform/log/log.h"
#include "platform/physics/physics.h"
#include "tests/objects/objects_fixture.h"

namespace sr::testing {
namespace {

TEST(CoinBurstPlan, CoinsAndValues) {
  struct Case {
    float coins, divisor;
    bool ignore;
    int count, total;
  } cases[] = {
      // With ignoreDivisor each coin is worth the divisor: 5 at 2 are three coins of 2.
      {5, 2, true, 3, 6},     {5, 2, false, 3, 3},      {15, 2, true, 8, 16},
      {20, 2, false, 10, 10}, {20, 1, false, 20, 20},   {0, 2, true, 0, 0},
      {4, 0, false, 4, 4},    {2.5f, 0.5f, true, 5, 5}, {7, 3, true, 3, 9},
  };
  for (const Case& c : cases) {
    auto plan = CurrencyManager::PlanBurst(c.coins, c.divisor, c.ignore);
    EXPECT_EQ(plan.coinCount, c.count) << c.coins << "/" << c.divisor;
    EXPECT_EQ(plan.total, c.total) << c.coins << "/" << c.divisor;
    int sum = 0;
    for (int v : plan.values) sum += v;
    EXPECT_EQ(sum, plan.total);
  }
}

class CurrencyTest : public ObjectsTest {
 public:
  void Burst(float coins, bool ignoreDivisor, Ref<GameObject> owner = {}) {
    gm->StartSequence(currency->MakeCoinBundle(coins, {0, -2, 0}, {}, ignoreDivisor, owner));
  }
  bool UntilPaid(int frames = 600) {
    return engine->StepUntil(
        [&] { return currency->pendingCoins() == 0 && currency->coinsInFlight() == 0; }, frames);
  }
};

TEST_F(CurrencyTest, DivisorFromRemoteText) {
  LoadGame();
  struct Case {
    const char* text;
    float expected;
  } cases[] = {{"4", 4}, {"0.5", 0.5f}, {"0", 1}, {"-2", 1}, {"two", 1}, {"", 1}};
  for (const Case& c : cases) {
    db->SetRemoteSetting(keys::FallingCoinsDivisor, c.text);
    LogCapture log;
    EXPECT_FLOAT_EQ(CurrencyManager::ReadDivisor(*db), c.expected) << c.text;
    EXPECT_EQ(log.Contains("Falling_Coins_Divisor"), c.expected == 1) << c.text;
  }
}

TEST_F(CurrencyTest, FiveCoinsAtDivisorTwo) {
  LoadGame();
  ASSERT_FLOAT_EQ(currency->fallingCounsAmountDivisor, 2);
  const int start = currency->currentCoins();
  Burst(5, true);
  EXPECT_EQ(currency->coinsIngame.size(), 1u);  // coin 0 at once, then one per frame
  ASSERT_TRUE(UntilPaid());
  EXPECT_EQ(currency->coinsIngame.size(), 3u);
  EXPECT_EQ(currency->currentCoins(), start + 6);  // 2.5 coins: three of 2
  Burst(5, false);
  ASSERT_TRUE(UntilPaid());
  EXPECT_EQ(currency->coinsIngame.size(), 6u);
  EXPECT_EQ(currency->currentCoins(), start + 9);
  EXPECT_EQ(currency->earnedCoinsThisLevel, 9);
  EXPECT_EQ(gm->totalEarnedPerPhase, 9);
  EXPECT_EQ(db->coins().amount, start + 9);  // in the record, written later
}

TEST_F(CurrencyTest, CoinsFlyToTheCounterBeforePaying) {
  LoadGame();
  const int start = currency->currentCoins();
  Burst(1, false);
  Frames(10);  // still bursting out
  EXPECT_EQ(currency->currentCoins(), start);
  ASSERT_TRUE(UntilPaid(110));  // within 2 s: arrived, not timed out
  EXPECT_EQ(currency->currentCoins(), start + 1);
  // It arrived near the top-right corner of the screen (3.25, 5.77), and is gone.
  ASSERT_EQ(screens->coinsArrived.size(), 1u);
  EXPECT_GT(screens->coinsArrived[0].x, 2.5f);
  EXPECT_GT(screens->coinsArrived[0].y, 5.0f);
  Frames(1);
  EXPECT_FALSE(currency->coinsIngame.at(0));
}

TEST_F(CurrencyTest, BurstWhoseOwnerGoesPaysAtOnce) {
  LoadGame();
  GameObject& owner = CreateGameObject("Owner");
  const int start = currency->currentCoins();
  Burst(60, true, &owner);  // 30 coins over 30 frames
  Frames(3);
  owner.SetActive(false);
  Frames(1);
  EXPECT_EQ(currency->currentCoins(), start + 60);
  EXPECT_EQ(currency->pendingCoins(), 0);
  Frames(300);
  EXPECT_EQ(currency->currentCoins(), start + 60);  // no coin pays twice

  GameObject& other = CreateGameObject("Other");
  Burst(10, false, &other);
  Frames(2);
  Destroy(&other);
  Frames(2);
  EXPECT_EQ(currency->currentCoins(), start + 65);
}

TEST_F(CurrencyTest, BurstRunOnItsOwnerStoppedPaysTheRest) {
  LoadGame();
  GameObject& owner = CreateGameObject("Owner");
  const int start = currency->currentCoins();
  // The caller runs it on its own object and names no owner.
  owner.AddComponent<FakeWeb>().StartSequence(currency->MakeCoinBundle(40, {}, {}, false));
  Frames(5);
  owner.SetActive(false);  // stops the sequence before every coin was made
  Frames(1);
  EXPECT_EQ(currency->currentCoins(), start + 20);
}

TEST_F(CurrencyTest, CoinThatCannotArrivePaysAfterTwoSeconds) {
  LoadGame();
  currency->foToForce = 0;  // no pull: it falls away
  const int start = currency->currentCoins();
  Burst(1, false);
  RealSeconds(1.9f);
  EXPECT_EQ(currency->currentCoins(), start);
  RealSeconds(0.2f);
  EXPECT_EQ(currency->currentCoins(), start + 1);
}

TEST_F(CurrencyTest, CoinPickPaysEveryBodyThatTouchesItAndStays) {
  LoadGame();
  GameObject& floor = CreateGameObject("Floor");
  floor.transform().SetPosition({0, -1.5f, 0});
  floor.transform().SetLocalScale({10, 1, 2});
  floor.AddComponent<BoxCollider>();
  GameObject& coin = CreateGameObject("Loose Coin");
  coin.transform().SetPosition({0, -0.8f, 0});
  coin.AddComponent<SphereCollider>().SetTrigger(true);  // touching the floor: no pay
  coin.AddComponent<CoinPick>();
  const int start = currency->currentCoins();
  Frames(10);
  EXPECT_EQ(currency->currentCoins(), start);
  // A ball falls through it, then another: each touch pays, and the coin stays.
  for (int i = 1; i <= 2; ++i) {
    GameObject& b = CreateGameObject("Ball");
    b.transform().SetPosition({0, 0.5f, 0});
    b.AddComponent<Rigidbody>();
    b.AddComponent<SphereCollider>().SetRadius(0.2f);
    Frames(60);
    Destroy(&b);
    Frames(1);
    EXPECT_EQ(currency->currentCoins(), start + i);
    EXPECT_TRUE(coin.activeSelf());
  }
  ASSERT_EQ(screens->labels.size(), 2u);
  EXPECT_EQ(screens->labels[0], std::make_pair(1, true));
}

TEST_F(CurrencyTest, SubstractSavesAtOnce) {
  LoadGame();
  const int start = currency->currentCoins();
  currency->AddCoins(50, false);
  EXPECT_EQ(StoredCoins(), start);  // not yet written
  currency->SubstractCoins(20);
  EXPECT_EQ(StoredCoins(), start + 30);
  EXPECT_EQ(currency->earnedCoinsThisLevel, 0);  // not earned in the level
}

}  // namespace
}  // namespace sr::testing
