// The smaller activation and exit branches: objectives counted at once, connector starts,
// initial impulses, following a transform, joints breaking one by one, candies on the floor,
// deactivation after leaving the screen.
#include <cmath>

#include "objects_fixture.h"
#include "platform/physics/physics.h"

namespace sr::testing {
namespace {

// No web ever touches this object; activation alone must raise the secured count.
TEST_F(ObjectsTest, NotLevelRequirementCountsAtActivation) {
  LoadGame();
  HookingObject& o = MakeObject("Decor", {0, 0, 0});
  o.notLevelRequirement = true;
  o.StartInteraction(false);
  Frames(3);
  EXPECT_EQ(gm->securedObjects, 1);
}

TEST_F(ObjectsTest, ConnectorStartOfAPersonAndTheObjectsItBrings) {
  LoadGame();
  HookingObject& p =
      MakeObject("Person", {0, 0, 2}, {.layer = "CharacterObjective", .person = true});
  auto* body = p.gameObject().GetComponent<FakePerson>();
  body->isFallingChar = true;
  body->isPickable = false;
  body->hasDifferentZ = true;
  // The person is created at z = 2, so reading 0.5 further down proves that activation moved it to
  // differentZ.
  body->differentZ = 0.5f;
  HookingObject& other = MakeObject("Other", {1, 0, 0});
  // Objects in this list are started together with the person, in the same call, which is why the
  // check on `other` needs no frame in between.
  p.forceObjectsToFall.push_back(&other);
  p.StartInteraction(true);
  EXPECT_TRUE(body->isPickable);
  EXPECT_EQ(body->warnings, 0);  // no warning at a connector start...
  EXPECT_TRUE(other.objectActivated);
  Frames(3);
  EXPECT_EQ(body->warnings, 1);  // ...but at activation
  EXPECT_FLOAT_EQ(p.transform().position().z, 0.5f);
  EXPECT_EQ(p.gameObject().GetComponent<FakeRoutine>()->activations, 1);
}

TEST_F(ObjectsTest, InitialForceIsScaledByGravity) {
  LoadGame();
  Physics::SetGravity({0, -2, 0});
  HookingObject& o = MakeObject("Thrown", {0, 0, 0});
  o.initialForce = {1, 0, 0};
  // The expected speed is impulse over mass: force 1 times gravity 2 gives an impulse of 2, hence
  // 2 / mass along x. Gravity is set before the object is made, because the mass depends on it as
  // well.
  const float mass = o.rBody->mass();
  o.StartInteraction(false);
  Frames(3);
  EXPECT_NEAR(o.rBody->velocity().x, 2 / mass, 0.05f);
}

TEST_F(ObjectsTest, PlaceholderFollowsItsAttachment) {
  LoadGame();
  GameObject& holder = CreateGameObject("Holder");
  holder.transform().SetPosition({1, 2, 0});
  HookingObject& o = MakeObject("Hanging", {0, 0, 0});
  o.attachToAnotherObject = &holder;
  Frames(1);
  EXPECT_EQ(o.transform().position(), (Vec3{1, 2, 0}));
  // While it is a template the object copies the holder's position each frame. Once active it must
  // stay behind when the holder moves on to x = 3.
  o.isTemplate = false;  // active and not following the rotation: it is let go
  holder.transform().SetPosition({3, 2, 0});
  Frames(1);
  EXPECT_NE(o.transform().position().x, 3);
}

// The activation delay runs in real time, but the 0.3 s between two breaks is game time. At the
// game's time scale of 0.7 that is 0.3 / 0.7, about 0.43 real seconds or 26 frames. Each broken
// joint also makes one puff of smoke, hence two at the end.
TEST_F(ObjectsTest, JointsBreakOneByOne) {
  LoadGame();
  HookingObject& o = MakeObject("Bridge", {0, 0, 0});
  o.isJointBreakingObject = true;
  o.activationDelay = 0.5f;
  for (int i = 0; i < 2; ++i) {
    GameObject& part = CreateGameObject("Part", &o.transform());
    part.AddComponent<Rigidbody>();
    part.AddComponent<ConfigurableJoint>();
  }
  // Searches the children afresh on every call, so joints destroyed in the meantime drop out of
  // the count.
  auto joints = [&] {
    std::vector<ConfigurableJoint*> js;
    o.gameObject().GetComponentsInChildren(js, true);
    return js.size();
  };
  o.StartInteraction(false);
  RealSeconds(0.5f);
  EXPECT_EQ(joints(), 2u);
  RealSeconds(0.3f / 0.7f);
  EXPECT_EQ(joints(), 1u);
  RealSeconds(0.3f / 0.7f);
  EXPECT_EQ(joints(), 0u);
  EXPECT_EQ(screens->smokes, 2);
}

TEST_F(ObjectsTest, CandyOnTheFloorShrinksAway) {
  LoadGame();
  GameObject& floor = CreateGameObject("Floor");
  floor.SetTag("Floor");
  floor.transform().SetPosition({0, -2, 0});
  floor.transform().SetLocalScale({6, 1, 2});
  floor.AddComponent<BoxCollider>();
  HookingObject& c =
      MakeObject("Candy", {0, 0, 0}, {.weight = 10, .layer = "Candy", .candy = true});
  c.StartInteraction(false);
  // StepUntil returns as soon as the candy is inactive; 240 frames, 4 s at 60 a second, is the
  // limit for falling, landing and shrinking.
  ASSERT_TRUE(engine->StepUntil([&] { return !c.gameObject().activeSelf(); }, 240));
  EXPECT_FALSE(c.isSaved);  // outside bonus levels a candy on the floor is lost
}

TEST_F(ObjectsTest, LeftTheScreenUnsavedGoesAfterAFifthOfASecond) {
  LoadGame();
  HookingObject& o = MakeObject("Box", {0, 0, 0});
  // Keeps the floor rule from saving the box, so that only the way out of the screen is tested.
  o.notSavedByFloor = true;
  HookingObject& p =
      MakeObject("Person", {1, 0, 0}, {.layer = "CharacterObjective", .person = true});
  for (HookingObject* h : {&o, &p}) {
    h->StartInteraction(false);
  }
  // Both must have been seen on screen before they are moved out, as leaving only means something
  // after appearing.
  Frames(6);
  for (HookingObject* h : {&o, &p}) {
    // A kinematic body stays where it is put; otherwise gravity would go on moving it.
    h->rBody->SetKinematic(true);
    h->transform().SetPosition({10, 0, 0});  // out through the side
  }
  // Three frames are 0.05 s, too short for the deactivation; with the 0.25 s that follow, the
  // fifth of a second has passed.
  Frames(3);
  EXPECT_TRUE(o.gameObject().activeSelf());
  RealSeconds(0.25f);
  EXPECT_FALSE(o.gameObject().activeSelf());
  EXPECT_TRUE(p.gameObject().activeSelf());  // a person of the current phase stays
}

}  // namespace
}  // namespace sr::testing

