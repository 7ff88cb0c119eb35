// Frame costs of the shipped levels with holes and bombs, played by the bot: every frame of
// play timed on its own and grouped by phase (the phase of each level with the highest mean).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "flow/flow.h"
#include "game/game.h"
#include "platform/log/log.h"

namespace {

// Counts only the lines that open with a parenthesis and a quoted value, so the result is a
// zero-based row number, not a line number. The first match wins; -1 means no row matched, which
// includes a file that could not be opened.
int LevelIndexOf(const std::string& composition) {
  std::ifstream in(SR_LEVELS_SQL);
  const std::regex row(R"(^\s*\('([^']*)')");
  std::string line;
  int index = 0;
  for (std::smatch m; std::getline(in, line);) {
    if (!std::regex_search(line, m, row)) continue;
    if (m[1] == composition) return index;
    ++index;
  }
  return -1;
}

// Plays one level to its end and reports the phase with the highest mean through the counters. The
// benchmark's own time also covers session setup and cleanup, so the frame costs are in the
// counters.
void LevelFrames(benchmark::State& state, const std::string& composition) {
  const int level = LevelIndexOf(composition);
  if (level < 0) {
    state.SkipWithError("level not shipped");
    return;
  }
  std::map<int, std::vector<double>> byPhase;
  for (auto _ : state) {
    sr::SetLogPrintLevel(sr::LogLevel::Error);
    const auto dir =
        std::filesystem::temp_directory_path() / ("sr_bench_hazards_" + std::to_string(::getpid()));
    // Start from an empty save directory so that progress left by an earlier run cannot affect
    // this one.
    std::filesystem::remove_all(dir);
    sr::GameOptions o;
    o.saveDir = dir;
    o.startLevel = level;
    std::string error;
    auto session = sr::GameSession::Create(o, error);
    auto& levelLog = sr::LevelLog::Create();
    sr::AutoplayBot bot(session->input());
    session->Start();
    // Stops at the first logged result, or after 10,800 frames if the level never finishes.
    for (int frames = 0; levelLog.results.empty() && frames < 60 * 60 * 3; ++frames) {
      sr::GameManager* gm = sr::GameManager::get();
      // State and phase are read before the frame runs, because the frame may change both; its
      // cost goes to the phase it started in.
      const bool playing = gm && gm->areWePlaying && !gm->levelDecided;
      const int phase = gm ? gm->currentPhaseIndex : -1;
      const auto t0 = std::chrono::steady_clock::now();
      session->Frame();
      bot.Observe();
      const double us =
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
      if (playing) byPhase[phase].push_back(us);
    }
    // The session goes first, so it no longer exists when its save directory is deleted.
    session.reset();
    std::filesystem::remove_all(dir);
  }
  auto mean = [](const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    return v.empty() ? 0 : sum / static_cast<double>(v.size());
  };
  int heaviest = -1;
  for (const auto& [phase, v] : byPhase)
    if (heaviest < 0 || mean(v) > mean(byPhase[heaviest])) heaviest = phase;
  if (heaviest < 0) return;
  std::vector<double>& us = byPhase[heaviest];
  // Sorting makes the percentiles plain index lookups: with 200 samples the median is element 100
  // and p99 is element 198.
  std::sort(us.begin(), us.end());
  state.counters["phase"] = heaviest;
  state.counters["mean_us"] = mean(us);
  state.counters["median_us"] = us[us.size() / 2];
  state.counters["p99_us"] = us[us.size() * 99 / 100];
}

}  // namespace

// One iteration is a whole playthrough, so the count is fixed at 1.
BENCHMARK_CAPTURE(LevelFrames, holes, std::string("H1,c2,H2"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(LevelFrames, trampoline, std::string("H3,c1,2"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(LevelFrames, bombs, std::string("Bomb1,c3,Wires1"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(LevelFrames, blast, std::string("1,Blast1"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
