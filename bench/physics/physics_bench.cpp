// Cost of a 60 Hz frame (two physics steps and the callbacks) with 200 dynamic bodies,
// 40 rope joints and 20 trigger volumes: through the engine and the physics components,
// and the same scene stepped through Bullet directly. Each run plays 10 s from a fresh
// scene, so both see the same falling, settling, swinging and sleeping.
// Argument 0: bodies spread over the floor; 1: stacked in a heap.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/core/core.h"
#include "platform/physics/physics.h"
#include "platform/physics/world.h"

namespace sr {
namespace {

constexpr int kFrames = 600;
constexpr int kPiled = 160;  // fall onto the floor and each other
constexpr int kRoped = 40;   // swing under anchors
constexpr int kTriggers = 20;
constexpr float kRope = 2;

struct Spec {
  Vec3 position;
  bool sphere;
};

// Spread out on the floor as people and props stand in a phase, or stacked three high in
// a heap (the heavy case: many touching bodies that settle slowly).
std::vector<Spec> Piled(bool heap) {
  std::vector<Spec> out;
  for (int i = 0; i < kPiled; ++i) {
    if (heap)
      out.push_back(
          {{(i % 8) * 1.1f - 4, 1 + (i / 64) * 1.1f, ((i / 8) % 8) * 1.1f - 4}, i % 2 == 0});
    else
      out.push_back(
          {{(i % 16) * 2.0f - 16, 0.6f + (i % 3) * 0.5f, (i / 16) * 2.0f - 20}, i % 2 == 0});
  }
  return out;
}
// Anchor i at (x, 8, 12); its load starts level with it, one rope length to the side.
Vec3 AnchorAt(int i) {
  return {(i % 20) * 1.5f - 15, 8, 12.0f + (i / 20) * 3};
}
// Triggers straddle the bottom of every other swing.
Vec3 TriggerAt(int i) {
  return AnchorAt(i * 2) + Vec3{0, -kRope, 0};
}

// The callbacks a game's trigger volume would get.
struct Counter : Component {
  int events = 0;
  void OnTriggerEnter(Collider&) override { ++events; }
  void OnTriggerStay(Collider&) override { ++events; }
  void OnTriggerExit(Collider&) override { ++events; }
};

void BM_FrameThroughEngine(benchmark::State& state) {
  int events = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto engine = std::make_unique<Engine>();
    GameObject& floor = engine->CreateObject("Floor");
    floor.transform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<BoxCollider>().SetSize({60, 1, 60});
    for (const Spec& s : Piled(state.range(0) == 1)) {
      GameObject& o = engine->CreateObject("Piled");
      o.transform().SetPosition(s.position);
      if (s.sphere)
        o.AddComponent<SphereCollider>().SetRadius(0.5f);
      else
        o.AddComponent<BoxCollider>();
      o.AddComponent<Rigidbody>();
    }
    for (int i = 0; i < kRoped; ++i) {
      GameObject& anchor = engine->CreateObject("Anchor");
      anchor.transform().SetPosition(AnchorAt(i));
      anchor.AddComponent<Rigidbody>().SetKinematic(true);
      GameObject& load = engine->CreateObject("Load");
      load.transform().SetPosition(AnchorAt(i) + Vec3{kRope, 0, 0});
      load.AddComponent<SphereCollider>().SetRadius(0.3f);
      Rigidbody& body = load.AddComponent<Rigidbody>();
      ConfigurableJoint& j = anchor.AddComponent<ConfigurableJoint>();
      j.SetAutoConfigureConnectedAnchor(false);
      j.SetConnectedAnchor({});
      j.SetXMotion(JointMotion::Limited);
      j.SetYMotion(JointMotion::Limited);
      j.SetZMotion(JointMotion::Limited);
      j.SetLinearLimit({kRope, 0, 0});
      j.SetConnectedBody(&body);
    }
    std::vector<Counter*> counters;
    for (int i = 0; i < kTriggers; ++i) {
      GameObject& t = engine->CreateObject("Trigger");
      t.transform().SetPosition(TriggerAt(i));
      t.AddComponent<BoxCollider>().SetTrigger(true);
      counters.push_back(&t.AddComponent<Counter>());
    }
    state.ResumeTiming();
    for (int f = 0; f < kFrames; ++f) engine->Step();
    state.PauseTiming();
    for (Counter* c : counters) events += c->events;
    engine.reset();
    state.ResumeTiming();
  }
  state.counters["frame"] = benchmark::Counter(
      kFrames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["triggerCalls"] = benchmark::Counter(events, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FrameThroughEngine)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same scene in Bullet alone: ropes as point-to-point constraints at rope length
// (Bullet has no distance limit), triggers as no-response objects whose overlaps are
// counted from the manifolds after each step.
struct RawScene {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btBoxShape floorShape{btVector3(30, 0.5f, 30)};
  btSphereShape ball{0.5f};
  btBoxShape box{btVector3(0.5f, 0.5f, 0.5f)};
  btSphereShape load{0.3f};
  btBoxShape triggerShape{btVector3(0.5f, 0.5f, 0.5f)};
  btCompoundShape empty{true, 0};
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<std::unique_ptr<btCollisionObject>> triggers;
  std::vector<std::unique_ptr<btTypedConstraint>> joints;

  btRigidBody* Add(btCollisionShape* s, float mass, const Vec3& p, bool kinematic = false) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) s->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, s, inertia);
    info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
    auto b = std::make_unique<btRigidBody>(info);
    b->setSleepingThresholds(0.05f, 0.05f);
    b->setDamping(0, 0.05f);
    b->setFriction(0.6f);
    if (kinematic) {
      b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      b->setActivationState(DISABLE_DEACTIVATION);
    }
    world.addRigidBody(b.get());
    bodies.push_back(std::move(b));
    return bodies.back().get();
  }

