// Physics through the engine: components, the frame, callbacks, time scale, files.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/core.h"
#include "platform/log/log.h"
#include "platform/physics/physics.h"
#include "tests/support/scratch_dir.h"

namespace sr {
namespace {

// Counts the callbacks its object receives.
struct Listener : Component {
  // Counters and records change only inside the callbacks, so each one describes events since the
  // component was added. The Stay callbacks and OnTriggerExit leave lastOther alone, so after a
  // pass through a trigger it still names the collider from the enter.
  int enter = 0, stay = 0, exit = 0;
  int triggerEnter = 0, triggerStay = 0, triggerExit = 0;
  Collider* lastOther = nullptr;
  // Both vectors are written on collision enter only. They therefore describe the first touch of
  // the latest contact, not the resting state that follows it.
  Vec3 lastNormal, lastRelative;
  void OnCollisionEnter(const Collision& c) override {
    ++enter;
    lastOther = c.collider;
    lastRelative = c.relativeVelocity;
    // GetContact(0) needs at least one contact point. A collision without points leaves the
    // previous normal in place.
    if (c.contactCount > 0) lastNormal = c.GetContact(0).normal;
  }
  void OnCollisionStay(const Collision&) override { ++stay; }
  void OnCollisionExit(const Collision& c) override {
    ++exit;
    lastOther = c.collider;
  }
  void OnTriggerEnter(Collider& o) override {
    ++triggerEnter;
    lastOther = &o;
  }
  void OnTriggerStay(Collider&) override { ++triggerStay; }
  void OnTriggerExit(Collider&) override { ++triggerExit; }
};

// Base of the tests that need an engine. Googletest builds a new fixture for each test, so objects
// never carry over. One frame is 1/60 s and at time scale 1 covers two physics steps of 1/120 s,
// so StepFrames(60) is one simulated second.
struct Scene : ::testing::Test {
  Engine engine;
  // The box is 1 high and centred at y = -0.5, which puts its top face at y = 0. Resting heights
  // in these tests follow from that: a ball of radius 0.5 or a unit box comes to rest at y = 0.5.
  // It gets no Rigidbody, so it stays put as static ground.
  GameObject& Floor() {
    GameObject& f = engine.CreateObject("Floor");
    f.transform().SetPosition({0, -0.5f, 0});
    f.AddComponent<BoxCollider>().SetSize({20, 1, 20});
    return f;
  }
  // The collider is added before the Rigidbody, so the body has to take over a shape that already
  // exists on its object.
  GameObject& Ball(Vec3 at, float r = 0.5f) {
    GameObject& b = engine.CreateObject("Ball");
    b.transform().SetPosition(at);
    b.AddComponent<SphereCollider>().SetRadius(r);
    b.AddComponent<Rigidbody>();
    return b;
  }
};

TEST_F(Scene, BodyFallsLandsAndBothSidesHearTheContact) {
  GameObject& floor = Floor();
  Listener& onFloor = floor.AddComponent<Listener>();
  GameObject& ball = Ball({0, 2, 0});
  Listener& onBall = ball.AddComponent<Listener>();
  // The ball falls 1.5 units before touching, which takes about 0.55 s. That leaves more than two
  // of the three seconds for stay callbacks.
  engine.StepFrames(180);
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.02f);
  // A single enter together with many stays shows that the resting pair is tracked as one lasting
  // contact, not reported as new in every step.
  EXPECT_EQ(onBall.enter, 1);
  EXPECT_EQ(onFloor.enter, 1);
  EXPECT_GT(onBall.stay, 100);
  EXPECT_EQ(onBall.lastOther, floor.GetComponent<Collider>());
  EXPECT_EQ(onFloor.lastOther, ball.GetComponent<Collider>());
  EXPECT_NEAR(onBall.lastNormal.y, 1, 1e-3f);  // from the floor towards the ball
  EXPECT_GT(onBall.lastRelative.y, 3);         // the floor rushes up at the ball
  // Each side gets the relative velocity from its own point of view, so the floor sees the same
  // approach with the opposite sign. The impact speed is about 5.4, well past the limit of 3.
  EXPECT_LT(onFloor.lastRelative.y, -3);
}

TEST_F(Scene, TriggerCallbacksReachTheBodyOfAChildCollider) {
  GameObject& volume = engine.CreateObject("Volume");
  auto& box = volume.AddComponent<BoxCollider>();
  box.SetTrigger(true);
  Listener& onVolume = volume.AddComponent<Listener>();
  // Without gravity the body keeps its straight line along x and passes through the middle of the
  // volume.
  Physics::SetGravity({});
  GameObject& body = engine.CreateObject("Body");
  body.transform().SetPosition({-3, 0, 0});
  Rigidbody& rb = body.AddComponent<Rigidbody>();
  Listener& onBody = body.AddComponent<Listener>();
  // The body's own object has no collider. The callbacks arise at this child's sphere and must be
  // passed up to the Listener beside the Rigidbody.
  GameObject& part = engine.CreateObject("Part", &body.transform());
  part.AddComponent<SphereCollider>().SetRadius(0.25f);
  rb.SetVelocity({3, 0, 0});
  // In two seconds at speed 3 the body goes from x = -3 to x = 3. The sphere overlaps the unit box
  // from x = -0.75 to 0.75, about 0.5 s or 60 steps, so enter, stay and exit all happen within the
  // run.
  engine.StepFrames(120);
  EXPECT_GT(body.transform().position().x, 2.5f);
  EXPECT_EQ(onVolume.triggerEnter, 1);
  EXPECT_EQ(onVolume.triggerExit, 1);
  EXPECT_GT(onVolume.triggerStay, 10);
  EXPECT_EQ(onBody.triggerEnter, 1);
  EXPECT_EQ(onBody.triggerExit, 1);
  // The trigger is reported as the other collider even though the body had already left it,
  // because only the enter writes lastOther.
  EXPECT_EQ(onBody.lastOther, &box);
  EXPECT_EQ(part.GetComponent<Collider>()->attachedRigidbody(), &rb);
}

// Physics calls only the components whose type overrides a contact callback; a type that
// inherits the override from a base of its own must still hear it.
struct InheritedListener : Listener {
  int frames = 0;
  // This override belongs to no contact callback. The contact overrides come solely from Listener,
  // which is the case where a check of the most derived type alone would miss them.
  void Update() override { ++frames; }
};

TEST_F(Scene, ContactsReachInheritedOverridesAndOnlyThoseCallbacks) {
  Floor();
  GameObject& ball = Ball({0, 2, 0});
  InheritedListener& heard = ball.AddComponent<InheritedListener>();
  // This type overrides a trigger callback and no collision callback, so it tells apart a
  // component that is skipped from one that is merely not touched.
  struct TriggerOnly : Component {
    int enters = 0;
    void OnTriggerEnter(Collider&) override { ++enters; }
  };
  TriggerOnly& triggerOnly = ball.AddComponent<TriggerOnly>();
  EXPECT_TRUE(triggerOnly.Handles(kHandlesTriggerEnter));
  // The flags are combined into one mask. Neither collision callback is overridden here, so the
  // answer has to be false.
  EXPECT_FALSE(triggerOnly.Handles(kHandlesCollisionEnter | kHandlesCollisionStay));
  engine.StepFrames(180);
  EXPECT_EQ(heard.enter, 1);
  EXPECT_GT(heard.stay, 100);
  // The floor is solid, so the landing that the other component hears must not show up here as a
  // trigger event.
  EXPECT_EQ(triggerOnly.enters, 0);
}

// Both balls start exactly at their resting height on the floor, far enough apart not to touch
// each other. The two ways of ending a contact can then be compared in one run.
TEST_F(Scene, DisablingEndsContactWithExitDestroyingEndsItSilently) {
  Floor();
  GameObject& a = Ball({-2, 0.5f, 0});
  GameObject& b = Ball({2, 0.5f, 0});
  Listener& la = a.AddComponent<Listener>();
  Listener& lb = b.AddComponent<Listener>();
  engine.StepFrames(30);
  // An exit means something only after an enter, so the test stops here if the contact never
  // began.
  ASSERT_EQ(la.enter, 1);
  a.GetComponent<Collider>()->SetEnabled(false);
  // Only the collider is destroyed. Its object and the Listener on it live on, which is why lb can
  // still be read below.
  engine.Destroy(b.GetComponent<Collider>());
  engine.StepFrames(2);
  EXPECT_EQ(la.exit, 1);
  EXPECT_EQ(lb.exit, 0);
}

TEST(PhysicsTime, TimeScaleStretchesTheSimulation) {
  struct Case {
    float scale;
    float expectedDrop;  // free fall after one real second
  };
  for (Case c : {Case{1, 0.5f * 9.81f}, Case{0.7f, 0.5f * 9.81f * 0.49f}, Case{0, 0}}) {
    // Each case gets its own engine, so the ball always starts at rest at height 100.
    Engine e;
    GameObject& ball = e.CreateObject("Ball");
    ball.transform().SetPosition({0, 100, 0});
    ball.AddComponent<SphereCollider>();
    ball.AddComponent<Rigidbody>();
    Time::SetTimeScale(c.scale);
    e.StepFrames(60);
    // Stepwise integration does not hit the formula exactly: 120 semi-implicit steps give about
    // 4.95 instead of 4.905. The tolerance of 0.1 covers this.
    EXPECT_NEAR(100 - ball.transform().position().y, c.expectedDrop, 0.1f) << c.scale;
  }
}

TEST_F(Scene, TransformWritesTeleportAndInterpolationSmoothsBetweenSteps) {
  GameObject& ball = Ball({0, 10, 0});
  Rigidbody& rb = *ball.GetComponent<Rigidbody>();
  // With gravity off and no velocity, nothing but the write below can move the body, so the exact
  // comparison after the step is possible.
  rb.SetUseGravity(false);
  engine.StepFrames(2);
  ball.transform().SetPosition({5, 5, 5});
  engine.Step();
  EXPECT_EQ(rb.position(), (Vec3{5, 5, 5}));

  // Half a step per frame: every other frame has no step and shows a pose in between.
  rb.SetInterpolation(RigidbodyInterpolation::Interpolate);
  rb.SetVelocity({1.2f, 0, 0});
  Time::SetTimeScale(0.25f);
  // Three frames at scale 0.25 add up to one and a half steps, so the last frame falls between two
  // steps.
  engine.StepFrames(3);
  float shown = ball.transform().position().x;
  float simulated = rb.position().x;
  // One step moves the body 1.2 / 120 = 0.01 along x. The shown position has to lie strictly
  // inside that last stretch, behind the simulated one but by less than a whole step.
  EXPECT_LT(shown, simulated);
  EXPECT_GT(shown, simulated - 1.2f / 120);
}

// Interpolation writes the transform from stored simulation poses, so it competes with game code
// for the same transform. A write from the game has to replace those stored poses, or the next
// frame would put the old pose back.
TEST_F(Scene, GameWritesToAnInterpolatedBodyAreNotUndoneByTheNextFrame) {
  GameObject& ball = Ball({0, 10, 0});
  Rigidbody& rb = *ball.GetComponent<Rigidbody>();
  rb.SetUseGravity(false);
  rb.SetInterpolation(RigidbodyInterpolation::Interpolate);
  engine.StepFrames(2);
  // As a tween does in an update: write the pose between frames.
  Quat turned = Quat::Euler(0, 90, 0);
  // Rotation and position are two separate writes before one step. Both must arrive, so the second
  // may not discard the first.
  ball.transform().SetRotation(turned);
  ball.transform().SetPosition({0, 12, 0});
  engine.Step();
  EXPECT_LT(Quat::Angle(rb.rotation(), turned), 0.01f);
  EXPECT_NEAR(rb.position().y, 12.0f, 1e-4f);
  // The transform is checked as well as the body. A blend from the pose before the write would
  // show only part of the 90 degree turn.
  EXPECT_LT(Quat::Angle(ball.transform().rotation(), turned), 0.01f);
}

TEST_F(Scene, KinematicSwitchAndCollidersAddedAtRunTime) {
  Floor();
  GameObject& crate = engine.CreateObject("Crate");
  crate.transform().SetPosition({0, 3, 0});
  Rigidbody& rb = crate.AddComponent<Rigidbody>();
  // The body has no collider yet. Being kinematic, it ignores gravity, so its height can be
  // compared exactly after half a second.
  rb.SetKinematic(true);
  engine.StepFrames(30);
  EXPECT_EQ(crate.transform().position().y, 3);
  // The shape joins a body that is already being simulated. Once the body turns dynamic, it needs
  // this shape to land on the floor at half the box's height.
  crate.AddComponent<BoxCollider>();
  rb.SetKinematic(false);
  engine.StepFrames(120);
  EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
}

TEST_F(Scene, RopeJointComponentHoldsBodyUnderKinematicAnchor) {
  GameObject& anchor = engine.CreateObject("Anchor");
  anchor.transform().SetPosition({0, 5, 0});
  anchor.AddComponent<Rigidbody>().SetKinematic(true);
  // The load starts about 1.41 from the anchor, inside the rope's length of 2. The rope is slack
  // at first and must catch the falling load.
  GameObject& load = Ball({1, 4, 0}, 0.25f);
  Rigidbody& body = *load.GetComponent<Rigidbody>();
  body.SetMass(2);
  body.SetDrag(2);  // so the swing settles
  ConfigurableJoint& j = anchor.AddComponent<ConfigurableJoint>();
  // With automatic placement off, the explicit zero anchor below counts. It is the load's own
  // centre, so the checks can measure from centre to centre.
  j.SetAutoConfigureConnectedAnchor(false);
  j.SetConnectedAnchor({0, 0, 0});
  // Limiting all three linear axes together makes the limit a distance in space, as with a rope,
  // so the load may move freely inside a sphere of radius 2.
  j.SetXMotion(JointMotion::Limited);
  j.SetYMotion(JointMotion::Limited);
  j.SetZMotion(JointMotion::Limited);
  j.SetLinearLimit({2, 0.001f, 0.05f});
  j.SetConnectedBody(&body);
  engine.StepFrames(60 * 8);
  EXPECT_NEAR(Vec3::Distance(load.transform().position(), {0, 5, 0}), 2, 0.02f);
  // Moving the anchor drags the load along.
  for (int i = 0; i < 120; ++i) {
    // The anchor moves 1/60 per frame, a speed of 1. The last pass has i = 119, so it stops at x =
    // 119/60, about 1.983, and not at 2.
    anchor.transform().SetPosition({i / 60.0f, 5, 0});
    engine.Step();
  }
  // Six more seconds let the drag take the swing out, after which the load hangs straight below
  // the anchor's last position.
  engine.StepFrames(60 * 6);
  EXPECT_NEAR(load.transform().position().x, 119 / 60.0f, 0.05f);
  // Destroying the load leaves the joint holding nothing, without errors.
  engine.Destroy(&load);
  engine.StepFrames(2);
  EXPECT_EQ(j.connectedBody(), nullptr);
}

TEST_F(Scene, CompoundChildrenAreHitAsThemselvesAndMoveWithTheBody) {
  Floor();
  GameObject& cart = engine.CreateObject("Cart");
  cart.transform().SetPosition({0, 2, 0});
  // The body's object has no collider of its own. Both shapes sit on children and together form
  // one compound body.
  Rigidbody& rb = cart.AddComponent<Rigidbody>();
  GameObject& left = engine.CreateObject("Left", &cart.transform());
  left.transform().SetLocalPosition({-1, 0, 0});
  left.AddComponent<BoxCollider>();
  GameObject& right = engine.CreateObject("Right", &cart.transform());
  right.transform().SetLocalPosition({1, 0, 0});
  right.AddComponent<SphereCollider>();
  right.SetLayer(9);
  engine.StepFrames(120);
  // Rests on both children, level.
  EXPECT_NEAR(cart.transform().position().y, 0.5f, 0.03f);
  // The angle to the identity rotation shows the tilt. It stays small only if both children carry
  // the body at the same height.
  EXPECT_LT(Quat::Angle(cart.transform().rotation(), {}), 2.0f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({1, 5, 0}, Vec3::Down(), &hit));
  // The hit names the child that owns the collider, while the rigidbody is the one found on its
  // parent.
  EXPECT_EQ(hit.gameObject(), &right);
  EXPECT_EQ(hit.rigidbody(), &rb);
  // The child's own layer decides for queries.
  ASSERT_TRUE(Physics::Raycast({1, 5, 0}, Vec3::Down(), &hit, 10, ~(1u << 9)));
  // The cart itself is not on layer 9. If the body's layer counted, the sphere would still be hit;
  // since the child's layer counts, the ray goes on to the floor.
  EXPECT_EQ(hit.gameObject()->name(), "Floor");
}

TEST_F(Scene, DeactivatedObjectsLeaveTheSimulationAndComeBack) {
  Floor();
  GameObject& body = engine.CreateObject("Body");
  body.transform().SetPosition({0, 3, 0});
  Rigidbody& rb = body.AddComponent<Rigidbody>();
  GameObject& part = engine.CreateObject("Part", &body.transform());
  part.AddComponent<BoxCollider>();
  engine.StepFrames(10);
  // After ten frames the body has dropped only about 0.14 units and is still in the air. Any
  // simulation while it is inactive would therefore change this height.
  float y = body.transform().position().y;
  body.SetActive(false);
  engine.StepFrames(30);
  EXPECT_EQ(body.transform().position().y, y);  // frozen while away
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vec3::Down(), &hit));
  EXPECT_EQ(hit.gameObject()->name(), "Floor");  // its collider left too
  body.SetActive(true);
  engine.StepFrames(120);
  EXPECT_NEAR(body.transform().position().y, 0.5f, 0.02f);
  // Reactivating has to join the child's collider to the same body again, not leave it behind as a
  // static shape.
  EXPECT_EQ(part.GetComponent<Collider>()->attachedRigidbody(), &rb);
}

