/*
 * Drives the TweenAnimation component inside a real Engine, from scene JSON or from fields set in
 * code, and reads the transform it moves. Time passes only through Run, which steps 60 frames per
 * second of engine time. Component types must be registered before a scene that names them is
 * loaded.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/core.h"
#include "platform/log/log.h"
#include "platform/tween/tween.h"
#include "tests/support/scratch_dir.h"

namespace sr {
namespace {

class TweenAnimationTest : public ::testing::Test {
 protected:
  // Runs before each test body, so Load can already resolve the type name "TweenAnimation".
  TweenAnimationTest() {
    AddTweenSystem(engine);
    RegisterTweenComponents(engine.registry());
  }
  // Rounds instead of truncating, so a product just under a whole number loses no frame: 0.75 s
  // gives 45 frames.
  void Run(float seconds) { engine.StepFrames(static_cast<int>(std::lround(seconds * 60))); }

  // Loads a scene file written from `json`; returns the load's errors.
  std::vector<std::string> Load(const std::string& json) {
    scratch.Write("scene.json", json);
    return engine.LoadSceneFileNow(scratch / "scene.json").errors;
  }

  test::ScratchDir scratch{"sr_tween"};
  Engine engine;
};

TEST_F(TweenAnimationTest, PlaysByItselfFromAFileAndRaisesItsEvents) {
  struct Counter : Component {
    int hits = 0;
    void Hit() { ++hits; }
  };
  // Must come before Load, because the JSON refers to both "Counter" and "Hit" by name.
  engine.registry().Register<Counter>("Counter").Operation("Hit", &Counter::Hit);
  auto errors = Load(R"({"objects": [
    {"name": "Heli", "components": [
      {"type": "TweenAnimation", "animationType": "LocalMove", "endValue": [0, 0.2, 0],
       "duration": 0.75, "ease": "InOutQuad", "isRelative": true, "loops": 2,
       "loopType": "Yoyo",
       "onComplete": [{"target": "Counter", "component": "Counter", "operation": "Hit"}]}]},
    {"name": "Counter", "components": [{"type": "Counter"}]}
  ]})");
  ASSERT_TRUE(errors.empty()) << errors.front();
  GameObject* heli = FindGameObject("Heli");
  ASSERT_NE(heli, nullptr);
  // Two Yoyo loops of 0.75 s: the first run ends at the turn, y = 0.2, the second back at 0. One
  // hit in total shows that onComplete belongs to the whole animation, not to each loop.
  Run(0.75f);
  EXPECT_NEAR(heli->transform().localPosition().y, 0.2f, 1e-4f);
  Run(0.75f);
  EXPECT_NEAR(heli->transform().localPosition().y, 0, 1e-4f);
  EXPECT_EQ(FindGameObject("Counter")->GetComponent<Counter>()->hits, 1);
}

TEST_F(TweenAnimationTest, FilesWithUnknownSettingsOrEasesAreReported) {
  auto errors = Load(R"({"objects": [{"name": "A", "components": [
      {"type": "TweenAnimation", "animationType": "Wobble"}]}]})");
  EXPECT_FALSE(errors.empty());

  LogCapture log;
  GameObject& o = engine.CreateObject("B");
  auto& a = o.AddComponent<TweenAnimation>();
  a.endValue = {1, 0, 0};
  // A bad ease set in code shows up in the log once the animation plays, unlike the load error
  // above.
  a.ease = "InOutWobble";
  Run(1.1f);
  EXPECT_TRUE(log.Contains("unknown ease 'InOutWobble'"));
  EXPECT_NEAR(o.transform().position().x, 1, 1e-4f);  // played with the default ease
}

TEST_F(TweenAnimationTest, SceneEventsPlayRestartAndKillIt) {
  GameObject& drone = engine.CreateObject("drone");
  auto& a = drone.AddComponent<TweenAnimation>();
  a.autoPlay = false;
  a.animationType = TweenAnimationType::Move;
  a.endValue = {0, 4, 0};
  a.duration = 1;
  a.ease = "Linear";
  a.id = "FadeIn";
  // With autoPlay off, frames alone must not move the drone.
  Run(0.5f);
  EXPECT_EQ(drone.transform().position().y, 0);

  a.Play();
  Run(1);
  EXPECT_NEAR(drone.transform().position().y, 4, 1e-4f);
  EXPECT_FALSE(a.IsPlaying());

  // Restart goes back to where the animation began, by id too.
  EXPECT_EQ(TweenAnimation::RestartById(drone, "FadeIn"), 1);
  // The result counts the animations restarted, so an id nobody uses gives 0.
  EXPECT_EQ(TweenAnimation::RestartById(drone, "other"), 0);
  EXPECT_EQ(drone.transform().position().y, 0);
  Run(0.5f);
  EXPECT_NEAR(drone.transform().position().y, 2, 1e-3f);
  // Killed halfway through 0 to 4, it leaves the drone at 2.
  a.Kill();
  Run(0.5f);
  EXPECT_NEAR(drone.transform().position().y, 2, 1e-3f);

  // Destroying the component takes its tween with it.
  a.Play();
  EXPECT_TRUE(a.IsPlaying());
  // The handle is copied out first, because the component cannot be asked once it is destroyed.
  Tween t = a.tween();
  Destroy(&a);
  Run(0.1f);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenAnimationTest, AnimatesAnotherObjectAndShakesIt) {
  GameObject& chest = engine.CreateObject("chest");
  chest.transform().SetLocalPosition({5, 5, 0});
  GameObject& driver = engine.CreateObject("driver");
  auto& a = driver.AddComponent<TweenAnimation>();
  // The component sits on driver but moves chest; driver must stay at the origin.
  a.target = Ref<GameObject>(chest);
  a.animationType = TweenAnimationType::ShakePosition;
  a.duration = 0.25f;
  a.strength = {8, 8, 0};
  a.vibrato = 20;
  a.snapping = true;
  Run(0.1f);
  Vec3 p = chest.transform().localPosition();
  EXPECT_FALSE(p == (Vec3{5, 5, 0}));
  EXPECT_EQ(p.x, std::round(p.x));
  EXPECT_EQ(p.z, 0);
  // 0.1 s plus 0.2 s passes the 0.25 s duration, so the shake is over and chest is exactly home.
  Run(0.2f);
  EXPECT_EQ(chest.transform().localPosition(), (Vec3{5, 5, 0}));
  EXPECT_EQ(driver.transform().localPosition(), Vec3{});
}

}  // namespace
}  // namespace sr
