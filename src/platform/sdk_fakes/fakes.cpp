/*
 * Implements the scripted behaviour behind the fake services. A call is noted in the fake's
 * recorder, and timed answers are posted to the queue of the Services object, so a test sees
 * callbacks and events only once it drains that queue. Some settings are captured when the call is
 * made and others are read when the task runs, which decides how late a test may still change
 * them. CreateFakeServices wires everything together and keeps typed pointers for scripting.
 */
#include <fmt/format.h>

#include "platform/sdk_fakes/sdk_fakes.h"

namespace sr {

void CallRecorder::Record(std::string name, std::vector<std::string> args) {
  calls_.push_back({std::move(name), std::move(args)});
}

size_t CallRecorder::Count(std::string_view name) const {
  size_t n = 0;
  // The comparison adds 1 for a match and 0 otherwise.
  for (const auto& c : calls_) n += c.name == name;
  return n;
}

// Searches from the newest call back. The pointer leads into calls_, so a later Record or Clear
// can invalidate it; copy what must last.
const RecordedCall* CallRecorder::Last(std::string_view name) const {
  for (auto it = calls_.rbegin(); it != calls_.rend(); ++it)
    if (it->name == name) return &*it;
  return nullptr;
}

std::vector<std::string> CallRecorder::Names() const {
  std::vector<std::string> names;
  for (const auto& c : calls_) names.push_back(c.name);
  return names;
}

// ---------------------------------------------------------------------------

void FakePublisherSdk::Initialize() {
  recorder.Record("Initialize");
  for (const Timed& t : startup) {
    // Each delay counts from Initialize, not from the step before. The step is captured now, but
    // settingsSuccess and settingsError are read when the task runs. The task also holds this, so
    // the fake must outlive it.
    queue_.PostAfter(t.delay, [this, step = t.step] {
      switch (step) {
        case Step::SettingsLoaded:
          onSettingsLoaded.Raise(settingsSuccess, settingsError);
          break;
        case Step::Ready:
          onReady.Raise();
          break;
        case Step::RemoteServiceInitialized:
          onRemoteServiceInitialized.Raise();
          break;
      }
    });
  }
}

std::string FakePublisherSdk::AbValue(std::string_view key, std::string_view fallback) const {
  // The map's std::less<> comparator allows a lookup by string_view without building a string.
  auto it = abValues.find(key);
  return it != abValues.end() ? it->second : std::string(fallback);
}

void FakePublisherSdk::LevelStarted(int level) {
  recorder.Record("LevelStarted", {std::to_string(level)});
}
void FakePublisherSdk::LevelCompleted(int level) {
  recorder.Record("LevelCompleted", {std::to_string(level)});
}
void FakePublisherSdk::LevelFailed(int level) {
  recorder.Record("LevelFailed", {std::to_string(level)});
}
void FakePublisherSdk::TrackEvent(std::string_view name, std::string_view extra1,
                                  std::string_view extra2, std::string_view extra3) {
  recorder.Record("TrackEvent", {std::string(name), std::string(extra1), std::string(extra2),
                                 std::string(extra3)});
}

void FakePublisherSdk::RequestTrackingAuthorization(
    std::function<void(TrackingAuthorization)> done) {
  recorder.Record("RequestTrackingAuthorization");
  queue_.PostAfter(trackingDelay, [this, done] {
    // trackingAnswer is read on delivery, so a test can still change it after the request.
    if (done) done(trackingAnswer);
  });
}

// ---------------------------------------------------------------------------

void FakeRemoteConfig::SetDefaults(const std::map<std::string, std::string>& defaults) {
  std::vector<std::string> args;
  for (const auto& [k, v] : defaults) {
    // Merges into earlier defaults: a repeated key is overwritten and other keys stay.
    defaults_[k] = v;
    args.push_back(k + "=" + v);
  }
  recorder.Record("SetDefaults", std::move(args));
}

void FakeRemoteConfig::FetchAndActivate(std::function<void(FetchStatus)> done) {
  recorder.Record("FetchAndActivate");
  // Set before the early return, so a fetch that never answers leaves the status at Pending.
  status_ = FetchStatus::Pending;
  if (fetchResult == FetchStatus::Pending) return;  // a fetch that never answers
  // The result is fixed at the call, whereas remoteValues is read on delivery.
  queue_.PostAfter(fetchDelay, [this, done, result = fetchResult] {
    status_ = result;
    // Replaces the whole active set, so keys absent from remoteValues disappear; a failed fetch
    // keeps the previous values.
    if (result == FetchStatus::Succeeded) active_ = remoteValues;
    if (done) done(result);
  });
}

// Lists activated values only: a key that has just a default is missing here, though GetString
// still answers it.
std::vector<std::string> FakeRemoteConfig::Keys() const {
  std::vector<std::string> keys;
  for (const auto& [k, v] : active_) keys.push_back(k);
  return keys;
}

std::string FakeRemoteConfig::GetString(std::string_view key) const {
  // A fetched value beats the default even when it is an empty string; a key found in neither map
  // also gives an empty string.
  if (auto it = active_.find(key); it != active_.end()) return it->second;
  if (auto it = defaults_.find(key); it != defaults_.end()) return it->second;
  return {};
}

// ---------------------------------------------------------------------------

namespace ad_sequences {
AdSequence Watched() {
  return {{AdEvent::Opened},
          {AdEvent::Started},
          {AdEvent::Ended},
          {AdEvent::Rewarded},
          {AdEvent::Closed}};
}
AdSequence ClosedEarly() {
  return {{AdEvent::Opened}, {AdEvent::Started}, {AdEvent::Closed}};
}
AdSequence Failed(std::string error) {
  return {{AdEvent::ShowFailed, 0, std::move(error)}};
}
AdSequence DuplicateClose() {
  AdSequence s = Watched();
  s.push_back({AdEvent::Closed});
  return s;
}
AdSequence LateReward(double delay) {
  // The delay runs from the show. With 0.5, the first three events are due at 0 and the reward
  // half a second later.
  return {{AdEvent::Opened}, {AdEvent::Started}, {AdEvent::Closed}, {AdEvent::Rewarded, delay}};
}
}  // namespace ad_sequences

void FakeRewardedAds::SetAvailable(bool available, double delay) {
  recorder.Record("SetAvailable", {available ? "true" : "false"});
  // Drops the per-placement overrides even when the overall state does not change and no event
  // follows.
  perPlacement_.clear();
  // Two calls with true in a row raise one event, not two.
  if (available_ == available) return;
  // The state flips at once and the event comes after the delay, so a query in between already
  // sees the new value.
  available_ = available;
  queue_.PostAfter(delay, [this, available] {
    raised.push_back(available ? "availability:true" : "availability:false");
    onAvailabilityChanged.Raise(available);
  });
}

void FakeRewardedAds::SetPlacementAvailable(std::string_view placement, bool available) {
  // Changes the answer for this placement silently, with no event and no recorded call.
  perPlacement_[std::string(placement)] = available;
}

bool FakeRewardedAds::IsRewardedVideoAvailable(std::string_view placement) const {
  auto it = perPlacement_.find(placement);
  // An override wins over the general state in both directions, until SetAvailable clears it.
  return it != perPlacement_.end() ? it->second : available_;
}

void FakeRewardedAds::ShowRewardedVideo(std::string_view placement) {
  recorder.Record("ShowRewardedVideo", {std::string(placement)});
  AdSequence seq = defaultSequence;
  // An unavailable placement fails without using up a scripted sequence, which stays for the next
  // show that can run.
  if (!IsRewardedVideoAvailable(placement)) {
    seq = ad_sequences::Failed("No video available");
  } else if (!scripted.empty()) {
    seq = scripted.front();
    scripted.erase(scripted.begin());
  }
  for (const AdStep& step : seq) {
    // The step and placement are copied, since the sequence and possibly the caller's text are
    // gone when the task runs. Delays all count from the show, so steps of 0 and 2 are due 2
    // seconds apart.
    queue_.PostAfter(step.delay, [this, step, p = std::string(placement)] { Raise(step, p); });
  }
}

void FakeRewardedAds::Raise(const AdStep& step, const std::string& placement) {
  switch (step.event) {
    case AdEvent::Opened:
      // Logged before the handlers run, so anything they cause to be raised is listed after this
      // event.
      raised.push_back("opened");
      onOpened.Raise();
      break;
    case AdEvent::Started:
      raised.push_back("started");
      onStarted.Raise();
      break;
    case AdEvent::Ended:
      raised.push_back("ended");
      onEnded.Raise();
      break;
    case AdEvent::Rewarded:
      raised.push_back("rewarded:" + placement);
      onRewarded.Raise(placement);
      break;
    case AdEvent::Closed:
      raised.push_back("closed");
      onClosed.Raise();
      break;
    case AdEvent::ShowFailed:
      raised.push_back("failed:" + step.text);
      onShowFailed.Raise(step.text);
      break;
  }
}

void FakeRewardedAds::OnApplicationPause(bool paused) {
  recorder.Record("OnApplicationPause", {paused ? "true" : "false"});
}

// ---------------------------------------------------------------------------

void FakeAnalytics::DesignEvent(std::string_view name, std::optional<double> value) {
  // A missing value is recorded as an empty string, which keeps it distinct from 0, recorded as
  // "0".
  recorder.Record("DesignEvent",
                  {std::string(name), value ? fmt::format("{}", *value) : std::string()});
  // Stores a copy of the dimensions in force now: if dimension 1 changes from "a" to "b" later,
  // this event still shows "a".
  events.push_back({std::string(name), value, dimensions});
}

void FakeAnalytics::SetCustomDimension(int index, std::string_view value) {
  recorder.Record("SetCustomDimension", {std::to_string(index), std::string(value)});
  dimensions[index] = std::string(value);
}

size_t FakeAnalytics::Count(std::string_view name) const {
  size_t n = 0;
  for (const auto& e : events) n += e.name == name;
  return n;
}

void FakeCrashReporter::SetCustomKey(std::string_view key, std::string_view value) {
  recorder.Record("SetCustomKey", {std::string(key), std::string(value)});
  keys_[std::string(key)] = std::string(value);
}

void FakeAttribution::SetCurrencyCode(std::string_view code) {
  recorder.Record("SetCurrencyCode", {std::string(code)});
  code_ = std::string(code);
}

bool FakeUrlOpener::OpenUrl(std::string_view url) {
  recorder.Record("OpenUrl", {std::string(url)});
  // The call is recorded before this check, so a refused address shows up in recorder but not in
  // opened.
  if (!IsOpenableUrl(url)) return false;
  opened.emplace_back(url);
  return true;
}

void FakeStoreRating::ShowStoreRatingPrompt(std::string_view appId) {
  recorder.Record("ShowStoreRatingPrompt", {std::string(appId)});
}

void FakeMailer::Send(std::string_view subject, std::string_view body,
                      std::function<void(MailResult)> done) {
  recorder.Record("Send", {std::string(subject), std::string(body)});
  // The outcome is settled here; changing isEnabled or result before the queue delivers it has no
  // effect on this mail.
  MailResult r = isEnabled ? result : MailResult{false, disabledReason()};
  if (isEnabled) sent.push_back({std::string(subject), std::string(body)});
  // A refusal skips the scripted delay but still goes through the queue, so callers get both
  // outcomes the same way.
  queue_.PostAfter(isEnabled ? delay : 0, [done, r] {
    if (done) done(r);
  });
}

FakeServices CreateFakeServices() {
  FakeServices f;
  f.services = std::make_unique<Services>();
  Services& s = *f.services;
  // Takes the raw pointer before the move empties owned. The slot becomes the owner, so the typed
  // pointers are valid only while services lives and its slots are not replaced.
  auto make = [](auto*& typed, auto& slot, auto owned) {
    typed = owned.get();
    slot = std::move(owned);
  };
  make(f.device, s.device, std::make_unique<FakeDevice>());
  make(f.haptics, s.haptics, std::make_unique<FakeHaptics>());
  // The fake keeps a reference to this queue. Services sits on the heap, so returning f moves its
  // pointer and leaves the queue in place.
  make(f.publisher, s.publisher, std::make_unique<FakePublisherSdk>(s.queue));
  make(f.remoteConfig, s.remoteConfig, std::make_unique<FakeRemoteConfig>(s.queue));
  make(f.ads, s.ads, std::make_unique<FakeRewardedAds>(s.queue));
  make(f.analytics, s.analytics, std::make_unique<FakeAnalytics>());
  make(f.crashes, s.crashes, std::make_unique<FakeCrashReporter>());
  make(f.attribution, s.attribution, std::make_unique<FakeAttribution>());
  make(f.urls, s.urls, std::make_unique<FakeUrlOpener>());
  make(f.storeRating, s.storeRating, std::make_unique<FakeStoreRating>());
  make(f.mailer, s.mailer, std::make_unique<FakeMailer>(s.queue));
  return f;
}

}  // namespace sr
