// The game put together: the engine with every system, every module's components, the
// game's layers and the two scenes (what the executable, the content checker, the scenario
// tests and the benchmarks share).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "autoplay/autoplay.h"
#include "platform/core/core.h"
#include "platform/input/input.h"
#include "platform/sdk/sdk.h"

namespace sr {

class Renderer;
class Window;
class Prefs;
class GameManager;

struct GameOptions {
  bool headless = true;
  bool realtime = false;  // headless: pace frames at real time
  uint64_t seed = 1;
  int startLevel = -1;             // level index to start at (-1: the stored one)
  std::filesystem::path assetDir;  // empty: the build's asset folder
  std::filesystem::path saveDir;   // empty: the default save folder
  ServicesOptions services;
  int width = 540, height = 960;
  bool hiddenWindow = false;  // a window that is never shown (screenshots under Xvfb)
  // A window steps logic frames by the real clock; false: one per picture (screenshots).
  bool realPace = true;
  // The real clock of the pace (seconds); empty: the steady clock. Tests inject their own.
  std::function<double()> clock;
};

// The game's named layers (physics, casts and templates use them by name).
void SetGameLayers();
// Every module's components.
void RegisterGameComponents(ComponentRegistry& r);
// The screens of assets/screens (and its results folder) as templates, so scenes can copy
// them by name; false (logged) when one is refused.
bool LoadScreenTemplates(Engine& engine);

// Real-time pace in a window: how many fixed 1/60 s logic frames each presented picture
// needs so that game time follows the real clock at any refresh rate. After a stall (a
// dragged window, a debugger) at most `maxFramesPerPresent` run and the rest is dropped.
class FramePacer {
 public:
  explicit FramePacer(double frameSeconds = 1.0 / 60.0, int maxFramesPerPresent = 6)
      : frameSeconds_(frameSeconds), maxFrames_(maxFramesPerPresent) {}
  // Logic frames due at real time `now` (seconds, any origin, never going back).
  int FramesDue(double now);

 private:
  double frameSeconds_;
  int maxFrames_;
  double last_ = 0, owed_ = 0;
  bool started_ = false;
};

// One running game: engine, systems, services, window or not.
class GameSession {
 public:
  // Null with `error` set to one line a user can act on (no asset folder, an unwritable
  // save folder, a database that cannot be opened, no display for a window).
  static std::unique_ptr<GameSession> Create(const GameOptions& options, std::string& error);
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  Engine& engine() { return *engine_; }
  Input& input() { return input_; }
  Renderer& renderer() { return *renderer_; }
  Services& services() { return *services_; }
  Prefs& prefs() { return *prefs_; }
  const GameOptions& options() const { return options_; }
  Window* window() { return window_.get(); }  // null headless

  // Loads the start-up scene (which goes on to the game scene).
  void Start();
  // One presented frame: window events, the logic frames the real clock calls for (one
  // headless; `afterStep` runs after each), the picture. False once the window closed or
  // the content stopped the run (contentFault()).
  bool Frame(const std::function<void()>& afterStep = {});
  const std::string& contentFault() const { return engine_->contentFault(); }

 private:
  GameSession() = default;
  GameOptions options_;
  Input input_;
  std::unique_ptr<Prefs> prefs_;
  std::unique_ptr<Services> services_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<Engine> engine_;
  double Now() const;
  double lastTime_ = 0;
  FramePacer pacer_;
};

// Touches by frame, seed and start state: replaying gives the same run frame for frame.
struct ReplayFile {
  int format = 1;
  uint64_t seed = 1;
  int startLevel = 0;
  int startFakeLevel = 0;
  int startRealLevel = 0;
  int startCoins = 0;
  int levels = 0;  // levels played
  std::vector<RecordedPointerEvent> events;
  // The end state the run reached (checked after a replay).
  int64_t endFrame = 0;
  int endCoins = 0;
  int endLevel = 0, endFakeLevel = 0, endRealLevel = 0;
};
bool WriteReplay(const std::filesystem::path& path, const ReplayFile& r, std::string& error);
// Puts a replay's start state (the level counters, the coins) into the session's save and
// schedules its touches; call before Start().
void BeginReplay(GameSession& session, const ReplayFile& replay);
// The run's end state so far (frame, coins, counters) into `out`'s end fields.
void NoteEndState(GameSession& session, ReplayFile& out);
bool SameEndState(const ReplayFile& a, const ReplayFile& b);
// False with a message naming the problem for a file that is missing or malformed.
bool ReadReplay(const std::filesystem::path& path, ReplayFile& out, std::string& error);

}  // namespace sr