TEST_F(Scene, LayerMatrixJudgesEachChildOfACompound) {
  Floor();
  // The layers are given as 9 and 0 here and asked for as 0 and 9 at the end, so the setting must
  // hold in both orders.
  Physics::IgnoreLayerCollision(9, 0);
  GameObject& cart = engine.CreateObject("Cart");
  cart.transform().SetPosition({0, 1, 0});
  cart.AddComponent<Rigidbody>();
  GameObject& left = engine.CreateObject("Left", &cart.transform());
  left.transform().SetLocalPosition({-1, 0, 0});
  left.AddComponent<BoxCollider>();
  GameObject& right = engine.CreateObject("Right", &cart.transform());
  right.transform().SetLocalPosition({1, 0, 0});
  right.AddComponent<BoxCollider>();
  // Only this child changes its layer. The filter therefore has to look at single children,
  // because a decision for the whole body would let both boxes rest or both fall.
  right.SetLayer(9);
  engine.StepFrames(120);
  // Only the left child rests on the floor; the right one sinks through it.
  EXPECT_LT(right.transform().position().y, 0.3f);
  EXPECT_GT(left.transform().position().y, 0.3f);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(0, 9));
}

TEST_F(Scene, TriggerSwitchedOffAtRunTimeBecomesSolid) {
  GameObject& floor = Floor();
  floor.GetComponent<Collider>()->SetTrigger(true);
  GameObject& ball = Ball({0, 1, 0});
  engine.StepFrames(10);
  EXPECT_LT(ball.transform().position().y, 0.9f);  // falling through
  // The ball is lifted clear of the floor in the same frame in which the floor turns solid, so the
  // drop that follows ends on a solid surface.
  ball.transform().SetPosition({0, 3, 0});
  floor.GetComponent<Collider>()->SetTrigger(false);
  engine.StepFrames(120);
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.02f);
}

