// The Bullet-side world: bodies, triggers, layers, queries, joints and determinism,
// driven directly without the engine.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/joint.h"
#include "platform/physics/world.h"

namespace sr::phys {
namespace {

// Tests pass this step to World::Step directly, so 120 steps are one simulated second and Run(120
// * 8) is eight.
constexpr float kH = 1.0f / 120.0f;

// The size is the full edge length, not half of it. Box({20, 1, 20}) centred at y = -0.5 has its
// top at y = 0.
ShapeDesc Box(Vec3 size) {
  ShapeDesc d;
  d.type = ShapeType::Box;
  d.size = size;
  return d;
}
ShapeDesc Sphere(float r) {
  ShapeDesc d;
  d.type = ShapeType::Sphere;
  d.radius = r;
  return d;
}

// Each test gets a new World. The fixture hands out raw pointers that tests never delete; where an
// object has to go early, they use the world's Destroy functions.
struct Fixture : ::testing::Test {
  World world;
  // The null body makes this a static collider, so the pose given here is its place in the world.
  ColliderImpl* Floor(int layer = 0) {
    return world.CreateCollider(Box({20, 1, 20}), {{0, -0.5f, 0}, {}}, Vec3::One(), layer, false,
                                nullptr);
  }
  // The body has to exist before its collider, which is attached to it with an identity pose. The
  // collider's centre is therefore the body's position.
  BodyImpl* Ball(Vec3 at, float r = 0.5f, float mass = 1, int layer = 0) {
    BodySettings s;
    s.mass = mass;
    BodyImpl* b = world.CreateBody({at, {}}, s);
    world.CreateCollider(Sphere(r), {}, Vec3::One(), layer, false, b);
    return b;
  }
  // Events of the single steps are not looked at here. Tests that count them run their own loop
  // and read the events after each step.
  void Run(int steps) {
    for (int i = 0; i < steps; ++i) world.Step(kH);
  }
};

TEST_F(Fixture, DroppedSphereLandsOnFloorAndRests) {
  Floor();
  BodyImpl* ball = Ball({0, 3, 0});
  Run(360);
  EXPECT_NEAR(ball->pose().position.y, 0.5f, 0.02f);
  // The speed check tells rest from a ball that is just passing the right height. Landing takes
  // about 0.7 of the 3 seconds.
  EXPECT_LT(ball->velocity().Length(), 0.05f);
}

// Counts events of one pair kind across steps.
struct EventCount {
  int enter = 0, stay = 0, exit = 0;
  // Call this exactly once after each Step. The world's list covers the latest step, so a skipped
  // call loses events and a second call counts them twice.
  void Add(const World& w, bool trigger) {
    for (const PairEventData& e : w.events()) {
      // Contacts and triggers share one list, so a counter has to be fed with the same kind
      // throughout.
      if (e.trigger != trigger) continue;
      if (e.event == PairEvent::Enter) ++enter;
      if (e.event == PairEvent::Stay) ++stay;
      if (e.event == PairEvent::Exit) ++exit;
    }
  }
};

TEST_F(Fixture, TriggerEntersStaysAndExitsOnceAsBodyPassesThrough) {
  world.SetGravity({});
  world.CreateCollider(Box({1, 1, 1}), {{0, 0, 0}, {}}, Vec3::One(), 0, true, nullptr);
  BodyImpl* ball = Ball({-3, 0, 0}, 0.25f);
  ball->SetVelocity({3, 0, 0});
  EventCount n;
  // The ball crosses from x = -3 to x = 3 in 240 steps. It overlaps the box between x = -0.75 and
  // 0.75, which is about 60 steps.
  for (int i = 0; i < 240; ++i) {
    world.Step(kH);
    n.Add(world, true);
  }
  EXPECT_GT(ball->pose().position.x, 2.0f);  // passed through, not stopped
  EXPECT_EQ(n.enter, 1);
  EXPECT_EQ(n.exit, 1);
  EXPECT_GT(n.stay, 10);
}

TEST_F(Fixture, ContactsEnterOnceAndExitWhenBodyLeaves) {
  Floor();
  BodyImpl* ball = Ball({0, 1, 0});
  EventCount n;
  for (int i = 0; i < 240; ++i) {
    world.Step(kH);
    n.Add(world, false);
  }
  // One enter and no exit over 240 steps means that the contact does not flicker while the ball
  // settles.
  EXPECT_EQ(n.enter, 1);
  EXPECT_EQ(n.exit, 0);
  EXPECT_GT(n.stay, 100);
  // The jump takes the ball out of reach of the floor. The exit must come in the very next step,
  // not after some delay.
  ball->Teleport({{0, 5, 0}, {}});
  world.Step(kH);
  n.Add(world, false);
  EXPECT_EQ(n.exit, 1);
}

// The moving box meets a static solid, a kinematic solid and a static trigger in one run. Bodies
// that forces cannot move get no contact events, but a trigger must still notice them.
TEST_F(Fixture, KinematicAndStaticPairsGiveTriggersButNoContacts) {
  world.SetGravity({});
  BodySettings k;
  k.isKinematic = true;
  BodyImpl* mover = world.CreateBody({{-2, 0, 0}, {}}, k);
  world.CreateCollider(Box({1, 1, 1}), {}, Vec3::One(), 0, false, mover);
  world.CreateCollider(Box({1, 1, 1}), {{0, 0, 0}, {}}, Vec3::One(), 0, false, nullptr);
  world.CreateCollider(Box({1, 1, 1}), {{0, 0, 2}, {}}, Vec3::One(), 0, true, nullptr);
  // This kinematic body fills the same space as the static box from the start, so a kinematic and
  // static pair overlaps during the whole run without giving a contact.
  BodyImpl* other = world.CreateBody({{0, 0, 0}, {}}, k);
  world.CreateCollider(Box({1, 1, 1}), {}, Vec3::One(), 0, false, other);
  EventCount contacts, triggers;
  for (int i = 0; i < 240; ++i) {
    // The path runs from (-2, 0, 0) to (2, 0, 2). The mover overlaps the two solids at the origin
    // during the second quarter and the trigger at z = 2 during the third, so both kinds of pair
    // really occur.
    mover->MovePosition({-2 + 4.0f * (i + 1) / 240, 0, (i + 1) / 240.0f * 2});
    world.Step(kH);
    contacts.Add(world, false);
    triggers.Add(world, true);
  }
  EXPECT_EQ(contacts.enter, 0);
  // The solids at the origin end at z = 0.5 and the trigger starts at 1.5, so the single enter can
  // only come from the mover.
  EXPECT_EQ(triggers.enter, 1);
}

TEST_F(Fixture, KinematicMovePositionPushesDynamicBody) {
  Floor();
  BodySettings k;
  k.isKinematic = true;
  BodyImpl* pusher = world.CreateBody({{-2, 0.5f, 0}, {}}, k);
  world.CreateCollider(Box({1, 1, 1}), {}, Vec3::One(), 0, false, pusher);
  BodySettings d;
  BodyImpl* box = world.CreateBody({{0, 0.5f, 0}, {}}, d);
  world.CreateCollider(Box({1, 1, 1}), {}, Vec3::One(), 0, false, box);
  for (int i = 0; i < 240; ++i) {
    // Using (i + 1) makes the last step end exactly at x = 1. The target moves 3 units in two
    // seconds, a speed of 1.5.
    pusher->MovePosition({-2 + 3.0f * (i + 1) / 240, 0.5f, 0});
    world.Step(kH);
  }
  EXPECT_NEAR(pusher->pose().position.x, 1.0f, 1e-4f);
  // The pusher ends with its front face at x = 1.5, so a box that does not overlap it has its
  // centre at 2 or beyond. The limit of 1.8 allows for some overlap in the contact.
  EXPECT_GT(box->pose().position.x, 1.8f);  // kept ahead of the pusher
}

TEST_F(Fixture, LayerMatrixAndQueryMasksExclude) {
  Floor(8);
  BodyImpl* a = Ball({0, 2, 0}, 0.5f, 1, 9);
  BodyImpl* b = Ball({3, 2, 0}, 0.5f, 1, 10);
  // The pair is switched off after the colliders were made, so the change has to apply to existing
  // ones. Layer 10 is untouched, and ball b serves as the control.
  world.SetLayerCollision(8, 9, false);
  Run(240);
  EXPECT_LT(a->pose().position.y, -1.0f);  // fell through the floor
  EXPECT_NEAR(b->pose().position.y, 0.5f, 0.02f);

  Hit hit;
  // Mask without the floor's layer sees nothing below b.
  EXPECT_FALSE(
      world.Raycast({3, 5, 0}, Vec3::Down(), 10, 1u << 8, QueryTriggerInteraction::Collide, &hit) &&
      hit.collider->body() == b);
  ASSERT_TRUE(
      world.Raycast({3, 5, 0}, Vec3::Down(), 10, 1u << 10, QueryTriggerInteraction::Collide, &hit));
  EXPECT_EQ(hit.collider->body(), b);
  // The ball rests with its top at y = 1, so a ray from y = 5 travels 4.
  EXPECT_NEAR(hit.distance, 5 - 1.0f, 0.02f);
  ASSERT_TRUE(
      world.Raycast({3, 5, 0}, Vec3::Down(), 10, 1u << 8, QueryTriggerInteraction::Collide, &hit));
  // The ray passes through ball b, whose layer is not in the mask. It hits the floor, which as a
  // static collider has no body.
  EXPECT_EQ(hit.collider->body(), nullptr);
  EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
  // Layer 2 is left out of the default mask, and the distance limit holds.
  world.CreateCollider(Box({1, 1, 1}), {{-5, 3, 0}, {}}, Vec3::One(), 2, false, nullptr);
  // The box's near face is at z = -0.5, 4.5 from the ray's start. It is within a limit of 10 and
  // out of reach for the limit of 4 below.
  EXPECT_TRUE(world.Raycast({-5, 3, -5}, Vec3::Forward(), 10, kAllLayers,
                            QueryTriggerInteraction::Collide, &hit));
  EXPECT_FALSE(world.Raycast({-5, 3, -5}, Vec3::Forward(), 10, kDefaultRaycastLayers,
                             QueryTriggerInteraction::Collide, &hit));
  EXPECT_FALSE(world.Raycast({-5, 3, -5}, Vec3::Forward(), 4, kAllLayers,
                             QueryTriggerInteraction::Collide, &hit));
}

TEST_F(Fixture, TriggersInQueriesFollowTheTriggerMode) {
  world.CreateCollider(Box({1, 1, 1}), {{0, 0, 3}, {}}, Vec3::One(), 0, true, nullptr);
  Hit hit;
  EXPECT_TRUE(
      world.Raycast({}, Vec3::Forward(), 10, kAllLayers, QueryTriggerInteraction::Collide, &hit));
  EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
  // Only the trigger mode differs from the query above, so the miss comes from the mode and not
  // from layers or distance.
  EXPECT_FALSE(
      world.Raycast({}, Vec3::Forward(), 10, kAllLayers, QueryTriggerInteraction::Ignore, &hit));
}

TEST_F(Fixture, SphereCastAllSortsByDistanceAndRespectsBuffer) {
  // Created far to near, so creation order is not distance order.
  for (int i = 5; i >= 1; --i)
    world.CreateCollider(Box({1, 1, 1}), {{0, 0, 2.0f * i}, {}}, Vec3::One(), 0, false, nullptr);
  Hit hits[8];
  int n = world.SphereCastAll({}, 0.25f, Vec3::Forward(), 20, kAllLayers,
                              QueryTriggerInteraction::Collide, hits, 8);
  ASSERT_EQ(n, 5);
  for (int i = 0; i < n; ++i) {
    // The distance is how far the sphere's centre travels before touching, so half the box and the
    // sphere's radius are taken off. For the first box that is 2 - 0.5 - 0.25 = 1.25.
    EXPECT_NEAR(hits[i].distance, 2.0f * (i + 1) - 0.5f - 0.25f, 0.02f) << i;
    EXPECT_NEAR(hits[i].collider->objectPose().position.z, 2.0f * (i + 1), 1e-4f);
  }
  Hit two[2];
  // A buffer smaller than the number of hits must keep the nearest ones. Filling it with whatever
  // is found first could return far boxes, as these were created first.
  n = world.SphereCastAll({}, 0.25f, Vec3::Forward(), 20, kAllLayers,
                          QueryTriggerInteraction::Collide, two, 2);
  ASSERT_EQ(n, 2);
  EXPECT_NEAR(two[0].collider->objectPose().position.z, 2.0f, 1e-4f);
  EXPECT_NEAR(two[1].collider->objectPose().position.z, 4.0f, 1e-4f);
  Hit first;
  ASSERT_TRUE(world.SphereCast({}, 0.25f, Vec3::Forward(), 20, kAllLayers,
                               QueryTriggerInteraction::Collide, &first));
  // The single cast has to agree with the first entry of the sorted list.
  EXPECT_EQ(first.collider, two[0].collider);
}

TEST_F(Fixture, CastStartingInsideReportsDistanceZeroAndClosestPoint) {
  ColliderImpl* box =
      world.CreateCollider(Box({2, 2, 2}), {{0, 0, 0}, {}}, Vec3::One(), 0, false, nullptr);
  ColliderImpl* far =
      world.CreateCollider(Box({1, 1, 1}), {{0, 0, 5}, {}}, Vec3::One(), 0, false, nullptr);
  Hit hits[4];
  // The ray starts inside the first box and leaves towards the second, so the start overlap must
  // be listed without hiding the later hit.
  int n = world.RaycastAll({0.2f, 0.3f, 0}, Vec3::Forward(), 10, kAllLayers,
                           QueryTriggerInteraction::Collide, hits, 4);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(hits[0].collider, box);
  EXPECT_EQ(hits[0].distance, 0);
  EXPECT_EQ(hits[0].point, (Vec3{0.2f, 0.3f, 0}));  // inside: the point itself
  EXPECT_EQ(hits[1].collider, far);
  // A sphere overlapping the box with its centre outside: the closest surface point.
  n = world.SphereCastAll({0, 1.3f, 0}, 0.5f, Vec3::Forward(), 10, kAllLayers,
                          QueryTriggerInteraction::Collide, hits, 4);
  ASSERT_GE(n, 1);
  EXPECT_EQ(hits[0].collider, box);
  EXPECT_EQ(hits[0].distance, 0);
  // The centre is 0.3 above the box's top face at y = 1 and the radius is 0.5. The surface point
  // below the centre is therefore reported at y = 1.
  EXPECT_NEAR(hits[0].point.y, 1.0f, 1e-4f);
}

TEST_F(Fixture, ClosestPointOnEachShape) {
  struct Case {
    ShapeDesc shape;
    Vec3 query, expected;
  };
  ShapeDesc cap;
  cap.type = ShapeType::Capsule;
  cap.radius = 0.5f;
  // The height includes both round ends. With radius 0.5 the inner segment runs from y = -1 to y =
  // 1 and the tips are at 1.5 and -1.5.
  cap.height = 3;
  auto cube = std::make_shared<MeshData>();
  cube->vertices = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                    {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
  cube->indices = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                   2, 3, 7, 2, 7, 6, 1, 2, 6, 1, 6, 5, 0, 4, 7, 0, 7, 3};
  ShapeDesc hull;
  hull.type = ShapeType::Mesh;
  hull.mesh = cube;
  hull.convex = true;
  // The copy shares the same mesh data and differs only in the convex flag, so differing answers
  // come from treating it as a solid or as a surface.
  ShapeDesc mesh = hull;
  mesh.convex = false;
  ShapeDesc offsetBox = Box({1, 1, 1});
  offsetBox.center = {0, 1, 0};
  // For the capsule query (2, 3, 0) the nearest segment end is (0, 1, 0). The direction to the
  // query is diagonal, so the point lies 0.5 * 0.7071 = 0.3536 along x and y from there.
  const Case cases[] = {
      {Box({2, 2, 2}), {3, 0, 0}, {1, 0, 0}},   {Box({2, 2, 2}), {0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}},
      {offsetBox, {0, 5, 0}, {0, 1.5f, 0}},     {Sphere(1), {0, 0, 4}, {0, 0, 1}},
      {cap, {2, 1, 0}, {0.5f, 1, 0}},           {cap, {2, 3, 0}, {0.3536f, 1.3536f, 0}},
      {cap, {0, -4, 0}, {0, -1.5f, 0}},         {hull, {0, 5, 0}, {0, 1, 0}},
      {hull, {0.2f, 0.1f, 0}, {0.2f, 0.1f, 0}}, {mesh, {0, 0, 3}, {0, 0, 1}},
      {mesh, {0.2f, 0, 0}, {1, 0, 0}},  // a triangle mesh has no inside
  };
  for (const Case& c : cases) {
    // An identity pose and unit scale make local and world coordinates equal, so the expected
    // points can be written in shape space.
    ColliderImpl* col = world.CreateCollider(c.shape, {}, Vec3::One(), 0, false, nullptr);
    Vec3 p = col->ClosestPoint(c.query);
    EXPECT_NEAR(Vec3::Distance(p, c.expected), 0, 1e-3f)
        << int(c.shape.type) << " " << p.x << "," << p.y << "," << p.z;
    world.DestroyCollider(col);
  }
}

TEST_F(Fixture, ExplosionPushesOutwardWithFalloff) {
  world.SetGravity({});
  BodyImpl* near = Ball({1, 0, 0});
  BodyImpl* mid = Ball({-3, 0, 0});
  BodyImpl* out = Ball({0, 0, 6});
  // The strength falls linearly from 10 at the centre to zero at radius 5. With mass 1 the impulse
  // equals the speed: 8 at distance 1, 4 at distance 3 and nothing at distance 6. No step is
  // needed before reading the velocity.
  for (BodyImpl* b : {near, mid, out}) b->AddExplosionForce(10, {}, 5, 0, ForceMode::Impulse);
  EXPECT_NEAR(near->velocity().x, 10 * (1 - 1 / 5.0f), 1e-4f);
  EXPECT_NEAR(mid->velocity().x, -10 * (1 - 3 / 5.0f), 1e-4f);
  EXPECT_EQ(out->velocity().Length(), 0);
  // The upwards modifier lifts as well.
  BodyImpl* lifted = Ball({2, 0, 0});
  lifted->AddExplosionForce(10, {}, 5, 1, ForceMode::Impulse);
  EXPECT_GT(lifted->velocity().y, 0.5f);
  EXPECT_GT(lifted->velocity().x, 0.5f);
}

TEST_F(Fixture, ForceModes) {
  world.SetGravity({});
  struct Case {
    ForceMode mode;
    float mass;
    float expected;  // speed after one step of a unit vector
  };
  // The expected speeds for mass 2 show what each mode takes into account. Force uses time and
  // mass (1/240), Acceleration time only (1/120), Impulse mass only (1/2) and VelocityChange
  // neither (1).
  const Case cases[] = {{ForceMode::Force, 2, kH / 2},
                        {ForceMode::Acceleration, 2, kH},
                        {ForceMode::Impulse, 2, 0.5f},
                        {ForceMode::VelocityChange, 2, 1}};
  float z = 0;
  for (const Case& c : cases) {
    // Each ball is placed 2 further along z. Earlier ones stay in the world and drift along x, so
    // the spacing keeps them from touching.
    BodyImpl* b = Ball({0, 0, z += 2}, 0.5f, c.mass);
    b->AddForce({1, 0, 0}, c.mode);
    world.Step(kH);
    EXPECT_NEAR(b->velocity().x, c.expected, 1e-5f) << int(c.mode);
  }
}

TEST_F(Fixture, ConstraintsFreezeTheAxesTheyName) {
  world.SetGravity({0, -9.81f, 0});
  BodyImpl* b = Ball({0, 5, 0});
  // One position axis and one rotation axis are frozen. The free axes are pushed as well, to show
  // that the mask does not stop more than it names.
  b->SetConstraints(kFreezePositionY | kFreezeRotationZ);
  b->SetVelocity({1, 1, 1});
  b->AddTorque({0, 0, 5}, ForceMode::VelocityChange);
  b->AddTorque({5, 0, 0}, ForceMode::VelocityChange);
  Run(120);
  Pose p = b->pose();
  // The height is compared exactly, because neither the given velocity nor a second of gravity may
  // move a frozen axis.
  EXPECT_EQ(p.position.y, 5);
  EXPECT_NEAR(p.position.x, 1, 1e-3f);
  EXPECT_NEAR(p.position.z, 1, 1e-3f);
  EXPECT_EQ(b->angularVelocity().z, 0);
  EXPECT_GT(std::fabs(b->angularVelocity().x), 1);
}

TEST_F(Fixture, KinematicSwitchAtRunTime) {
  Floor();
  BodyImpl* b = Ball({0, 3, 0});
  b->SetKinematic(true);
  Run(120);
  EXPECT_EQ(b->pose().position.y, 3);
  b->SetKinematic(false);
  Run(240);
  EXPECT_NEAR(b->pose().position.y, 0.5f, 0.02f);
}

TEST_F(Fixture, SleepWakeAndGravityFlag) {
  Floor();
  BodyImpl* resting = Ball({0, 0.5f, 0});
  Run(120 * 4);
  EXPECT_TRUE(resting->IsSleeping());
  resting->WakeUp();
  EXPECT_FALSE(resting->IsSleeping());
  resting->Sleep();
  // The push comes right after an explicit Sleep, so it is the force itself that has to wake the
  // body.
  resting->AddForce({0, 5, 0}, ForceMode::VelocityChange);  // a push wakes it
  EXPECT_FALSE(resting->IsSleeping());
  BodyImpl* floating = Ball({3, 2, 0});
  floating->SetUseGravity(false);
  Run(120);
  EXPECT_EQ(floating->pose().position.y, 2);
  // After a second without any motion the body may be asleep. Turning gravity back on must set it
  // moving anyway.
  floating->SetUseGravity(true);
  Run(120);
  EXPECT_LT(floating->pose().position.y, 1);
}

TEST_F(Fixture, ContinuousDetectionStopsWhatDiscreteLetsThrough) {
  world.SetGravity({});
  world.CreateCollider(Box({0.05f, 4, 4}), {{2, 0, 0}, {}}, Vec3::One(), 0, false, nullptr);
  for (CollisionDetectionMode m :
       {CollisionDetectionMode::Discrete, CollisionDetectionMode::ContinuousSpeculative}) {
    BodyImpl* b = Ball({0, 0, 0}, 0.1f);
    b->SetDetection(m);
    // At speed 300 a ball moves 2.5 per step. It goes from x = 0 straight to 2.5, past a wall that
    // is 0.05 thick at x = 2, without overlapping it in either place.
    b->SetVelocity({300, 0, 0});
    Run(10);
    if (m == CollisionDetectionMode::Discrete)
      EXPECT_GT(b->pose().position.x, 2.5f);
    else
      EXPECT_LT(b->pose().position.x, 2.0f);
    // The ball is removed before the next mode is tried, so the second one starts in the same
    // empty scene.
    world.DestroyBody(b);
  }
}

// A rope: all three linear axes limited.
JointSettings Rope(float limit, float spring = 0, float damper = 0) {
  // With spring and damper at zero the limit is hard; a positive spring lets the body stretch past
  // it. Angular settings keep their defaults.
  JointSettings s;
  s.xMotion = s.yMotion = s.zMotion = JointMotion::Limited;
  s.linearLimit.limit = limit;
  s.linearLimitSpring = {spring, damper};
  return s;
}

TEST_F(Fixture, HardRopeHoldsBodyAtItsLength) {
  // The ball starts about 1.12 from the anchor, so the rope is slack and has to stop a falling
  // body before it can hold it.
  BodyImpl* b = Ball({0.5f, -1, 0}, 0.25f, 2);
  JointImpl* j = world.CreateJoint(nullptr, {{0, 0, 0}, {}}, b, Rope(2));
  Run(120 * 8);
  Vec3 p = b->pose().position;
  EXPECT_NEAR(p.Length(), 2, 0.01f);
  EXPECT_NEAR(Vec3::Distance(j->AnchorWorld(), j->ConnectedAnchorWorld()), 2, 0.01f);
  EXPECT_LT(p.y, -1.9f);  // swung down under the anchor
}

TEST_F(Fixture, SoftRopeSettlesWhereTheSpringHoldsTheWeight) {
  // Spring 20 carrying 2 kg stretches m g / k = 0.981 past the limit of 2.
  BodyImpl* b = Ball({0, -2, 0}, 0.25f, 2);
  world.CreateJoint(nullptr, {{0, 0, 0}, {}}, b, Rope(2, 20, 4));
  // With damper 4 and mass 2 the swing dies away at 4 / (2 * 2) = 1 per second, so after 20
  // seconds no visible motion is left.
  Run(120 * 20);
  EXPECT_NEAR(b->pose().position.y, -(2 + 2 * 9.81f / 20), 0.05f);
  EXPECT_NEAR(b->pose().position.x, 0, 0.01f);
}

TEST_F(Fixture, StiffSpringOnALightBodyStaysStable) {
  BodyImpl* b = Ball({0, -2.5f, 0}, 0.1f, 0.01f);
  // Spring 5000 on mass 0.01 gives a frequency of about 707 rad/s, or 5.9 per step. Plain explicit
  // integration is stable only up to 2, so the joint must solve the spring in a steadier way. The
  // sag under the weight is about 0.00002.
  world.CreateJoint(nullptr, {{0, 0, 0}, {}}, b, Rope(2, 5000, 50));
  Run(120 * 4);
  EXPECT_TRUE(std::isfinite(b->pose().position.y));
  EXPECT_NEAR(b->pose().position.y, -2, 0.05f);
}

TEST_F(Fixture, TwoRopesHoldBodyBetweenTheirAnchors) {
  // The ball starts 2.24 from each anchor, inside the length of 2.5. Both ropes are slack and
  // tighten together as it falls.
  BodyImpl* b = Ball({0, -1, 0}, 0.25f, 2);
  world.CreateJoint(nullptr, {{-2, 0, 0}, {}}, b, Rope(2.5f));
  world.CreateJoint(nullptr, {{2, 0, 0}, {}}, b, Rope(2.5f));
  Run(120 * 8);
  Vec3 p = b->pose().position;
  EXPECT_NEAR(p.x, 0, 0.01f);
  EXPECT_NEAR(p.y, -1.5f, 0.02f);  // 2.5 rope over a 2 half-span
}

TEST_F(Fixture, RopeDestroyedMidSwingReleasesBody) {
  BodyImpl* b = Ball({2, 0, 0}, 0.25f, 2);
  JointImpl* j = world.CreateJoint(nullptr, {{0, 0, 0}, {}}, b, Rope(2));
  Run(60);
  Vec3 v = b->velocity();
  world.DestroyJoint(j);
  world.Step(kH);
  // One step of free fall changes the velocity by only 0.08. A larger jump would mean that the
  // removed joint still acted or gave back stored impulse.
  EXPECT_NEAR(Vec3::Distance(b->velocity(), v + Vec3{0, -9.81f * kH, 0}), 0, 0.3f);  // no jolt
  Run(120);
  EXPECT_GT(b->pose().position.Length(), 3);  // flew off
}

TEST_F(Fixture, ShortenedLimitPullsBodyIn) {
  BodyImpl* b = Ball({0, -2, 0}, 0.25f, 2);
  JointImpl* j = world.CreateJoint(nullptr, {{0, 0, 0}, {}}, b, Rope(2));
  Run(240);
  // The settings are read as a whole, changed and set again, so everything except the limit stays
  // as it was.
  JointSettings s = j->settings();
  s.linearLimit.limit = 1;
  j->SetSettings(s);
  float maxSpeed = 0;
  for (int i = 0; i < 240; ++i) {
    world.Step(kH);
    // The peak over all steps is kept because a short snap would be gone by the end. Closing the
    // gap of 1 in a single step would take a speed of 120.
    maxSpeed = std::max(maxSpeed, b->velocity().Length());
  }
  EXPECT_NEAR(b->pose().position.y, -1, 0.01f);
  EXPECT_LT(maxSpeed, 1.5f);  // pulled in, not snapped
}

TEST_F(Fixture, LockedLinearAxesHoldLikeAPin) {
  BodyImpl* b = Ball({0, -1, 0}, 0.25f, 1);
  JointSettings s;
  s.xMotion = s.yMotion = s.zMotion = JointMotion::Locked;
  // The ball's centre is at y = -1, so this point starts exactly on the world anchor and the joint
  // has nothing to correct at first.
  s.connectedAnchor = {0, 1, 0};  // b's point one unit above its centre
  world.CreateJoint(nullptr, {{0, 0, 0}, {}}, b, s);
  b->SetVelocity({2, 0, 0});
  Run(240);
  // The pinned point stays at the anchor: b swings as a pendulum of length 1.
  Pose p = b->pose();
  // The anchor is given in the body's own frame, so it is turned by the body's rotation before the
  // position is added.
  Vec3 pin = p.position + p.rotation * Vec3{0, 1, 0};
  EXPECT_LT(pin.Length(), 0.01f);
}

TEST_F(Fixture, AngularLimitStopsTheTwist) {
  world.SetGravity({});
  BodyImpl* b = Ball({0, 0, 0}, 0.25f, 1);
  JointSettings s;
  s.angularXMotion = JointMotion::Limited;
  s.lowAngularXLimit.limit = -30;
  s.highAngularXLimit.limit = 30;
  // With the other two axes locked, the whole rotation is twist about x. The total angle below can
  // therefore stand for the twist.
  s.angularYMotion = s.angularZMotion = JointMotion::Locked;
  world.CreateJoint(nullptr, {{0, 0, 0}, {}}, b, s);
  // Without a limit, 3 rad/s for two seconds would turn the body about 344 degrees, so stopping
  // near 30 is the work of the limit.
  b->SetAngularVelocity({3, 0, 0});
  Run(240);
  float angle = Quat::Angle(Quat{}, b->pose().rotation);
  EXPECT_NEAR(angle, 30, 2);
}

TEST_F(Fixture, JointBetweenKinematicBodiesWaitsUntilOneTurnsDynamic) {
  BodySettings k;
  k.isKinematic = true;
  BodyImpl* anchor = world.CreateBody({{0, 5, 0}, {}}, k);
  BodyImpl* load = world.CreateBody({{1, 5, 0}, {}}, k);
  world.CreateCollider(Sphere(0.25f), {}, Vec3::One(), 0, false, load);
  world.CreateJoint(anchor, {}, load, Rope(2));
  Run(120);
  // Neither body can be moved by forces, so the joint must leave the load exactly where it was
  // created.
  EXPECT_EQ(load->pose().position, (Vec3{1, 5, 0}));
  // The joint was made while both bodies were kinematic. It has to start working on this change
  // without being created again.
  load->SetKinematic(false);
  Run(120 * 6);
  EXPECT_NEAR(Vec3::Distance(load->pose().position, {0, 5, 0}), 2, 0.01f);
  EXPECT_TRUE(std::isfinite(load->velocity().x));
}

TEST_F(Fixture, IdenticalRunsGiveIdenticalPositions) {
  // Each run owns its World, so no solver state or contact cache passes from the first run to the
  // second.
  auto run = [] {
    World w;
    w.CreateCollider(Box({20, 1, 20}), {{0, -0.5f, 0}, {}}, Vec3::One(), 0, false, nullptr);
    std::vector<BodyImpl*> bodies;
    for (int i = 0; i < 20; ++i) {
      BodySettings s;
      // The bodies stand closer in x than they are wide and fall on one another, so the result
      // depends on the order in which many contacts are solved.
      BodyImpl* b = w.CreateBody({{(i % 5) * 0.3f, 1.0f + i * 0.6f, (i / 5) * 0.3f}, {}}, s);
      w.CreateCollider(i % 2 ? Sphere(0.3f) : Box({0.5f, 0.5f, 0.5f}), {}, Vec3::One(), 0, false,
                       b);
      bodies.push_back(b);
    }
    // The last body starts at (1.2, 12.4, 0.9), far beyond the rope's length of 1.5. The undamped
    // spring is thus active at once, and joints are part of the comparison.
    w.CreateJoint(nullptr, {{0, 8, 0}, {}}, bodies.back(), Rope(1.5f, 20, 0));
    for (int i = 0; i < 600; ++i) w.Step(kH);
    std::vector<Vec3> out;
    // The positions are copied because the bodies go away with the world at the end of the run.
    for (BodyImpl* b : bodies) out.push_back(b->pose().position);
    return out;
  };
  std::vector<Vec3> a = run(), b = run();
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << i;
}

}  // namespace
}  // namespace sr::phys
