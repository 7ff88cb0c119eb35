// Cost of one frame's tween update with many live tweens.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/tween/tween.h"

namespace sr {
namespace {

// The tweens' getters and setters reach these elements through a reference to the struct plus an
// index, so it must stay alive and keep its sizes for as long as the tweens are updated.
struct Values {
  std::vector<float> floats;
  std::vector<Vec3> vectors;
  std::vector<Color> colours;
};

// A mix like a busy level: endless yoyo floats, eased moves, colour blinks and shakes.
void Populate(TweenManager& tweens, Values& v, int count) {
  v.floats.assign(count, 0);
  v.vectors.assign(count, Vec3{});
  v.colours.assign(count, Color::White());
  const Ease eases[] = {Ease::Linear, Ease::InOutSine, Ease::OutQuad, Ease::OutBounce};
  for (int i = 0; i < count; ++i) {
    // Seven durations from 1 to 2.8 spread the loop ends over different frames: i = 8 gives 1 + 1
    // * 0.3 = 1.3.
    float d = 1 + (i % 7) * 0.3f;
    switch (i % 4) {
      case 0:
        tweens
            .To<float>([&v, i] { return v.floats[i]; }, [&v, i](float x) { v.floats[i] = x; }, 1, d)
            .SetEase(eases[i % 4])
            .SetLoops(-1, LoopType::Yoyo);
        break;
      // Dividing by 4 first steps through all four eases, since i % 4 is fixed at 1 here: i = 1,
      // 5, 9, 13 pick entries 0, 1, 2, 3. The target ids differ per tween, and its callback
      // returns true every time.
      case 1:
        tweens
            .To<Vec3>([&v, i] { return v.vectors[i]; }, [&v, i](Vec3 x) { v.vectors[i] = x; },
                      {1, 2, 3}, d)
            .SetEase(eases[(i / 4) % 4])
            .SetRelative()
            .SetLoops(-1, LoopType::Incremental)
            .SetTarget({static_cast<uint64_t>(i + 1), [] { return true; }});
        break;
      case 2:
        tweens
            .To<Color>([&v, i] { return v.colours[i]; }, [&v, i](Color c) { v.colours[i] = c; },
                       Color::Red(), d)
            .SetEase(Ease::Linear)
            .SetLoops(-1, LoopType::Yoyo);
        break;
      default:
        tweens
            .Shake([&v, i] { return v.vectors[i]; }, [&v, i](Vec3 x) { v.vectors[i] = x; },
                   {.duration = d, .strength = {0.1f, 0.1f, 0.1f}, .vibrato = 20})
            .SetLoops(-1, LoopType::Restart);
        break;
    }
  }
}

void BM_UpdateLiveTweens(benchmark::State& state) {
  TweenManager tweens;
  Values v;
  Populate(tweens, v, static_cast<int>(state.range(0)));
  // One update before the timed loop keeps the work of a first update out of the measurement.
  // Every tween loops without end, so the load stays the same however many iterations run.
  tweens.Update(1.0f / 60, 1.0f / 60);
  for (auto _ : state) {
    tweens.Update(0.7f / 60, 1.0f / 60);
    benchmark::DoNotOptimize(v.floats.data());
  }
  state.counters["tweens"] = static_cast<double>(tweens.ActiveCount());
}
BENCHMARK(BM_UpdateLiveTweens)->Arg(2000)->Arg(200)->Unit(benchmark::kMicrosecond);

// Short tweens born and finished all the time (coin flights, pops).
void BM_CreateAndFinish(benchmark::State& state) {
  TweenManager tweens;
  float x = 0;
  for (auto _ : state) {
    // Each tween lasts 0.02 and one update advances 1/60, about 0.0167, so it takes the second
    // update (0.0333 in total) to finish the batch. With only one, unfinished tweens would carry
    // over into the next iteration.
    for (int i = 0; i < 100; ++i)
      tweens.To<float>([&x] { return x; }, [&x](float y) { x = y; }, 1, 0.02f);
    tweens.Update(1.0f / 60, 1.0f / 60);
    tweens.Update(1.0f / 60, 1.0f / 60);
  }
  benchmark::DoNotOptimize(x);
}
BENCHMARK(BM_CreateAndFinish)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sr
