// The autoplay bot: plays like a player, through touches at screen points. It looks at
// what is on screen (where the catchable things are, whether they hang in webs or are
// safe, the buttons shown) and taps; it calls nothing in the game.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/input/input.h"
#include "platform/math/math.h"

namespace sr {

class Camera;

class AutoplayBot {
 public:
  explicit AutoplayBot(Input& input) : input_(input) {}

  // Buttons the bot presses when it sees them (object names), first match first. The
  // pause, shop and settings buttons are not in it.
  // Claims without the video ("NoThanks"); after a loss it skips when it may, else retries.
  std::vector<std::string> buttons{"PlayButton", "NoThanks",    "ContinueButton",
                                   "SkipButton", "RetryButton", "CloseButton"};
  bool throwWebs = true;  // false: presses buttons only (a player who lets everyone fall)
  int framesBetweenTaps = 5;
  float leadSeconds = 0.05f;        // aim where a moving object will be
  float webPixelsPerSecond = 1700;  // how fast webs cross the screen, real time
  float webGraceSeconds = 0.9f;     // a thrown web counts as on its way this long
  float buttonCooldown = 0.6f;      // real seconds between two button presses
  // An armed bomb's part is tapped only this long (real seconds) after the marker came to
  // rest on it, so that the web lands before the marker moves on.
  float markerRestSeconds = 0.45f;

  // Looks at the frame just drawn and queues the touches for the next one. Call once after
  // every frame.
  void Observe();
  int taps() const { return taps_; }

 private:
  struct Seen {
    Vec2 screen;
    Vec2 velocity;  // pixels per second
    int64_t frame = -1;
    std::vector<double> websSent;  // real times of taps at it
    int hooks = 0;
  };
  bool PressButton(double now);
  // The screen point of the lowest open web patch in view, if any.
  std::optional<Vec2> LowestOpenPatch(Camera& cam, float w, float h);
  void Tap(Vec2 p);
  Input& input_;
  std::unordered_map<uint64_t, Seen> seen_;
  int64_t lastTapFrame_ = -1000;
  double lastButton_ = -1000;
  bool fingerDown_ = false;
  static constexpr float kBombPartReach = 1.1f;  // a part lies this close to its marker spot
  Vec3 markerRestSpot_{1e9f, 1e9f, 1e9f};
  double markerRestSince_ = 0;
  int taps_ = 0;
};

}  // namespace sr
