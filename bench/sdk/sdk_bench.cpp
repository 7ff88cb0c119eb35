#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "platform/sdk/local_services.h"
#include "platform/sdk/sdk.h"
#include "platform/sdk_fakes/sdk_fakes.h"

namespace sr {
namespace {

// A frame's worth of service callbacks: posted, then drained.
void BM_QueuePostAndDrain(benchmark::State& state) {
  MainQueue q;
  const int n = static_cast<int>(state.range(0));
  int ran = 0;
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) q.Post([&ran] { ++ran; });
    q.Drain(1.0 / 60);
  }
  benchmark::DoNotOptimize(ran);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_QueuePostAndDrain)->Arg(1)->Arg(16)->Arg(256);

// Delayed tasks waiting in the queue while frames drain nothing.
void BM_QueueIdleDrainWithWaitingTasks(benchmark::State& state) {
  MainQueue q;
  for (int i = 0; i < state.range(0); ++i) q.PostAfter(1e9, [] {});
  for (auto _ : state) q.Drain(1.0 / 60);
}
BENCHMARK(BM_QueueIdleDrainWithWaitingTasks)->Arg(8)->Arg(128);

// One analytics design event appended to the save folder's file.
void BM_AnalyticsEvent(benchmark::State& state) {
  auto dir = std::filesystem::temp_directory_path() / ("sr_bench_sdk_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  AnalyticsLog log(dir / "analytics.jsonl");
  std::map<int, std::string> dims{{2, "InterstitialsLevelEnd_11"}};
  for (auto _ : state) log.Write("PhaseStart:Level_007_r6_Phase_0", std::nullopt, dims);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_AnalyticsEvent);

// Scripted fake ads: a watched video from show to close.
void BM_FakeWatchedVideo(benchmark::State& state) {
  FakeServices f = CreateFakeServices();
  f.ads->SetAvailable(true);
  int rewards = 0;
  f.ads->onRewarded.Connect([&](std::string) { ++rewards; });
  for (auto _ : state) {
    f.ads->ShowRewardedVideo("Get_2x");
    f.services->Update(1.0 / 60);
  }
  benchmark::DoNotOptimize(rewards);
}
BENCHMARK(BM_FakeWatchedVideo);

}  // namespace
}  // namespace sr
