// Scriptable fakes of the services, the device and the haptics for tests and benchmarks (library
// sr_sdk_fakes, which the game never links).
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdk/sdk.h"

namespace sr {

// A device whose answers the test sets.
class FakeDevice : public Device {
 public:
  std::string os = "Linux 6.1.0 x86_64";
  std::string model = "Test Device";
  ScreenSize screen{540, 960};
  Reachability reachability = Reachability::ViaLocalAreaNetwork;
  int64_t freeSpaceMegabytes = 1024;
  mutable int freeSpaceQueries = 0;

  std::string OperatingSystem() const override { return os; }
  std::string Model() const override { return model; }
  ScreenSize Screen() const override { return screen; }
  Reachability InternetReachability() const override { return reachability; }
  int64_t FreeSpaceMegabytes() const override {
    ++freeSpaceQueries;
    return freeSpaceMegabytes;
  }
};

// Records every pulse for tests.
class FakeHaptics : public Haptics {
 public:
  std::vector<HapticPulse> pulses;
  void Play(HapticPulse pulse) override { pulses.push_back(pulse); }
};

// ---------------------------------------------------------------------------
// Fakes for tests: every call is recorded with its arguments as text, and every
// answer, delay and event order can be scripted. Events still go through the queue.

struct RecordedCall {
  std::string name;
  std::vector<std::string> args;
};

class CallRecorder {
 public:
  void Record(std::string name, std::vector<std::string> args = {});
  const std::vector<RecordedCall>& calls() const { return calls_; }
  size_t Count(std::string_view name) const;
  const RecordedCall* Last(std::string_view name) const;
  std::vector<std::string> Names() const;
  void Clear() { calls_.clear(); }

 private:
  std::vector<RecordedCall> calls_;
};

class FakePublisherSdk : public PublisherSdk {
 public:
  enum class Step { SettingsLoaded, Ready, RemoteServiceInitialized };
  struct Timed {
    Step step;
    double delay;  // seconds after Initialize
  };
  explicit FakePublisherSdk(MainQueue& queue) : queue_(queue) {}

  std::vector<Timed> startup{
      {Step::SettingsLoaded, 0}, {Step::Ready, 0}, {Step::RemoteServiceInitialized, 0}};
  bool settingsSuccess = true;
  std::string settingsError;
  std::map<std::string, std::string, std::less<>> abValues;
  bool trackingRequired = false;
  TrackingAuthorization trackingAnswer = TrackingAuthorization::Authorized;
  double trackingDelay = 0;
  CallRecorder recorder;

  void Initialize() override;
  std::string AbValue(std::string_view key, std::string_view fallback) const override;
  void LevelStarted(int level) override;
  void LevelCompleted(int level) override;
  void LevelFailed(int level) override;
  void TrackEvent(std::string_view name, std::string_view extra1, std::string_view extra2,
                  std::string_view extra3) override;
  void RequestRateUs() override { recorder.Record("RequestRateUs"); }
  bool IsTrackingAuthorizationRequired() const override { return trackingRequired; }
  void RequestTrackingAuthorization(std::function<void(TrackingAuthorization)> done) override;
  void ShowPrivacyScreen() override { recorder.Record("ShowPrivacyScreen"); }

 private:
  MainQueue& queue_;
};

class FakeRemoteConfig : public RemoteConfig {
 public:
  explicit FakeRemoteConfig(MainQueue& queue) : queue_(queue) {}
  std::map<std::string, std::string, std::less<>> remoteValues;  // what a fetch delivers
  FetchStatus fetchResult = FetchStatus::Succeeded;              // Pending: never completes
  double fetchDelay = 0;
  CallRecorder recorder;

  void SetDefaults(const std::map<std::string, std::string>& defaults) override;
  void FetchAndActivate(std::function<void(FetchStatus)> done) override;
  FetchStatus fetchStatus() const override { return status_; }
  std::vector<std::string> Keys() const override;
  std::string GetString(std::string_view key) const override;
  const std::map<std::string, std::string, std::less<>>& defaults() const { return defaults_; }