TEST_F(Scene, MeshCollidersAsStaticGroundAndAsHullOfABody) {
  GameObject& ground = engine.CreateObject("Ground");
  ground.AddComponent<MeshCollider>().SetMesh(CollisionMesh::Primitive("Plane"));
  GameObject& rock = engine.CreateObject("Rock");
  rock.transform().SetPosition({0, 2, 0});
  // The scale stretches the cube to 2 by 1 by 2. Its height stays 1, so it rests at y = 0.5, while
  // its side faces lie 1 from the centre.
  rock.transform().SetLocalScale({2, 1, 2});
  rock.AddComponent<MeshCollider>().SetMesh(CollisionMesh::Primitive("Cube"));
  rock.AddComponent<Rigidbody>();
  engine.StepFrames(180);
  EXPECT_NEAR(rock.transform().position().y, 0.5f, 0.03f);
  // Closest point on the scaled hull.
  Vec3 at = rock.transform().position();
  // The query lies 3 to the side, so the answer is the side face at distance 1. A hull that
  // ignored the scale would answer 0.5.
  Vec3 p = rock.GetComponent<Collider>()->ClosestPoint(at + Vec3{3, 0, 0});
  EXPECT_NEAR(p.x - at.x, 1, 0.02f) << at.x << " " << at.y << " " << at.z;
}

