// Sky Rescue: the game in a window, or headless (autoplay, replays, screenshots).
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "data/custom_sql_manager.h"
#include "data/data.h"
#include "data/settings_keys.h"
#include "game/game.h"
#include "platform/fs/fs.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render.h"

namespace {

// A copy of a save folder for the length of the run, removed at exit.
struct ScratchSave {
  std::filesystem::path dir;
  // On failure returns false with the reason in `error`.
  bool Make(const std::filesystem::path& from, std::string& error) {
    auto made = sr::fs::MakeScratchDir("skyrescue-replay");
    if (!made) {
      error = "cannot make a scratch save folder for the replay";
      return false;
    }
    // Stored before the copying starts, so the destructor also removes a folder that CopySave
    // filled halfway.
    dir = *made;
    return sr::CopySave(from, dir, error);
  }
  ~ScratchSave() {
    std::error_code ec;
    // An empty path means that no folder was made. The error_code form reports a failed removal
    // through `ec` instead of throwing out of a destructor.
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
  }
};

void PrintLevel(const sr::LevelResult& r) {
  std::printf("level %3d  phases %d  %-4s  webs %3d  coins %4d  %6.1f s  (%s)\n", r.number,
              r.phases, r.won ? "won" : (r.abandoned ? "left" : "lost"), r.webs, r.coins,
              r.gameSeconds, r.composition.c_str());
  // Shows the line at once even when stdout goes to a pipe or a file.
  std::fflush(stdout);
}

}  // namespace

