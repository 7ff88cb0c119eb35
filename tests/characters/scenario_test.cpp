// People in play: caught, landed, celebrating; walking into death.
#include "characters_fixture.h"
#include "platform/anim/anim.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"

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

// The game scene with its shooter, camera and gravity, for the real webs.
class RealWebs : public CharactersTest {
 public:
  void LoadWithShooter() {
    withShooter = true;
    LoadGame();
    Camera::main()->transform().SetPosition({0, 3.9f, -8.6f});
    Physics::SetGravity({0, -2, 0});
  }
  // A person falling into view, its interaction started (pickable, on the auto-aim list).
  CharacterBehaviour& Faller() {
    CharacterBehaviour& p = MakePerson("Person_Good_A", {0, 3, 0});
    p.isFallingChar = true;
    p.hookingObject->StartInteraction(false);
    Frames(2);
    return p;
  }
  // Waits for the won level, then checks the person's hearts and its pose.
  void ExpectCelebration(CharacterBehaviour& p, const char* pose) {
    ASSERT_TRUE(engine->StepUntil([&] { return gm->levelDecided; }, 600));
    EXPECT_TRUE(p.phaseCompleted);
    EXPECT_TRUE(p.heartParticles);
    Frames(10);
    EXPECT_EQ(p.animator->currentState(), pose);
  }
};

// With the real webs. One web cannot hold a person (weight 20): it snaps after its break
// timer, the person drops, lands, stands up, is saved by the landing, and dances at the end.
TEST_F(RealWebs, OneWebSnapsThePersonLandsStandsAndCelebrates) {
  LoadWithShooter();
  CharacterBehaviour& p = Faller();
  HookingObject& h = *p.hookingObject;
  HookBehaviour* web = Throw(p.transform().position() + Vec3{0, 0.5f, 0});
  ASSERT_NE(web, nullptr);
  ASSERT_TRUE(engine->StepUntil([&] { return p.liftedAtLeastOnce; }, 60));
  EXPECT_TRUE(Routine(p).isFlying);
  EXPECT_FALSE(p.isFollowingAnimationRoutine);
  ASSERT_TRUE(engine->StepUntil([&] { return web->broken; }, 120)) << "too heavy for one";
  EXPECT_FALSE(h.isSaved);
  ASSERT_TRUE(engine->StepUntil([&] { return p.characterInSafeZone; }, 600));
  Seconds(0.6f);
  EXPECT_EQ(Routine(p).landedCount, 1);
  EXPECT_FALSE(Routine(p).isFlying);
  EXPECT_NEAR(p.transform().position().y, 0, 0.05f);
  EXPECT_LT(Vec3::Angle(p.transform().up(), Vec3::Up()), 2.0f);  // standing
  EXPECT_TRUE(h.isSaved);                                        // saved by the landing
  ExpectCelebration(p, "Dance");
}

// Two real webs hold it: saved where it hangs (no landing); at the end it gets its hearts
// up there but does not dance on its webs.
TEST_F(RealWebs, TwoWebsHoldAndSaveThePerson) {
  LoadWithShooter();
  CharacterBehaviour& p = Faller();
  HookingObject& h = *p.hookingObject;
  HookBehaviour* first = Throw(p.transform().position() + Vec3{0.1f, 0.5f, 0});
  ASSERT_NE(first, nullptr);
  Seconds(0.1f);
  HookBehaviour* second = Throw(p.transform().position() + Vec3{-0.1f, 0.5f, 0});
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(engine->StepUntil([&] { return h.isSaved; }, 120)) << h.supportedWeight;
  EXPECT_EQ(h.supportedWeight, 20);
  ExpectCelebration(p, "Hanging");
  EXPECT_TRUE(first->IsHolding() && second->IsHolding());
  EXPECT_GT(p.transform().position().y, 1.0f);  // still up on its webs
  EXPECT_EQ(Routine(p).landedCount, 0);
}

// A person dying with webs on it: their strands hide and their packs go.
TEST_F(RealWebs, DeathTakesTheWebPacksWithIt) {
  LoadWithShooter();
  MakePerson("Person_Bad_B", {2, 0, 0});  // keeps the phase going
  CharacterBehaviour& p = MakePerson("Person_Good_A", {0, 2, 0});
  p.hookingObject->StartInteraction(false);
  Frames(2);
  HookBehaviour* web = Throw(p.transform().position() + Vec3{0, 0.5f, 0});
  ASSERT_NE(web, nullptr);
  ASSERT_TRUE(engine->StepUntil([&] { return p.liftedAtLeastOnce; }, 120));
  Ref<HookPack> pack = web->pack;
  ASSERT_TRUE(pack);
  ASSERT_TRUE(web->transform().IsChildOf(p.transform()));
  p.Explode();
  Frames(1);
  EXPECT_FALSE(pack);
  for (const Ref<GameObject>& l : p.hookingObject->lines)
    if (GameObject* g = l.Get()) {
      EXPECT_FALSE(g->activeSelf());
    }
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
