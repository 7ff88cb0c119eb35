/*
 * Assembles the local services and connects them to the frame loop. CreateLocalServices merges
 * services.json into a copy of the given options, then builds each service, several of them around
 * the queue, ad overlay and dialogs held in the same Services object. Update advances the overlay
 * and drains that queue, while HandleTouch offers a touch to the overlay before the dialogs.
 */
#include <nlohmann/json.hpp>

#include "platform/fs/fs.h"
#include "platform/log/log.h"
#include "platform/sdk/local_services.h"
#include "platform/sdk/sdk.h"

namespace sr {
namespace {

// A plain pointer that owns nothing: whoever destroys the Services has to reset it first, or
// ActiveServices returns a dangling pointer.
Services* g_active = nullptr;

// "services.json" in the save folder: {"store_url", "privacy_url", "ad_first_load_delay"}; values
// given on the command line or in code win.
void ReadServiceSettings(const std::filesystem::path& saveDir, ServicesOptions& o) {
  std::filesystem::path file = saveDir / "services.json";
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return;
  auto text = fs::ReadFile(file);
  // With exceptions off, bad JSON parses to a discarded value, and an unreadable file gives null;
  // both fail the is_object test below.
  nlohmann::json j = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
  if (!j.is_object()) {
    LogError("Service settings {} are not a JSON object; ignored", file.string());
    return;
  }
  if (o.storeUrl.empty() && j.contains("store_url") && j["store_url"].is_string()) {
    o.storeUrl = j["store_url"].get<std::string>();
  }
  if (o.privacyUrl.empty() && j.contains("privacy_url") && j["privacy_url"].is_string()) {
    o.privacyUrl = j["privacy_url"].get<std::string>();
  }
  if (j.contains("ad_first_load_delay")) {
    // Zero is accepted, while -1 or the string "5" leaves the delay as it was.
    if (j["ad_first_load_delay"].is_number() && j["ad_first_load_delay"].get<double>() >= 0) {
      o.adFirstLoadDelay = j["ad_first_load_delay"].get<double>();
    } else {
      LogError("\"ad_first_load_delay\" in {} is not a number of seconds; using {}", file.string(),
               o.adFirstLoadDelay);
    }
  }
}

}  // namespace

void Services::Update(double realDeltaSeconds) {
  // The overlay goes first, so whatever it posts this frame is already queued when Drain runs.
  adOverlay.Update(realDeltaSeconds);
  queue.Drain(realDeltaSeconds);
}

bool Services::HandleTouch(Vec2 screenPoint) {
  if (adOverlay.HandleTouch(screenPoint, screen)) return true;
  return dialogs.HandleTouch(screenPoint, screen);
}

Services* ActiveServices() {
  return g_active;
}
void SetActiveServices(Services* services) {
  g_active = services;
}

std::unique_ptr<Services> CreateLocalServices(const ServicesOptions& given) {
  auto s = std::make_unique<Services>();
  const std::filesystem::path save = fs::SaveDir();
  ServicesOptions options = given;
  ReadServiceSettings(save, options);
  auto log = std::make_shared<AnalyticsLog>(save / "analytics.jsonl");
  s->device = std::make_unique<LocalDevice>(s->screen);
  s->haptics = std::make_unique<LocalHaptics>(!options.headless);
  s->publisher = std::make_unique<LocalPublisherSdk>(s->queue, s->dialogs, log,
                                                     options.abValuesFile, options.sdkStartDelay);
  s->remoteConfig = std::make_unique<LocalRemoteConfig>(
      s->queue, options.remoteConfigFile, options.fetchDelay, options.remoteDefaultsFile);
  s->ads = std::make_unique<LocalRewardedAds>(s->queue, s->adOverlay, options);
  s->analytics = std::make_unique<LocalAnalytics>(log);
  auto crashes = std::make_unique<LocalCrashReporter>();
  // Install is called through the concrete type, before the reporter moves into its slot.
  crashes->Install(save / "crashes");
  s->crashes = std::move(crashes);
  s->attribution = std::make_unique<LocalAttribution>();
  auto urls = std::make_unique<LocalUrlOpener>();
  // The later move hands over only the pointer, so the opener given to the rating keeps its
  // address.
  s->storeRating = std::make_unique<LocalStoreRating>(*urls, options.storeUrl);
  s->urls = std::move(urls);
  s->privacyUrl = options.privacyUrl;
  s->mailer = std::make_unique<SmtpMailer>(s->queue, LoadMailSettings(save));
  return s;
}

}  // namespace sr
