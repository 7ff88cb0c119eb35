// Frame cost of a busy phase: 40 active hookable objects (screen test every third frame) and
// coin bursts in flight to the counter, in the game scene with the real game manager.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "data/data.h"
#include "economy/economy.h"
#include "flow/flow.h"
#include "objects/objects.h"
#include "platform/log/log.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render.h"
#include "platform/sdk/sdk.h"
#include "platform/sdk_fakes/sdk_fakes.h"
#include "platform/tween/tween.h"
#include "tests/flow/flow_world.h"

namespace sr {
namespace {

// The main camera at z = -10.
void MakeCamera() {
  GameObject& cam = CreateGameObject("Main Camera");
  cam.SetTag("MainCamera");
  cam.transform().SetPosition({0, 0, -10});
  cam.AddComponent<Camera>();
}

// A loaded game scene with its single phase active and a grid of hookable objects in it. The two
// manager pointers are borrowed from the scene and stay null until it has loaded.
struct Scene : testing::FlowWorld {
  GameManager* gm = nullptr;
  CurrencyManager* currency = nullptr;

  explicit Scene(int objects) : FlowWorld("sr_objects_bench") {
    SetLogPrintLevel(LogLevel::Error);
    OpenWorld(SR_OBJECTS_FIXTURES);
    std::vector<Level> levels(1);
    levels[0].composition = "Obj";
    levels[0].type = "normal";
    levels[0].isNightLevel = "0";
    db->ReplaceLevels(levels);
    prefs->SetString(LevelIndexPatchedKeyName(DbManager::ApplicationVersion()), "Yes");
    RegisterFlowComponents(engine->registry());
    RegisterObjectsComponents(engine->registry());
    RegisterEconomyComponents(engine->registry());
    // Scenes are loaded by position in this list, so LoadScene(1) below runs the Game builder and
    // the empty Startup entry only fills slot 0.
    engine->SetBuildList({{"Startup", "", [] {}},
                          {"Game", "", [] {
                             MakeCamera();
                             CreateGameObject("CurrencyManager").AddComponent<CurrencyManager>();
                             CreateGameObject("GameManager").AddComponent<GameManager>();
                           }}});
    engine->LoadScene(1);
    // The managers are looked up only after these frames, and the code below relies on both of
    // them and the current phase existing.
    engine->StepFrames(2);
    gm = GameManager::get();
    currency = CurrencyManager::get();
    gm->areWePlaying = true;
    LevelView* phase = gm->currentPhase.Get();
    phase->gameObject().SetActive(true);
    Physics::SetGravity({0, 0, 0});  // they float in view: every frame is a playing frame
    for (int i = 0; i < objects; ++i) {
      GameObject& g = CreateGameObject("Obj", &phase->transform());
      // Kept inactive until every component is attached, so the object becomes active only once it
      // is complete.
      g.SetActive(false);
      // Eight columns by ten rows: object 13 lands in column 5, row 1, at about (1.2, -3.1). From
      // object 80 on, positions repeat.
      g.transform().SetPosition({-2.8f + 0.8f * (i % 8), -4 + 0.9f * (i / 8 % 10), 0});
      g.AddComponent<Rigidbody>();
      g.AddComponent<BoxCollider>().SetSize({0.3f, 0.3f, 0.3f});
      g.AddComponent<HookingObject>();
      g.SetActive(true);
      g.GetComponent<HookingObject>()->StartInteraction(false);
    }
    // Runs ten frames before any timing, so the start-up of the new objects is not measured.
    engine->StepFrames(10);
  }
  ~Scene() { CloseWorld(); }
};

// Times one engine step; starting the coin bursts falls inside the timed loop too.
void BM_HookableObjectsFrame(benchmark::State& state) {
  const int objects = static_cast<int>(state.range(0));
  const int bursts = static_cast<int>(state.range(1));
  Scene s(objects);
  int64_t frame = 0;
  double inFlight = 0;
  for (auto _ : state) {
    // A new round of bursts of 10 coins every 40 frames keeps them flying.
    if (bursts > 0 && frame % 40 == 0)
      for (int b = 0; b < bursts; ++b)
        s.gm->StartSequence(s.currency->MakeCoinBundle(20, {-2.0f + 0.4f * b, -3, 0}, {}, false));
    s.engine->Step();
    // Sampled after every step and divided by the frame count at the end, which gives the average
    // number of coins in the air.
    inFlight += s.currency->coinsInFlight();
    ++frame;
  }
  // The timing only counts if the load was really there: the run is rejected unless exactly the
  // requested number of objects is still on screen and the level is undecided.
  int onScreen = 0;
  std::vector<HookingObject*> all;
  FindObjectsOfType(all);
  for (HookingObject* h : all) onScreen += !h->isOutOfScreen;
  if (onScreen != objects || s.gm->levelDecided)
    state.SkipWithError("the objects did not stay in play");
  state.counters["coinsInFlight"] = inFlight / static_cast<double>(frame);
  state.counters["coinsPaid"] = s.currency->currentCoins();
}
// An empty scene, then 40 objects, then 40 objects with 10 bursts per round; the differences
// between runs show what each load adds.
BENCHMARK(BM_HookableObjectsFrame)
    ->Args({0, 0})
    ->Args({40, 0})
    ->Args({40, 10})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sr
