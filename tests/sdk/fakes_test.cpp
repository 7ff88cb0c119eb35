/*
 * Checks that the fake SDK services behave as tests of the game need them to. Each test builds a
 * fresh set with CreateFakeServices, scripts what a fake should do, makes the calls the game would
 * make and then moves simulated time on with Update or RunFrames. Events and delayed answers are
 * delivered while that time runs, so the order of script, call and frames matters. Recorders
 * inside the fakes show which calls arrived and with what arguments.
 */
#include <gtest/gtest.h>

#include "platform/log/log.h"
#include "platform/sdk/sdk.h"
#include "platform/sdk_fakes/sdk_fakes.h"
#include "test_support.h"

namespace sr {
namespace {

// Records the events of an ads service in the order the game would see them.
TEST(FakeAdsTest, ScriptedSequencesReachTheGameInOrderOnTheQueue) {
  using V = std::vector<std::string>;
  struct Case {
    const char* name;
    AdSequence seq;
    V expected;
  };
  const Case cases[] = {
      {"watched", ad_sequences::Watched(),
       V{"opened", "started", "ended", "rewarded:Get_2x", "closed"}},
      {"closed early", ad_sequences::ClosedEarly(), V{"opened", "started", "closed"}},
      {"failed", ad_sequences::Failed("no fill"), V{"failed:no fill"}},
      {"duplicate close", ad_sequences::DuplicateClose(),
       V{"opened", "started", "ended", "rewarded:Get_2x", "closed", "closed"}},
      {"late reward", ad_sequences::LateReward(0.5),
       V{"opened", "started", "closed", "rewarded:Get_2x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeServices f = CreateFakeServices();
    f.ads->SetAvailable(true);
    // Drains what SetAvailable queued before the listener connects, so that the list starts empty
    // and holds just the events of the show.
    f.services->Update(0);
    AdListener listener(*f.ads);
    f.ads->scripted.push_back(c.seq);
    f.ads->ShowRewardedVideo("Get_2x");
    EXPECT_TRUE(listener.seen.empty()) << "events must wait for the main loop";
    // One second is longer than the 0.5 s delay of the late reward, so every sequence has finished
    // when the lists are compared.
    RunFrames(*f.services, 1.0);
    EXPECT_EQ(listener.seen, c.expected);
    ASSERT_NE(f.ads->recorder.Last("ShowRewardedVideo"), nullptr);
    EXPECT_EQ(f.ads->recorder.Last("ShowRewardedVideo")->args, V{"Get_2x"});
  }
}

TEST(FakeAdsTest, LateRewardArrivesAfterItsDelayOnly) {
  FakeServices f = CreateFakeServices();
  f.ads->SetAvailable(true);
  f.ads->scripted.push_back(ad_sequences::LateReward(0.5));
  f.ads->ShowRewardedVideo("Store");
  // The reward is due at 0.5 s: after 0.4 s the last event is still the close, after 0.6 s it is
  // the reward.
  RunFrames(*f.services, 0.4);
  EXPECT_EQ(f.ads->raised.back(), "closed");
  RunFrames(*f.services, 0.2);
  EXPECT_EQ(f.ads->raised.back(), "rewarded:Store");
}

TEST(FakeAdsTest, AvailabilityPerPlacementAndUnavailableShowFails) {
  FakeServices f = CreateFakeServices();
  AdListener listener(*f.ads);
  EXPECT_FALSE(f.ads->IsRewardedVideoAvailable("Revive"));
  // Shown while nothing is available yet. The failure is queued, so it still reaches the listener
  // although a video becomes available in the next line.
  f.ads->ShowRewardedVideo("Revive");
  // The 0.3 s delay holds back the event, not the state: the query two lines down is already true,
  // while "available" is seen only after the frames further down.
  f.ads->SetAvailable(true, 0.3);
  f.ads->SetPlacementAvailable("Chest_Keys", false);
  EXPECT_TRUE(f.ads->IsRewardedVideoAvailable("Revive"));
  EXPECT_FALSE(f.ads->IsRewardedVideoAvailable("Chest_Keys"));
  f.services->Update(0);
  EXPECT_EQ(listener.seen, (std::vector<std::string>{"failed:No video available"}));
  RunFrames(*f.services, 0.3);
  EXPECT_EQ(listener.seen.back(), "available");
  f.ads->OnApplicationPause(true);
  EXPECT_EQ(f.ads->recorder.Last("OnApplicationPause")->args[0], "true");
}

TEST(FakePublisherTest, StartupEventsFollowTheScriptedTimesAndOrder) {
  FakeServices f = CreateFakeServices();
  auto& sdk = *f.publisher;
  // Ready is listed first but timed later, which shows that the times decide the order and not the
  // place in the list.
  sdk.startup = {{FakePublisherSdk::Step::Ready, 0.2},
                 {FakePublisherSdk::Step::SettingsLoaded, 0.1}};  // no remote-service event
  sdk.settingsSuccess = false;
  sdk.settingsError = "timeout";
  std::vector<std::string> seen;
  sdk.onSettingsLoaded.Connect(
      [&](bool ok, std::string err) { seen.push_back(fmt::format("settings:{}:{}", ok, err)); });
  sdk.onReady.Connect([&] { seen.push_back("ready"); });
  sdk.onRemoteServiceInitialized.Connect([&] { seen.push_back("remote"); });
  sdk.Initialize();
  RunFrames(*f.services, 0.15);
  EXPECT_EQ(seen, (std::vector<std::string>{"settings:false:timeout"}));
  // Far longer than any scripted time, to show that a step left out of the script is never raised.
  RunFrames(*f.services, 6);
  EXPECT_EQ(seen, (std::vector<std::string>{"settings:false:timeout", "ready"}));

  sdk.abValues["Level_config"] = "2";
  sdk.abValues["MetaFeatures"] = "three";
  EXPECT_EQ(sdk.AbValueInt("Level_config", 0), 2);
  EXPECT_EQ(sdk.AbValueInt("MetaFeatures", 1), 1);  // not a number: the fallback
  EXPECT_EQ(sdk.AbValue("Missing", "x"), "x");

  sdk.LevelStarted(4);
  sdk.LevelFailed(7);
  sdk.TrackEvent("GameStart", "", "", "");
  // The names come in call order. The A/B lookups above are not in the list, so reading a value
  // leaves no record.
  EXPECT_EQ(sdk.recorder.Names(),
            (std::vector<std::string>{"Initialize", "LevelStarted", "LevelFailed", "TrackEvent"}));
  EXPECT_EQ(sdk.recorder.Last("LevelFailed")->args[0], "7");
  EXPECT_EQ(sdk.recorder.Last("TrackEvent")->args,
            (std::vector<std::string>{"GameStart", "", "", ""}));

  std::optional<TrackingAuthorization> answer;
  sdk.trackingAnswer = TrackingAuthorization::Denied;
  sdk.trackingDelay = 0.5;
  sdk.RequestTrackingAuthorization([&](TrackingAuthorization a) { answer = a; });
  // The answer is due at 0.5 s: 0.4 s is too early, and 0.2 s more brings the total to 0.6 s.
  RunFrames(*f.services, 0.4);
  EXPECT_FALSE(answer);
  RunFrames(*f.services, 0.2);
  EXPECT_EQ(answer, TrackingAuthorization::Denied);
}

TEST(FakeRemoteConfigTest, FetchOutcomesAndDelays) {
  // The fetch is scripted with result and delay, then run for runFor seconds. With a delay of 10
  // and a run of 5 the status must still be Pending, whatever the scripted result.
  struct Case {
    FetchStatus result;
    double delay;
    double runFor;
    FetchStatus statusAfter;
    bool hasKey;
  };
  const Case cases[] = {
      {FetchStatus::Succeeded, 0, 0.1, FetchStatus::Succeeded, true},
      {FetchStatus::Failed, 0, 0.1, FetchStatus::Failed, false},
      {FetchStatus::TimedOut, 0, 0.1, FetchStatus::TimedOut, false},
      {FetchStatus::Succeeded, 10, 5, FetchStatus::Pending, false},  // comes late
      {FetchStatus::Pending, 0, 20, FetchStatus::Pending, false},    // never comes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(FetchStatusName(c.result));
    FakeServices f = CreateFakeServices();
    auto& rc = *f.remoteConfig;
    rc.remoteValues = {{"Time_Scale", "0.8"}};
    rc.fetchResult = c.result;
    rc.fetchDelay = c.delay;
    rc.SetDefaults({{"Time_Scale", "0.7"}, {"Exclude_levels", ""}});
    int callbacks = 0;
    rc.FetchAndActivate([&](FetchStatus s) {
      ++callbacks;
      EXPECT_EQ(s, c.result);
    });
    // Even with a delay of 0 the result is not there when FetchAndActivate returns; it takes a
    // frame to arrive.
    EXPECT_EQ(rc.fetchStatus(), FetchStatus::Pending);
    RunFrames(*f.services, c.runFor);
    EXPECT_EQ(rc.fetchStatus(), c.statusAfter);
    // A fetch that is still pending has not called back, and a finished one has done so exactly
    // once.
    EXPECT_EQ(callbacks, c.statusAfter == FetchStatus::Pending ? 0 : 1);
    EXPECT_EQ(rc.HasKey("Time_Scale"), c.hasKey);
    // Without a delivered value the lookup falls back to the default, so a failed fetch reads 0.7
    // and not an empty string.
    EXPECT_EQ(rc.GetString("Time_Scale"), c.hasKey ? "0.8" : "0.7");
    EXPECT_FALSE(rc.HasKey("Exclude_levels"));  // a default is not a delivered key
  }
}

TEST(FakeServicesTest, OtherFakesRecordTheirCalls) {
  FakeServices f = CreateFakeServices();
  // The dimension is set before the event, because an event carries the dimensions in force when
  // it is sent.
  f.analytics->SetCustomDimension(2, "InterstitialsLevelEnd_11");
  f.analytics->DesignEvent("PhaseStart:Level_007_r6_Phase_0", std::nullopt);
  f.analytics->DesignEvent("AllChallengesCompleted", 12.0);
  ASSERT_EQ(f.analytics->events.size(), 2u);
  EXPECT_EQ(f.analytics->events[0].dimensions.at(2), "InterstitialsLevelEnd_11");
  EXPECT_FALSE(f.analytics->events[0].value);
  EXPECT_EQ(f.analytics->events[1].value, 12.0);
  // The recorder keeps arguments as text, and 12.0 is written without a fraction.
  EXPECT_EQ(f.analytics->recorder.Last("DesignEvent")->args[1], "12");

  f.crashes->SetCustomKey("AdsState", "ShowingRewardedVideo");
  f.crashes->SetCustomKey("AdsState", "RewardedClosed");
  EXPECT_EQ(f.crashes->CustomKeys().at("AdsState"), "RewardedClosed");
  EXPECT_EQ(f.crashes->recorder.Count("SetCustomKey"), 2u);

  f.attribution->SetCurrencyCode("USD");
  EXPECT_EQ(f.attribution->CurrencyCode(), "USD");

  EXPECT_FALSE(f.urls->OpenUrl("file:///etc/passwd"));
  EXPECT_TRUE(f.urls->OpenUrl("https://example.com/privacy"));
  EXPECT_EQ(f.urls->opened, (std::vector<std::string>{"https://example.com/privacy"}));
  // The refused address is recorded as a call too, but it is not in the opened list.
  EXPECT_EQ(f.urls->recorder.Count("OpenUrl"), 2u);

  f.haptics->Play(HapticPulse::Failure);
  EXPECT_EQ(f.haptics->pulses, (std::vector<HapticPulse>{HapticPulse::Failure}));

  std::vector<MailResult> results;
  f.mailer->result = {false, "server down"};
  f.mailer->delay = 0.2;
  f.mailer->Send("Feedback Mail (a@b.c)", "text", [&](MailResult r) { results.push_back(r); });
  // Switched off after the first Send, whose answer is still on its way and must arrive unchanged.
  f.mailer->isEnabled = false;
  f.mailer->Send("s", "b", [&](MailResult r) { results.push_back(r); });
  RunFrames(*f.services, 0.1);
  ASSERT_EQ(results.size(), 1u);  // the disabled one answers at once
  // This is the answer to the second mail. The first is due at 0.2 s and comes in the next run of
  // frames, at 0.3 s in total, so the results stand in the reverse order of the calls.
  EXPECT_FALSE(results[0].sent);
  RunFrames(*f.services, 0.2);
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[1].error, "server down");
  // The mail refused while disabled is not counted as sent.
  EXPECT_EQ(f.mailer->sent.size(), 1u);
}

}  // namespace
}  // namespace sr
