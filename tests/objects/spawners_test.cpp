// Spawners, the final platform, safe zones, the off-screen watchers and the guards.
#include "objects_fixture.h"
#include "platform/physics/physics.h"

namespace sr::testing {
namespace {

using SpawnersTest = ObjectsTest;

// Spawned objects have to end up under the phase's own object, because the count at the end
// searches only there.
TEST_F(SpawnersTest, FourSpawnsOneSecondApartEachAnExtraObjective) {
  LoadGame();
  GameObject& g = CreateGameObject("Spawner", &phase->transform());
  g.transform().SetPosition({0, 6, 0});
  auto& s = g.AddComponent<HookingObjectSpawner>();
  s.hookingObjects = {{"Item_W20"}};
  s.loosesIfOutOfScreenDown = true;
  int events = 0;
  s.OnObjectSpawned.AddListener([&] { ++events; });
  s.StartSpawning();
  EXPECT_EQ(s.spawned, 1);  // the first at once
  EXPECT_EQ(gm->extraObjectives, 1);
  // Spawns fall at 0, 1, 2 and 3 game seconds. The checks stand at 0.95, 1.05, 3.05 and 5.05, just
  // before and after a step, and the last one shows that no fifth object follows.
  GameSeconds(0.95f);
  EXPECT_EQ(s.spawned, 1);
  GameSeconds(0.1f);
  EXPECT_EQ(s.spawned, 2);
  GameSeconds(2.0f);
  EXPECT_EQ(s.spawned, 4);
  GameSeconds(2.0f);
  EXPECT_EQ(s.spawned, 4);
  EXPECT_EQ(gm->extraObjectives, 4);
  EXPECT_EQ(events, 4);
  std::vector<HookingObject*> spawned;
  phase->gameObject().GetComponentsInChildren(spawned, true);
  int fromSpawner = 0;
  // The phase can hold other hooking objects too, so only those bearing the spawned item's name
  // are counted.
  for (HookingObject* h : spawned)
    if (h->gameObject().name() == "Item_W20") {
      ++fromSpawner;
      EXPECT_TRUE(h->objectActivated);
      EXPECT_TRUE(h->losesIfOutOfScreenDown);
    }
  EXPECT_EQ(fromSpawner, 4);
}

TEST_F(SpawnersTest, RocksStopWhenThePhaseStartsEnding) {
  LoadGame();
  GameObject& g = CreateGameObject("Rocks", &phase->transform());
  auto& s = g.AddComponent<FallingObjSpawner>();
  s.rockPrefab = {"Item_Rock"};
  s.StartSpawning();
  // Unlike the object spawner, this one waits first: nothing has come by 1.4 game seconds, and at
  // least three rocks have by 3.0.
  GameSeconds(1.4f);
  EXPECT_EQ(s.spawned, 0);
  GameSeconds(1.6f);
  // The count is kept rather than a fixed number, so the test doesn't depend on the exact gaps
  // between rocks. The two seconds after the flag are longer than the 1.6 that brought those
  // rocks.
  const int before = s.spawned;
  EXPECT_GT(before, 2);
  gm->waitingToEndPhase = true;
  GameSeconds(2);
  EXPECT_EQ(s.spawned, before);
}

TEST_F(SpawnersTest, FinalPlatformMovesOnlyOnce) {
  LoadGame();
  GameObject& g = CreateGameObject("Platform", &phase->transform());
  g.transform().SetPosition({0, -3, 0});
  auto& p = g.AddComponent<FinalSavingPlattform>();
  GameObject& first = CreateGameObject("First");
  first.transform().SetPosition({0, 1, 0});
  GameObject& second = CreateGameObject("Second");
  second.transform().SetPosition({0, 4, 0});
  p.GoAndSave(&first);
  GameSeconds(1.2f);
  // The platform stops 0.31 below its target: 1 - 0.31 = 0.69. Had the second call counted, it
  // would stand at 4 - 0.31 = 3.69.
  EXPECT_NEAR(g.transform().position().y, 1 - 0.31f, 1e-3f);
  p.GoAndSave(&second);
  GameSeconds(1.2f);
  EXPECT_NEAR(g.transform().position().y, 1 - 0.31f, 1e-3f);
  EXPECT_TRUE(p.alreadyEntered);
}

TEST_F(SpawnersTest, SafeZoneSavesWhatEntersIt) {
  LoadGame();
  HookingObject& o = MakeObject("Crate", {0, 2, 0}, {.layer = "NotPickableInteractive"});
  o.StartInteraction(false);
  Frames(3);
  GameObject& zone = CreateGameObject("Zone");
  auto& z = zone.AddComponent<SafeZoneTrigger>();
  // The zone has no collider, so the trigger is called by hand. It gets only the collider and has
  // to find the hooking object from it.
  z.OnTriggerEnter(*o.objCollider.Get());
  EXPECT_TRUE(o.isSaved);
  EXPECT_EQ(gm->securedObjects, 1);
}

TEST_F(SpawnersTest, SpeedOfThreeHundredIsCappedToTwoHundred) {
  LoadGame();
  // Without gravity the limiter alone changes the speed in this step. The throw is straight up, so
  // an x still at 0 shows that the cap shortens the velocity and keeps its direction.
  Physics::SetGravity({0, 0, 0});
  GameObject& g = CreateGameObject("Thrown");
  auto& rb = g.AddComponent<Rigidbody>();
  g.AddComponent<SphereCollider>();
  g.AddComponent<RigidbodySpeedLimiter>();
  rb.SetVelocity({0, 300, 0});
  engine->Step();
  EXPECT_NEAR(rb.velocity().Length(), 200, 1);
  EXPECT_NEAR(rb.velocity().x, 0, 1e-3f);
}

TEST_F(SpawnersTest, FallenObjectIsDestroyedAndItsHandlesReadEmpty) {
  LoadGame();
  HookingObject& o = MakeObject("Lost", {0, 0, 0});
  o.gameObject().AddComponent<OutDestroyer>();
  o.StartInteraction(false);
  Frames(3);
  FakeWeb& web = Web(o);
  ASSERT_FALSE(gm->objectsToAutoAim.empty());
  // The object is gone after the frames below, so nothing past them may use o. The handle, the
  // web's target and the auto-aim list have to read empty instead.
  Ref<HookingObject> handle(&o);
  o.rBody->SetKinematic(true);
  o.transform().SetPosition({0, -250, 0});
  Frames(2);
  EXPECT_FALSE(handle);
  EXPECT_FALSE(web.target);
  for (const Ref<InteractiveObject>& r : gm->objectsToAutoAim) EXPECT_FALSE(r);
  // These last calls have no expectation of their own: they pass by getting through lists and webs
  // whose object no longer exists.
  gm->ActivateNextInteractableObject();  // the phase's list holds it too
  web.BreakHook();                       // a web on it lets go without it
  Frames(2);
}

TEST_F(SpawnersTest, PersonCheckerSwitchesOffOnlyAfterASecond) {
  LoadGame();
  HookingObject& p = MakeObject("Runner", {50, 0, 0}, {.person = true});
  auto& c = p.gameObject().AddComponent<OutOfScreenCharacterChecker>();
  c.hookingObject = &p;
  // 30 frames at time scale 0.7 are 0.35 game seconds, too early to switch off though already out
  // of view. With the next 70 it is about 1.17.
  Frames(30);
  ASSERT_TRUE(p.isOutOfScreen);
  EXPECT_TRUE(p.gameObject().activeSelf());
  Frames(70);  // a game second after its start
  EXPECT_FALSE(p.gameObject().activeSelf());
  EXPECT_TRUE(c.alreadyExecuted);
}

TEST_F(SpawnersTest, HoleWatcherFiresOnceLeavingLeftUnlessPatched) {
  LoadGame();
  for (bool patched : {false, true}) {
    GameObject& g = CreateGameObject("Hole");
    auto& w = g.AddComponent<OutOfScreenChecker>();
    int outs = 0;
    w.OnHoleOut.AddListener([&] { ++outs; });
    w.SetSaved(patched);
    // One frame in view comes first, so that the jump to x = -50 is a real exit. The three frames
    // after it would show a repeated event as outs above 1.
    Frames(1);
    g.transform().SetPosition({-50, 0, 0});
    Frames(3);
    EXPECT_EQ(outs, patched ? 0 : 1);
  }
}

}  // namespace
}  // namespace sr::testing
