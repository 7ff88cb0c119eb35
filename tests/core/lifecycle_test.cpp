#include <algorithm>

#include "test_support.h"

namespace sr {
namespace {

using test::Journal;
using test::Recorder;

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { Recorder::journal = &journal; }
  void TearDown() override { Recorder::journal = nullptr; }
  Recorder& Add(GameObject& o, const std::string& label) {
    auto& r = o.AddComponent<Recorder>();
    r.label = label;
    return r;
  }
  Engine engine;
  Journal journal;
};

TEST_F(LifecycleTest, FirstFrameRunsStartThenEveryPhaseInOrder) {
  GameObject& o = CreateGameObject("A");
  // Awake and OnEnable run inside AddComponent on an active object; the label is set
  // after, so give it through a subclass-free route: record from the second call on.
  journal.lines.clear();
  Add(o, "a");
  journal.lines.clear();
  engine.Step();
  EXPECT_EQ(journal.Joined(), "a:Start a:Fixed a:Fixed a:Update a:Late a:After");
}

// Components added to an inactive parent wake on its activation, parents first, and
// every later activation change runs enable/disable down the tree.
TEST_F(LifecycleTest, ActivationChangesReachChildrenParentFirst) {
  GameObject& parent = CreateGameObject("P");
  parent.SetActive(false);
  GameObject& child = CreateGameObject("C", &parent.transform());
  Add(parent, "p");
  Add(child, "c");
  EXPECT_TRUE(journal.lines.empty()) << journal.Joined();

  parent.SetActive(true);
  EXPECT_EQ(journal.Joined(), "p:Awake p:OnEnable c:Awake c:OnEnable");
  journal.lines.clear();

  parent.SetActive(false);
  EXPECT_EQ(journal.Joined(), "p:OnDisable c:OnDisable");
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(child.activeSelf());
  journal.lines.clear();

  engine.Step();  // nothing runs while inactive, and Start has not happened yet
  EXPECT_TRUE(journal.lines.empty()) << journal.Joined();

  child.SetActive(false);
  parent.SetActive(true);  // the child stays inactive by itself
  EXPECT_EQ(journal.Joined(), "p:OnEnable");
  journal.lines.clear();

  engine.Step();
  EXPECT_EQ(journal.Joined(), "p:Start p:Fixed p:Fixed p:Update p:Late p:After");
  journal.lines.clear();

  Destroy(&parent);
  EXPECT_TRUE(journal.lines.empty()) << "destroy waits for the end of the frame";
  engine.Step();
  EXPECT_EQ(journal.Joined(),
            "p:Fixed p:Fixed p:Update p:Late p:After p:OnDisable p:OnDestroy c:OnDestroy");
}

TEST_F(LifecycleTest, DisabledComponentAwakesButDoesNotEnableOrUpdate) {
  GameObject& o = CreateGameObject("A");
  o.SetActive(false);
  Recorder& r = Add(o, "a");
  r.SetEnabled(false);
  o.SetActive(true);
  EXPECT_EQ(journal.Joined(), "a:Awake");
  journal.lines.clear();
  engine.Step();
  EXPECT_TRUE(journal.lines.empty());
  r.SetEnabled(true);
  EXPECT_EQ(journal.Joined(), "a:OnEnable");
  journal.lines.clear();
  engine.Step();
  EXPECT_EQ(journal.Joined(), "a:Start a:Fixed a:Fixed a:Update a:Late a:After");
}

// A component that disables another mid-phase: the other is skipped this very pass.
class Disabler : public Component {
 public:
  Component* victim = nullptr;
  void Update() override {
    if (victim) victim->SetEnabled(false);
  }
};

TEST_F(LifecycleTest, DisablingDuringUpdateTakesEffectAtOnce) {
  GameObject& o = CreateGameObject("A");
  auto& d = o.AddComponent<Disabler>();
  Recorder& r = Add(o, "a");
  engine.Step();
  journal.lines.clear();
  d.victim = &r;
  engine.Step();
  EXPECT_EQ(journal.Joined(), "a:Fixed a:Fixed a:OnDisable");
}

}  // namespace
}  // namespace sr

