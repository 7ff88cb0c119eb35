// A cold start of the real game headless: the start-up scene with its loading bar, the
// publisher SDK getting ready, the game scene with the remote settings applied; an A/B
// level bundle on the remote configuration replaces the level table once.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "autoplay/autoplay.h"
#include "data/data.h"
#include "data/settings_keys.h"
#include "flow/flow.h"
#include "platform/fs/fs.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "services/services.h"
#include "tests/scenario/game_run.h"
#include "tests/support/scratch_dir.h"

namespace sr {
namespace {

class ColdStart : public GameRun {
 protected:
  std::filesystem::path Write(const std::string& name, const std::string& text) {
    const auto p = files.dir() / name;
    std::ofstream(p) << text;
    return p;
  }
  int Scene() const { return SceneManager::ActiveSceneIndex(); }
  float BarFill() {
    GameObject* bar = FindGameObject("Loading Bar");
    return bar ? bar->transform().localScale().x : -1;
  }
  test::ScratchDir files{"sr_cold_start_files"};
};

constexpr const char* kBundle =
    R"({"Override_Levels": {"bundleVersion": 3, "levels": [)"
    R"({"id": 1, "composition": "1,2", "isNightLevel": "0", "completionReward": 45, "type": ""},)"
    R"({"id": 2, "composition": "3,c1,4", "isNightLevel": "1", "completionReward": 65, "type": "bonus"}]}})";

TEST_F(ColdStart, LoadingBarUntilTheSdkIsReadyThenTheGameWithRemoteSettings) {
  GameOptions o;
  o.services.remoteConfigFile = Write(
      "remote.json",
      R"({"Allow_Rewarded_Videos": "NO", "Loop_Items": "5,10", "Time_Before_Continue": "soon",)"
      R"( "Exclude_levels": "30, x"})");
  o.services.abValuesFile = Write("ab.json", R"({"MetaFeatures": 2, "NewFeatures": 1})");
  Open(o);
  session->Frame();
  ASSERT_EQ(Scene(), 0);
  std::vector<float> fills;
  int frames = 0;
  while (Scene() == 0 && frames < 600) {
    fills.push_back(BarFill());
    session->Frame();
    ++frames;
  }
  ASSERT_EQ(Scene(), 1);
  // The SDK is ready after 0.6 s: the game scene waits for it, not for the 6 s bypass.
  EXPECT_GE(frames, 30);
  EXPECT_LT(frames, 120);
  ASSERT_GE(fills.size(), 10u);
  EXPECT_GT(fills.front(), 0);
  EXPECT_LT(fills.front(), 0.3f);
  EXPECT_GT(fills.back(), fills.front());
  EXPECT_TRUE(std::is_sorted(fills.begin(), fills.end())) << ::testing::PrintToString(fills);

  ServicesManager* services = ServicesManager::get();
  ASSERT_TRUE(services);
  ASSERT_TRUE(services->adsManager);  // the rewarded videos live under it
  EXPECT_EQ(services->adsManager->gameObject().transform().parent(),
            &services->gameObject().transform());
  ASSERT_TRUE(Until([&] { return services->remoteInfoRetrieved; }, 120));
  session->Frame();  // the A/B merge follows the stored values
  EXPECT_TRUE(services->chestsEnabled);
  EXPECT_FALSE(services->dailyChallengeEnabled);
  DbManager* db = DbManager::get();
  ASSERT_TRUE(db);
  EXPECT_EQ(db->GetRemoteSetting(keys::AllowRewardedVideos), "NO");
  EXPECT_EQ(db->GetRemoteSetting(keys::LoopItems), "5,10");
  EXPECT_EQ(db->GetRemoteSetting(keys::TimeBeforeContinue), "1.5");
  EXPECT_EQ(Get(session->prefs(), keys::ExcludeLevels), "30");
  EXPECT_EQ(Get(session->prefs(), keys::TurboWebEnabled), 1);
  EXPECT_TRUE(Shown("PlayButton"));
}

TEST_F(ColdStart, RemoteLevelBundleReplacesTheTableOnceBeforePlay) {
  GameOptions o;
  o.services.remoteConfigFile = Write("remote.json", kBundle);
  Open(o);
  ASSERT_TRUE(Until([&] { return Scene() == 1 && GameManager::get(); }, 600));
  Ref<GameManager> first(GameManager::get());
  ASSERT_TRUE(Until([&] { return Get(session->prefs(), keys::LastBundle) == 3; }, 300));
  // The landing screen was up (nothing played yet): the game scene restarts with the set.
  ASSERT_TRUE(Until([&] { return GameManager::get() && GameManager::get() != first.Get(); }, 60));
  EXPECT_FALSE(first);
  DbManager* db = DbManager::get();
  ASSERT_EQ(db->levels().size(), 2u);
  EXPECT_EQ(db->levels().at(2).type, "bonus");
  EXPECT_EQ(GameManager::get()->currentDBLevel.completionReward, 45);
  EXPECT_TRUE(Until([&] { return Shown("PlayButton") != nullptr; }, 60));
  Ref<GameManager> second(GameManager::get());
  session->Frame();
  for (int i = 0; i < 120; ++i) session->Frame();
  EXPECT_EQ(GameManager::get(), second.Get()) << "reloaded more than once";

  // The next start with the same bundle: skipped, the table as the set left it.
  session.reset();
  LogCapture log;
  std::string error;
  o.saveDir = dir;
  session = GameSession::Create(o, error);
  ASSERT_TRUE(session) << error;
  session->Start();
  ASSERT_TRUE(Until(
      [&] { return ServicesManager::get() && ServicesManager::get()->remoteInfoRetrieved; }, 900));
  ASSERT_TRUE(Until([&] { return Scene() == 1 && GameManager::get(); }, 60));
  Ref<GameManager> again(GameManager::get());
  for (int i = 0; i < 60; ++i) session->Frame();
  EXPECT_TRUE(log.Contains("Remote levels skipped: bundle version 3 (last applied 3)"));
  EXPECT_EQ(GameManager::get(), again.Get());
  EXPECT_EQ(DbManager::get()->levels().size(), 2u);
}

TEST_F(ColdStart, WithoutRemoteFileThePlayerGetsTheShippedSwitches) {
  GameOptions o;  // no --remote-config: the shipped assets/remote_defaults.json
  Open(o);
  ASSERT_TRUE(Until(
      [&] { return ServicesManager::get() && ServicesManager::get()->remoteInfoRetrieved; }, 600));
  session->Frame();
  ServicesManager* services = ServicesManager::get();
  EXPECT_TRUE(services->dailyChallengeEnabled);
  EXPECT_EQ(Get(session->prefs(), keys::TurboWebEnabled), 1);
  // Chests follow the shipped switch (on once the game has a chest screen).
  std::ifstream in(fs::AssetDir() / "remote_defaults.json");
  const int meta = nlohmann::json::parse(in).at("MetaFeatures").get<int>();
  EXPECT_EQ(services->chestsEnabled, meta == 2 || meta == 3);
}

TEST_F(ColdStart, TheLoadingOverlayShowsWhileAVideoIsAskedFor) {
  GameOptions o;
  o.services.adPolicy = AdPolicy::Watch;
  Open(o);
  LoaderHelper* loader = LoaderHelper::get();
  ASSERT_TRUE(loader) << "the services object carries the loading overlay";
  ASSERT_TRUE(loader->panel);
  EXPECT_FALSE(loader->panel->activeInHierarchy());
  // The bot wins the first level, declines the skin-unlock bar and stops at the results; the
  // player asks for the video.
  bot = std::make_unique<AutoplayBot>(session->input());
  bot->buttons = {"PlayButton", "ContinueButton"};
  ASSERT_TRUE(Until([&] { return Shown("ResultsButton") != nullptr; }, 60 * 60));
  bot.reset();
  Until([] { return false; }, 60);  // the video has loaded meanwhile
  TapButton(*Shown("ResultsButton"));
  ASSERT_TRUE(Until([&] { return loader->panel->activeInHierarchy(); }, 30));
  ASSERT_TRUE(Until([&] { return !session->services().adOverlay.visible(); }, 60 * 8));
  session->Frame();
  EXPECT_FALSE(loader->panel->activeInHierarchy());
}

TEST_F(ColdStart, SilentSdkOpensTheWaitingLoadAfterSixSeconds) {
  GameOptions o;
  o.services.sdkStartDelay = 100;  // the SDK says nothing for the whole test
  LogCapture log;
  Open(o);
  int frames = 0;
  while (Scene() != 1 && frames < 900) {
    session->Frame();
    ++frames;
  }
  ASSERT_EQ(Scene(), 1);
  EXPECT_GE(frames, 6 * 60 - 2);
  EXPECT_LE(frames, 6 * 60 + 10);
  EXPECT_EQ(log.Count("took more than 6 s to initialise: bypassed"), 1u);
  EXPECT_EQ(log.Count("LoadSceneAsync: a background load is already running"), 0u);
  ASSERT_TRUE(Until([&] { return Shown("PlayButton") != nullptr; }, 60));
  ASSERT_TRUE(ServicesManager::get());
  EXPECT_FALSE(ServicesManager::get()->remoteInfoRetrieved);
}

}  // namespace
}  // namespace sr