TEST_F(Scene, JointWithoutConnectedBodyHangsFromTheWorld) {
  GameObject& ball = Ball({1, 4, 0}, 0.25f);
  ball.GetComponent<Rigidbody>()->SetDrag(2);
  ConfigurableJoint& j = ball.AddComponent<ConfigurableJoint>();
  j.SetAutoConfigureConnectedAnchor(false);
  j.SetConnectedAnchor({0, 5, 0});  // world space without a connected body
  j.SetXMotion(JointMotion::Limited);
  j.SetYMotion(JointMotion::Limited);
  j.SetZMotion(JointMotion::Limited);
  j.SetLinearLimit({2, 0, 0});
  j.SetConnectedBody(nullptr);
  engine.StepFrames(60 * 8);
  Vec3 p = ball.transform().position();
  EXPECT_NEAR(p.x, 0, 0.02f);
  // The anchor is at y = 5 and the limit is 2, so the settled ball hangs at y = 3.
  EXPECT_NEAR(p.y, 3, 0.02f);
  EXPECT_NEAR(Vec3::Distance(j.ConnectedAnchorWorldPosition(), {0, 5, 0}), 0, 1e-4f);
}

TEST_F(Scene, QueriesSeeComponentsAndReturnHandles) {
  GameObject& wall = engine.CreateObject("Wall");
  wall.transform().SetPosition({0, 0, 5});
  wall.AddComponent<BoxCollider>();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vec3::Forward(), &hit));
  EXPECT_EQ(hit.gameObject(), &wall);
  // The wall is 1 deep and centred at z = 5, so its near face is at 4.5.
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  // Moved by game code: the next query sees it there.
  wall.transform().SetPosition({0, 0, 8});
  // No frame runs between the move and this query, so the query itself must pick up the changed
  // transform.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vec3::Forward(), &hit));
  EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
  // A layer change takes effect too.
  wall.SetLayer(2);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vec3::Forward(), &hit));
  // The overlap query finds the wall on layer 2 although the raycast above does not. The default
  // raycast mask leaves that layer out; the wall itself has not gone.
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 8}, 0.1f).size(), 1u);
  engine.Destroy(&wall);
  engine.Step();
  EXPECT_EQ(hit.gameObject(), nullptr);  // the stored hit reads as empty
}

