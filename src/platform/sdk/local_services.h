// The local implementations of the services: what a desktop or headless player runs.
// Built by CreateLocalServices; the module's own business.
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

// ---------------------------------------------------------------------------
// Local implementations (what a desktop or headless player gets)

// Appends one JSON object per line: {"time", "name", "value"} (+ "dimensions" when set).
class AnalyticsLog {
 public:
  explicit AnalyticsLog(std::filesystem::path file) : file_(std::move(file)) {}
  void Write(std::string_view name, std::optional<double> value,
             const std::map<int, std::string>& dimensions = {});
  const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path file_;
  bool warned_ = false;
};

class LocalAnalytics : public Analytics {
 public:
  explicit LocalAnalytics(std::shared_ptr<AnalyticsLog> log) : log_(std::move(log)) {}
  void DesignEvent(std::string_view name, std::optional<double> value) override;
  void SetCustomDimension(int index, std::string_view value) override;

 private:
  std::shared_ptr<AnalyticsLog> log_;
  std::map<int, std::string> dimensions_;
};

class LocalPublisherSdk : public PublisherSdk {
 public:
  LocalPublisherSdk(MainQueue& queue, DialogHost& dialogs, std::shared_ptr<AnalyticsLog> log,
                    std::filesystem::path abValuesFile, double startDelay);
  void Initialize() override;
  std::string AbValue(std::string_view key, std::string_view fallback) const override;
  void LevelStarted(int level) override;
  void LevelCompleted(int level) override;
  void LevelFailed(int level) override;
  void TrackEvent(std::string_view name, std::string_view extra1, std::string_view extra2,
                  std::string_view extra3) override;
  void RequestRateUs() override;
  bool IsTrackingAuthorizationRequired() const override { return false; }
  void RequestTrackingAuthorization(std::function<void(TrackingAuthorization)> done) override;
  void ShowPrivacyScreen() override;

 private:
  MainQueue& queue_;
  DialogHost& dialogs_;
  std::shared_ptr<AnalyticsLog> log_;
  std::filesystem::path abValuesFile_;
  double startDelay_;
  bool initialized_ = false;
  std::map<std::string, std::string, std::less<>> abValues_;
};

class LocalRemoteConfig : public RemoteConfig {
 public:
  // `file` (the command line's) wins; without it the fetch serves `defaultsFile`.
  LocalRemoteConfig(MainQueue& queue, std::filesystem::path file, double fetchDelay,
                    std::filesystem::path defaultsFile = {});
  void SetDefaults(const std::map<std::string, std::string>& defaults) override;
  void FetchAndActivate(std::function<void(FetchStatus)> done) override;
  FetchStatus fetchStatus() const override { return status_; }
  std::vector<std::string> Keys() const override;
  std::string GetString(std::string_view key) const override;

 private:
  MainQueue& queue_;
  std::filesystem::path file_;
  double fetchDelay_;
  std::filesystem::path defaultsFile_;
  FetchStatus status_ = FetchStatus::Idle;
  std::map<std::string, std::string, std::less<>> defaults_;
  std::map<std::string, std::string, std::less<>> values_;
};

// The local mediation: every placement has a video after the first load delay; a
// show plays the in-game overlay (or follows the policy), then the next video loads.
class LocalRewardedAds : public RewardedAds {
 public:
  LocalRewardedAds(MainQueue& queue, RewardedVideoOverlay& overlay, const ServicesOptions& options);
  bool IsRewardedVideoAvailable(std::string_view placement) const override;
  void ShowRewardedVideo(std::string_view placement) override;
  void OnApplicationPause(bool paused) override;
  bool showing() const { return showing_; }

 private:
  void SetAvailable(bool available);
  void ScheduleLoad(double delay);
  void Finish(bool watched);
  MainQueue& queue_;
  RewardedVideoOverlay& overlay_;
  AdPolicy policy_;
  double reloadDelay_, videoSeconds_, closeAfter_;
  bool available_ = false;
  bool showing_ = false;
  uint64_t showId_ = 0;
  std::string placement_;
};

// Keeps custom keys; once Install()ed, a fatal signal or an uncaught exception writes
// a report (keys, last log lines, backtrace) into `dir` before the process ends.
class LocalCrashReporter : public CrashReporter {
 public:
  LocalCrashReporter() = default;
  ~LocalCrashReporter() override;
  // Installs the process-wide handlers; reports go to `dir` (created). One reporter
  // is installed at a time.
  bool Install(const std::filesystem::path& dir);
  void SetCustomKey(std::string_view key, std::string_view value) override;
  std::map<std::string, std::string> CustomKeys() const override { return keys_; }

 private:
  std::map<std::string, std::string> keys_;
  bool installed_ = false;
};

class LocalAttribution : public Attribution {
 public:
  void SetCurrencyCode(std::string_view code) override;
  std::string CurrencyCode() const override { return code_; }

 private:
  std::string code_;
};

// Runs a program with arguments, without a shell; returns false when it cannot start.
using SpawnFunction = std::function<bool(const std::vector<std::string>& argv)>;
// posix_spawnp of argv[0]; the child is reaped in the background.
bool SpawnDetached(const std::vector<std::string>& argv);

class LocalUrlOpener : public UrlOpener {
 public:
  // `opener` is the desktop's opener program; `spawn` starts it (tests inject one).
  explicit LocalUrlOpener(SpawnFunction spawn = SpawnDetached, std::string opener = "xdg-open");
  bool OpenUrl(std::string_view url) override;

 private:
  SpawnFunction spawn_;
  std::string opener_;
};

// The store prompt of the desktop build opens the store page (settings: "store_url").
class LocalStoreRating : public StoreRating {
 public:
  LocalStoreRating(UrlOpener& urls, std::string storeUrl)
      : urls_(urls), storeUrl_(std::move(storeUrl)) {}
  void ShowStoreRatingPrompt(std::string_view appId) override;

 private:
  UrlOpener& urls_;
  std::string storeUrl_;
};

// SMTP with STARTTLS required and login, through libcurl, on a worker thread.
class SmtpMailer : public Mailer {
 public:
  SmtpMailer(MainQueue& queue, MailSettings settings);
  ~SmtpMailer() override;  // waits for mails in flight
  bool enabled() const override { return missing_.empty(); }
  std::string disabledReason() const override;
  void Send(std::string_view subject, std::string_view body,
            std::function<void(MailResult)> done) override;

 private:
  struct Worker;
  MainQueue& queue_;
  MailSettings settings_;
  std::string missing_;
  std::vector<std::unique_ptr<Worker>> workers_;
};

}  // namespace sr
