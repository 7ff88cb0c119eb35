// The autoplay bot: plays like a player, through touches at screen points. It looks at
// what is on screen (where the catchable things are, whether they hang in webs or are
// safe, the buttons shown) and taps; it calls nothing in the game.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/core.h"
#include "platform/input/input.h"
#include "platform/math/math.h"

namespace sr {

class Camera;
class GameManager;
class HookingObject;

// What happened in one played level.
struct LevelResult {
  int number = 0;      // shown level number (completed levels + 1)
  int levelIndex = 0;  // row of the level table
  int phases = 0;
  bool won = false;
  bool abandoned = false;  // left before it was decided (restarted from the pause panel)
  int webs = 0;
  int coins = 0;   // balance change in the database file over the level
  int earned = 0;  // coins the counter gained during play (before the results)
  int reward = 0;  // the level's completion reward
  double gameSeconds = 0;
  int64_t frames = 0;
  std::string composition;
};

// Follows the levels of a run and reports each when it is left: start, decision, webs and
// the coins that reached the database file. It only watches; touches move the game. Lives
// on a kept object.
class LevelLog : public Component {
 public:
  std::vector<LevelResult> results;
  std::function<void(const LevelResult&)> onLevelEnd;

  static LevelLog& Create();
  void Update() override;
  bool playing() const { return tracking_ && !decided_; }

 private:
  void BeginLevel(GameManager& gm);
  void Note(GameManager& gm);
  void FinishLevel();
  Ref<GameManager> seen_;
  bool tracking_ = false, decided_ = false;
  double startGame_ = 0;
  int startShown_ = 0, startStored_ = 0;
  int64_t startFrame_ = 0;
  LevelResult current_;
};

// A player's limits, for a difficulty measure like a person's: a reaction time from an
// object becoming catchable to the touch, a finger's aim scatter (pixels at 540 wide, scaled
// with the screen) and a top rate of touches.
struct PersonLike {
  float reactionSeconds = 0.3f;
  float aimScatterPixels = 20;
  float touchesPerSecond = 3;
};

class AutoplayBot {
 public:
  explicit AutoplayBot(Input& input) : input_(input) {}

  // Buttons the bot presses when it sees them (object names), first match first. The
  // pause, shop and settings buttons are not in it.
  // Claims without the video ("NoThanks"); after a loss it skips when it may, else retries.
  // Declines the skin of a full unlock bar ("LoseButton"); opens chests while it has keys.
  std::vector<std::string> buttons{"PlayButton",  "NoThanks",    "ContinueButton", "SkipButton",
                                   "RetryButton", "CloseButton", "LoseButton",     "Chest"};
  bool throwWebs = true;  // false: presses buttons only (a player who lets everyone fall)
  int framesBetweenTaps = 5;
  float leadSeconds = 0.05f;        // aim where a moving object will be
  float webPixelsPerSecond = 1700;  // how fast webs cross the screen, real time
  float webGraceSeconds = 0.9f;     // a thrown web counts as on its way this long
  float buttonCooldown = 0.6f;      // real seconds between two button presses
  // An armed bomb's part is tapped only this long (real seconds) after the marker came to
  // rest on it, so that the web lands before the marker moves on.
  float markerRestSeconds = 0.45f;
  // A pressed button still shown and pressable this long after the press did nothing.
  float deadButtonSeconds = 4;
  // Real seconds of play with no screen to press before the bot gives the level up
  // through the pause panel's restart.
  float giveUpSeconds = 360;
  std::vector<std::string> giveUpButtons{"PauseButton", "RestartButton"};

  // Plays within a person's limits (PersonLike); seeded, so runs repeat.
  void BehaveLikeAPerson(uint64_t seed, PersonLike limits = PersonLike());
  bool personLike() const { return person_.has_value(); }

