// Drones, animals, the getaway car, the bag, the web switches and the minor props.
#include <cmath>

#include "characters/characters.h"
#include "hazards_fixture.h"

namespace sr::testing {
namespace {

// Gives the angle in degrees between two rotations. The absolute value is taken because q and -q
// are the same rotation, and the cap at 1 because rounding can push the dot product of unit
// quaternions just above it, where acos returns NaN. A dot of 0 gives 2 * 90 = 180 degrees.
float AngleBetween(const Quat& a, const Quat& b) {
  const float d = std::min(1.0f, std::abs(Quat::Dot(a, b)));
  return 2.0f * std::acos(d) * 57.29578f;
}

class Loot : public HazardsTest {
 protected:
  // The object is made inactive and switched on last, so the counts and flags are set before the
  // component goes live.
  DroneSpawner& Spawner(int drones, int superDrones) {
    GameObject& g = Make("Spawner", {0, 5, 0}, false);
    auto& s = g.AddComponent<DroneSpawner>();
    s.nDrones = drones;
    s.nSuperDrones = superDrones;
    s.needsToBeActivated = true;  // drones made by hand below
    s.shutdownToEndLevel = false;
    g.SetActive(true);
    return s;
  }
  // The body is kinematic, so gravity cannot move the drone during a test. Setup ties it to its
  // spawner before activation, which is how its downing reaches nShutdownDrones.
  DroneController& Drone(DroneSpawner& s, Vec3 at) {
    GameObject& g = Make("Drone", at, false);
    g.AddComponent<Rigidbody>().SetKinematic(true);
    g.AddComponent<SphereCollider>();
    auto& d = g.AddComponent<DroneController>();
    d.Setup(&s, 0);
    g.SetActive(true);
    return d;
  }
};

TEST_F(Loot, TheSecondHitDownsADroneAndTheThirdIsIgnored) {
  LoadGame();
  DroneSpawner& s = Spawner(2, 0);
  DroneController& d = Drone(s, {0, 5, 0});
  Frames(2);
  d.RecieveHit();
  EXPECT_FALSE(d.isBeingDestroyed) << "the first hit only stuns";
  EXPECT_TRUE(d.shaking);
  EXPECT_EQ(s.nShutdownDrones, 0);
  d.RecieveHit();
  EXPECT_TRUE(d.isBeingDestroyed);
  EXPECT_FALSE(d.isRoaming || d.isAttacking) << "a downed drone stops";
  EXPECT_EQ(s.nShutdownDrones, 1);
  // Both counters must stand still here: nHits stays at 2 and the spawner's count at 1, or one
  // drone could be counted as two.
  d.RecieveHit();
  EXPECT_EQ(d.nHits, 2) << "hits on a downed drone count for nothing";
  EXPECT_EQ(s.nShutdownDrones, 1);
  ASSERT_FALSE(screens->labels.empty());
  EXPECT_EQ(screens->labels.back(), std::make_pair(15, false));
}

TEST_F(Loot, DronesDestroyedIsRaisedOnceWhenEveryDroneIncludingTheBigOnesIsDown) {
  LoadGame();
  DroneSpawner& s = Spawner(2, 1);
  int raised = 0;
  s.OnDronesDestroyed.AddListener([&] { ++raised; });
  // Two spawned equals nDrones, so an end check that looked only at the drones already out would
  // fire on the second DroneDown. The total to reach is 2 + 1 = 3.
  s.nSpawnedDrones = 2;  // the minions are out, the big one not yet
  s.DroneDown();
  s.DroneDown();
  EXPECT_EQ(raised, 0) << "the big drone is still to come";
  s.DroneDown();
  EXPECT_EQ(raised, 1);
  // A fourth call goes past the total of 3 and must not raise the event again.
  s.DroneDown();
  EXPECT_EQ(raised, 1);
}

TEST_F(Loot, ADroneThatReachesItsVictimBlowsUpAndCountsAsDown) {
  LoadGame();
  DroneSpawner& s = Spawner(1, 0);
  GameObject& person = Make("Person", {0.5f, 0, 0});
  // The list is emptied first so that this person is the only possible victim.
  phase->levelCharacters.clear();
  auto& body = person.AddComponent<CharacterBehaviour>();
  phase->levelCharacters.emplace_back(&body);
  DroneController& d = Drone(s, {0.5f, 4, 0});
  d.moveSpeed = 0.2f;
  d.timeBeforeAttack = 0;
  Frames(2);
  d.nextTargetPosition = d.transform().position();  // arrives at once, then picks its victim
  Seconds(1.5f);
  // By now the drone may still be diving or may already have blown up and been deactivated, so
  // either state passes. The target reference must hold in both.
  EXPECT_TRUE(d.isAttacking || !d.gameObject().activeSelf());
  EXPECT_TRUE(d.humanTarget.Get() == &person);
  Seconds(3);
  EXPECT_FALSE(d.gameObject().activeSelf()) << "it blew up at the person";
  EXPECT_EQ(s.nShutdownDrones, 1);
}

TEST_F(Loot, ADroneWithNobodyLeftToAttackKeepsRoaming) {
  LoadGame();
  DroneSpawner& s = Spawner(1, 0);
  GameObject& person = Make("Person", {0.5f, 0, 0});
  phase->levelCharacters.clear();
  auto& body = person.AddComponent<CharacterBehaviour>();
  body.exploded = true;  // dead people are not victims
  phase->levelCharacters.emplace_back(&body);
  DroneController& d = Drone(s, {0, 5, 0});
  d.moveSpeed = 0.1f;
  d.timeBeforeAttack = 0;
  // With timeBeforeAttack at 0 the drone is free to attack for the whole three seconds, so only
  // the lack of a living victim keeps it roaming.
  Seconds(3);
  EXPECT_TRUE(d.isRoaming);
  EXPECT_FALSE(d.isAttacking);
  EXPECT_TRUE(d.gameObject().activeSelf());
}

TEST_F(Loot, TheAnimalSpawnerMakesOneAnimalMoreThanItsCountAndThenHidesThem) {
  LoadGame();
  GameObject& g = Make("Animals", {0, 0, 0}, false);
  GameObject& point = Make("Point", {-2, 0, 0});
  auto& a = g.AddComponent<AnimalSpawner>();
  a.animalPrefab = TemplateRef{"Animal_Test"};
  a.spawningPoints = {Ref<GameObject>(&point)};
  // At half a second apart, six animals are out after about 3 s, so the 4 s wait below also leaves
  // time for a surplus one to show up.
  a.spawnFrequency = 0.5f;
  a.endGameWhenFinished = false;
  g.SetActive(true);
  a.StartSpawning();
  a.StartSpawning();  // a second start changes nothing
  Seconds(4);
  EXPECT_EQ(a.currentAnimals.size(), 6u);
  // The entry at index 0 now refers to a destroyed object when HideAnimals walks the list, and
  // index 1 is a live animal that must still shrink to scale 0.
  Destroy(a.currentAnimals[0].Get());
  Frames(1);
  a.HideAnimals();  // a destroyed animal is skipped
  Seconds(0.5f);
  EXPECT_NEAR(a.currentAnimals[1]->transform().localScale().x, 0, 1e-4);
}

TEST_F(Loot, AWebHittingASwitchTwiceRestoresItAndEachHitRestartsTheElevator) {
  LoadGame();
  GameObject& lift = Make("Lift", {0, 1, 0}, false);
  lift.AddComponent<MeshRenderer>();
  auto& e = lift.AddComponent<ElevatorActivator>();
  // The lift starts at height 1 and aims for 3, so halfway through its one second a steady rise
  // would be at 2. The check for more than 1.5 leaves room for easing.
  e.finalPosition = lift.transform().localPosition() + Vec3(0, 2, 0);
  e.timeToReachTarget = 1;
  lift.SetActive(true);
  GameObject& button = Make("Button", {1, 1, 0});
  auto& trigger = button.AddComponent<TrapTrigger>();
  trigger.triggeringTrap = Ref<Trap>(&e);
  Frames(1);
  // The hits go through the base type WebTrapTarget, and the trigger passes each on to the
  // elevator it refers to.
  WebTrapTarget& web = trigger;
  web.ActivateTrap();
  EXPECT_TRUE(e.pushed);
  Seconds(0.5f);
  EXPECT_GT(e.currTime, 0.4f);
  const float risen = e.transform().localPosition().y;
  EXPECT_GT(risen, 1.5f);
  web.ActivateTrap();
  EXPECT_FALSE(e.pushed) << "two hits: back to the first state";
  // Read before another frame runs, since the progress grows again with the next one.
  EXPECT_EQ(e.currTime, 0) << "each hit starts the progress again";
  Seconds(2);
  EXPECT_NEAR(e.transform().position().y, 1, 0.02f);
}

TEST_F(Loot, APropOutOfViewDoesNotMove) {
  LoadGame();
  GameObject& lever = Make("Lever", {40, 1, 0}, false);  // far right of the view
  lever.AddComponent<MeshRenderer>();
  auto& s = lever.AddComponent<SwitchActivator>();
  lever.SetActive(true);
  s.ActivatePush();
  Seconds(1);
  EXPECT_NEAR(AngleBetween(lever.transform().localRotation(), Quat::Identity()), 0, 0.01f);
  // Now the lever is in view. With pushed set back to false it must turn to 180 degrees about x,
  // while the same wait out of view left it at identity. Comparing by angle avoids the several
  // Euler triples that describe one half turn.
  lever.transform().SetPosition({0, 2, 0});
  s.pushed = false;
  Seconds(1);
  EXPECT_NEAR(AngleBetween(lever.transform().localRotation(), Quat::Euler(180, 0, 0)), 0, 1.0f);
}

TEST_F(Loot, ACrossLightShowsOneGroupPerState) {
  LoadGame();
  GameObject& light = Make("Light", {0, 2, 0}, false);
  light.AddComponent<MeshRenderer>();
  GameObject& red = Make("Red", {0, 2, 0});
  GameObject& green = Make("Green", {0, 2, 0});
  auto& c = light.AddComponent<CrossLightActivator>();
  // startPushed selects the first group, so red shows and green is hidden without any push. One
  // push must swap both, not just light the second.
  c.startPushed = true;
  c.state1Objects = {Ref<GameObject>(&red)};
  c.state2Objects = {Ref<GameObject>(&green)};
  light.SetActive(true);
  Frames(2);
  EXPECT_TRUE(red.activeSelf());
  EXPECT_FALSE(green.activeSelf());
  c.ActivatePush();
  Frames(2);
  EXPECT_FALSE(red.activeSelf());
  EXPECT_TRUE(green.activeSelf());
}

TEST_F(Loot, AStarIsCollectedOnceAndIsAbsentOnARetriedSpecialLevel) {
  LoadGame();
  // Returns the star still inactive, so that the caller can set the game's flags before it wakes.
  auto star = [&](const char* name) -> GameObject& {
    GameObject& g = Make(name, {0, 2, 0}, false);
    g.AddComponent<SphereCollider>().SetTrigger(true);
    g.AddComponent<StarBehaviour>();
    return g;
  };
  GameObject& s = star("Star");
  s.SetActive(true);
  Frames(1);
  CurrencyManager* cm = CurrencyManager::get();
  const int before = cm->currentCoins();
  GameObject& ball = Make("Ball", {0, 2, 0});
  ball.AddComponent<Rigidbody>().SetUseGravity(false);
  BoxCollider& box = ball.AddComponent<BoxCollider>();
  // The handler is called by hand, twice with the same collider, as when several contacts arrive
  // before the star is gone. The coins may rise by one only.
  s.GetComponent<StarBehaviour>()->OnTriggerEnter(box);
  s.GetComponent<StarBehaviour>()->OnTriggerEnter(box);
  EXPECT_EQ(cm->currentCoins(), before + 1);
  EXPECT_FALSE(s.activeSelf());

  gm->isSpecialLevel = true;
  GameManager::retryingLevel = true;
  GameObject& again = star("Star2");
  again.SetActive(true);
  Frames(1);
  EXPECT_FALSE(again.activeSelf());
  // retryingLevel is static and outlives this test, so it is put back for the tests that follow.
  // The checks above are EXPECTs, which do not leave the function, so this line is reached even if
  // they fail.
  GameManager::retryingLevel = false;
}

TEST_F(Loot, ADecorationAnimalWithAnEmptyWaypointListWalksToAndFro) {
  LoadGame();
  GameObject& dog = Make("Dog", {0, 0, 0}, false);
  auto& m = dog.AddComponent<DecorationAnimalMover>();
  m.displacement = 1;
  m.displacementTime = 0.5f;
  m.rotationTime = 0.1f;
  dog.SetActive(true);
  // The start values lie outside the path from 0 to 1, so the first sample replaces them. Tracking
  // the extremes means the test need not know in which frame the dog turns.
  float most = -9, least = 9;
  for (int i = 0; i < 45; ++i, Frames(1)) most = std::max(most, dog.transform().position().x);
  for (int i = 0; i < 30; ++i, Frames(1)) least = std::min(least, dog.transform().position().x);
  EXPECT_NEAR(most, 1, 0.02f);
  EXPECT_NEAR(least, 0, 0.02f) << "and back";
  EXPECT_GE(m.moves, 2);
}

TEST_F(Loot, TheWreckingBallPushesAlternately) {
  LoadGame();
  GameObject& ball = Make("Ball", {0, 3, 0});
  auto& w = ball.AddComponent<WreckingBallMover>();
  w.addForce = Vec3(5, 0, 0);
  GameObject& jail = Make("Jail", {0, 3, 0});
  jail.AddComponent<Rigidbody>().SetUseGravity(false);
  BoxCollider& box = jail.AddComponent<BoxCollider>();
  w.jail = Ref<GameObject>(&jail);
  w.OnTriggerEnter(box);
  // Each accepted contact flips the sign: -1 after the first, 1 after the second.
  EXPECT_EQ(w.direction, -1);
  w.OnTriggerEnter(box);
  EXPECT_EQ(w.direction, 1);
  GameObject& other = Make("Other", {0, 3, 0});
  // This object has a body too, so it is refused for not being the jail and not for lacking
  // something to push.
  other.AddComponent<Rigidbody>();
  w.OnTriggerEnter(other.AddComponent<BoxCollider>());
  EXPECT_EQ(w.direction, 1) << "only the jail is pushed when one is set";
}

TEST_F(Loot, PropsThatStayInBounds) {
  LoadGame();
  // A fire put out step by step never goes below zero.
  GameObject& fire = Make("Fire", {0, 1, 0});
  auto& p = fire.AddComponent<ParticleSystem>();
  p.startLifetime = 0.5f;
  p.startSize = 0.4f;
  auto& ex = fire.AddComponent<ParticleExtinguisher>();
  ex.particlesToExtinct = {Ref<ParticleSystem>(&p)};
  // The third step comes when little or nothing is left. The exact comparison with 0 demands a
  // clamp, because a plain subtraction could end below it.
  for (int i = 0; i < 3; ++i) ex.ExtinguishParticles();
  EXPECT_EQ(p.startLifetime, 0);
  EXPECT_EQ(p.startSize, 0);

  // Bobbing returns to its start height every period, however long it runs.
  GameObject& buoy = Make("Buoy", {0, 2, 0});
  auto& b = buoy.AddComponent<UpDownMovementAnimation>();
  b.amplitude = 0.2f;
  // An angular speed of two pi makes the period one second, so 10 s is ten whole periods and the
  // buoy should be back at height 2.
  b.speed = 2 * 3.14159265f;
  Seconds(10);
  EXPECT_NEAR(buoy.transform().position().y, 2, 0.03f);

  // Enabling the collider copier twice leaves one copy, updated.
  GameObject& from = Make("From", {}, true);
  GameObject& arm = CreateGameObject("Arm", &from.transform());
  arm.AddComponent<BoxCollider>().SetSize({1, 2, 3});
  GameObject& to = Make("To", {}, true);
  // This arm has the same name as the source arm and no collider of its own, so a box found on it
  // was put there by the copier.
  GameObject& arm2 = CreateGameObject("Arm", &to.transform());
  GameObject& copier = Make("Copier", {}, false);
  auto& cc = copier.AddComponent<CopyColliders>();
  cc.from = Ref<GameObject>(&from);
  cc.to = Ref<GameObject>(&to);
  copier.SetActive(true);
  // The source changes between the two activations. One box with x = 4 shows that the copy was
  // updated; a stale copy would still have x = 1.
  arm.GetComponent<BoxCollider>()->SetSize({4, 5, 6});
  copier.SetActive(false);
  copier.SetActive(true);
  std::vector<BoxCollider*> boxes;
  arm2.GetComponents(boxes);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]->size().x, 4);
}

}  // namespace
}  // namespace sr::testing
