/*
 * Holds the layout and behaviour of the in-game panels, without any drawing. A video runs from
 * Start through Update until the countdown reaches zero or CloseEarly cuts it short, and both ways
 * lead through Finish. Dialogs queue up, and dismissing the front one reveals the next. Both
 * HandleTouch methods compute the layout again from the given screen size, so the button they test
 * follows a resized window.
 */
#include <algorithm>
#include <cmath>

#include "platform/sdk/sdk.h"

namespace sr {

PanelLayout LayoutPanel(ScreenSize screen, bool buttonAtTop) {
  const float w = static_cast<float>(screen.width);
  const float h = static_cast<float>(screen.height);
  PanelLayout l;
  l.panel = {w * 0.1f, h * 0.3f, w * 0.8f, h * 0.4f};
  // At least a finger wide, whatever the window size.
  const float side = std::max(48.0f, w * 0.12f);
  // At 540 pixels wide the side is 64.8 and this margin 16.2; below 400 pixels the minimum of 48
  // applies.
  const float margin = side * 0.25f;
  if (buttonAtTop) {  // y grows upwards: the top edge is panel.y + height
    l.closeButton = {l.panel.x + l.panel.width - side - margin,
                     l.panel.y + l.panel.height - side - margin, side, side};
  } else {
    const float bw = std::max(120.0f, w * 0.3f);
    l.closeButton = {l.panel.center().x - bw / 2, l.panel.y + margin * 2, bw, side};
  }
  return l;
}

void RewardedVideoOverlay::Start(std::string placement, double seconds) {
  placement_ = std::move(placement);
  remaining_ = std::max(0.0, seconds);
  watched_ = false;
  paused_ = false;
  state_ = State::Playing;
  if (events_.started) events_.started();
  if (remaining_ <= 0) Finish(true);
}

void RewardedVideoOverlay::Update(double realDeltaSeconds) {
  if (state_ != State::Playing || paused_) return;
  remaining_ -= realDeltaSeconds;
  // A hair of slack so that 300 frames of 1/60 s make exactly 5 s.
  if (remaining_ <= 1e-9) {
    remaining_ = 0;
    Finish(true);
  }
}

bool RewardedVideoOverlay::HandleTouch(Vec2 screenPoint, ScreenSize screen) {
  if (state_ != State::Playing) return false;
  if (LayoutPanel(screen, true).closeButton.Contains(screenPoint)) CloseEarly();
  return true;
}

void RewardedVideoOverlay::CloseEarly() {
  if (state_ == State::Playing) Finish(false);
}

int RewardedVideoOverlay::countdownNumber() const {
  // Rounds up, so 4.2 seconds show as 5; the slack keeps 4 plus a rounding error from showing as
  // 5.
  return static_cast<int>(std::ceil(remaining_ - 1e-9));
}

void RewardedVideoOverlay::Finish(bool watched) {
  // Result and state are set before the callbacks, so a `closed` handler can read watchedToEnd()
  // and a CloseEarly() from a handler does nothing.
  watched_ = watched;
  state_ = State::Finished;
  if (watched && events_.ended) events_.ended();
  if (events_.closed) events_.closed();
}

void DialogHost::Show(Dialog d) {
  queue_.push_back(std::move(d));
  ++shown_;
}

void DialogHost::Dismiss() {
  if (!queue_.empty()) queue_.erase(queue_.begin());
}

bool DialogHost::HandleTouch(Vec2 screenPoint, ScreenSize screen) {
  if (queue_.empty()) return false;
  if (LayoutPanel(screen, false).closeButton.Contains(screenPoint)) Dismiss();
  return true;
}

}  // namespace sr