TEST(PhysicsDeterminism, TwoRunsOfTheSameSceneMatchBitForBit) {
  // Each run builds its own engine and scene from the same numbers, so the two results share no
  // simulation state.
  auto run = [] {
    Engine e;
    GameObject& floor = e.CreateObject("Floor");
    floor.transform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<BoxCollider>().SetSize({20, 1, 20});
    std::vector<Transform*> out;
    for (int i = 0; i < 30; ++i) {
      GameObject& o = e.CreateObject("Body");
      // The bodies form a tall pile with five columns, and i / 5 is an integer division that picks
      // the row. For i = 7 the position is (0.8, 5.9, 0.3).
      o.transform().SetPosition({(i % 5) * 0.4f, 1 + i * 0.7f, (i / 5) * 0.3f});
      o.transform().SetRotation(Quat::Euler(i * 7.0f, i * 13.0f, 0));
      // Multiples of 3 become capsules and the others boxes, so the pile mixes 10 capsules with 20
      // boxes.
      if (i % 3)
        o.AddComponent<BoxCollider>().SetSize({0.6f, 0.4f, 0.5f});
      else
        o.AddComponent<CapsuleCollider>().SetRadius(0.2f);
      o.AddComponent<Rigidbody>().SetInterpolation(RigidbodyInterpolation::Interpolate);
      out.push_back(&o.transform());
    }
    Time::SetTimeScale(0.7f);
    // 429 frames at two steps each, scaled by 0.7, make 600.6 steps. The 0.6 left over means the
    // shown positions are interpolated, so the comparison covers interpolation too.
    e.StepFrames(429);  // 600 steps at 0.7
    EXPECT_EQ(e.clock().fixedStepCount, 600);
    std::vector<Vec3> poses;
    // The transforms belong to the engine, which ends with this function, so the positions are
    // copied out before returning.
    for (Transform* t : out) poses.push_back(t->position());
    return poses;
  };
  std::vector<Vec3> a = run(), b = run();
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << i;
}

