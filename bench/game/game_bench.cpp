// Whole-game figures, headless: the bot playing ten levels (simulated minutes per wall minute,
// counted over all frames and over the frames of play alone; peak memory; the frames a level
// ends on), the cost of single frames over a heavy level, and the same level with its heaviest
// phase filled with 8x and 32x its people and objects. The game's frame and the bot's cost
// are timed apart.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "flow/flow.h"
#include "game/game.h"
#include "platform/audio/audio.h"
#include "platform/log/log.h"
#include "platform/render/render.h"

namespace {

using Clock = std::chrono::steady_clock;

long PeakRssKb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

double Micros(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::micro>(to - from).count();
}

// CPU time of this thread: a loaded machine stretches wall time, not this (a wait for the
// disk does not count either, so both are reported).
double ThreadCpuMicros() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

struct Stats {
  std::vector<double> v;
  void Add(double x) { v.push_back(x); }
  double At(double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
  }
  double Mean() const {
    double s = 0;
    for (double x : v) s += x;
    return v.empty() ? 0 : s / static_cast<double>(v.size());
  }
};

// <name>_median_us, <name>_p99_us and <name>_max_us of the frames in st.
void Put(benchmark::State& state, const std::string& name, Stats& st) {
  state.counters[name + "_median_us"] = st.At(0.5);
  state.counters[name + "_p99_us"] = st.At(0.99);
  state.counters[name + "_max_us"] = st.At(1.0);
}

struct Run {
  std::unique_ptr<sr::GameSession> session;
  sr::LevelLog* levelLog = nullptr;
  std::unique_ptr<sr::AutoplayBot> bot;
  std::filesystem::path dir;
  double lastGameUs = 0, lastBotUs = 0, lastGameCpuUs = 0;
  // windowed: drawn with OpenGL in a hidden window (run under xvfb-run), one logic frame and
  // one picture per Frame().
  explicit Run(int level, bool windowed = false) {
    sr::SetLogPrintLevel(sr::LogLevel::Error);
    dir = std::filesystem::temp_directory_path() / ("sr_bench_game_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    sr::GameOptions o;
    if (windowed) {
      o.headless = false;
      o.hiddenWindow = true;
      o.realPace = false;
    }
    o.saveDir = dir;
    o.startLevel = level;
    o.services.adPolicy = sr::AdPolicy::Watch;
    std::string error;
    session = sr::GameSession::Create(o, error);
    if (!session) return;
    levelLog = &sr::LevelLog::Create();
    bot = std::make_unique<sr::AutoplayBot>(session->input());
    session->Start();
  }
  ~Run() {
    session.reset();
    std::filesystem::remove_all(dir);
  }
  // One frame; the game's cost and the bot's are kept apart.
  void Frame() {
    const auto t0 = Clock::now();
    const double c0 = ThreadCpuMicros();
    double bot = 0, botCpu = 0;
    session->Frame([&] {
      const auto b0 = Clock::now();
      const double bc0 = ThreadCpuMicros();
      this->bot->Observe();
      bot = Micros(b0, Clock::now());
      botCpu = ThreadCpuMicros() - bc0;
    });
    lastBotUs = bot;
    lastGameUs = Micros(t0, Clock::now()) - bot;
    lastGameCpuUs = ThreadCpuMicros() - c0 - botCpu;
    // A player's landing screen gives the sound worker seconds; headless frames outrun it,
    // so the bench waits for it between frames, outside the timed frame.
    while (!sr::AudioSystem::Get().ClipsPrepared())
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
};

// Simulated play is every frame a player would sit through (landing, play, results, loads:
// each is 1/60 s of their time); "play" counts only the frames between the start and the end
// of a level. Frames are sorted by what they do: a load frame ends by building a new scene
// (the first frame of the run builds the start-up scene), the level-end frame is the one in
// which the level is decided, and the rest are play or the screens between levels. The wall
// time of the game alone (without the bot) gives sim_min_per_game_min.
void BM_AutoplayTenLevels(benchmark::State& state) {
  double wall = 0, gameUs = 0, botUs = 0;
  long frames = 0, playFrames = 0;
  Stats levelEnd, load, play, screens, all, levelEndCpu, playCpu, screensCpu;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    Run run(0);
    while (run.levelLog->results.size() < 10 && frames < 60 * 60 * 30) {
      const bool playing = run.levelLog->playing();
      sr::GameManager* gm = sr::GameManager::get();
      const bool decided = gm && gm->levelDecided;
      const int scene = sr::SceneManager::ActiveSceneIndex();
      run.Frame();
      ++frames;
      if (playing) ++playFrames;
      gameUs += run.lastGameUs;
      botUs += run.lastBotUs;
      all.Add(run.lastGameUs);
      sr::GameManager* after = sr::GameManager::get();
      if (after != gm || sr::SceneManager::ActiveSceneIndex() != scene)
        load.Add(run.lastGameUs);
      else if (gm && !decided && gm->levelDecided)
        levelEnd.Add(run.lastGameUs), levelEndCpu.Add(run.lastGameCpuUs);
      else if (playing)
        play.Add(run.lastGameUs), playCpu.Add(run.lastGameCpuUs);
      else
        screens.Add(run.lastGameUs), screensCpu.Add(run.lastGameCpuUs);
    }
    wall += std::chrono::duration<double>(Clock::now() - t0).count();
  }
  state.counters["sim_min_per_wall_min"] = frames / 60.0 / wall;
  state.counters["sim_min_per_game_min"] = frames / 60.0 / (gameUs / 1e6);
  state.counters["play_min_per_wall_min"] = playFrames / 60.0 / wall;
  state.counters["play_share"] = frames ? double(playFrames) / double(frames) : 0;
  state.counters["bot_share"] = botUs / (gameUs + botUs);
  state.counters["frame_max_us"] = all.At(1.0);
  Put(state, "level_end", levelEnd);
  Put(state, "load", load);
  Put(state, "play", play);
  Put(state, "screens", screens);
  Put(state, "level_end_cpu", levelEndCpu);
  Put(state, "play_cpu", playCpu);
  Put(state, "screens_cpu", screensCpu);
  state.counters["peak_rss_mb"] = PeakRssKb() / 1024.0;
}
BENCHMARK(BM_AutoplayTenLevels)->Unit(benchmark::kMillisecond)->Iterations(1);

// Copies of every person and object of the current phase, spread beside the originals; they
// live and collide like them but are no objectives, so the level plays out as before.
void Crowd(int factor) {
  sr::GameManager* gm = sr::GameManager::get();
  if (!gm || factor <= 1) return;
  sr::LevelView* view = gm->currentPhase.Get();
  if (!view) return;
  std::vector<sr::GameObject*> originals;
  for (auto& c : view->levelCharacters)
    if (auto* p = c.Get()) originals.push_back(&p->gameObject());
  for (auto& o : view->interactiveObjects)
    if (auto* p = o.Get()) originals.push_back(&p->gameObject());
  std::sort(originals.begin(), originals.end());
  originals.erase(std::unique(originals.begin(), originals.end()), originals.end());
  for (sr::GameObject* o : originals)
    for (int k = 1; k < factor; ++k) {
      sr::Vec3 at = o->transform().position();
      at.x += 0.35f * static_cast<float>((k % 7) - 3);
      at.y += 0.6f * static_cast<float>(k / 7);
      at.z += 0.5f + 0.1f * static_cast<float>(k % 5);
      // Copies of people not yet released come alive now: the load is what counts here.
      if (sr::GameObject* copy = sr::Instantiate(*o, at, o->transform().rotation()))
        copy->SetActive(true);
    }
}

// Level 19 (five phases, heavy people, crates): every frame of play timed on its own, grouped
// by phase; the figures are those of the phase with the highest mean cost. With an argument
// above 1, that phase (found by a first plain run) is filled with that many times its people
// and objects as it becomes current.
void BM_HeavyLevelFrames(benchmark::State& state) {
  const int factor = static_cast<int>(state.range(0));
  static int heaviestPhase = -1;
  std::map<int, Stats> game, cpu;
  Stats bot, all;
  for (auto _ : state) {
    Run run(18);
    int crowded = -1;
    long frames = 0;
    while (run.levelLog->results.empty() && frames++ < 60 * 60 * 5) {
      sr::GameManager* gm = sr::GameManager::get();
      const bool playing = gm && gm->areWePlaying && !gm->levelDecided;
      const int phase = gm ? gm->currentPhaseIndex : -1;
      if (factor > 1 && playing && phase == heaviestPhase && crowded != phase) {
        Crowd(factor);
        crowded = phase;
      }
      run.Frame();
      if (!playing) continue;
      game[phase].Add(run.lastGameUs);
      cpu[phase].Add(run.lastGameCpuUs);
      bot.Add(run.lastBotUs);
      all.Add(run.lastGameUs);
    }
  }
  // By CPU time: wall time on a loaded machine would pick a different phase run to run.
  int heaviest = -1;
  for (auto& [phase, s] : cpu)
    if (heaviest < 0 || s.Mean() > cpu[heaviest].Mean()) heaviest = phase;
  if (heaviest < 0) return;
  if (factor == 1) heaviestPhase = heaviest;
  const int shown = factor > 1 ? heaviestPhase : heaviest;
  Stats& us = game[shown];
  state.counters["phase"] = shown;
  state.counters["frames"] = static_cast<double>(us.v.size());
  Put(state, "game", us);
  Put(state, "game_cpu", cpu[shown]);
  Put(state, "bot", bot);
  state.counters["level_game_p99_us"] = all.At(0.99);
}
BENCHMARK(BM_HeavyLevelFrames)
    ->Arg(1)
    ->Arg(8)
    ->Arg(32)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The same level drawn: the windowed frame (logic, drawing with OpenGL, presenting) of the
// phase with the highest mean cost. Under xvfb-run with LIBGL_ALWAYS_SOFTWARE=1 this is the
// frame on Mesa's software renderer at 540x960. Argument 0: the key light casts no shadows,
// for the shadow map's share of the frame, on the phase the first run found heaviest. The
// process's CPU time per frame (all threads: the renderer's too) is shown beside the wall
// time, which a loaded machine stretches.
double CpuMicros() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

void BM_HeavyLevelFramesWindowed(benchmark::State& state) {
  const bool shadows = state.range(0) != 0;
  static int heaviestPhase = -1;
  std::map<int, Stats> game, cpu;
  for (auto _ : state) {
    Run run(18, true);
    if (!run.session) {
      state.SkipWithError("no window: run under xvfb-run");
      return;
    }
    long frames = 0;
    while (run.levelLog->results.empty() && frames++ < 60 * 60 * 5) {
      sr::GameManager* gm = sr::GameManager::get();
      const bool playing = gm && gm->areWePlaying && !gm->levelDecided;
      const int phase = gm ? gm->currentPhaseIndex : -1;
      if (!shadows) {
        std::vector<sr::Light*> lights;
        sr::FindObjectsOfType(lights);
        for (sr::Light* l : lights) l->shadowStrength = 0;
      }
      const double cpu0 = CpuMicros();
      run.Frame();
      if (!playing) continue;
      game[phase].Add(run.lastGameUs);
      cpu[phase].Add(CpuMicros() - cpu0 - run.lastBotUs);
    }
  }
  int heaviest = heaviestPhase;
  if (heaviest < 0 || !game.count(heaviest)) {
    for (auto& [phase, s] : game)
      if (heaviest < 0 || s.Mean() > game[heaviest].Mean()) heaviest = phase;
    heaviestPhase = heaviest;
  }
  if (heaviest < 0) return;
  Stats& us = game[heaviest];
  state.counters["phase"] = heaviest;
  state.counters["frames"] = static_cast<double>(us.v.size());
  state.counters["frame_median_us"] = us.At(0.5);
  state.counters["frame_p99_us"] = us.At(0.99);
  state.counters["frame_cpu_median_us"] = cpu[heaviest].At(0.5);
}
BENCHMARK(BM_HeavyLevelFramesWindowed)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