  explicit RawScene(bool heap) {
    world.setGravity(btVector3(0, -9.81f, 0));
    world.getSolverInfo().m_solverMode &= ~SOLVER_RANDMIZE_ORDER;
    Add(&floorShape, 0, {0, -0.5f, 0});
    for (const Spec& s : Piled(heap))
      Add(s.sphere ? (btCollisionShape*)&ball : &box, 1, s.position);
    for (int i = 0; i < kRoped; ++i) {
      btRigidBody* a = Add(&empty, 0, AnchorAt(i), true);
      btRigidBody* b = Add(&load, 1, AnchorAt(i) + Vec3{kRope, 0, 0});
      auto j = std::make_unique<btPoint2PointConstraint>(*a, *b, btVector3(0, 0, 0),
                                                         btVector3(-kRope, 0, 0));
      world.addConstraint(j.get(), true);
      joints.push_back(std::move(j));
    }
    for (int i = 0; i < kTriggers; ++i) {
      auto t = std::make_unique<btCollisionObject>();
      t->setCollisionShape(&triggerShape);
      t->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                           btCollisionObject::CF_STATIC_OBJECT);
      Vec3 p = TriggerAt(i);
      t->getWorldTransform().setOrigin(btVector3(p.x, p.y, p.z));
      world.addCollisionObject(t.get());
      triggers.push_back(std::move(t));
    }
  }
  ~RawScene() {
    for (auto& j : joints) world.removeConstraint(j.get());
    for (auto& t : triggers) world.removeCollisionObject(t.get());
    for (auto& b : bodies) world.removeRigidBody(b.get());
  }
  int Overlaps() {
    int n = 0;
    for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
      btPersistentManifold* man = dispatcher.getManifoldByIndexInternal(m);
      bool trigger =
          !man->getBody0()->hasContactResponse() || !man->getBody1()->hasContactResponse();
      for (int i = 0; i < man->getNumContacts(); ++i)
        if (trigger && man->getContactPoint(i).getDistance() <= 0) {
          ++n;
          break;
        }
    }
    return n;
  }
};

void BM_FrameRawBullet(benchmark::State& state) {
  int events = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<RawScene>(state.range(0) == 1);
    state.ResumeTiming();
    for (int f = 0; f < kFrames; ++f) {
      for (int s = 0; s < 2; ++s) {
        scene->world.stepSimulation(1.0f / 120, 0, 1.0f / 120);
        events += scene->Overlaps();
      }
    }
    state.PauseTiming();
    scene.reset();
    state.ResumeTiming();
  }
  state.counters["frame"] = benchmark::Counter(
      kFrames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["triggerOverlaps"] =
      benchmark::Counter(events, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FrameRawBullet)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One ray cast among the 200 bodies of the spread scene after it settled, through Physics
// (which first applies transforms written by game code) and straight into the world.
void BM_Raycast(benchmark::State& state) {
  Engine engine;
  GameObject& floor = engine.CreateObject("Floor");
  floor.transform().SetPosition({0, -0.5f, 0});
  floor.AddComponent<BoxCollider>().SetSize({60, 1, 60});
  for (const Spec& s : Piled(false)) {
    GameObject& o = engine.CreateObject("Piled");
    o.transform().SetPosition(s.position);
    o.AddComponent<SphereCollider>().SetRadius(0.5f);
    o.AddComponent<Rigidbody>();
  }
  engine.StepFrames(120);
  RaycastHit hit;
  float x = -16;
  for (auto _ : state) {
    bool found = state.range(0) == 0 ? Physics::Raycast({x, 5, -20}, Vec3::Down(), &hit, 10)
                                     : PhysicsSystem::Current().world().Raycast(
                                           {x, 5, -20}, Vec3::Down(), 10, kDefaultRaycastLayers,
                                           QueryTriggerInteraction::Collide, nullptr);
    benchmark::DoNotOptimize(found);
    x = x > 14 ? -16 : x + 2;
  }
}
BENCHMARK(BM_Raycast)->Arg(0)->Arg(1);

}  // namespace
}  // namespace sr