 private:
  MainQueue& queue_;
  FetchStatus status_ = FetchStatus::Idle;
  std::map<std::string, std::string, std::less<>> defaults_;
  std::map<std::string, std::string, std::less<>> active_;
};

enum class AdEvent { Opened, Started, Ended, Rewarded, Closed, ShowFailed };
struct AdStep {
  AdEvent event;
  double delay = 0;  // seconds after the show
  std::string text;  // error of ShowFailed
};
using AdSequence = std::vector<AdStep>;
namespace ad_sequences {
AdSequence Watched();      // opened, started, ended, rewarded, closed
AdSequence ClosedEarly();  // opened, started, closed
AdSequence Failed(std::string error = "Video failed to play");
AdSequence DuplicateClose();                // watched, then a second closed
AdSequence LateReward(double delay = 0.5);  // opened, started, closed, rewarded later
}  // namespace ad_sequences

class FakeRewardedAds : public RewardedAds {
 public:
  explicit FakeRewardedAds(MainQueue& queue) : queue_(queue) {}
  // Availability of every placement, or of one; changes raise availability-changed
  // on the queue after `delay`.
  void SetAvailable(bool available, double delay = 0);
  void SetPlacementAvailable(std::string_view placement, bool available);
  // Sequences used by the next shows, in order; then defaultSequence.
  std::vector<AdSequence> scripted;
  AdSequence defaultSequence = ad_sequences::Watched();
  CallRecorder recorder;
  // Every event raised, in order, as "opened", "rewarded:Get_2x", ...
  std::vector<std::string> raised;

  bool IsRewardedVideoAvailable(std::string_view placement) const override;
  void ShowRewardedVideo(std::string_view placement) override;
  void OnApplicationPause(bool paused) override;

 private:
  void Raise(const AdStep& step, const std::string& placement);
  MainQueue& queue_;
  bool available_ = false;
  std::map<std::string, bool, std::less<>> perPlacement_;
};

class FakeAnalytics : public Analytics {
 public:
  struct Event {
    std::string name;
    std::optional<double> value;
    std::map<int, std::string> dimensions;
  };
  std::vector<Event> events;
  std::map<int, std::string> dimensions;
  CallRecorder recorder;
  void DesignEvent(std::string_view name, std::optional<double> value) override;
  void SetCustomDimension(int index, std::string_view value) override;
  size_t Count(std::string_view name) const;
};

class FakeCrashReporter : public CrashReporter {
 public:
  CallRecorder recorder;
  void SetCustomKey(std::string_view key, std::string_view value) override;
  std::map<std::string, std::string> CustomKeys() const override { return keys_; }

 private:
  std::map<std::string, std::string> keys_;
};

class FakeAttribution : public Attribution {
 public:
  CallRecorder recorder;
  void SetCurrencyCode(std::string_view code) override;
  std::string CurrencyCode() const override { return code_; }

 private:
  std::string code_;
};

class FakeUrlOpener : public UrlOpener {
 public:
  std::vector<std::string> opened;  // accepted URLs
  CallRecorder recorder;            // every request, refused ones too
  bool OpenUrl(std::string_view url) override;
};

class FakeStoreRating : public StoreRating {
 public:
  CallRecorder recorder;
  void ShowStoreRatingPrompt(std::string_view appId) override;
};

class FakeMailer : public Mailer {
 public:
  explicit FakeMailer(MainQueue& queue) : queue_(queue) {}
  struct Mail {
    std::string subject, body;
  };
  bool isEnabled = true;
  MailResult result{true, ""};
  double delay = 0;
  std::vector<Mail> sent;  // every Send while enabled
  CallRecorder recorder;

  bool enabled() const override { return isEnabled; }
  std::string disabledReason() const override { return isEnabled ? "" : "disabled by the test"; }
  void Send(std::string_view subject, std::string_view body,
            std::function<void(MailResult)> done) override;

 private:
  MainQueue& queue_;
};

// Services made of fakes, with typed access for scripting.
struct FakeServices {
  std::unique_ptr<Services> services;
  FakeDevice* device;
  FakeHaptics* haptics;
  FakePublisherSdk* publisher;
  FakeRemoteConfig* remoteConfig;
  FakeRewardedAds* ads;
  FakeAnalytics* analytics;
  FakeCrashReporter* crashes;
  FakeAttribution* attribution;
  FakeUrlOpener* urls;
  FakeStoreRating* storeRating;
  FakeMailer* mailer;
};
FakeServices CreateFakeServices();

}  // namespace sr
