// An end-of-phase trigger with real physics.
#include "flow/end_phase_trigger.h"
#include "flow_fixture.h"
#include "platform/physics/physics.h"

namespace sr::testing {
namespace {

TEST_F(FlowTest, BodyFallingIntoAnEndTriggerEndsThePhase) {
  PhysicsSystem::Of(*engine);
  Levels({{"A,B", ""}});
  Counters(0, 0, 0);
  LoadGame();
  gm->StartGame();
  Frames(2);
  LevelView* phase = gm->currentPhase.Get();
  // The volume hangs under the phase it is to end; the falling body below has no parent.
  GameObject& volume = CreateGameObject("Goal", &phase->transform());
  volume.transform().SetPosition({0, -2, 0});
  auto& box = volume.AddComponent<BoxCollider>();
  // The box spans y -2.5 to -1.5. The sphere starts at y 0 with radius 0.25, so it first touches
  // once its centre has dropped 1.25, and the phase index must then move within the 180 frames.
  box.SetSize({3, 1, 3});
  box.SetTrigger(true);
  volume.AddComponent<EndPhaseTrigger>();
  GameObject& body = CreateGameObject("Target");
  body.SetTag("LevelTargetObjective");
  body.transform().SetPosition({0, 0, 0});
  body.AddComponent<Rigidbody>();
  body.AddComponent<SphereCollider>().SetRadius(0.25f);
  EXPECT_TRUE(engine->StepUntil([&] { return gm->currentPhaseIndex == 1; }, 180));
}

}  // namespace
}  // namespace sr::testing

namespace sr::testing {
namespace {

TEST_F(FlowTest, DeadlyObjectivesBecomeTriggerVolumes) {
  Levels({{"A,B", ""}});
  Counters(0, 0, 0);
  LoadGame();
  LevelView* phase = gm->currentPhase.Get();
  GameObject& saw = CreateGameObject("Saw", &phase->transform());
  saw.SetTag("DestroysCharacter");
  saw.AddComponent<FakeObject>();
  // The collider sits on a child that has neither the tag nor a FakeObject, so the switch to a
  // trigger must reach below the tagged object.
  GameObject& blade = CreateGameObject("Blade", &saw.transform());
  auto& box = blade.AddComponent<BoxCollider>();
  GameObject& rail = CreateGameObject("Rail", &phase->transform());
  rail.SetTag("DestroysCharacter");
  rail.AddComponent<FakeObject>().isScenarioObject = true;
  auto& railBox = rail.AddComponent<BoxCollider>();
  // Called by hand because the saw and the rail were added after LoadGame, too late for the phase
  // to have collected them.
  phase->LoadInteractiveObjects();
  EXPECT_TRUE(box.isTrigger());
  EXPECT_FALSE(railBox.isTrigger()) << "scenery keeps its solid colliders";
  EXPECT_FALSE(saw.activeSelf()) << "waits to be released";
  EXPECT_TRUE(rail.activeSelf());
  EXPECT_EQ(phase->interactiveObjects.size(), 4u);
}

}  // namespace
}  // namespace sr::testing