TEST(PhysicsFiles, TemplatesDeclareBodiesCollidersAndJoints) {
  test::ScratchDir assets("sr_physics");
  assets.Write("templates/Crate.json", R"({
    "name": "Crate",
    "components": [
      {"type": "Rigidbody", "mass": 3, "drag": 0.5, "interpolation": "Interpolate",
       "collisionDetectionMode": "ContinuousSpeculative", "freezeRotationZ": true},
      {"type": "BoxCollider", "size": [1, 2, 1], "center": [0, 1, 0]}
    ],
    "children": [
      {"name": "Sensor", "components": [{"type": "SphereCollider", "radius": 2, "isTrigger": true}]},
      {"name": "Hook", "components": [
        {"type": "ConfigurableJoint", "connectedBody": "Crate", "xMotion": "Limited",
         "yMotion": "Limited", "zMotion": "Limited", "linearLimit": 1.5, "linearLimitSpring": 20,
         "autoConfigureConnectedAnchor": false}]}
    ]
  })");
  EngineConfig cfg;
  cfg.assetDir = assets.dir();
  Engine engine(cfg);
  // The templates name physics components by type, so these types are registered before the first
  // template is requested.
  RegisterPhysicsComponents(engine.registry());
  GameObject* t = engine.GetTemplate("Crate");
  ASSERT_NE(t, nullptr);
  // The copy is placed at y = 5, which separates it from the template. Together with the
  // collider's local centre at y = 1 this gives the bounds centre of 6 checked below.
  GameObject* crate = Instantiate(*t, {0, 5, 0}, {});
  ASSERT_NE(crate, nullptr);
  Rigidbody* rb = crate->GetComponent<Rigidbody>();
  ASSERT_NE(rb, nullptr);
  EXPECT_EQ(rb->mass(), 3);
  EXPECT_EQ(rb->drag(), 0.5f);
  EXPECT_EQ(rb->interpolation(), RigidbodyInterpolation::Interpolate);
  EXPECT_EQ(rb->collisionDetectionMode(), CollisionDetectionMode::ContinuousSpeculative);
  // The whole mask is compared, so a freeze flag that the file does not set would fail the test as
  // well.
  EXPECT_EQ(rb->constraints(), uint32_t(kFreezeRotationZ));
  auto* box = crate->GetComponent<BoxCollider>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->size(), (Vec3{1, 2, 1}));
  EXPECT_NEAR(box->bounds().center.y, 6, 1e-3f);
  auto* sensor = crate->transform().Find("Sensor")->gameObject().GetComponent<SphereCollider>();
  EXPECT_TRUE(sensor->isTrigger());
  // The sensor sits on a child without a Rigidbody and therefore belongs to the body of the root
  // object.
  EXPECT_EQ(sensor->attachedRigidbody(), rb);
  auto* joint = crate->transform().Find("Hook")->gameObject().GetComponent<ConfigurableJoint>();
  ASSERT_NE(joint, nullptr);
  EXPECT_EQ(joint->connectedBody(), rb);  // re-pointed into the copy
  EXPECT_EQ(joint->linearLimit().limit, 1.5f);
  EXPECT_EQ(joint->linearLimitSpring().spring, 20);
}