namespace sr::testing {
namespace {

// Moves an object that is on screen out through the side and runs its screen test.
void PushOut(Engine& e, HookingObject& o) {
  // The object must already have appeared on screen, so callers run a few frames after
  // StartInteraction. x = 10 is far beyond the side edge, and three frames are enough for the
  // screen test to run.
  if (o.rBody) o.rBody->SetKinematic(true);
  o.transform().SetPosition({10, 0, 0});
  e.StepFrames(3);
}

// Only the person who is both bad and a haunter is saved and deactivated on leaving. With just one
// of the two flags the person explodes instead, stays active and is not saved.
TEST_F(ObjectsTest, PeopleLeavingTheScreenByRole) {
  LoadGame();
  struct Case {
    const char* name;
    bool bad, haunter;
    int explosions;
    bool saved, active;
  } cases[] = {
      {"good haunter", false, true, 1, false, true},
      {"bad haunter", true, true, 0, true, false},
      {"bad", true, false, 1, false, true},
  };
  for (const Case& c : cases) {
    HookingObject& p =
        MakeObject(c.name, {0, 0, 0}, {.layer = "CharacterObjective", .person = true});
    auto* routine = p.gameObject().GetComponent<FakeRoutine>();
    routine->isBadGuy = c.bad;
    routine->haunterCharacter = c.haunter;
    p.StartInteraction(false);
    Frames(6);
    ASSERT_TRUE(p.appearedOnScreen) << c.name;
    PushOut(*engine, p);
    EXPECT_EQ(p.gameObject().GetComponent<FakePerson>()->explosions, c.explosions) << c.name;
    EXPECT_EQ(p.isSaved, c.saved) << c.name;
    EXPECT_EQ(p.gameObject().activeSelf(), c.active) << c.name;
  }
  // None of the three exits above may decide the level, so the robber's exit is what flips this
  // flag.
  EXPECT_FALSE(gm->levelDecided);
  HookingObject& robber =
      MakeObject("robber", {0, 0, 0}, {.layer = "CharacterObjective", .person = true});
  auto* routine = robber.gameObject().GetComponent<FakeRoutine>();
  routine->isRobber = true;
  routine->robberAlreadyRobbed = true;
  robber.StartInteraction(false);
  Frames(6);
  PushOut(*engine, robber);
  EXPECT_TRUE(gm->levelDecided);  // a robber that got away with the loot loses the level
}

TEST_F(ObjectsTest, ObjectThatMustNotLeaveLosesTheLevel) {
  LoadGame();
  HookingObject& o = MakeObject("Precious", {0, 0, 0});
  o.loseIfGoesOffScreen = true;
  o.StartInteraction(false);
  Frames(6);
  PushOut(*engine, o);
  EXPECT_TRUE(gm->levelDecided);
}

TEST_F(ObjectsTest, VehiclesStopUnderWebsAndReportLeavingTheScreen) {
  LoadGame();
  HookingObject& v = MakeObject("Car", {0, 0, 0});
  auto& car = v.gameObject().AddComponent<FakeVehicle>();
  // MakeObject activated the object before the vehicle component was added, so Awake is run again
  // to let it find the vehicle.
  v.Awake();
  ASSERT_TRUE(v.isVehicle);
  v.StartInteraction(false);
  EXPECT_EQ(car.starts, 1);
  v.isTemplate = false;
  Frames(3);
  v.CheckImpactEffects();
  EXPECT_EQ(car.stops, 1);
  // With this flag a web hit leaves the vehicle moving: the count of stops remains 1 after the
  // second impact.
  car.dontStopWithHooks = true;
  v.CheckImpactEffects();
  EXPECT_EQ(car.stops, 1);
  PushOut(*engine, v);
  EXPECT_EQ(car.outs, 1);
  EXPECT_FALSE(v.isSaved);  // a vehicle is not saved by leaving
}

// Built by hand because MakeObject adds a plain HookingObject, while the bomb branch depends on
// FakeBomb's isBomb override. The object stays inactive until its body and collider are in place.
TEST_F(ObjectsTest, BombIsSecuredByItsOwnBranchAndStartsTheNextObject) {
  LoadGame();
  GameObject& g = CreateGameObject("Bomb", &phase->transform());
  g.SetActive(false);
  g.AddComponent<Rigidbody>().SetKinematic(true);
  g.AddComponent<BoxCollider>();
  auto& bomb = g.AddComponent<FakeBomb>();
  g.SetActive(true);
  HookingObject& next = MakeObject("Next", {1, 0, 0});
  // Replaces the list that MakeObject appended to. Index 1 is then `next`, the object that saving
  // the bomb has to start.
  phase->interactiveObjects = {&bomb, &next};
  gm->currentInteractiveObjectIndex = 1;
  bomb.SetObjectAsSaved(true);
  EXPECT_TRUE(bomb.isSaved);
  EXPECT_EQ(gm->securedObjects, 1);
  EXPECT_TRUE(next.objectActivated);
  // Saving twice must not count twice: the secured total stays at 1.
  bomb.SetObjectAsSaved(true);
  EXPECT_EQ(gm->securedObjects, 1);
}

TEST_F(ObjectsTest, MeteorBossEndsTheChallengeAndRetracts) {
  LoadGame();
  auto& challenge = phase->gameObject().AddComponent<FakeChallenge>();
  phase->challengeManager = &challenge;
  HookingObject& boss = MakeObject("Boss", {0, 0, 0});
  auto& branches = boss.gameObject().AddComponent<FakeBoss>();
  boss.isBoss = true;
  // Run again so that the object picks up the FakeBoss added after its first activation.
  boss.Awake();
  boss.StartInteraction(false);
  EXPECT_EQ(branches.calls, (std::vector<std::string>{"Init"}));
  Frames(3);
  EXPECT_TRUE(boss.isTemplate);  // the boss's own behaviour takes over, no activation
  EXPECT_TRUE(gm->objectsToAutoAim.empty());
  boss.SetObjectAsSaved(true);
  EXPECT_EQ(challenge.ended, 1);
  // The full call list is compared, so a repeated Init or an unexpected Kill would fail as well.
  EXPECT_EQ(branches.calls, (std::vector<std::string>{"Init", "Retract"}));
}

}  // namespace
}  // namespace sr::testing
