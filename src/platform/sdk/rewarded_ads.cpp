/*
 * Offers rewarded videos one at a time. A timer makes a video available, showing it uses it up and
 * starts the overlay, and the overlay's close schedules the next load. Every signal is posted to
 * the MainQueue, so game handlers do not run inside ShowRewardedVideo. For a video watched to its
 * end, onRewarded is posted before onClosed.
 */
#include "platform/log/log.h"
#include "platform/sdk/local_services.h"
#include "platform/sdk/sdk.h"

namespace sr {

std::optional<AdPolicy> ParseAdPolicy(std::string_view text) {
  if (text == "watch") return AdPolicy::Watch;
  if (text == "close") return AdPolicy::Close;
  if (text == "fail") return AdPolicy::Fail;
  if (text == "none") return AdPolicy::None;
  if (text == "interactive") return AdPolicy::Interactive;
  return std::nullopt;
}

LocalRewardedAds::LocalRewardedAds(MainQueue& queue, RewardedVideoOverlay& overlay,
                                   const ServicesOptions& options)
    : queue_(queue),
      overlay_(overlay),
      policy_(options.adPolicy),
      reloadDelay_(options.adReloadDelay),
      videoSeconds_(options.adVideoSeconds),
      closeAfter_(options.adCloseAfterSeconds) {
  RewardedVideoOverlay::Events e;
  e.started = [this] { queue_.Post([this] { onStarted.Raise(); }); };
  e.ended = [this] { queue_.Post([this] { onEnded.Raise(); }); };
  e.closed = [this] { Finish(overlay_.watchedToEnd()); };
  overlay_.SetEvents(std::move(e));
  // With policy None no load is ever scheduled, so no timer makes a video available.
  if (policy_ != AdPolicy::None) ScheduleLoad(options.adFirstLoadDelay);
}

bool LocalRewardedAds::IsRewardedVideoAvailable(std::string_view placement) const {
  return available_ && !placement.empty();
}

void LocalRewardedAds::ShowRewardedVideo(std::string_view placement) {
  auto fail = [this](std::string error) {
    LogDebug("Rewarded video not shown: {}", error);
    queue_.Post([this, error] { onShowFailed.Raise(error); });
  };
  if (showing_) return fail("A video is already showing");
  if (!IsRewardedVideoAvailable(placement)) return fail("No video available");
  // The video is used up before the policy is looked at, so a failed play also has to wait for a
  // reload.
  SetAvailable(false);
  if (policy_ == AdPolicy::Fail) {
    fail("Video failed to play");
    ScheduleLoad(reloadDelay_);
    return;
  }
  // Must be set before the overlay starts: a video of zero seconds closes inside Start, and Finish
  // ignores a close while this is false.
  showing_ = true;
  placement_ = std::string(placement);
  uint64_t id = ++showId_;
  queue_.Post([this] { onOpened.Raise(); });
  overlay_.Start(placement_, videoSeconds_);
  if (policy_ == AdPolicy::Close) {
    queue_.PostAfter(closeAfter_, [this, id] {
      // The id stops an old timer from closing a newer video, for instance when the first one
      // ended before its timer ran out.
      if (showing_ && showId_ == id) overlay_.CloseEarly();
    });
  }
}

void LocalRewardedAds::Finish(bool watched) {
  if (!showing_) return;
  showing_ = false;
  // Copied because another show may overwrite placement_ before the reward task runs.
  std::string placement = placement_;
  if (watched) queue_.Post([this, placement] { onRewarded.Raise(placement); });
  queue_.Post([this] { onClosed.Raise(); });
  ScheduleLoad(reloadDelay_);
}

void LocalRewardedAds::OnApplicationPause(bool paused) {
  overlay_.SetPaused(paused);
}

void LocalRewardedAds::SetAvailable(bool available) {
  if (available_ == available) return;
  available_ = available;
  queue_.Post([this, available] { onAvailabilityChanged.Raise(available); });
}

void LocalRewardedAds::ScheduleLoad(double delay) {
  queue_.PostAfter(delay, [this] {
    // A load that comes due during a show is dropped; Finish schedules a new one.
    if (!showing_) SetAvailable(true);
  });
}

}  // namespace sr