TEST(PhysicsFiles, BadShapeSettingsLogOneErrorAndFallBack) {
  test::ScratchDir assets("sr_physics");
  assets.Write("templates/Odd.json", R"({
    "name": "Odd",
    "components": [{"type": "CapsuleCollider", "direction": 7}],
    "children": [{"name": "Pot", "components": [{"type": "MeshCollider", "mesh": "Teapot"}]}]
  })");
  EngineConfig cfg;
  cfg.assetDir = assets.dir();
  Engine engine(cfg);
  RegisterPhysicsComponents(engine.registry());
  // The capture starts before the template is requested, so messages from reading it and from
  // copying it are both counted. The counts of 1 also rule out a repeated message for the copy.
  LogCapture log;
  GameObject* odd = Instantiate(*engine.GetTemplate("Odd"), {}, {});
  ASSERT_NE(odd, nullptr);
  EXPECT_EQ(log.Count("capsule direction 7"), 1u);
  EXPECT_EQ(log.Count("no built-in mesh 'Teapot'"), 1u);
  // Direction 1 is the y axis. The ray below confirms it: starting at y = 5 it travels 4, so the
  // capsule's top is at y = 1.
  EXPECT_EQ(odd->GetComponent<CapsuleCollider>()->direction(), 1);
  RaycastHit hit;
  EXPECT_TRUE(Physics::Raycast({0, 5, 0}, Vec3::Down(), &hit));  // the capsule is there
  EXPECT_NEAR(hit.distance, 4, 1e-3f);
}

}  // namespace
}  // namespace sr
