#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/log/log.h"
#include "platform/sdk/local_services.h"
#include "platform/sdk/sdk.h"
#include "test_support.h"

namespace sr {
namespace {

// Parses one JSON value per line. A broken or empty line makes parse throw and so fails the test,
// which is how the caller proves that no record is split over two lines.
std::vector<nlohmann::json> ReadJsonLines(const std::filesystem::path& file) {
  std::vector<nlohmann::json> out;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) out.push_back(nlohmann::json::parse(line));
  return out;
}

class LocalServicesTest : public SaveDirTest {
 protected:
  // No folder is passed on. The services still read services.json from the fixture's folder and
  // write analytics.jsonl there, so tests share files with them through dir_.
  ServicesOptions Options(AdPolicy policy = AdPolicy::Interactive) {
    ServicesOptions o;
    o.adPolicy = policy;
    o.headless = true;
    return o;
  }
};

TEST_F(LocalServicesTest, PublisherStartsInOrderAndReadsAbValues) {
  // One value is a number and one is a number in quotes; AbValueInt must read both as integers.
  Write("ab.json", R"({"Level_config": 2, "MetaFeatures": "3", "Name": "x"})");
  ServicesOptions o = Options();
  o.abValuesFile = dir_ / "ab.json";
  auto s = CreateLocalServices(o);
  std::vector<std::string> seen;
  s->publisher->onSettingsLoaded.Connect(
      [&](bool ok, std::string) { seen.push_back(ok ? "settings" : "settings-failed"); });
  s->publisher->onReady.Connect([&] { seen.push_back("ready"); });
  s->publisher->onRemoteServiceInitialized.Connect([&] { seen.push_back("remote"); });
  s->publisher->Initialize();
  // A single frame of 1/60 s is too short for the first startup event; the full second below
  // covers all three.
  s->Update(1.0 / 60);
  EXPECT_TRUE(seen.empty()) << "the local SDK answers after a short delay";
  RunFrames(*s, 1.0);
  EXPECT_EQ(seen, (std::vector<std::string>{"settings", "ready", "remote"}));
  EXPECT_EQ(s->publisher->AbValueInt("Level_config", 0), 2);
  EXPECT_EQ(s->publisher->AbValueInt("MetaFeatures", 0), 3);
  EXPECT_EQ(s->publisher->AbValue("Name", ""), "x");
  EXPECT_EQ(s->publisher->AbValueInt("Absent", 5), 5);
}

TEST_F(LocalServicesTest, BrokenAbValuesFileLogsOnceAndReportsFailedSettings) {
  Write("ab.json", "{not json");
  ServicesOptions o = Options();
  o.abValuesFile = dir_ / "ab.json";
  auto s = CreateLocalServices(o);
  // Captured from here on, so the one line counted below was logged by Initialize or the frames
  // after it, not while the services were created.
  LogCapture log;
  std::optional<bool> ok;
  s->publisher->onSettingsLoaded.Connect([&](bool success, std::string) { ok = success; });
  bool ready = false;
  s->publisher->onReady.Connect([&] { ready = true; });
  s->publisher->Initialize();
  RunFrames(*s, 1.0);
  // An optional compared with false is equal only if it holds false, so an event that never came
  // fails here as well.
  EXPECT_EQ(ok, false);
  // Failed settings must not hold up the start: the game still gets its ready event.
  EXPECT_TRUE(ready);
  EXPECT_EQ(log.Count("A/B values file"), 1u);
  EXPECT_EQ(s->publisher->AbValueInt("Level_config", 0), 0);
}

TEST_F(LocalServicesTest, PublisherDialogsAndTracking) {
  auto s = CreateLocalServices(Options());
  // Two dialogs are requested in a row. They queue: the first is on screen, and closing it brings
  // up the second.
  s->publisher->RequestRateUs();
  s->publisher->ShowPrivacyScreen();
  ASSERT_TRUE(s->dialogs.visible());
  EXPECT_NE(s->dialogs.current()->title.find("Enjoying"), std::string::npos);
  // The layout is computed from the same screen size the services use, so the button centre is
  // where HandleTouch looks for it.
  PanelLayout l = LayoutPanel(s->screen, false);
  // A touch beside the button is swallowed by the modal dialog but does not close it.
  EXPECT_TRUE(s->HandleTouch({l.panel.x + 2, l.panel.y + 2}));
  EXPECT_TRUE(s->dialogs.visible());
  EXPECT_TRUE(s->HandleTouch(l.closeButton.center()));
  EXPECT_EQ(s->dialogs.current()->title, "Privacy");
  EXPECT_TRUE(s->HandleTouch(l.closeButton.center()));
  EXPECT_FALSE(s->dialogs.visible());
  // With no dialog left the same touch is not taken, which leaves it to the game.
  EXPECT_FALSE(s->HandleTouch(l.closeButton.center()));

  EXPECT_FALSE(s->publisher->IsTrackingAuthorizationRequired());
  std::optional<TrackingAuthorization> answer;
  s->publisher->RequestTrackingAuthorization([&](TrackingAuthorization a) { answer = a; });
  EXPECT_FALSE(answer);
  // An update of zero seconds is enough, since the answer waits for the queue and not for time to
  // pass.
  s->Update(0);
  EXPECT_EQ(answer, TrackingAuthorization::NotRequired);
}

TEST_F(LocalServicesTest, AnalyticsAndLevelEventsAreParseableJsonLines) {
  auto s = CreateLocalServices(Options());
  s->analytics->DesignEvent("PhaseStart:Level_007_r6_Phase_0", std::nullopt);
  s->analytics->SetCustomDimension(3, "RV_Results_ButonType1");
  s->analytics->DesignEvent("AllChallengesCompleted", 12);
  // The quote and the line break must be escaped in the file; a raw line break would cut this
  // record in two.
  s->analytics->DesignEvent("Quote\"and\nnewline", 0.5);
  s->publisher->LevelStarted(4);
  s->publisher->LevelCompleted(4);
  s->publisher->LevelFailed(9);
  s->publisher->TrackEvent("GameStart", "", "", "");
  auto lines = ReadJsonLines(dir_ / "analytics.jsonl");
  ASSERT_EQ(lines.size(), 7u);
  for (const auto& l : lines) {
    EXPECT_TRUE(l["time"].is_string());
    EXPECT_TRUE(l["name"].is_string());
    EXPECT_TRUE(l.contains("value"));
  }
  EXPECT_EQ(lines[0]["name"], "PhaseStart:Level_007_r6_Phase_0");
  EXPECT_TRUE(lines[0]["value"].is_null());
  EXPECT_FALSE(lines[0].contains("dimensions"));
  EXPECT_EQ(lines[1]["value"], 12);
  EXPECT_EQ(lines[1]["dimensions"]["3"], "RV_Results_ButonType1");
  EXPECT_EQ(lines[2]["name"], "Quote\"and\nnewline");
  EXPECT_EQ(lines[4]["name"], "sdk:LevelCompleted");
  EXPECT_EQ(lines[5]["value"], 9);
  EXPECT_EQ(lines[6]["name"], "sdk:GameStart");
}

TEST_F(LocalServicesTest, RemoteConfigFromFileNoFileAndBrokenFile) {
  // A string, a number and an object. The service hands out text for each of them, so 4 comes back
  // as "4" and the object as JSON that can be parsed again.
  Write("remote.json",
        R"({"Time_Scale": "0.8", "Loop_Items": 4, "Override_Levels": {"bundleVersion": 3}})");
  struct Case {
    const char* file;
    FetchStatus status;
    size_t keys;
  };
  // Naming no file counts as a successful fetch with no keys, while naming a file that is not
  // there is a failure.
  const Case cases[] = {{"remote.json", FetchStatus::Succeeded, 3},
                        {"", FetchStatus::Succeeded, 0},
                        {"missing.json", FetchStatus::Failed, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ServicesOptions o = Options();
    if (*c.file) o.remoteConfigFile = dir_ / c.file;
    auto s = CreateLocalServices(o);
    s->remoteConfig->SetDefaults({{"Time_Scale", "0.7"}, {"New_Features", "-1"}});
    std::optional<FetchStatus> got;
    s->remoteConfig->FetchAndActivate([&](FetchStatus st) { got = st; });
    s->Update(0);
    // An update of zero seconds brings no answer yet: this fetch takes some simulated time.
    EXPECT_FALSE(got);
    RunFrames(*s, 1.0);
    EXPECT_EQ(got, c.status);
    // Keys lists what was delivered. The two defaults set above are not counted, so the last two
    // cases give 0.
    EXPECT_EQ(s->remoteConfig->Keys().size(), c.keys);
    EXPECT_EQ(s->remoteConfig->GetString("New_Features"), "-1");
    if (c.keys) {
      EXPECT_EQ(s->remoteConfig->GetString("Time_Scale"), "0.8");
      EXPECT_EQ(s->remoteConfig->GetString("Loop_Items"), "4");
      EXPECT_EQ(
          nlohmann::json::parse(s->remoteConfig->GetString("Override_Levels"))["bundleVersion"], 3);
    } else {
      EXPECT_EQ(s->remoteConfig->GetString("Time_Scale"), "0.7");
    }
  }
}

TEST_F(LocalServicesTest, ShippedDefaultsServedUnlessTheCommandLineNamesAFile) {
  Write("shipped.json", R"({"MetaFeatures": 3, "NewFeatures": "1"})");
  Write("broken.json", R"({"MetaFeatures": 3,)");
  Write("remote.json", R"({"MetaFeatures": 2})");
  struct Case {
    const char* name;
    const char* file;      // --remote-config
    const char* defaults;  // the shipped file
    FetchStatus status;
    const char* meta;  // what the service sent, "" for nothing
    const char* newFeatures;
    size_t errors;
  };
  // A command-line file replaces the shipped one and is not merged with it: in the second case
  // MetaFeatures is 2 and NewFeatures is empty, although the shipped file has it. A broken or
  // absent shipped file costs one error line, but the fetch still succeeds with no keys.
  const Case cases[] = {
      {"shipped values", "", "shipped.json", FetchStatus::Succeeded, "3", "1", 0},
      {"command line wins", "remote.json", "shipped.json", FetchStatus::Succeeded, "2", "", 0},
      {"broken shipped file", "", "broken.json", FetchStatus::Succeeded, "", "", 1},
      {"missing shipped file", "", "absent.json", FetchStatus::Succeeded, "", "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ServicesOptions o = Options();
    if (*c.file) o.remoteConfigFile = dir_ / c.file;
    o.remoteDefaultsFile = dir_ / c.defaults;
    auto s = CreateLocalServices(o);
    LogCapture log;
    std::optional<FetchStatus> got;
    s->remoteConfig->FetchAndActivate([&](FetchStatus st) { got = st; });
    RunFrames(*s, 1.0);
    EXPECT_EQ(got, c.status);
    // Tests the first character of the expected text: an empty string means the key must not have
    // been delivered.
    EXPECT_EQ(s->remoteConfig->HasKey("MetaFeatures"), *c.meta != 0);
    EXPECT_EQ(s->remoteConfig->GetString("MetaFeatures"), c.meta);
    EXPECT_EQ(s->remoteConfig->GetString("NewFeatures"), c.newFeatures);
    EXPECT_EQ(log.Count("Shipped remote settings"), c.errors);
  }
}

TEST_F(LocalServicesTest, OverlayWatchedToTheEndRewardsThenCloses) {
  auto s = CreateLocalServices(Options());
  int availabilityEvents = 0;
  s->ads->onAvailabilityChanged.Connect([&](bool) { ++availabilityEvents; });
  EXPECT_FALSE(s->ads->IsRewardedVideoAvailable("Get_2x"));
  RunFrames(*s, 2.0);  // the first load delay
  EXPECT_TRUE(s->ads->IsRewardedVideoAvailable("Get_2x"));
  s->Update(1.0 / 60);  // its event reaches the game on the next drain
  EXPECT_EQ(availabilityEvents, 1);

  AdListener log(*s->ads, false);
  s->ads->ShowRewardedVideo("Get_2x");
  s->Update(1.0 / 60);
  EXPECT_TRUE(s->adOverlay.visible());
  EXPECT_EQ(s->adOverlay.placement(), "Get_2x");
  // The countdown starts at 5, stands at 3 two seconds later and has run out after three more,
  // when the overlay goes away by itself.
  EXPECT_EQ(s->adOverlay.countdownNumber(), 5);
  // The video is used up by showing it; another must load before the query is true again.
  EXPECT_FALSE(s->ads->IsRewardedVideoAvailable("Get_2x"));
  RunFrames(*s, 2.0);
  EXPECT_EQ(s->adOverlay.countdownNumber(), 3);
  EXPECT_EQ(log.seen, (std::vector<std::string>{"opened", "started"}));
  RunFrames(*s, 3.0);
  EXPECT_FALSE(s->adOverlay.visible());
  EXPECT_EQ(log.seen,
            (std::vector<std::string>{"opened", "started", "ended", "rewarded:Get_2x", "closed"}));
  RunFrames(*s, 1.0);  // the next video loads
  // Asked for another placement on purpose: the loaded video serves any of the placements used
  // here.
  EXPECT_TRUE(s->ads->IsRewardedVideoAvailable("Store"));
}

TEST_F(LocalServicesTest, OverlayClosedEarlyByATouchOnTheCloseButtonOnlyCloses) {
  auto s = CreateLocalServices(Options());
  s->screen = {720, 1280};
  RunFrames(*s, 2.0);
  AdListener log(*s->ads, false);
  s->ads->ShowRewardedVideo("Revive");
  RunFrames(*s, 1.0);
  // The layout is asked for with true here and with false in the dialog test, so the flag has to
  // match what is on screen for the button to be found.
  PanelLayout l = LayoutPanel(s->screen, true);
  // A touch on the panel but off the button is kept from the game and changes nothing.
  EXPECT_TRUE(s->HandleTouch(l.panel.center()));
  EXPECT_TRUE(s->adOverlay.visible());
  EXPECT_TRUE(s->HandleTouch(l.closeButton.center()));
  EXPECT_FALSE(s->adOverlay.visible());
  // Runs well past the 5 s a full video takes, so a reward from a countdown that had wrongly gone
  // on would show up.
  RunFrames(*s, 6.0);
  EXPECT_EQ(log.seen, (std::vector<std::string>{"opened", "started", "closed"}));
  EXPECT_FALSE(s->HandleTouch(l.closeButton.center()));  // nothing up: the game gets it
}

TEST_F(LocalServicesTest, PausedApplicationHoldsTheCountdown) {
  auto s = CreateLocalServices(Options());
  RunFrames(*s, 2.0);
  AdListener log(*s->ads, false);
  s->ads->ShowRewardedVideo("Store");
  RunFrames(*s, 1.0);
  s->ads->OnApplicationPause(true);
  // Ten seconds is twice the length of the video; the overlay can only still be up if paused time
  // is not counted.
  RunFrames(*s, 10.0);
  EXPECT_TRUE(s->adOverlay.visible());
  s->ads->OnApplicationPause(false);
  // One second was watched before the pause, so 4.1 s more makes 5.1 s and just passes the end.
  RunFrames(*s, 4.1);
  EXPECT_EQ(log.seen.back(), "closed");
  EXPECT_EQ(log.seen[log.seen.size() - 2], "rewarded:Store");
}

TEST_F(LocalServicesTest, HeadlessPoliciesDecideEachShow) {
  using V = std::vector<std::string>;
  struct Case {
    AdPolicy policy;
    V expected;
  };
  // Each case shows twice at once: the second request fails without disturbing the first.
  const std::string busy = "failed:A video is already showing";
  // Watch and Close have a video on screen when the second request comes, so it is told that one
  // is showing. Under Fail the first request uses up the video without opening it, so the second
  // finds none. Under None no video ever loads and both requests get the same answer.
  const Case cases[] = {
      {AdPolicy::Watch, V{"opened", "started", busy, "ended", "rewarded:HomepageCoin", "closed"}},
      {AdPolicy::Close, V{"opened", "started", busy, "closed"}},
      {AdPolicy::Fail, V{"failed:Video failed to play", "failed:No video available"}},
      {AdPolicy::None, V{"failed:No video available", "failed:No video available"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.policy));
    auto s = CreateLocalServices(Options(c.policy));
    RunFrames(*s, 2.0);
    EXPECT_EQ(s->ads->IsRewardedVideoAvailable("HomepageCoin"), c.policy != AdPolicy::None);
    AdListener log(*s->ads, false);
    s->ads->ShowRewardedVideo("HomepageCoin");
    s->ads->ShowRewardedVideo("HomepageCoin");
    RunFrames(*s, 6.0);
    EXPECT_EQ(log.seen, c.expected);
  }
}

TEST_F(LocalServicesTest, UrlOpenerRunsTheOpenerWithTheUrlAsOneArgumentOnlyForHttp) {
  std::vector<std::vector<std::string>> spawned;
  // Stands in for the real launcher: it notes the argument list and reports success, so no browser
  // starts during the test.
  LocalUrlOpener opener([&](const std::vector<std::string>& argv) {
    spawned.push_back(argv);
    return true;
  });
  struct Case {
    const char* url;
    bool opens;
  };
  const Case cases[] = {
      {"https://example.com/privacy?a=1&b=2", true},
      {"HTTP://example.com", true},
      {"http://example.com/$(reboot);x", true},  // no shell: just characters
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"mailto:a@b.c", false},
      {"-option", false},
      {"https://", false},
      {"https://example.com/a b", false},
      {"https://example.com/\nX", false},
      {"", false},
  };
  LogCapture log;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    size_t before = spawned.size();
    EXPECT_EQ(opener.OpenUrl(c.url), c.opens);
    // Asserted before the next check reads spawned.back(), which would otherwise look at the entry
    // of an earlier case.
    ASSERT_EQ(spawned.size(), before + (c.opens ? 1 : 0));
    if (c.opens) {
      // The URL stays one element of the argument list, so nothing splits or expands it.
      EXPECT_EQ(spawned.back(), (std::vector<std::string>{"xdg-open", c.url}));
    }
  }
  // One log line for each of the eight refused addresses in the table.
  EXPECT_EQ(log.Count("Refusing to open"), 8u);

  LocalStoreRating noStore(opener, "");
  noStore.ShowStoreRatingPrompt("123");
  LocalStoreRating store(opener, "https://store.example/app/123");
  store.ShowStoreRatingPrompt("123");
  // Element 0 is the program, so the address is element 1.
  EXPECT_EQ(spawned.back()[1], "https://store.example/app/123");
}

TEST_F(LocalServicesTest, SpawnDetachedRunsARealProgramWithoutAShell) {
  auto marker = dir_ / "ran";
  ASSERT_TRUE(SpawnDetached({"touch", marker.string()}));
  // The program is not waited for, so its marker file is polled for every 10 ms, for up to 2 s.
  for (int i = 0; i < 200 && !std::filesystem::exists(marker); ++i) usleep(10000);
  EXPECT_TRUE(std::filesystem::exists(marker));
  // A program that cannot be started is reported by the return value, not only later by a missing
  // effect.
  EXPECT_FALSE(SpawnDetached({"/nonexistent/opener", "https://x.y"}));
}

TEST_F(LocalServicesTest, DeviceAndHaptics) {
  LocalDevice device({600, 1000});
  EXPECT_EQ(device.Screen().width, 600);
  std::string os = device.OperatingSystem();
  // rfind from position 0 can match only at the start, so a result of 0 means the text begins with
  // "Linux".
  EXPECT_EQ(os.rfind("Linux", 0), 0u) << os;
  EXPECT_FALSE(device.Model().empty());
  struct statvfs st {};
  ASSERT_EQ(statvfs(dir_.c_str(), &st), 0);
  // Blocks open to ordinary users times the block size, in units of 1024 * 1024 bytes. Other
  // programs may write between the two readings, hence the tolerance of 64.
  int64_t expected = static_cast<int64_t>(st.f_bavail * st.f_frsize / (1024 * 1024));
  EXPECT_NEAR(static_cast<double>(device.FreeSpaceMegabytes()), static_cast<double>(expected), 64);
  {
    LogCapture log;
    // A path that does not exist gives -1 and a log line, so callers must not take the result for
    // a size unchecked.
    EXPECT_EQ(FreeSpaceMegabytesAt(dir_ / "no" / "such"), -1);
    EXPECT_TRUE(log.Contains("Free space"));
  }
  LogCapture log;
  LocalHaptics haptics(false);
  EXPECT_TRUE(log.lines().empty()) << "nothing pulses unless asked";
  haptics.Play(HapticPulse::HeavyImpact);
  EXPECT_TRUE(log.Contains("Haptic pulse: heavy impact"));
  // With controllers allowed: a rumble when one is connected, else the same log line.
  LocalHaptics pad(true);
  pad.Play(HapticPulse::Success);
  // Whether a controller is connected depends on the machine, so the log line is required only
  // when no rumble happened.
  if (!pad.lastPulseRumbled()) {
    EXPECT_TRUE(log.Contains("Haptic pulse: success"));
  }
}

TEST_F(LocalServicesTest, SettingsFileSetsTheFirstVideoLoadDelay) {
  struct Case {
    const char* json;
    double availableAfter;
    bool logsError;
  };
  const Case cases[] = {{R"({"ad_first_load_delay": 0.5})", 0.5, false},
                        {R"({"ad_first_load_delay": "soon"})", 2.0, true},
                        {"{broken", 2.0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    Write("services.json", c.json);
    // The capture has to start before the services are created, since the settings file is read
    // and complained about during creation.
    LogCapture log;
    auto s = CreateLocalServices(Options());
    EXPECT_EQ(log.Contains("services.json"), c.logsError);
    // Checked on both sides of the limit: for 0.5 the video is missing at 0.45 s and there at 0.5
    // s. A value of the wrong type or a broken file falls back to 2.0 s.
    RunFrames(*s, c.availableAfter - 0.05);
    EXPECT_FALSE(s->ads->IsRewardedVideoAvailable("Store"));
    RunFrames(*s, 0.05);
    EXPECT_TRUE(s->ads->IsRewardedVideoAvailable("Store"));
  }
}

}  // namespace
}  // namespace sr
