// Frame cost of 30 wandering people with their danger, ledge and floor casts.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "characters/characters.h"
#include "data/data.h"
#include "economy/economy.h"
#include "platform/anim/anim.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render.h"
#include "platform/sdk/sdk.h"
#include "platform/sdk_fakes/sdk_fakes.h"
#include "platform/tween/tween.h"
#include "tests/flow/flow_world.h"

namespace sr {
namespace {

// Builds a one-phase level in a temporary world, puts 30 people on a floor, lets them settle and
// then times one engine step per iteration. The argument picks the variant, as listed above the
// registration below.
void Wandering(benchmark::State& state) {
  testing::FlowWorld world("sr_bench_characters");
  // An asset folder of its own: the shipped people templates beside a phase that holds nothing but
  // a LevelView, so no other phase content adds to the cost.
  const auto assets = world.dir / "assets";
  std::filesystem::create_directories(assets / "templates" / "phases");
  std::filesystem::copy(std::filesystem::path(SR_ASSET_DIR) / "templates" / "people",
                        assets / "templates" / "people", std::filesystem::copy_options::recursive);
  // The stream is a temporary, closed at the end of the statement, so the file is complete before
  // OpenWorld gets the folder. The level rows below refer to this block as "Chars".
  std::ofstream(assets / "templates" / "phases" / "Phase_Chars.json")
      << R"({"name": "Phase_Chars", "active": false, "components": [{"type": "LevelView"}]})";
  {
    world.OpenWorld(assets);
    Prefs& prefs = *world.prefs;
    DbManager& db = *world.db;
    Engine& engine = *world.engine;
    ComponentRegistry& r = engine.registry();
    RegisterPhysicsComponents(r);
    RegisterRenderComponents(r);
    RegisterAnimComponents(r);
    RegisterFlowComponents(r);
    RegisterObjectsComponents(r);
    RegisterEconomyComponents(r);
    RegisterCharactersComponents(r);
    // The empty "Startup" entry takes index 0, which puts the game scene at the index 1 loaded
    // below.
    engine.SetBuildList(
        {{"Startup", "", [] {}}, {"Game", "", [] {
                                    GameObject& cam = CreateGameObject("Main Camera");
                                    cam.SetTag("MainCamera");
                                    cam.transform().SetPosition({0, 1.5f, -10});
                                    cam.AddComponent<Camera>();
                                    CreateGameObject("GameManager").AddComponent<GameManager>();
                                  }}});
    std::vector<Level> levels(2);
    for (Level& l : levels) {
      l.composition = "Chars";
      l.type = "normal";
      l.isNightLevel = "0";
    }
    db.ReplaceLevels(levels);
    prefs.SetString(LevelIndexPatchedKeyName(DbManager::ApplicationVersion()), "Yes");
    engine.LoadScene(1);
    // This step has to come before the next lines, which use the GameManager and its current phase
    // without a null test.
    engine.Step();
    GameManager* gm = GameManager::get();
    LevelView* phase = gm->currentPhase.Get();
    phase->gameObject().SetActive(true);
    // Play is switched on by hand through these flags instead of by going through the level's own
    // start.
    phase->isLevelReady = true;
    gm->areWePlaying = true;
    Time::SetTimeScale(1);
    GameObject& floor = CreateGameObject("Floor");
    floor.SetTag("Floor");
    floor.SetLayer(LayerMask::NameToLayer("Floor"));
    // A box 1 high centred at y = -0.5 has its top at y = 0, the height at which the people are
    // placed. Its width of 60 reaches from x = -30 to 30, well past both ends of the row.
    floor.transform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<BoxCollider>().SetSize({60, 1, 4});
    const char* looks[] = {"Person_Good_A", "Person_Good_B", "Person_Good_C", "Person_Good_D"};
    const int mode = static_cast<int>(state.range(0));
    // A packed crowd (boxes overlapping), or people half a metre apart.
    const float spacing = mode == 3 ? 0.5f : 0.2f;
    // The row starts at x = -3. With a spacing of 0.2 the last person stands at -3 + 29 * 0.2 =
    // 2.8, with 0.5 at 11.5. The index modulo 4 deals out the four looks in turn.
    for (int i = 0; i < 30; ++i) {
      GameObject* t = LoadTemplate(looks[i % 4]);
      GameObject* g = Instantiate(*t, {-3.0f + spacing * static_cast<float>(i), 0, 0},
                                  Quat::Euler(0, 180, 0), &phase->transform());
      // Needed for the copy to take part, as the templates may be loaded inactive.
      g->SetActive(true);
      auto* routine = g->GetComponent<CharAnimationRoutine>();
      routine->walkProbs = 100;
      routine->timeBetweenActions = 1.5f;
      routine->skipPointlessCasts = mode != 2;
      if (mode == 0) {  // bodies and figures only: the cost without the people's logic
        routine->SetEnabled(false);
        g->GetComponent<CharacterBehaviour>()->SetEnabled(false);
      }
    }
    engine.StepFrames(120);  // everyone deciding and walking
    // How much of the time people walk or run (sampled: the count is not what is timed).
    int samples = 0, movingSamples = 0, n = 0;
    std::vector<CharAnimationRoutine*> sample;
    for (auto _ : state) {
      engine.Step();
      // Pausing the timer has a cost of its own, so the people are counted on one frame in 64 and
      // the other frames skip this part.
      if (++n % 64 != 0) continue;
      state.PauseTiming();
      sample.clear();
      FindObjectsOfType(sample);
      for (CharAnimationRoutine* c : sample) {
        ++samples;
        // Walking and panic running count as one movement, so a person adds at most 1 per sample.
        movingSamples += c->isWalking || c->isPanicRunning ? 1 : 0;
      }
      state.ResumeTiming();
    }
    // A run of fewer than 64 iterations takes no sample; the share is then 0 instead of a division
    // by zero.
    state.counters["movingShare"] =
        samples ? static_cast<double>(movingSamples) / static_cast<double>(samples) : 0.0;
    // These counts are a snapshot after the last frame, unlike movingShare, which is spread over
    // the run. They can therefore vary between runs.
    int walking = 0, talking = 0, idle = 0;
    std::vector<CharAnimationRoutine*> all;
    FindObjectsOfType(all);
    for (CharAnimationRoutine* c : all) {
      walking += c->isWalking || c->isPanicRunning ? 1 : 0;
      talking += c->isTalking ? 1 : 0;
      idle += c->isIdle ? 1 : 0;
    }
    state.counters["talking"] = static_cast<double>(talking);
    state.counters["idle"] = static_cast<double>(idle);
    state.counters["people"] = static_cast<double>(all.size());
    state.counters["moving"] = static_cast<double>(walking);
    // Comes last, since the counts above need the world's objects.
    world.CloseWorld();
  }
}
// 1: a packed crowd wanders with its casts; 2: the same with every cast made (none left
// out as pointless); 3: people half a metre apart; 0: the packed bodies and figures with the
// people's logic off.
BENCHMARK(Wandering)->Arg(1)->Arg(2)->Arg(3)->Arg(0)->Unit(benchmark::kMicrosecond);
}  // namespace
}  // namespace sr
