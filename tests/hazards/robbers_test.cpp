// The getaway car and the robbers' bag, with real people.
#include "hazards/hazards.h"
#include "platform/physics/physics.h"
#include "platform/tween/tween.h"
#include "tests/characters/characters_fixture.h"

namespace sr::testing {
namespace {

class Robbers : public CharactersTest {
 public:
  // The base SetUp runs first because the lines after it use the engine it prepares.
  void SetUp() override {
    CharactersTest::SetUp();
    AddTweenSystem(*engine);
    RegisterHazardsComponents(engine->registry());
  }
  RobberEscape& Car() {
    GameObject& door = MakeBox("CarDoor", {2, 0.5f, 0}, {0.5f, 1, 1}, "", "", true);
    GameObject& car = MakeBox("Car", {2.3f, 0.4f, 0}, {1.2f, 0.6f, 0.8f});
    auto& e = door.AddComponent<RobberEscape>();
    e.escapeVehicle = Ref<GameObject>(&car);
    // The three waits add up to 0.5 s even if they run one after another, well inside the 2.5 s
    // the test allows for the drive.
    e.waitBeforeAccelerate = 0.1f;
    e.waitBeforeEscape = 0.1f;
    e.waitBeforeLoose = 0.3f;
    return e;
  }
  CharacterBehaviour& Robber(Vec3 at) {
    CharacterBehaviour& p = MakePerson("Person_Bad_A", at);
    // Kinematic, so the robber stays where he is put; the tests call the trigger handler by hand.
    p.rb->SetKinematic(true);
    return p;
  }
};

TEST_F(Robbers, AWebbedRobberIsRefusedAndTwoRobbersStartOneEscape) {
  LoadGame();
  RobberEscape& escape = Car();
  CharacterBehaviour& held = Robber({-1.5f, 0, 0});
  Web(held);
  escape.OnTriggerEnter(*held.GetComponent<Collider>());
  EXPECT_FALSE(escape.escapeAlreadyActivated) << "a robber on a web does not get in";
  EXPECT_TRUE(held.gameObject().activeSelf());

  // The second robber touches the car with a collider on a child (his bag, an arm).
  CharacterBehaviour& first = Robber({-1.5f, 0, 1});
  CharacterBehaviour& second = Robber({-1.5f, 0, -1});
  GameObject& arm = CreateGameObject("Arm", &second.transform());
  // The arm carries only a collider, so the escape has to find the robber further up the
  // hierarchy.
  arm.AddComponent<BoxCollider>().SetSize({0.1f, 0.1f, 0.1f});
  escape.OnTriggerEnter(*first.GetComponent<Collider>());
  EXPECT_TRUE(escape.escapeAlreadyActivated);
  escape.OnTriggerEnter(*arm.GetComponent<Collider>());
  EXPECT_EQ(escape.robbersInside, 2);
  EXPECT_FALSE(first.gameObject().activeSelf());
  EXPECT_FALSE(second.gameObject().activeSelf()) << "the robber goes, not only his arm";
  // Deactivating a parent leaves the child's own flag alone. A false here would mean that the arm
  // had been switched off instead of the robber.
  EXPECT_TRUE(arm.activeSelf());
  EXPECT_FALSE(gm->levelDecided);
  Seconds(2.5f);
  EXPECT_TRUE(gm->levelDecided) << "the car drove off: the level is lost";
  // The car started at x = 2.3, so it has driven at least 0.8 to the left.
  EXPECT_LT(escape.escapeVehicle->transform().position().x, 1.5f);
}

TEST_F(Robbers, ABagKnockedOutOfItsOwnersHandsStillMakesTheOwnerSad) {
  LoadGame();
  CharacterBehaviour& owner = MakePerson("Person_Good_A", {0, 0, 0});
  GameObject& g = MakeBox("Bag", {0.2f, 0.4f, 0}, {0.3f, 0.26f, 0.22f});
  // Switched off while the bag is built, so that it wakes with its owner and isInVictimsHands
  // already set and makes its body kinematic by itself.
  g.SetActive(false);
  g.AddComponent<Rigidbody>();
  auto& bag = g.AddComponent<RobberTarget>();
  bag.isInVictimsHands = true;
  bag.owner = Ref<GameObject>(&owner.gameObject());
  g.SetActive(true);
  EXPECT_TRUE(g.GetComponent<Rigidbody>()->isKinematic()) << "held: kinematic";
  int robbed = 0, dropped = 0;
  bag.OnTargetRobbed.AddListener([&](RobberTarget*) { ++robbed; });
  bag.OnObjectDropped.AddListener([&](RobberTarget*) { ++dropped; });
  Frames(2);
  bag.FreeObject();
  EXPECT_EQ(robbed, 1);
  EXPECT_EQ(dropped, 1);
  EXPECT_FALSE(bag.isInVictimsHands);
  EXPECT_FALSE(g.GetComponent<Rigidbody>()->isKinematic());
  EXPECT_TRUE(Routine(owner).isTerrified);
  EXPECT_EQ(bubbles->lastEmotion, EmojiBubbleController::Emotion::Sad);
  // isInVictimsHands is false by now, so freeing the bag again must not report a second robbery.
  bag.FreeObject();
  EXPECT_EQ(robbed, 1) << "once out of the owner's hands it is just a bag";
}

}  // namespace
}  // namespace sr::testing
