// Whole-game figures: the bot playing five levels headless (simulated minutes of play per
// wall minute, peak memory), and the cost of single frames over a heavy level.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "flow/flow.h"
#include "game/game.h"
#include "platform/log/log.h"

namespace {

long PeakRssKb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

struct Run {
  std::unique_ptr<sr::GameSession> session;
  sr::LevelLog* levelLog = nullptr;
  std::unique_ptr<sr::AutoplayBot> bot;
  std::filesystem::path dir;
  explicit Run(int level) {
    sr::SetLogPrintLevel(sr::LogLevel::Error);
    dir = std::filesystem::temp_directory_path() / ("sr_bench_game_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    sr::GameOptions o;
    o.saveDir = dir;
    o.startLevel = level;
    o.services.adPolicy = sr::AdPolicy::Watch;
    std::string error;
    session = sr::GameSession::Create(o, error);
    levelLog = &sr::LevelLog::Create();
    bot = std::make_unique<sr::AutoplayBot>(session->input());
    session->Start();
  }
  ~Run() {
    session.reset();
    std::filesystem::remove_all(dir);
  }
  void Frame() {
    session->Frame([&] { bot->Observe(); });
  }
};

void BM_AutoplayFiveLevels(benchmark::State& state) {
  double sim = 0, wall = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    Run run(0);
    long frames = 0;
    while (run.levelLog->results.size() < 5 && frames < 60 * 60 * 20) {
      run.Frame();
      ++frames;
    }
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    sim += frames / 60.0;  // real seconds of play a player would spend
  }
  state.counters["sim_min_per_wall_min"] = sim / wall;
  state.counters["peak_rss_mb"] = PeakRssKb() / 1024.0;
}
BENCHMARK(BM_AutoplayFiveLevels)->Unit(benchmark::kMillisecond)->Iterations(1);

// Level 19 (five phases, heavy people, crates): every frame of play timed on its own, grouped
// by phase; the figures are those of the phase with the highest mean cost.
void BM_HeavyLevelFrames(benchmark::State& state) {
  std::map<int, std::vector<double>> byPhase;
  std::vector<double> all;
  for (auto _ : state) {
    Run run(18);
    while (run.levelLog->results.empty() && all.size() < 60 * 60 * 5) {
      sr::GameManager* gm = sr::GameManager::get();
      const bool playing = gm && gm->areWePlaying && !gm->levelDecided;
      const int phase = gm ? gm->currentPhaseIndex : -1;
      const auto t0 = std::chrono::steady_clock::now();
      run.Frame();
      const double us =
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
      if (!playing) continue;
      byPhase[phase].push_back(us);
      all.push_back(us);
    }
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
  std::sort(us.begin(), us.end());
  state.counters["phase"] = heaviest;
  state.counters["frames"] = static_cast<double>(us.size());
  state.counters["median_us"] = us[us.size() / 2];
  state.counters["p99_us"] = us[us.size() * 99 / 100];
  state.counters["max_us"] = us.back();
  std::sort(all.begin(), all.end());
  state.counters["level_p99_us"] = all[all.size() * 99 / 100];
}
BENCHMARK(BM_HeavyLevelFrames)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
