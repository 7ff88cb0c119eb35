/*
 * Plays the part of a publisher SDK on the local machine: A/B values come from a file, level and
 * custom events go to the analytics log, and requests for a rating or the privacy page open
 * dialogs. Initialize reads the values at once but announces them later through the MainQueue. The
 * queued tasks hold a pointer to this object, so it must outlive their run.
 */
#include <charconv>

#include "platform/log/log.h"
#include "platform/sdk/json_values.h"
#include "platform/sdk/local_services.h"
#include "platform/sdk/sdk.h"

namespace sr {

int PublisherSdk::AbValueInt(std::string_view key, int fallback) const {
  // An absent key and an empty value look the same here, and both end in the fallback.
  std::string v = AbValue(key, "");
  int out = 0;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
  // The whole text must be a number that fits an int: "12" gives 12, while "12a", " 12" and "+12"
  // give the fallback.
  return ec == std::errc() && end == v.data() + v.size() && !v.empty() ? out : fallback;
}

LocalPublisherSdk::LocalPublisherSdk(MainQueue& queue, DialogHost& dialogs,
                                     std::shared_ptr<AnalyticsLog> log,
                                     std::filesystem::path abValuesFile, double startDelay)
    : queue_(queue),
      dialogs_(dialogs),
      log_(std::move(log)),
      abValuesFile_(std::move(abValuesFile)),
      startDelay_(startDelay) {}

void LocalPublisherSdk::Initialize() {
  if (initialized_) {
    LogWarning("Publisher SDK already initialised");
    return;
  }
  initialized_ = true;
  // Stays true when no file is named, so having no A/B values is reported as success.
  bool ok = true;
  std::string error;
  if (!abValuesFile_.empty()) {
    abValues_ = detail::LoadStringMap(abValuesFile_, "A/B values", &ok);
    if (!ok) error = "A/B values file unusable: " + abValuesFile_.string();
  }
  // A real SDK answers after a round trip; keep that shape so start-up code waits.
  queue_.PostAfter(startDelay_, [this, ok, error] { onSettingsLoaded.Raise(ok, error); });
  // The growing delays fix the order: a start delay of 0.5 puts the events at 0.5, 0.6 and 0.7
  // seconds, and they keep that order even if one long frame covers them all.
  queue_.PostAfter(startDelay_ + 0.1, [this] { onReady.Raise(); });
  queue_.PostAfter(startDelay_ + 0.2, [this] { onRemoteServiceInitialized.Raise(); });
}

std::string LocalPublisherSdk::AbValue(std::string_view key, std::string_view fallback) const {
  auto it = abValues_.find(key);
  return it != abValues_.end() ? it->second : std::string(fallback);
}

void LocalPublisherSdk::LevelStarted(int level) {
  log_->Write("sdk:LevelStarted", level);
}
void LocalPublisherSdk::LevelCompleted(int level) {
  log_->Write("sdk:LevelCompleted", level);
}
void LocalPublisherSdk::LevelFailed(int level) {
  log_->Write("sdk:LevelFailed", level);
}

void LocalPublisherSdk::TrackEvent(std::string_view name, std::string_view extra1,
                                   std::string_view extra2, std::string_view extra3) {
  std::map<int, std::string> extras;
  // Extras are keyed by position, so "a", "" and "c" are logged under 1 and 3, with no shift.
  if (!extra1.empty()) extras[1] = std::string(extra1);
  if (!extra2.empty()) extras[2] = std::string(extra2);
  if (!extra3.empty()) extras[3] = std::string(extra3);
  log_->Write(fmt::format("sdk:{}", name), std::nullopt, extras);
}

void LocalPublisherSdk::RequestRateUs() {
  dialogs_.Show({"Enjoying Sky Rescue?",
                 "Thanks for playing! Ratings help other players find the game.", "Close"});
}

void LocalPublisherSdk::RequestTrackingAuthorization(
    std::function<void(TrackingAuthorization)> done) {
  // Desktop builds track nobody across apps: nothing to ask.
  if (done) queue_.Post([done] { done(TrackingAuthorization::NotRequired); });
}

void LocalPublisherSdk::ShowPrivacyScreen() {
  dialogs_.Show({"Privacy",
                 "This build sends nothing anywhere. Game events are written only to "
                 "analytics.jsonl in your save folder.",
                 "Close"});
}

}  // namespace sr
