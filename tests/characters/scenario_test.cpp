// People in play: caught, landed, celebrating; walking into death.
#include "characters_fixture.h"
#include "platform/anim/anim.h"
#include "platform/physics/physics.h"

namespace sr::testing {
namespace {

using Scenario = CharactersTest;

// The weight rule is driven through HookingObject's own calls, as a web would.
TEST_F(Scenario, FallingPersonCaughtByTwoWebsLandsStandsAndCelebrates) {
  LoadGame();
  // Caught above the top of the screen: held, but not yet saved.
  CharacterBehaviour& p = MakePerson("Person_Good_A", {0, 9, 0});
  p.isFallingChar = true;
  HookingObject& h = *p.hookingObject;
  h.StartInteraction(false);
  Frames(2);
  EXPECT_EQ(world->markers, 1);
  FakeWeb& first = Web(p);
  EXPECT_FALSE(h.isSaved);
  Seconds(0.1f);
  FakeWeb& second = Web(p);
  EXPECT_EQ(h.supportedWeight, 20);  // two webs hold its weight of 20
  EXPECT_FALSE(h.isSaved);
  EXPECT_TRUE(p.liftedAtLeastOnce);
  // Held up there: the body hangs still while the webs hold.
  p.rb->SetKinematic(true);
  Seconds(1);
  // The webs let go; the person drops onto the floor.
  first.BreakHook();
  second.BreakHook();
  p.rb->SetKinematic(false);
  ASSERT_TRUE(engine->StepUntil([&] { return p.characterInSafeZone; }, 400));
  Seconds(0.6f);
  EXPECT_EQ(Routine(p).landedCount, 1);
  EXPECT_FALSE(Routine(p).isFlying);
  EXPECT_NEAR(p.transform().position().y, 0, 0.05f);
  EXPECT_TRUE(h.isSaved);  // saved by the landing
  EXPECT_EQ(gm->securedObjects, 1);
  // The phase's only objective is secured: after the check delay the level ends, won.
  ASSERT_TRUE(engine->StepUntil([&] { return gm->levelDecided; }, 600));
  EXPECT_TRUE(p.phaseCompleted);
  EXPECT_TRUE(Routine(p).gameEnded);
  Frames(10);
  EXPECT_EQ(p.animator->currentState(), "Dance");
}

TEST_F(Scenario, WalkerIntoADeadlyVolumeLosesTheLevel) {
  LoadGame();
  CharacterBehaviour& p = MakePerson("Person_Good_B", {-1, 0, 0});
  CharAnimationRoutine& r = Routine(p);
  r.isSmartCharacter = false;
  r.InterruptStateLoop();
  r.movementList = {Movement::WALK};
  r.distance = {1};
  GameObject& pit = MakeBox("Pit", {1, 0.5f, 0}, {0.5f, 1, 2}, "DestroysCharacter", "", true);
  pit.AddComponent<KillThemAll>();
  p.hookingObject->StartInteraction(false);
  ASSERT_TRUE(engine->StepUntil([&] { return p.exploded; }, 600));
  EXPECT_GT(p.transform().position().x, 0.2f);
  EXPECT_FALSE(p.gameObject().activeSelf());
  Frames(14);
  EXPECT_TRUE(gm->levelDecided);
  EXPECT_FALSE(gm->areWePlaying);
}

}  // namespace
}  // namespace sr::testing