namespace sr {
namespace {

class Chain : public Component {
 public:
  Ref<GameObject> next;
  static inline int destroyed = 0;
  void OnDestroy() override {
    ++destroyed;
    Destroy(next.Get());  // destroys made during the end of frame still happen in it
  }
};

TEST(Destroying, ChainsDelaysAndTemplates) {
  Engine engine;
  Chain::destroyed = 0;
  GameObject& a = CreateGameObject("A");
  GameObject& b = CreateGameObject("B");
  a.AddComponent<Chain>().next = &b;
  b.AddComponent<Chain>();
  Destroy(&a);
  engine.Step();
  EXPECT_EQ(Chain::destroyed, 2);
  EXPECT_EQ(FindGameObject("B"), nullptr);

  Ref<GameObject> later = &CreateGameObject("Later");
  Time::SetTimeScale(0.5f);
  Destroy(later.Get(), 1.0f);  // game seconds: 120 frames at half speed
  engine.StepFrames(119);
  EXPECT_TRUE(later);
  engine.StepFrames(2);
  EXPECT_FALSE(later);
}

TEST(Instantiating, UnderAParentAndFromALiveObject) {
  Engine engine;
  test::Journal journal;
  test::Recorder::journal = &journal;
  GameObject& parent = CreateGameObject("Parent");
  parent.transform().SetPosition({5, 0, 0});
  GameObject& live = CreateGameObject("Live");
  live.AddComponent<test::Recorder>().label = "orig";
  journal.lines.clear();

  GameObject* copy = Instantiate(live, {1, 0, 0}, Quat::Identity(), &parent.transform());
  EXPECT_EQ(copy->parentObject(), &parent);
  EXPECT_NEAR(copy->transform().position().x, 1, 1e-5) << "position is in world space";
  EXPECT_NEAR(copy->transform().localPosition().x, -4, 1e-5);
  // Unregistered fields keep their defaults in the copy (only registered settings copy).
  EXPECT_EQ(journal.Joined(), ":Awake :OnEnable");
  test::Recorder::journal = nullptr;

  parent.SetActive(false);
  EXPECT_FALSE(copy->activeInHierarchy());
}

TEST(Events, ListenersMayRemoveThemselvesWhileTheEventRuns) {
  Event<int> e;
  int a = 0, b = 0;
  int idA = 0;
  idA = e.AddListener([&](int v) {
    a += v;
    e.RemoveListener(idA);
  });
  e.AddListener([&](int v) { b += v; });
  e.Invoke(2);
  e.Invoke(3);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 5);
  EXPECT_EQ(e.listenerCount(), 1u);
}

}  // namespace
}  // namespace sr

namespace sr {
namespace {

// The whole frame, as modules and components see it.
struct OrderSystem : EngineSystem {
  test::Journal* j;
  explicit OrderSystem(test::Journal* journal) : j(journal) {}
  void BeginFrame() override { j->Add("sys:Begin"); }
  void FixedStep(float dt) override { j->Add(dt == 1.0f / 120 ? "sys:Fixed" : "sys:FixedBadDt"); }
  void TweenUpdate() override { j->Add("sys:Tweens"); }
  void AfterUpdates() override { j->Add("sys:After"); }
  void EndOfFrame() override { j->Add("sys:End"); }
  void Draw() override { j->Add("sys:Draw"); }
  void SceneUnloaded(int i) override { j->Add("sys:Unloaded" + std::to_string(i)); }
  void SceneLoaded(int i) override { j->Add("sys:Loaded" + std::to_string(i)); }
};

class SequenceRecorder : public test::Recorder {
 public:
  Sequence Loop() {
    while (true) {
      co_await NextFrame();
      Log("Seq");
      co_await WaitEndOfFrame();
      Log("SeqEnd");
    }
  }
  Sequence Physics() {
    co_await WaitFixedStep();
    Log("SeqFixed");
  }
};

TEST(Frame, OrderOfModulesComponentsAndSequences) {
  Engine engine;
  test::Journal journal;
  test::Recorder::journal = &journal;
  engine.AddSystem<OrderSystem>(&journal);
  auto& r = CreateGameObject("A").AddComponent<SequenceRecorder>();
  r.label = "a";
  engine.Step();  // Start
  r.StartSequence(r.Loop());
  r.StartSequence(r.Physics());
  Time::SetTimeScale(0.5f);  // one fixed step per frame
  journal.lines.clear();
  engine.Step();
  EXPECT_EQ(journal.Joined(),
            "sys:Begin a:Fixed sys:Fixed a:SeqFixed a:Update a:Seq sys:Tweens a:Late a:After "
            "sys:After a:SeqEnd sys:End sys:Draw");
  test::Recorder::journal = nullptr;

  journal.lines.clear();
  engine.SetBuildList({{"Zero", "", nullptr}, {"One", "", nullptr}});
  SceneManager::LoadScene(1);
  engine.Step();
  EXPECT_NE(journal.Joined().find("sys:Unloaded-1 sys:Loaded1 sys:End"), std::string::npos)
      << journal.Joined();
}

// Records its hooks.
class LateSystem : public EngineSystem {
 public:
  explicit LateSystem(std::vector<std::string>* seen) : seen_(seen) {}
  void BeginFrame() override { seen_->push_back("Begin"); }
  void FixedStep(float) override { seen_->push_back("Fixed"); }
  void EndOfFrame() override { seen_->push_back("End"); }
  void SceneLoaded(int) override { seen_->push_back("Loaded"); }

