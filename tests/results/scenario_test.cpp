// A level played to the win with the local services and a headless ad policy: the final
// scene, the results, a tap on the offer, the video, the coins in the database file and
// the next level.
#include "data/settings_keys.h"
#include "results_fixture.h"

namespace sr::testing {
namespace {

class WinScenario : public ResultsTest {
 public:
  void Play(AdPolicy policy) {
    localServices = true;
    adPolicy = policy;
    ResultsTest::SetUp();
  }
  void SetUp() override {}  // each test chooses its policy first
  int LevelPref() { return Get(*prefs, keys::CurrentFakeLevel); }
  bool UntilClaimOffered() {
    return engine->StepUntil(
        [this] {
          auto* n = Find<NoThanksController>("UI/Results_WinPanel/Card/NoThanks");
          return n && n->button && n->button->IsInteractable();
        },
        600);
  }
};

TEST_F(WinScenario, WatchedVideoPaysTheMultipliedRewardOnce) {
  Play(AdPolicy::Watch);
  SetCoins(50);
  LoadGame();
  Seconds(1);  // the first video loads
  PlayToWin();
  ASSERT_TRUE(UntilResults());
  EXPECT_TRUE(win()->videoOffered);
  Seconds(0.5f);  // the offer has appeared
  Tap("UI/Results_WinPanel/Card/ResultsButton");
  ASSERT_TRUE(engine->StepUntil([this] { return services->adOverlay.visible(); }, 60));
  EXPECT_EQ(StoredCoins(), 50);
  const int loads = sceneLoads;
  ASSERT_TRUE(engine->StepUntil([this, loads] { return sceneLoads > loads; }, 900));
  EXPECT_EQ(StoredCoins(), 50 + 3 * 20);
  EXPECT_EQ(LevelPref(), 1);
  Seconds(2);
  EXPECT_EQ(StoredCoins(), 50 + 3 * 20);
}

TEST_F(WinScenario, VideoClosedEarlyPaysNothingExtra) {
  Play(AdPolicy::Close);
  SetCoins(50);
  LoadGame();
  Seconds(1);
  PlayToWin();
  ASSERT_TRUE(UntilResults());
  Seconds(0.5f);
  Tap("UI/Results_WinPanel/Card/ResultsButton");
  ASSERT_TRUE(engine->StepUntil([this] { return services->adOverlay.visible(); }, 60));
  ASSERT_TRUE(engine->StepUntil([this] { return !services->adOverlay.visible(); }, 600));
  Seconds(1);
  EXPECT_EQ(StoredCoins(), 50);
  EXPECT_FALSE(win()->resultsRewardSeen);
  ASSERT_TRUE(UntilClaimOffered());
  const int loads = sceneLoads;
  Tap("UI/Results_WinPanel/Card/NoThanks");
  ASSERT_TRUE(engine->StepUntil([this, loads] { return sceneLoads > loads; }, 120));
  EXPECT_EQ(StoredCoins(), 50 + 20);
}

TEST_F(WinScenario, PlainClaimPaysThePlainReward) {
  Play(AdPolicy::None);
  SetCoins(50);
  LoadGame();
  PlayToWin();
  ASSERT_TRUE(UntilResults());
  EXPECT_FALSE(win()->videoOffered);
  ASSERT_TRUE(UntilClaimOffered());
  const int loads = sceneLoads;
  Tap("UI/Results_WinPanel/Card/NoThanks");
  ASSERT_TRUE(engine->StepUntil([this, loads] { return sceneLoads > loads; }, 120));
  EXPECT_EQ(StoredCoins(), 50 + 20);
  EXPECT_EQ(LevelPref(), 1);
}

}  // namespace
}  // namespace sr::testing
