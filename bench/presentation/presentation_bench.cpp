// Cost of the pooled coin-pick burst, a one-off burst, a cocoon and a sound-board call.
#include <benchmark/benchmark.h>

#include "platform/audio/audio.h"
#include "platform/core/core.h"
#include "platform/render/render.h"
#include "platform/tween/tween.h"
#include "presentation/presentation.h"

namespace sr {
namespace {

// An engine with the presentation components and one effect and one sound manager, built afresh
// for each benchmark run.
struct Scene {
  Scene() : engine(Config()) {
    AddTweenSystem(engine);
    RegisterRenderComponents(engine.registry());
    RegisterAudioComponents(engine.registry());
    RegisterTweenComponents(engine.registry());
    RegisterPresentationComponents(engine.registry());
    fx = &engine.CreateObject("Fx").AddComponent<FxManager>();
    sound = &engine.CreateObject("Sound").AddComponent<SoundManager>();
    // One untimed frame, so the managers' first step is not measured.
    engine.Step();
  }
  // Static because it is called to construct the engine, before the other members are initialised.
  static EngineConfig Config() {
    EngineConfig c;
    c.assetDir = SR_ASSET_DIR;
    return c;
  }
  Engine engine;
  FxManager* fx = nullptr;
  SoundManager* sound = nullptr;
};

// Deactivating the burst makes it available again, so the loop reuses pooled objects; no engine
// step is timed.
void BM_PickupBurstFromThePool(benchmark::State& state) {
  Scene s;
  int i = 0;
  for (auto _ : state) {
    GameObject* o = s.fx->MakePickupExplosion({float(i % 7), 0, 0});
    o->SetActive(false);  // back to the pool
    ++i;
  }
}
BENCHMARK(BM_PickupBurstFromThePool);

// Unlike the pooled case, the time includes destroying the object and a full engine step.
void BM_OneShotBurst(benchmark::State& state) {
  Scene s;
  for (auto _ : state) {
    GameObject* o = s.fx->MakeSmoke({0, 0, 0});
    Destroy(o);
    s.engine.Step();
  }
}
BENCHMARK(BM_OneShotBurst);

void BM_CocoonOnAPerson(benchmark::State& state) {
  Scene s;
  GameObject& person = s.engine.CreateObject("Person");
  s.engine.CreateObject("Hips", &person.transform());
  int tier = 0;
  for (auto _ : state) {
    s.fx->CocoonizeWith(person.transform(), tier, nullptr);
    // Alternates between tiers 0 and 1, so the result averages both on the same person.
    tier = (tier + 1) % 2;
    s.engine.Step();
  }
}
BENCHMARK(BM_CocoonOnAPerson);

void BM_SoundBoardEffect(benchmark::State& state) {
  Scene s;
  s.sound->PlayCoin();  // synthesise the clip once
  for (auto _ : state) {
    s.sound->PlayCoin();
    // Stops the sound and clears the played record each time, so neither grows with the iteration
    // count; both calls are part of the measured time.
    AudioSystem::Get().StopAll();
    AudioSystem::Get().ClearPlayed();
  }
}
BENCHMARK(BM_SoundBoardEffect);

}  // namespace
}  // namespace sr

BENCHMARK_MAIN();
