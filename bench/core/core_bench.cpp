// One frame of a busy scene, and copying a template.
#include <benchmark/benchmark.h>

#include "platform/core/core.h"
#include "platform/log/log.h"
#ifdef SR_BENCH_TWEENS
#include "platform/tween/tween.h"
#endif

namespace sr {
namespace {

// Gives an object a small amount of work in Update: reading, changing and writing back its local
// position.
class Mover : public Component {
 public:
  float speed = 1;
  void Update() override {
    // Starts from the current position and changes x alone, so a tween that moves y on the same
    // object keeps its effect.
    Vec3 p = transform().localPosition();
    p.x += speed * Time::DeltaTime();
    // Wraps around, so positions stay in a bounded range however many iterations the benchmark
    // runs.
    if (p.x > 10) p.x = -10;
    transform().SetLocalPosition(p);
  }
};

// Reads another object's world position in LateUpdate, after the movers have run. Without a live
// target it keeps the last position seen.
class Follower : public Component {
 public:
  Ref<GameObject> target;
  Vec3 seen;
  void LateUpdate() override {
    if (GameObject* t = target.Get()) seen = t->transform().position();
  }
};

// Keeps one endless sequence waiting per object. The wait comes first, so the first beat falls one
// interval after Start.
class Pulse : public Component {
 public:
  int beats = 0;
  float every = 0.25f;
  Event<> onBeat;
  void Start() override { StartSequence(Beat()); }
  Sequence Beat() {
    while (true) {
      co_await WaitSeconds(every);
      ++beats;
      onBeat.Invoke();
    }
  }
  // An empty operation for event bindings to call, so a beat costs the dispatch and nothing more.
  void Nothing() {}
};

void Register(ComponentRegistry& r) {
  r.Register<Mover>("Mover").Field("speed", &Mover::speed);
  r.Register<Follower>("Follower").Field("target", &Follower::target);
  r.Register<Pulse>("Pulse")
      .Field("every", &Pulse::every)
      .Field("onBeat", &Pulse::onBeat)
      .Operation("Nothing", &Pulse::Nothing);
}

// 2,000 objects with three components each: update, late update and a running sequence.
void BuildBusyScene(int n, bool tweens) {
  // Chains the followers: the first object targets itself, the others the object made just before
  // them.
  GameObject* prev = nullptr;
  for (int i = 0; i < n; ++i) {
    GameObject& o = CreateGameObject("Object");
    // Rows of 20 by integer division: object 45 lands at x = 5, y = 2.
    o.transform().SetPosition({static_cast<float>(i % 20), static_cast<float>(i / 20), 0});
    o.AddComponent<Mover>().speed = 0.5f + static_cast<float>(i % 7) * 0.1f;
    o.AddComponent<Follower>().target = prev ? prev : &o;
    // Intervals run from 0.1 s to 0.55 s in ten steps, which spreads the beats over different
    // frames instead of waking the sequences together.
    o.AddComponent<Pulse>().every = 0.1f + static_cast<float>(i % 10) * 0.05f;
#ifdef SR_BENCH_TWEENS
    if (tweens)
      MoveLocalY(o.transform(), o.transform().localPosition().y + 1, 1.0f)
          .SetLoops(-1, LoopType::Yoyo);
#else
    (void)tweens;
#endif
    prev = &o;
  }
}

// The shared body of the frame benchmarks; the setup and ten warm-up frames stay outside the timed
// loop.
void Frame(benchmark::State& state, bool tweens) {
  SetLogPrintLevel(LogLevel::Error);
  Engine engine;
#ifdef SR_BENCH_TWEENS
  // Added before the scene is built, because building it already starts tweens.
  if (tweens) AddTweenSystem(engine);
#endif
  Register(engine.registry());
  BuildBusyScene(2000, tweens);
  engine.StepFrames(10);  // past Start and the first allocations
  for (auto _ : state) engine.Step();
  state.counters["objects"] = 2000;
}

void BM_Frame2000Objects(benchmark::State& state) {
  Frame(state, false);
}
BENCHMARK(BM_Frame2000Objects)->Unit(benchmark::kMicrosecond);

#ifdef SR_BENCH_TWEENS
void BM_Frame2000ObjectsWithTweens(benchmark::State& state) {
  Frame(state, true);
}
BENCHMARK(BM_Frame2000ObjectsWithTweens)->Unit(benchmark::kMicrosecond);
#endif

// A 50-object template: a root, 7 groups of 7, each object with a setting-carrying
// component; the root's event is wired to objects inside.
void BuildTemplate(GameObject& root) {
  auto& p = root.AddComponent<Pulse>();
  for (int g = 0; g < 7; ++g) {
    GameObject& group = CreateGameObject("Group", &root.transform());
    group.AddComponent<Mover>();
    for (int k = 0; k < 6; ++k) {
      GameObject& leaf = CreateGameObject("Leaf", &group.transform());
      leaf.transform().SetLocalPosition({static_cast<float>(k), 0, 0});
      leaf.AddComponent<Follower>().target = &group;
    }
    GameObject& last = CreateGameObject("Beat", &group.transform());
    last.AddComponent<Pulse>();
    const ComponentType& t = last.GetComponent<Pulse>()->type();
    // The operation is looked up by name, so Register has to have run and the name has to match
    // the one given there.
    p.onBeat.bindings.push_back({&last, &t, t.FindOperation("Nothing")});
  }
}

void BM_Instantiate50ObjectTemplate(benchmark::State& state) {
  SetLogPrintLevel(LogLevel::Error);
  Engine engine;
  Register(engine.registry());
  GameObject& root = CreateGameObject("Phase_Bench");
  // Put to sleep before it is filled, so the template itself stays out of play; this is why a copy
  // has to be woken below.
  root.SetActive(false);
  BuildTemplate(root);
  int count = 0;
  for (auto _ : state) {
    GameObject* copy = Instantiate(root, {1, 2, 3}, Quat::Identity());
    copy->SetActive(true);  // woken as a loaded template would be
    benchmark::DoNotOptimize(copy);
    // Clears the copies every 200 iterations with the timer stopped, so the scene does not keep
    // growing. The template is spared, and the Step lets the destruction take effect.
    if (++count % 200 == 0) {
      state.PauseTiming();
      // Walks a copy of the root list, since destroying objects may change the engine's own.
      for (GameObject* r : std::vector<GameObject*>(engine.roots()))
        if (r != &root) Destroy(r);
      engine.Step();
      state.ResumeTiming();
    }
  }
  state.counters["objects"] = 50;
}
BENCHMARK(BM_Instantiate50ObjectTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sr
