// The smaller activation and exit branches: objectives counted at once, connector starts,
// initial impulses, following a transform, joints breaking one by one, candies on the floor,
// deactivation after leaving the screen.
#include <cmath>

#include "objects_fixture.h"
#include "platform/physics/physics.h"

namespace sr::testing {
namespace {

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
  body->differentZ = 0.5f;
  HookingObject& other = MakeObject("Other", {1, 0, 0});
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
  o.isTemplate = false;  // active and not following the rotation: it is let go
  holder.transform().SetPosition({3, 2, 0});
  Frames(1);
  EXPECT_NE(o.transform().position().x, 3);
}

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
  ASSERT_TRUE(engine->StepUntil([&] { return !c.gameObject().activeSelf(); }, 240));
  EXPECT_FALSE(c.isSaved);  // outside bonus levels a candy on the floor is lost
}

TEST_F(ObjectsTest, LeftTheScreenUnsavedGoesAfterAFifthOfASecond) {
  LoadGame();
  HookingObject& o = MakeObject("Box", {0, 0, 0});
  o.notSavedByFloor = true;
  HookingObject& p =
      MakeObject("Person", {1, 0, 0}, {.layer = "CharacterObjective", .person = true});
  for (HookingObject* h : {&o, &p}) {
    h->StartInteraction(false);
  }
  Frames(6);
  for (HookingObject* h : {&o, &p}) {
    h->rBody->SetKinematic(true);
    h->transform().SetPosition({10, 0, 0});  // out through the side
  }
  Frames(3);
  EXPECT_TRUE(o.gameObject().activeSelf());
  RealSeconds(0.25f);
  EXPECT_FALSE(o.gameObject().activeSelf());
  EXPECT_TRUE(p.gameObject().activeSelf());  // a person of the current phase stays
}

}  // namespace
}  // namespace sr::testing
