/*
 * Tests how VardoAdsManager turns a request for a video into an SDK call and the SDK's events into
 * a reward. A show method sets the reward type, from which the placement is chosen, and the fake
 * ads then play back a scripted event sequence over the following frames. The manager pays at most
 * once per show, and reports the end to the scene's listener with or without a reward. Tests
 * therefore queue the script before the show and step time before checking the outcome.
 */
#include "data/settings_keys.h"
#include "platform/log/log.h"
#include "platform/sdk_fakes/sdk_fakes.h"
#include "services_fixture.h"

namespace sr::testing {
namespace {

class AdsTest : public ServicesTest {};

TEST_F(AdsTest, PlacementsByRewardType) {
  struct Case {
    VideoRewardType type;
    bool accelerator;
    const char* placement;
  };
  // Only PROGRESSION is tried with both accelerator values, since there the flag changes the
  // placement. The last row casts a number that matches none of the types listed above it.
  const Case cases[] = {
      {VideoRewardType::PROGRESSION, true, "Accelerate_Prize"},
      {VideoRewardType::PROGRESSION, false, "Unlock_Skin"},
      {VideoRewardType::MULTIPLY_CLAIM, false, "Get_2x"},
      {VideoRewardType::SHOP_MONEY, false, "Store"},
      {VideoRewardType::PAST_SKIN, false, "UnlockSkinStore"},
      {VideoRewardType::LANDING_MONEY, false, "HomepageCoin"},
      {VideoRewardType::LANDING_TURBO, false, "HomepageTurbo"},
      {VideoRewardType::SKIP_LEVEL, false, "Revive"},
      {VideoRewardType::KEYS, false, "Chest_Keys"},
      {VideoRewardType::LEGENDARY_SKIN, false, "Legendary_Skin"},
      {VideoRewardType::CHALLENGE_SKIP, false, "Challenge_Skip"},
      {static_cast<VideoRewardType>(42), false, ""},
  };
  for (const Case& c : cases) {
    // The method takes no arguments and reads the manager's current state, so both fields are set
    // first.
    ads->currentRewardType = c.type;
    ads->acceleratorVideo = c.accelerator;
    EXPECT_EQ(ads->GetPlacementByType(), c.placement) << VideoRewardTypeName(c.type);
  }
}

TEST_F(AdsTest, ShowRewardedVideoPicksTypeAndPlacement) {
  // The two flags choose the type: true, true gives LANDING_MONEY; true, false gives SHOP_MONEY;
  // false, false gives MULTIPLY_CLAIM.
  ads->ShowRewardedVideo(100, true, true);
  EXPECT_EQ(ads->currentRewardType, VideoRewardType::LANDING_MONEY);
  ASSERT_TRUE(fakes.ads->recorder.Last("ShowRewardedVideo"));
  EXPECT_EQ(fakes.ads->recorder.Last("ShowRewardedVideo")->args.at(0), "HomepageCoin");
  EXPECT_EQ(ads->nextReward, 100);
  EXPECT_TRUE(ads->loadingShown());
  Seconds(0.5f);
  EXPECT_FALSE(ads->loadingShown());
  EXPECT_EQ(listener->Count("GiveVideoReward true"), 1);

  ads->ShowRewardedVideo(50, true, false);
  EXPECT_EQ(ads->currentRewardType, VideoRewardType::SHOP_MONEY);
  EXPECT_EQ(fakes.ads->recorder.Last("ShowRewardedVideo")->args.at(0), "Store");
  // No frame passes since the previous show, and the new request still replaces the type and
  // reaches the SDK.
  ads->ShowRewardedVideo(50, false, false);
  EXPECT_EQ(ads->currentRewardType, VideoRewardType::MULTIPLY_CLAIM);
  EXPECT_EQ(fakes.ads->recorder.Last("ShowRewardedVideo")->args.at(0), "Get_2x");
}

TEST_F(AdsTest, AllowRewardedVideosIsReadCaseInsensitively) {
  struct Case {
    const char* stored;
    bool sdkHasVideo;
    bool loaded;
  };
  // Both conditions must hold: a stored yes in any letter case, and a video ready in the SDK. The
  // last row has the yes but no video.
  const Case cases[] = {{"YES", true, true}, {"yes", true, true}, {"Yes", true, true},
                        {"NO", true, false}, {"", true, false},   {"yes", false, false}};
  for (const Case& c : cases) {
    db->SetRemoteSetting(keys::AllowRewardedVideos, c.stored);
    fakes.ads->SetAvailable(c.sdkHasVideo);
    EXPECT_EQ(ads->IsRewardLoaded(), c.loaded) << '"' << c.stored << '"';
  }
}

TEST_F(AdsTest, MultipliedCoinsArriveRealTimeAfterTheClose) {
  CurrencyManager* cm = CurrencyManager::get();
  const int start = cm->currentCoins();
  // The video plays 1 s; its reward lands 0.2 s of real time after the close.
  fakes.ads->scripted.push_back({{AdEvent::Opened},
                                 {AdEvent::Started},
                                 {AdEvent::Ended, 1.0},
                                 {AdEvent::Rewarded, 1.0},
                                 {AdEvent::Closed, 1.0}});
  Time::SetTimeScale(0);  // the results keep the game stopped; the delay is real time
  ads->ShowRewardedVideo(60, false, false);
  // 66 frames, which ends 0.1 s after the close: the loading state is already gone while the coins
  // are still due.
  Seconds(1.1f);
  EXPECT_EQ(cm->currentCoins(), start);
  EXPECT_FALSE(ads->loadingShown());
  Seconds(0.05f);  // 0.15 s after the close
  EXPECT_EQ(cm->currentCoins(), start);
  // Six more frames bring the time since the close to 0.25 s, past the 0.2 s delay.
  Seconds(0.1f);
  EXPECT_EQ(cm->currentCoins(), start + 60);
  EXPECT_EQ(StoredCoins(), start + 60);  // saved at once
  EXPECT_EQ(listener->Count("ResultsRewardSeen"), 1);
  EXPECT_EQ(listener->Count("Finished MULTIPLY_CLAIM rewarded"), 1);
  EXPECT_FALSE(ads->shouldBeRewarded);
}

TEST_F(AdsTest, ClosedEarlyOrLateRewardPaysNothing) {
  CurrencyManager* cm = CurrencyManager::get();
  const int start = cm->currentCoins();
  // Each show uses up one sequence, in order: the first closes without a reward, the second sends
  // its reward only after the close.
  fakes.ads->scripted = {ad_sequences::ClosedEarly(), ad_sequences::LateReward(0.5)};
  ads->ShowRewardedVideo(60, false, false);
  Seconds(1);
  ads->ShowRewardedVideo(60, false, false);
  Seconds(1);
  EXPECT_EQ(cm->currentCoins(), start);
  EXPECT_EQ(listener->Count("ResultsRewardSeen"), 0);
  EXPECT_EQ(listener->Count("Finished MULTIPLY_CLAIM not rewarded"), 2);
}

TEST_F(AdsTest, DuplicateClosePaysOnce) {
  CurrencyManager* cm = CurrencyManager::get();
  const int start = cm->currentCoins();
  // The second close must neither pay another 45 coins nor report a second finish to the listener.
  fakes.ads->scripted = {ad_sequences::DuplicateClose()};
  ads->ShowRewardedVideo(45, false, false);
  Seconds(1);
  EXPECT_EQ(cm->currentCoins(), start + 45);
  EXPECT_EQ(listener->Count("ResultsRewardSeen"), 1);
  EXPECT_EQ(listener->Count("Finished MULTIPLY_CLAIM rewarded"), 1);
}

TEST_F(AdsTest, FailedShowHidesTheOverlayAndPaysNothing) {
  GameObject& overlay = CreateGameObject("Loading");
  // Most tests leave this object unset and look only at loadingShown(); here the scene object has
  // to follow the same state.
  ads->loadingOverlay = &overlay;
  fakes.ads->scripted = {ad_sequences::Failed()};
  ads->ShowProgressbarVideo(true);
  EXPECT_TRUE(overlay.activeSelf());
  Seconds(0.5f);
  EXPECT_FALSE(overlay.activeSelf());
  EXPECT_FALSE(ads->loadingShown());
  // A failed show still reports its finish, so a listener waiting for the end of the video is not
  // left hanging.
  EXPECT_EQ(listener->Count("Finished PROGRESSION not rewarded"), 1);
  EXPECT_EQ(listener->Count("Progress accelerator"), 0);
}

TEST_F(AdsTest, EveryShowChecksAvailability) {
  fakes.ads->SetAvailable(false);
  // Capturing starts before the first call, because each of the eight calls below must log its
  // refusal exactly once.
  LogCapture log;
  int paid = 0;
  auto pay = [&paid] { ++paid; };
  ads->ShowRewardedVideo(10, false, false);
  ads->ShowVideoForTurboReward();
  ads->ShowProgressbarVideo(false);
  ads->ShowUnlockPastSkinVideo(pay);
  ads->ShowUnlockLegendarySkin(pay);
  ads->ViewVideoForKeys(pay);
  ads->ViewChallengeSkipVideo(pay);
  ads->SkipLevelVideo();
  Seconds(1);
  // Nothing may reach the SDK, and no callback may run, when the manager itself turns the request
  // down.
  EXPECT_EQ(fakes.ads->recorder.Count("ShowRewardedVideo"), 0);
  EXPECT_EQ(log.Count("Reward Not loaded yet"), 8u);
  EXPECT_FALSE(ads->loadingShown());
  EXPECT_EQ(paid, 0);
}

TEST_F(AdsTest, CallbackRewardsAndOtherTypes) {
  int keys = 0, challenge = 0, skin = 0;
  ads->ViewVideoForKeys([&keys] { ++keys; });
  // Half a second lets each video finish before the next show overwrites the reward type they
  // share.
  Seconds(0.5f);
  ads->ViewChallengeSkipVideo([&challenge] { ++challenge; });
  Seconds(0.5f);
  ads->ShowUnlockLegendarySkin([&skin] { ++skin; });
  Seconds(0.5f);
  ads->ShowVideoForTurboReward();
  Seconds(0.5f);
  ads->ShowProgressbarVideo(true);
  // Checked before time moves on, since the accelerator flag that selects this placement is
  // cleared once the reward is given.
  EXPECT_EQ(fakes.ads->recorder.Last("ShowRewardedVideo")->args.at(0), "Accelerate_Prize");
  Seconds(0.5f);
  EXPECT_EQ(keys, 1);
  EXPECT_EQ(challenge, 1);
  EXPECT_EQ(skin, 1);
  EXPECT_EQ(listener->Count("Turbo"), 1);
  EXPECT_EQ(listener->Count("Progress accelerator"), 1);
  EXPECT_FALSE(ads->acceleratorVideo);  // cleared with the reward
}

TEST_F(AdsTest, RewardOfAnUnloadedSceneIsDropped) {
  engine->SetBuildList({{"A", "", [] {}}, {"B", "", [] {}}});
  engine->LoadScene(0);
  engine->Step();
  int paid = 0;
  GameObject& chest = CreateGameObject("Chest");
  fakes.ads->scripted = {{{AdEvent::Opened}, {AdEvent::Rewarded, 0.5}, {AdEvent::Closed, 0.5}}};
  // The chest is passed as the object that asks for the reward. The manager sits on an object kept
  // across loads, so it outlives the scene and still receives the reward event at 0.5 s; it must
  // drop the callback itself.
  ads->ViewVideoForKeys([&paid] { ++paid; }, &chest);
  engine->LoadScene(1);  // the scene that asked goes before the video ends
  LogCapture log;
  Seconds(1);
  EXPECT_EQ(paid, 0);
  EXPECT_TRUE(log.Contains("Video reward KEYS dropped"));

  // The same in the new scene is paid.
  ads->ViewVideoForKeys([&paid] { ++paid; });
  Seconds(1);
  EXPECT_EQ(paid, 1);
}

TEST_F(AdsTest, AdsStateIsWrittenOnceRemoteValuesAreIn) {
  ads->ShowRewardedVideo(10, false, false);
  Seconds(0.5f);
  // Until the remote values are in, a complete show leaves no AdsState key in the crash reports.
  EXPECT_EQ(fakes.crashes->CustomKeys().count("AdsState"), 0u);
  VardoAdsManager::remoteValuesRetrieved = true;
  fakes.ads->scripted = {{{AdEvent::Opened}}};  // stays open
  ads->ShowRewardedVideo(10, false, false);
  Seconds(0.1f);
  EXPECT_EQ(fakes.crashes->CustomKeys().at("AdsState"), "ShowingRewardedVideo");
  // The script never sends a close, so the handler is called directly to move the state on.
  ads->OnVideoClosed();
  EXPECT_EQ(fakes.crashes->CustomKeys().at("AdsState"), "RewardedClosed");
}

TEST_F(AdsTest, AutoAdjustDistances) {
  // For the same 150, the first flag raises the result by 10 when the last one is false (140 to
  // 150) but lowers it by 20 when the last one is true (210 to 190), so all four combinations need
  // a check.
  EXPECT_EQ(AutoAdjustByAds::Distance(false, 150, false), 140);
  EXPECT_EQ(AutoAdjustByAds::Distance(true, 150, false), 150);
  EXPECT_EQ(AutoAdjustByAds::Distance(false, 150, true), 210);
  EXPECT_EQ(AutoAdjustByAds::Distance(true, 150, true), 190);
}

}  // namespace
}  // namespace sr::testing
