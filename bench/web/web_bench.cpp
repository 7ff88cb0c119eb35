// Frame cost of webs in the game scene: 60 live webs on 20 hanging objects (bending checks,
// strands and lines included), and a 10 s held turbo stream. Each is measured beside the same
// scene without webs, so the difference is what the webs cost.
#include <benchmark/benchmark.h>

#include "platform/log/log.h"
#include "tests/web/web_fixture.h"

namespace sr::testing {
namespace {

struct BenchScene : WebTest {
  void TestBody() override {}
  BenchScene() {
    SetLogPrintLevel(LogLevel::Error);
    SetUp();
    StartLevel("W");
  }
  ~BenchScene() override { TearDown(); }

  // 20 objects of weight 30 in a grid under the two origins; with webs, three on each.
  std::vector<HookingObject*> Objects(bool kinematic) {
    std::vector<HookingObject*> out;
    for (int row = 0; row < 4; ++row)
      for (int col = 0; col < 5; ++col) {
        const Vec3 p{-1.2f + col * 0.6f, 2.0f - row * 0.45f, 0};
        HookingObject& o =
            MakeObject("O" + std::to_string(row) + std::to_string(col), p, 30, kinematic);
        out.push_back(&o);
      }
    return out;
  }
  int HangWebs(const std::vector<HookingObject*>& objects) {
    for (HookingObject* o : objects) {
      AddToAutoAim(*gm, *o);
      std::vector<HookBehaviour*> webs;
      for (int i = 0; i < 3; ++i) {
        shooter->throwCount = o->transform().position().x < 0 ? 0 : 1;  // the nearer origin
        webs.push_back(Throw(o->transform().position()));
      }
      for (HookBehaviour* h : webs) UntilImpact(h);
    }
    Frames(30);
    int live = 0;
    for (HookPack* p : Packs())
      if (p->hook && p->hook->IsHolding()) ++live;
    return live;
  }
};

void WebFrame(benchmark::State& state, bool withWebs, bool hanging) {
  BenchScene scene;
  auto objects = scene.Objects(true);
  int live = withWebs ? scene.HangWebs(objects) : 0;
  if (hanging)
    for (HookingObject* o : objects) SetBodyKinematic(o->gameObject(), false);
  scene.Frames(60);
  for (auto _ : state) scene.engine->Step();
  state.counters["live_webs"] = live;
}

void BM_Frame20ObjectsNoWebs(benchmark::State& s) {
  WebFrame(s, false, false);
}
void BM_Frame60WebsOn20Objects(benchmark::State& s) {
  WebFrame(s, true, false);
}
void BM_Frame60WebsOn20HangingObjects(benchmark::State& s) {
  WebFrame(s, true, true);
}
BENCHMARK(BM_Frame20ObjectsNoWebs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame60WebsOn20Objects)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame60WebsOn20HangingObjects)->Unit(benchmark::kMicrosecond);

// Ten seconds (600 frames) of a held turbo stream at a few objects, per frame.
void TurboStream(benchmark::State& state, bool hold) {
  for (auto _ : state) {
    state.PauseTiming();
    {
      BenchScene scene;
      auto objects = scene.Objects(true);
      scene.shooter->AddTurboTime();
      scene.Frames(1);
      const Vec2 at = ToScreen({0, 1.5f, 0});
      if (hold) scene.input.PointerDown(0, at);
      int maxPacks = 0;
      state.ResumeTiming();
      for (int f = 0; f < 600; ++f) {
        scene.engine->Step();
        if ((f & 31) == 0)
          maxPacks = std::max(maxPacks, static_cast<int>(scene.shooter->livePacks().size()));
      }
      state.PauseTiming();
      state.counters["throws"] = scene.shooter->throwCount;
      state.counters["max_packs"] = maxPacks;
    }
    state.ResumeTiming();
  }
}
void BM_TenSecondsIdle(benchmark::State& s) {
  TurboStream(s, false);
}
void BM_TenSecondsTurboStream(benchmark::State& s) {
  TurboStream(s, true);
}
BENCHMARK(BM_TenSecondsIdle)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TenSecondsTurboStream)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace sr::testing
