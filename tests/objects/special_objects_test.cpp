// Bosses, placeholders and their copies, nested objects, bombs and rear objects.
#include <cmath>

#include "objects_fixture.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"

namespace sr::testing {

// The size given here is only the starting one: the boss test passes 10 and reads back 20 once the
// boss has started.
void AddNumberText(GameObject& parent, int fontSize) {
  GameObject& text = CreateGameObject("Number", &parent.transform());
  text.AddComponent<TextMesh>().fontSize = fontSize;
}

// Reads the text through the object's own numberText handle, so it also shows that the object
// found its number child. Without one, fontSize is left untouched, so callers set it beforehand.
std::string NumberTextOf(const HookingObject& o, int* fontSize) {
  const TextMesh* t = o.numberText.Get();
  if (!t) return "<none>";
  *fontSize = t->fontSize;
  return t->text;
}

namespace {

class SpecialObjectsTest : public ObjectsTest {
 public:
  // The bomb is built switched off, so its parts are all in place when it becomes active. The game
  // manager starts objects in list order, so a bomb made before "Next" goes first.
  HookingBomb& MakeBomb(Vec3 pos) {
    GameObject& g = CreateGameObject("Bomb", &phase->transform());
    g.SetActive(false);
    g.transform().SetPosition(pos);
    g.AddComponent<Rigidbody>().SetKinematic(true);
    g.AddComponent<BoxCollider>();
    auto& b = g.AddComponent<HookingBomb>();
    g.SetActive(true);
    phase->interactiveObjects.push_back(Ref<InteractiveObject>(&b));
    return b;
  }
};

TEST_F(SpecialObjectsTest, BombPulsesAtHalfTimeExplodesAtTheEndAndCountsOnce) {
  LoadGame();
  HookingBomb& bomb = MakeBomb({0, 3, 0});
  MakeObject("Next", {1, 3, 0});
  gm->ActivateNextInteractableObject();
  ASSERT_EQ(gm->currentInteractiveObjectIndex, 1);
  Frames(2);
  bomb.rBody->SetKinematic(true);  // kept in view (no floor here)
  // The two frames already run are taken off, which puts this check at 1.2 game seconds after the
  // start. The later ones fall at 1.3, 2.4 and 2.55, so the pulse begins between 1.2 and 1.3 and
  // the explosion comes between 2.4 and 2.55.
  GameSeconds(1.2f - 2 / 60.0f * Time::TimeScale());
  EXPECT_FALSE(bomb.pulsing);
  GameSeconds(0.1f);
  EXPECT_TRUE(bomb.pulsing);
  GameSeconds(1.1f);
  EXPECT_TRUE(bomb.gameObject().activeSelf());
  GameSeconds(0.15f);
  EXPECT_FALSE(bomb.gameObject().activeSelf());
  // Unsaved: secured by its explosion, which starts the next object.
  EXPECT_EQ(gm->securedObjects, 1);
  // The index was 1 while the bomb had its turn; 2 means that "Next" has been started.
  EXPECT_EQ(gm->currentInteractiveObjectIndex, 2);
}

TEST_F(SpecialObjectsTest, BombSavedByWebsStartsTheNextObjectOnlyOnce) {
  LoadGame();
  HookingBomb& bomb = MakeBomb({0, 3, 0});
  // Started, but held in place long after the bomb is gone.
  MakeObject("Next", {1, 3, 0}).activationDelay = 10;
  // A third object gives a second, wrong start something to release: the index would then go on to
  // 3.
  MakeObject("AfterNext", {2, 3, 0});
  gm->ActivateNextInteractableObject();
  Frames(4);
  bomb.rBody->SetKinematic(true);
  Web(bomb);
  Web(bomb);
  ASSERT_TRUE(bomb.isSaved);
  EXPECT_EQ(gm->securedObjects, 1);
  EXPECT_EQ(gm->currentInteractiveObjectIndex, 2);
  // With the four frames before it, this wait goes past the 2.55 game seconds by which an
  // untouched bomb has exploded.
  GameSeconds(2.6f);
  ASSERT_TRUE(bomb.exploded);
  EXPECT_EQ(gm->securedObjects, 1);                 // not counted twice
  EXPECT_EQ(gm->currentInteractiveObjectIndex, 2);  // "AfterNext" still waits
}

TEST_F(SpecialObjectsTest, AnExplosionSetsABombOffButAShockwaveCallsTheBaseRule) {
  LoadGame();
  HookingBomb& bomb = MakeBomb({0, 3, 0});
  bomb.StartInteraction(false);
  Frames(2);
  // The qualified name runs the HookingObject version whatever the real type is. The plain call
  // below runs the bomb's own, which explodes.
  bomb.HookingObject::TurnUnsafe();
  EXPECT_FALSE(bomb.exploded);
  bomb.TurnUnsafe();
  EXPECT_TRUE(bomb.exploded);
}

// The boss part and the number are added before the HookingObject and all while switched off, so
// it can find them when it wakes. The boss isn't put in the phase's list, so a test has to start
// it itself.
HookingObject& MakeBoss(ObjectsTest& t, int weight) {
  GameObject& g = CreateGameObject("Boss", &t.phase->transform());
  g.SetActive(false);
  g.SetTag("DestroysCharacter");
  g.transform().SetPosition({0, 6, 0});
  g.AddComponent<Rigidbody>().SetKinematic(true);
  g.AddComponent<BoxCollider>();
  g.AddComponent<HookingBoss>();
  AddNumberText(g, 10);
  auto& h = g.AddComponent<HookingObject>();
  h.objectWeight = weight;
  g.SetActive(true);
  return h;
}

TEST_F(SpecialObjectsTest, BossOfWeightFiftyShowsFiveSinksAndNeedsFiveWebs) {
  LoadGame();
  HookingObject& boss = MakeBoss(*this, 50);
  EXPECT_TRUE(boss.isBoss);
  boss.StartInteraction(false);
  int font = 0;
  // One sink stands for 10 of weight: 50 / 10 = 5.
  EXPECT_EQ(NumberTextOf(boss, &font), "5");
  EXPECT_EQ(font, 20);
  EXPECT_FALSE(boss.isTemplate);
  const float y0 = boss.transform().position().y;
  GameSeconds(1);
  EXPECT_NEAR(y0 - boss.transform().position().y, 0.65f, 0.05f);
  // Each web holds 10, so four hold 40 of the 50 and the fifth is the one that saves.
  for (int i = 0; i < 4; ++i) Web(boss);
  EXPECT_FALSE(boss.isSaved);
  Web(boss);
  EXPECT_TRUE(boss.isSaved);
}

TEST_F(SpecialObjectsTest, SavedBossFliesAwayEvenWithNoWebOnIt) {
  LoadGame();
  HookingObject& boss = MakeBoss(*this, 20);
  boss.StartInteraction(false);
  Frames(3);
  ASSERT_TRUE(boss.activeHooks.empty());
  // Saved without webs (the floor, a safe zone): the target comes from the boss itself.
  const Vec3 p = boss.transform().position();
  // With no web to follow, the target is straight above the middle: x is 0, the height is four
  // times the boss's own and z stays.
  EXPECT_EQ(HookingBoss::RetractTarget(boss), (Vec3{0, 4 * p.y, p.z}));
  // Moved off the middle so that the sideways pull shows too. From here the same rule gives {0,
  // 12, 0}, so y has to grow while x shrinks.
  boss.transform().SetPosition({2, 3, 0});
  boss.SetObjectAsSaved(false);
  GameSeconds(0.5f);
  EXPECT_GT(boss.transform().position().y, 3.5f);
  EXPECT_LT(boss.transform().position().x, 2);
  GameSeconds(1);
  EXPECT_GT(boss.transform().position().y, 8);  // it never stops on its own
}

// The item is picked while SetActive(true) runs, since the tests read nestedObject right after
// this returns. The weight, the list of items and the phase's testing flag therefore have to be
// set before that.
HookingObject& MakePlaceholder(ObjectsTest& t, int weight) {
  GameObject& g = CreateGameObject("Placeholder", &t.phase->transform());
  g.SetActive(false);
  g.transform().SetPosition({0, 5, 0});
  g.AddComponent<Rigidbody>().SetKinematic(true);
  g.AddComponent<BoxCollider>();
  g.AddComponent<PlaceholderObject>();
  auto& h = g.AddComponent<HookingObject>();
  h.objectWeight = weight;
  g.SetActive(true);
  t.phase->interactiveObjects.push_back(Ref<InteractiveObject>(&h));
  return h;
}

TEST_F(SpecialObjectsTest, PlaceholderOfWeightThirtyGetsAnItemOfWeightThirty) {
  LoadGame();
  MakeItems({"Item_W20", "Item_W30", "Item_W30b"});
  // Two of the three items fit. Going round six times gives a pick that varies more chances to
  // land on "Item_W20", which the weight check would catch.
  for (int i = 0; i < 6; ++i) {
    HookingObject& p = MakePlaceholder(*this, 30);
    HookingObject* copy = p.nestedObject.Get();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->objectWeight, 30);
    EXPECT_FALSE(copy->gameObject().activeSelf());  // waiting for the placeholder's turn
    EXPECT_EQ(copy->transform().position(), p.transform().position());
    p.StartInteraction(false);
    Frames(2);
    EXPECT_TRUE(copy->gameObject().activeSelf());
    EXPECT_FALSE(copy->rBody->isKinematic());
    EXPECT_TRUE(p.ignoreHooks);  // the empty placeholder takes no web
    // The copy starts as a trigger, so it blocks nothing at first, and has become solid within 0.9
    // game seconds.
    EXPECT_TRUE(copy->objCollider->isTrigger());
    GameSeconds(0.9f);
    EXPECT_FALSE(copy->objCollider->isTrigger());
  }
}

TEST_F(SpecialObjectsTest, PlaceholderWithoutAnItemOfItsWeightStaysItself) {
  LoadGame();
  MakeItems({"Item_W20"});
  HookingObject& p = MakePlaceholder(*this, 40);
  // No item weighs 40, so there is no copy. The placeholder then plays as a normal object: it
  // takes webs and its body is let go.
  EXPECT_FALSE(p.nestedObject);
  p.StartInteraction(false);
  Frames(2);
  EXPECT_FALSE(p.isTemplate);
  EXPECT_FALSE(p.ignoreHooks);
  EXPECT_FALSE(p.rBody->isKinematic());
}

TEST_F(SpecialObjectsTest, PlaceholderInATestingBlockIsCopiedAsItIs) {
  LoadGame();
  // Set before the placeholder is made, because the copy is chosen at its creation. "Item_W30"
  // would fit by weight, so the name check shows that the flag wins.
  phase->isTestingBlock = true;
  MakeItems({"Item_W30"});
  HookingObject& p = MakePlaceholder(*this, 30);
  ASSERT_TRUE(p.nestedObject);
  EXPECT_EQ(p.nestedObject->gameObject().name(), "Placeholder");
  EXPECT_FALSE(p.nestedObject->nestedObject);  // a copy never copies itself again
}

TEST_F(SpecialObjectsTest, NestedObjectIsFreedOnlyWhenItLeavesItsParent) {
  LoadGame();
  GameObject& parent = CreateGameObject("Box", &phase->transform());
  auto& parentBox = parent.AddComponent<BoxCollider>();
  GameObject& other = CreateGameObject("Other", &phase->transform());
  auto& otherBox = other.AddComponent<BoxCollider>();
  GameObject& inner = CreateGameObject("Inner", &parent.transform());
  inner.SetActive(false);
  inner.AddComponent<Rigidbody>();
  inner.AddComponent<BoxCollider>();
  auto& m = inner.AddComponent<MatrioskaHookingObject>();
  auto& h = inner.AddComponent<HookingObject>();
  h.ignoreHooks = true;
  inner.SetActive(true);
  Frames(1);
  ASSERT_TRUE(m.rBody->isKinematic());
  // This moves the inner object from the box to the phase, so its transform no longer leads to the
  // box. The exits below work only if the box it came from is remembered.
  m.ActivateInsideObject(&phase->gameObject());
  EXPECT_EQ(inner.transform().parent(), &phase->transform());
  EXPECT_FALSE(h.ignoreHooks);
  // The exits are called by hand. Leaving some other collider must not free the object; only
  // leaving its former parent's makes it fall and turn solid.
  m.OnTriggerExit(otherBox);
  EXPECT_TRUE(m.rBody->isKinematic());
  m.OnTriggerExit(parentBox);
  EXPECT_FALSE(m.rBody->isKinematic());
  EXPECT_FALSE(m.boxCollider->isTrigger());
}

TEST_F(SpecialObjectsTest, RearObjectStartedTwiceGoesItsDistanceOnce) {
  LoadGame();
  GameObject& g = CreateGameObject("Barrel", &phase->transform());
  g.transform().SetLocalPosition({0, 0, 30});
  auto& rear = g.AddComponent<RearObjectBehaviour>();
  rear.distance = 40;
  rear.velocity = 2;
  rear.delay = 0;
  phase->isLevelReady = true;
  Frames(2);  // its start: it sets off at once (ready, no delay)
  RealSeconds(0.5f);
  rear.StartMovement();  // the game manager releases it too
  GameSeconds(4);
  // One trip ends at 30 - 40 = -10. A second trip added by the repeated start would carry it past
  // that, as far as -50.
  EXPECT_NEAR(g.transform().localPosition().z, -10, 0.01f);
}

TEST_F(SpecialObjectsTest, RearObjectRespawnsAfterBeingSwitchedOff) {
  LoadGame();
  GameObject& g = CreateGameObject("Ball", &phase->transform());
  g.transform().SetLocalPosition({0, 0, 10});
  auto& rear = g.AddComponent<RearObjectBehaviour>();
  rear.respawnDelay = 0.5f;
  rear.distance = 4;
  rear.velocity = 10;
  // These frames let it take z = 10 as its starting place before it is moved to 2.
  Frames(2);
  g.transform().SetLocalPosition({0, 0, 2});
  rear.Respawn();
  g.SetActive(false);  // its own sequences would stop here
  // The delay is 0.5, so about 0.1 game seconds remain for moving. A z between 9 and 10 means it
  // went back to 10, not 2, and has already set off again. The wait has to run outside this
  // object, which is switched off meanwhile.
  GameSeconds(0.6f);
  EXPECT_TRUE(g.activeSelf());
  EXPECT_LT(g.transform().localPosition().z, 10.0f);
  EXPECT_GT(g.transform().localPosition().z, 9.0f);
}

TEST_F(SpecialObjectsTest, ForcedActivationHappensOnce) {
  LoadGame();
  GameObject& g = CreateGameObject("Car", &phase->transform());
  g.SetActive(false);
  g.AddComponent<Rigidbody>().SetKinematic(true);
  // Added before the HookingObject and while switched off, so the vehicle is there when the car
  // wakes. It counts its starts, so a second activation that got through would read 2.
  auto& vehicle = g.AddComponent<FakeVehicle>();
  auto& car = g.AddComponent<HookingObject>();
  g.SetActive(true);
  car.ForceActivation();
  car.ForceActivation();
  EXPECT_EQ(vehicle.starts, 1);
}

}  // namespace
}  // namespace sr::testing