 private:
  std::vector<std::string>* seen_;
};

// In its first hook of one kind, adds enough systems to move the engine's list, the way
// tweens and physics make themselves on first use.
class SpawningSystem : public EngineSystem {
 public:
  SpawningSystem(std::vector<std::string>* seen, std::string kind)
      : seen_(seen), kind_(std::move(kind)) {}
  void BeginFrame() override { Spawn("Begin"); }
  void FixedStep(float) override { Spawn("Fixed"); }
  void EndOfFrame() override { Spawn("End"); }
  void SceneLoaded(int) override { Spawn("Loaded"); }

 private:
  void Spawn(const char* kind) {
    if (kind_ != kind) return;
    kind_.clear();
    for (int i = 0; i < 64; ++i) Engine::Get().AddSystem<LateSystem>(seen_);
  }
  std::vector<std::string>* seen_;
  std::string kind_;
};

TEST(Frame, SystemsAddedFromAHookJoinTheRunningPass) {
  struct Case {
    const char* kind;
    bool scene;
    int firstFrame;  // calls of that hook among the newcomers in the frame they came
  };
  // Two fixed steps a frame: the newcomers join the first one's pass and run the second.
  for (Case c : {Case{"Begin", false, 64}, Case{"Fixed", false, 128}, Case{"End", false, 64},
                 Case{"Loaded", true, 64}}) {
    SCOPED_TRACE(c.kind);
    Engine engine;
    std::vector<std::string> seen;
    engine.AddSystem<SpawningSystem>(&seen, c.kind);
    if (c.scene) {
      engine.SetBuildList({{"Zero", "", nullptr}});
      SceneManager::LoadScene(0);
    }
    engine.Step();
    // Every newcomer ran the hook it was added in, this very pass.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), c.kind), c.firstFrame);
    seen.clear();
    engine.Step();
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "Begin"), 64);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "Fixed"), 128);
  }
}

}  // namespace
}  // namespace sr

namespace sr {
namespace {

// OnDestroy that tries to bring its object or itself back.
class Reviver : public Component {
 public:
  bool wholeObject = true;
  int updates = 0;
  void Update() override { ++updates; }
  void OnDestroy() override {
    if (wholeObject)
      gameObject().SetActive(true);
    else
      SetEnabled(true);
  }
};

TEST(Destroying, OnDestroyCannotReviveWhatIsGoing) {
  Engine engine;
  GameObject& o = CreateGameObject("A");
  Ref<Reviver> whole = &o.AddComponent<Reviver>();
  GameObject& k = CreateGameObject("K");
  Reviver& part = k.AddComponent<Reviver>();
  part.wholeObject = false;
  engine.Step();
  Destroy(&o);
  Destroy(&part);
  engine.StepFrames(3);  // would touch freed memory if either came back
  EXPECT_FALSE(whole);
  EXPECT_EQ(k.GetComponent<Reviver>(), nullptr);
}

}  // namespace
}  // namespace sr