// Exit codes: 0 for a finished run, 1 for a usage error, 2 when a replay, save copy, session,
// screenshot or recording fails, 3 when a replay ends in another state, 4 when a headless run
// stops short of its goal, and 5 for a content fault.
int main(int argc, char** argv) {
  sr::AppOptions a;
  std::string out, usage;
  const int rc =
      sr::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), a, out, usage);
  std::fputs(out.c_str(), stdout);
  std::fputs(usage.c_str(), stderr);
  if (rc != 0) return rc < 0 ? 0 : rc;
  sr::SetLogPrintLevel(a.verbose ? sr::LogLevel::Debug : sr::LogLevel::Error);

  sr::ReplayFile replay;
  // Declared before the session, so it is destroyed after it: the folder goes once the session no
  // longer uses it.
  ScratchSave scratch;
  if (!a.replay.empty()) {
    std::string error;
    if (!sr::ReadReplay(a.replay, replay, error)) {
      std::fprintf(stderr, "skyrescue: %s\n", error.c_str());
      return 2;
    }
    // The recording's seed and start level replace whatever --seed and --level said.
    a.game.seed = replay.seed;
    a.game.startLevel = replay.startLevel;
    // The replay plays on a scratch copy of the save, never on the player's own.
    if (!scratch.Make(a.game.saveDir.empty() ? sr::fs::SaveDir() : a.game.saveDir, error)) {
      std::fprintf(stderr, "skyrescue: %s\n", error.c_str());
      return 2;
    }
    a.game.saveDir = scratch.dir;
  }
  // Without a display the run falls back to headless, unless a screenshot is wanted.
  const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
  // A screenshot needs the real drawing: a hidden window when headless was asked for.
  a.game.headless = a.headlessFlag || (!display && a.screenshot.empty());
  if (!a.screenshot.empty()) {
    a.game.headless = false;
    a.game.hiddenWindow = a.headlessFlag;
    a.game.realPace = false;  // the picture after exactly --frames frames
  }
  // The Interactive policy is replaced in a headless run; a policy picked with --ads stays.
  if (a.game.headless && a.game.services.adPolicy == sr::AdPolicy::Interactive)
    a.game.services.adPolicy = sr::AdPolicy::Watch;

  std::string error;
  std::unique_ptr<sr::GameSession> session = sr::GameSession::Create(a.game, error);
  if (!session) {
    std::fprintf(stderr, "skyrescue: %s\n", error.c_str());
    return 2;
  }
  sr::Input& input = session->input();
  // Watches the levels for the report lines; touches alone move the game.
  sr::LevelLog& log = sr::LevelLog::Create();
  const bool bot = a.autoplay > 0 || !a.screenshot.empty() || a.game.headless;
  // 0 means no level goal. In a replay the number turns on the report lines, but the loop ends at
  // the recorded end frame, not at this count.
  const int levelsWanted = !a.replay.empty() ? replay.levels : (a.autoplay > 0 ? a.autoplay : 0);
  log.onLevelEnd = [&](const sr::LevelResult& r) {
    if (levelsWanted > 0 || a.game.headless) PrintLevel(r);
  };

  // The start state: the counters and the coins.
  if (!a.replay.empty()) sr::BeginReplay(*session, replay);
  // The start state is read after BeginReplay and before session->Start(), so it holds the values
  // that play begins with.
  sr::DbManager db(nullptr, &session->prefs());
  sr::ReplayFile start;
  start.seed = a.game.seed;
  start.startLevel = sr::Get(session->prefs(), sr::keys::CurrentLevel);
  start.startFakeLevel = sr::Get(session->prefs(), sr::keys::CurrentFakeLevel);
  start.startRealLevel = sr::Get(session->prefs(), sr::keys::RealLevel);
  start.startCoins = db.coins().amount;
  // Switched on before the session starts, so that touches from the first frame on are recorded.
  if (!a.record.empty()) input.SetRecording(true);

  std::unique_ptr<sr::AutoplayBot> player;
  // A replay gets no bot, even when headless: the bot's touches would mix with the recorded ones.
  if (bot && a.replay.empty()) player = std::make_unique<sr::AutoplayBot>(input);

  session->Start();
  long frame = 0;
  bool completed = false;
  while (true) {
    if (!session->Frame([&] {
          if (player) player->Observe();
        })) {
      // The fault is already in the log, once: the run only stops.
      if (!session->contentFault().empty()) return 5;
      break;  // the window was closed
    }
    frame = static_cast<long>(input.frameCount());
    // With no --frames the picture is taken at frame 120.
    if (!a.screenshot.empty() && frame >= (a.frames > 0 ? a.frames : 120)) {
      if (!session->renderer().WriteScreenshot(a.screenshot)) {
        std::fprintf(stderr, "skyrescue: cannot write the screenshot %s\n", a.screenshot.c_str());
        return 2;
      }
      std::printf("screenshot %s after %ld frames\n", a.screenshot.c_str(), frame);
      return 0;
    }
    if (!a.replay.empty()) {
      // The recorded end frame decides, because the end states can be compared fairly only at the
      // same frame.
      if (input.frameCount() >= replay.endFrame) {
        completed = true;
        break;
      }
    } else if (levelsWanted > 0 && static_cast<int>(log.results.size()) >= levelsWanted) {
      completed = true;
      break;
    }
    // A plain limit counts as success when no levels were asked for. "--headless --frames 600"
    // returns 0, while "--headless --autoplay 10 --frames 600" returns 4 if the ten levels are not
    // done by then.
    if (a.frames > 0 && frame >= a.frames) {
      completed = levelsWanted == 0;
      break;
    }
  }

  const auto& results = log.results;
  int won = 0, webs = 0, coins = 0;
  double seconds = 0;
  for (const auto& r : results) {
    won += r.won ? 1 : 0;
    webs += r.webs;
    coins += r.coins;
    seconds += r.gameSeconds;
  }
  // Begins as a copy of the start state; NoteEndState then adds the end state, so one record
  // carries both for writing and for comparing.
  sr::ReplayFile record = start;
  sr::NoteEndState(*session, record);
  const int endCoins = record.endCoins;
  // The "lost" figure is everything not won, so a level that PrintLevel shows as "left" is counted
  // there too.
  if (levelsWanted > 0 || a.game.headless) {
    std::printf(
        "summary: %zu levels, %d won, %zu lost; %d webs, %d coins (balance %d); %.1f s of game "
        "time in %ld frames\n",
        results.size(), won, results.size() - static_cast<size_t>(won), webs, coins, endCoins,
        seconds, frame);
  }
  record.levels = static_cast<int>(results.size());
  record.events = input.recorded();
  // Comes before the replay check, so a run with both --record and --replay still writes its file
  // when the states differ.
  if (!a.record.empty()) {
    if (!sr::WriteReplay(a.record, record, error)) {
      std::fprintf(stderr, "skyrescue: %s\n", error.c_str());
      return 2;
    }
    std::printf("recorded %zu touch events to %s\n", record.events.size(), a.record.c_str());
  }
  if (!a.replay.empty()) {
    const bool same = sr::SameEndState(record, replay);
    std::printf(
        "replay %s: frame %lld, coins %d, level %d/%d/%d (recorded: frame %lld, coins %d, level "
        "%d/%d/%d)\n",
        same ? "matches" : "DIFFERS", static_cast<long long>(record.endFrame), record.endCoins,
        record.endLevel, record.endFakeLevel, record.endRealLevel,
        static_cast<long long>(replay.endFrame), replay.endCoins, replay.endLevel,
        replay.endFakeLevel, replay.endRealLevel);
    return same ? 0 : 3;
  }
  // Closing the window is a normal way to end, so an unfinished run is an error in headless mode
  // alone.
  return completed || !a.game.headless ? 0 : 4;
}