  // Looks at the frame just drawn and queues the touches for the next one. Call once after
  // every frame.
  void Observe();
  int taps() const { return taps_; }
  // Buttons pressed that did nothing (names), in the order found.
  const std::vector<std::string>& deadButtons() const { return deadButtons_; }
  int giveUps() const { return giveUps_; }

 private:
  struct Seen {
    Vec2 screen;
    Vec2 velocity;  // pixels per second
    int64_t frame = -1;
    int tracked = 0;               // frames in a row it was followed
    float reach = 0;               // pixels of kLeadReach world units where it is
    int itemTries = 0;             // touches at a dropped item
    std::vector<double> websSent;  // real times of taps at it
    int hooks = 0;
  };
  // A person has seen the thing (id) long enough to act on it; the first call starts the
  // clock. Always true for the exact bot.
  bool Reacted(uint64_t id, int64_t frame);
  // Where a finger lands that aims at p.
  Vec2 Aim(Vec2 p, float screenWidth);
  // The name of the button pressed, or null.
  const std::string* PressButton(double now, const std::vector<std::string>& names, bool watch);
  void CheckPressed(double now);
  // The screen point of the lowest open web patch in view, if any.
  std::optional<Vec2> LowestOpenPatch(Camera& cam, float w, float h);
  // A flying drone in view to web (leading it, two webs on their way at most), if any.
  std::optional<Vec2> DroneToShoot(Camera& cam, float w, float h, int64_t frame, double now);
  // A web switch in view that the bot has not flipped yet, if any (each is flipped once).
  std::optional<Vec2> SwitchToFlip(Camera& cam, float w, float h);
  void Tap(Vec2 p, int holdFrames = 1);
  // Not saved, not a template, in play: what a web may be thrown at.
  bool Catchable(const HookingObject& o) const;
  // Where each catchable thing is on screen now and how fast it moves there.
  void Track(Camera& cam, const std::vector<HookingObject*>& objects, int64_t frame);
  // How long a web takes from the top edge to the screen point p.
  float FlightSeconds(Vec2 p, float h) const;
  // Where to touch a thing that moves: ahead of it by the web's flight, within its reach.
  Vec2 Led(const Seen& s, float h) const;
  static constexpr float kLeadReach = 0.5f;
  // A finger held down in turbo mode moves with the thing it aims at.
  void FollowWithHeldFinger(int64_t frame);
  static constexpr int kTurboHoldFrames = 15;
  static constexpr int kItemTries = 3;
  uint64_t held_ = 0;
  Vec2 heldOffset_;
  int64_t heldUntil_ = -1;
  Input& input_;
  std::unordered_map<uint64_t, Seen> seen_;
  std::unordered_set<uint64_t> flipped_;
  int64_t lastTapFrame_ = -1000;
  double lastButton_ = -1000;
  bool fingerDown_ = false;
  static constexpr float kBombPartReach = 1.1f;  // a part lies this close to its marker spot
  Vec3 markerRestSpot_{1e9f, 1e9f, 1e9f};
  double markerRestSince_ = 0;
  int taps_ = 0;
  std::optional<PersonLike> person_;
  std::mt19937_64 finger_;   // the person's own draws, apart from the game's generator
  int64_t nextFreeTap_ = 0;  // a person's next touch at their rate (earlier: a quick one)
  static constexpr int kFollowUpFrames = 8;
  // The last touch was at a thing at rest (not a person) that needs more webs than one: a
  // person taps it again at once, as one web alone would slip.
  bool followUpDue_ = false;
  uint64_t followUpOf_ = 0;
  static constexpr float kRestPixelsPerSecond = 30;
  std::unordered_map<uint64_t, int64_t> firstSeen_;  // frame each thing was first catchable
  // The last button pressed, until it is gone or found dead.
  uint64_t pressedSerial_ = 0;
  std::string pressedName_;
  double pressedAt_ = 0;
  std::vector<std::string> deadButtons_;
  double lastScreenButton_ = 0;  // real time a screen last offered a button
  int giveUps_ = 0;
};

}  // namespace sr
