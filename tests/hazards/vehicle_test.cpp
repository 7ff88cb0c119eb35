// Vehicles: driving, stopping, braking, the tip-over, the helicopter's explosion, passengers
// and the volumes that react to vehicles; the shipped vehicle templates.
#include <filesystem>

#include "hazards/hazards.h"
#include "platform/anim/anim.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/tween/tween.h"
#include "tests/characters/characters_fixture.h"

namespace sr::testing {
namespace {

class Vehicles : public CharactersTest {
 public:
  // The base SetUp must come first: it provides the assets folder, and the copy creates only the
  // last folder of its target path. The shipped templates are copied there for LoadTemplate to
  // find.
  void SetUp() override {
    CharactersTest::SetUp();
    std::filesystem::copy(std::filesystem::path(SR_ASSET_DIR) / "templates" / "vehicles",
                          assets / "templates" / "vehicles",
                          std::filesystem::copy_options::recursive);
    AddTweenSystem(*engine);
    RegisterHazardsComponents(engine->registry());
  }
  // A copy of a shipped vehicle in the current phase, its objective counted.
  VehicleBehaviour& Make(const std::string& templ, Vec3 pos) {
    GameObject* t = LoadTemplate(templ);
    // An EXPECT, since ASSERT works only in functions that return void. If the template is
    // missing, the next line still dereferences the pointer.
    EXPECT_NE(t, nullptr) << templ;
    GameObject* g = Instantiate(*t, pos, Quat::Identity(), &phase->transform());
    g->SetActive(true);
    // Listing the vehicle's hooking object with the phase is what makes it count as an objective.
    // The step after it lets the vehicle start up before a test touches it.
    phase->interactiveObjects.push_back(Ref<InteractiveObject>(g->GetComponent<HookingObject>()));
    engine->Step();
    return *g->GetComponent<VehicleBehaviour>();
  }
  float X(const VehicleBehaviour& v) { return v.transform().position().x; }
  // The box is 0.4 wide along the direction of travel, so it reaches 0.2 to either side of the
  // given x.
  GameObject& Volume(const std::string& name, Vec3 pos) {
    return MakeBox(name, pos, {0.4f, 2, 2}, "", "", true);
  }
};

TEST_F(Vehicles, ACarDrivesAtItsSpeedAndItsVelocityIsMeasuredFromWhereItStarted) {
  LoadGame();
  Time::SetTimeScale(0.7f);
  // Starting at -30 exposes a velocity measured from the origin: the first estimate would be 30
  // units within one frame, not 1.5 per second.
  VehicleBehaviour& car = Make("Vehicle_Car", {-30, 0, 0});
  car.moveSpeed = 1.5f;
  EXPECT_TRUE(car.rb->isKinematic());
  EXPECT_FALSE(car.colliders->activeSelf());
  EXPECT_TRUE(car.GetComponent<BoxCollider>()->isTrigger());
  car.StartMovement();
  EXPECT_TRUE(car.colliders->activeSelf());
  Frames(1);
  // Far from the origin, the first estimate is no more than the car's own speed.
  EXPECT_LE(std::fabs(car.trackVelocity.x), 1.55f);
  Frames(2);
  EXPECT_NEAR(car.trackVelocity.x, 1.5f, 0.05f);
  // Taken after the velocity has settled, so the distance over the next second is compared from a
  // moving start.
  const float x0 = X(car);
  Seconds(1);  // one second of game time at 0.7 speed
  EXPECT_NEAR(X(car) - x0, 1.5f, 0.03f);
  EXPECT_NEAR(car.trackVelocity.x, 1.5f, 0.05f);
  // The wheels roll.
  EXPECT_GT(std::fabs(car.wheels[0]->transform().localEulerAngles().x) +
                std::fabs(car.wheels[0]->transform().localEulerAngles().z),
            1.0f);
}

TEST_F(Vehicles, AStoppedVehicleIsNotStoppedAgain) {
  LoadGame(3);
  VehicleBehaviour& car = Make("Vehicle_Car", {-2, 0, 0});
  car.dontStopWithHooks = true;
  car.StartMovement();
  Seconds(0.2f);
  Volume("Stop", {X(car) + 0.8f, 1, 0}).AddComponent<StopMovingTrigger>();
  ASSERT_TRUE(engine->StepUntil([&] { return car.stopped; }, 60));
  // slowDownValue falls from 1 at full speed to 0 at rest, and this wait lands in the middle of
  // the brake.
  Seconds(0.6f);
  const float braking = car.slowDownValue;
  EXPECT_GT(braking, 0.05f);
  EXPECT_LT(braking, 0.95f);
  car.StopMovement();  // a web hit after the trigger: the brake goes on, not again
  // A restarted brake would put the value back near 1, so after one more frame it may not be
  // higher than before the second stop.
  Frames(1);
  EXPECT_LE(car.slowDownValue, braking);
  Seconds(0.7f);
  EXPECT_EQ(car.slowDownValue, 0);
}

// Runs the test once for each value of notEndGameAfterStoping.
class Braking : public Vehicles, public ::testing::WithParamInterface<bool> {};

TEST_P(Braking, MarksThePhaseAndEndsItOneAndAHalfSecondsLaterUnlessTold) {
  const bool notEnd = GetParam();
  LoadGame(3);
  VehicleBehaviour& car = Make("Vehicle_Bus", {-2, 0, 0});
  car.dontStopWithHooks = true;
  car.notEndGameAfterStoping = notEnd;
  car.StartMovement();
  Seconds(0.1f);
  car.StopMovement();
  EXPECT_TRUE(car.isMoving);  // it brakes
  // The checks at 1.15 s and 1.35 s after the stop bracket the end of the brake, when the phase is
  // marked. Adding 1.5 s puts the end of the phase between 2.65 s and 2.85 s, which the checks at
  // 2.65 s and 2.95 s enclose.
  Seconds(1.15f);
  EXPECT_FALSE(phase->specialConditionsReached);
  Seconds(0.2f);
  EXPECT_TRUE(phase->specialConditionsReached);
  const float x = X(car);
  Seconds(1.3f);
  EXPECT_EQ(gm->currentPhaseIndex, 0);
  EXPECT_NEAR(X(car), x, 0.001f);  // at rest
  Seconds(0.3f);
  EXPECT_EQ(gm->currentPhaseIndex, notEnd ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Vehicles, Braking, ::testing::Bool());

TEST_F(Vehicles, ABrakeThatEndsAfterItsPhaseDoesNotEndTheNextOne) {
  LoadGame(3);
  VehicleBehaviour& car = Make("Vehicle_Bus", {-2, 0, 0});
  car.dontStopWithHooks = true;
  car.StartMovement();
  car.StopMovement();
  Seconds(0.1f);
  ASSERT_TRUE(gm->EndPhase(true));  // the phase ends by other means while it brakes
  ASSERT_EQ(gm->currentPhaseIndex, 1);
  // Long enough for the brake and the 1.5 s delay after it to run out. If that late end were
  // applied to whichever phase is current, the index would move on from 1 or the level would be
  // decided.
  Seconds(3.5f);
  EXPECT_EQ(gm->currentPhaseIndex, 1);
  EXPECT_FALSE(gm->levelDecided);
}

TEST_F(Vehicles, APassengerTrackingVehicleHaltsWhileTheGameIsNotPlayed) {
  LoadGame();
  VehicleBehaviour& van = Make("Vehicle_Van", {-2, 0, 0});
  van.trackPassengers = true;
  van.moveSpeed = 1;
  van.StartMovement();
  Seconds(0.5f);
  const float x = X(van);
  gm->areWePlaying = false;
  Seconds(0.5f);
  EXPECT_NEAR(X(van), x, 0.001f);
  gm->areWePlaying = true;
  // Half a second at speed 1 adds 0.5. If the paused time were made up afterwards, the van would
  // be at x + 1.
  Seconds(0.5f);
  EXPECT_NEAR(X(van), x + 0.5f, 0.03f);
}

TEST_F(Vehicles, OneFrontWheelRocksBothTipTheCarOverOnce) {
  LoadGame(3);
  VehicleBehaviour& car = Make("Vehicle_Car", {0, 0, 0});
  car.StartMovement();
  car.WheelLifted(0);
  // The same front wheel lifted twice still counts as one, so the car rocks but does not tip.
  car.WheelLifted(0);
  EXPECT_TRUE(car.rocking);
  EXPECT_FALSE(car.tippingOver);
  Seconds(0.5f);
  EXPECT_GT(std::fabs(car.transform().eulerAngles().x), 3);  // rocking
  car.WheelLifted(1);
  EXPECT_TRUE(car.tippingOver);
  // Further lifts of either wheel during the tip-over must not start it again, or the phase would
  // later be ended twice.
  car.WheelLifted(1);
  car.WheelLifted(0);
  // Swings (0.1 + 0.3 + 0.2 + 0.2 s), the fall onto its side, then the phase is marked.
  Seconds(0.9f);
  EXPECT_TRUE(phase->specialConditionsReached);
  EXPECT_FALSE(car.stopped);
  // This is 1.95 s after the second wheel: the car counts as stopped but the phase still runs. It
  // has ended by 3.35 s, and the three further seconds would reveal a second ending as index 2.
  Seconds(1.05f);
  EXPECT_TRUE(car.stopped);
  EXPECT_EQ(gm->currentPhaseIndex, 0);
  Seconds(1.4f);
  EXPECT_EQ(gm->currentPhaseIndex, 1);
  Seconds(3);
  EXPECT_EQ(gm->currentPhaseIndex, 1);  // once only
  EXPECT_FALSE(gm->levelDecided);
}

TEST_F(Vehicles, AHelicopterThatExplodesAfterAppearingBecomesAFallingObject) {
  LoadGame();
  // Weak gravity keeps the fall slow: from rest, half a second at 2 gives a drop of 0.5 * 2 * 0.25
  // = 0.25, enough for the 0.05 asked for below.
  Physics::SetGravity({0, -2, 0});
  VehicleBehaviour& heli = Make("Vehicle_Helicopter", {0, 7, 0});
  heli.comeFromSky = true;
  heli.explodeAfterAppearing = true;
  HookingObject& h = *heli.hooking();
  EXPECT_TRUE(h.isVehicle);
  heli.StartMovement();
  Seconds(1.4f);
  EXPECT_LT(heli.transform().position().y, 5.2f);
  EXPECT_TRUE(heli.rb->isKinematic());
  // The explosion falls between 1.4 s and 1.6 s. It hands the helicopter to physics, takes it out
  // of the vehicles and makes its collider solid, so from here it behaves like any object to be
  // caught.
  Seconds(0.2f);
  EXPECT_FALSE(heli.rb->isKinematic());
  EXPECT_EQ(LayerMask::LayerToName(heli.gameObject().layer()), "Pickable");
  EXPECT_FALSE(h.isVehicle);
  EXPECT_FALSE(h.isSaved);
  EXPECT_FALSE(heli.GetComponent<BoxCollider>()->isTrigger());
  Seconds(0.4f);
  for (const Ref<GameObject>& part : heli.vehicleParts) EXPECT_FALSE(part->activeSelf());
  const float y = heli.transform().position().y;
  Seconds(0.5f);
  EXPECT_LT(heli.transform().position().y, y - 0.05f);  // it falls
  // A tween still running would go on setting the position and work against the falling body.
  EXPECT_FALSE(IsTweening(heli.gameObject()));
}

TEST_F(Vehicles, APassengerLiftedAfterLeavingTheSeatStillCountsForTheVehicle) {
  LoadGame();
  VehicleBehaviour& bus = Make("Vehicle_Bus", {0, 0, 0});
  // A passenger is seated in the bus before the bus wakes.
  GameObject* t = LoadTemplate("Person_Good_A");
  bus.gameObject().SetActive(false);
  GameObject* p = Instantiate(*t, {0, 0.2f, 0}, Quat::Identity(), &bus.transform());
  p->SetActive(true);
  phase->levelCharacters.push_back(Ref<LevelCharacter>(p->GetComponent<CharacterBehaviour>()));
  // Make has already stepped the engine with the bus in it, so Awake is called by hand to count
  // the passenger added since.
  bus.Awake();
  bus.gameObject().SetActive(true);
  engine->Step();
  ASSERT_EQ(bus.nPassengers, 1);
  CharacterBehaviour& passenger = *p->GetComponent<CharacterBehaviour>();
  // Once he has left the hierarchy, the bus cannot learn of the lift by looking at its children;
  // the link made while he was seated has to last.
  Routine(passenger).Activate();  // leaves the bus's hierarchy
  EXPECT_EQ(passenger.transform().parent(), &phase->transform());
  Web(passenger);
  EXPECT_EQ(bus.nPassengers, 0);
  EXPECT_TRUE(phase->specialConditionsReached);
  Web(passenger);
  EXPECT_EQ(bus.nPassengers, 0);  // the first lift only
}

// One row of the table. listed says whether the car under test is on the killer's list, anyListed
// whether the list has an entry at all; loses and stops are the expected results.
struct KillerCase {
  const char* name;
  bool listed, falling, anyListed, loses, stops;
};

class Killer : public Vehicles, public ::testing::WithParamInterface<KillerCase> {};

TEST_P(Killer, LosesForListedVehiclesAndStopsUnlistedFallingOnes) {
  const KillerCase& c = GetParam();
  LoadGame();
  VehicleBehaviour& car = Make("Vehicle_Car", {-1, 0, 0});
  // The van stands far from the volume and serves only as the list entry when the tested car is
  // not the one listed.
  VehicleBehaviour& other = Make("Vehicle_Van", {-20, 0, 0});
  auto& killer = Volume("Killer", {0.2f, 1, 0}).AddComponent<VehicleKiller>();
  if (c.anyListed)
    killer.allTargets.push_back(
        Ref<GameObject>(c.listed ? &car.gameObject() : &other.gameObject()));
  car.isFalling = c.falling;
  car.moveSpeed = 2;
  car.StartMovement();
  // A falling car does not drive: it is put into the volume.
  if (c.falling) car.transform().SetPosition({0.2f, 0.5f, 0});
  // A driving car covers 2 * 0.6 = 1.2 in this time, from x = -1 to 0.2, the middle of the volume
  // that spans 0 to 0.4.
  Seconds(0.6f);
  EXPECT_EQ(gm->levelDecided, c.loses);
  EXPECT_EQ(car.stopped, c.stops);
}

// The last row shows that an empty list disables the volume: the car falls in it, yet is neither
// stopped nor the cause of a loss.
INSTANTIATE_TEST_SUITE_P(
    Vehicles, Killer,
    ::testing::Values(KillerCase{"listed", true, false, true, true, false},
                      KillerCase{"unlistedFalling", false, true, true, false, true},
                      KillerCase{"unlistedDriving", false, false, true, false, false},
                      KillerCase{"emptyList", false, true, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Vehicles, AVehicleInALinkStartsOnlyOnceTheCameraHasPassedIt) {
  LoadGame();
  phase->isConnectionLevel = true;
  VehicleBehaviour& car = Make("Vehicle_Car", {2, 0, 0});
  HookingObject& h = *car.hooking();
  Transform& cam = Camera::main()->transform();
  cam.SetPosition({0, 1.5f, -10});
  // The interaction begins at once, but the drive waits for the camera. With the car at x = 2 the
  // threshold is 3, so 2.9 must hold it and 3.1 release it.
  h.StartInteraction(false);
  Seconds(0.5f);
  EXPECT_FALSE(h.isTemplate);  // on the auto-aim list already
  EXPECT_FALSE(car.isMoving);
  cam.SetPosition({2.9f, 1.5f, -10});  // not yet past x + 1
  Seconds(0.2f);
  EXPECT_FALSE(car.isMoving);
  cam.SetPosition({3.1f, 1.5f, -10});
  Seconds(0.1f);
  EXPECT_TRUE(car.isMoving);
}

TEST_F(Vehicles, AStopVehicleVolumeFreesTheVehicleAndWinsThePhase) {
  LoadGame(2);
  VehicleBehaviour& car = Make("Vehicle_Car", {-1, 0, 0});
  car.StartMovement();
  Volume("Ramp", {0.2f, 1, 0}).AddComponent<StopVehicleTrigger>();
  ASSERT_TRUE(engine->StepUntil([&] { return gm->waitingToEndPhase; }, 60));
  // Leaving kinematic mode lets physics carry the car on from the volume, and layer 0 is the
  // default layer.
  EXPECT_FALSE(car.rb->isKinematic());
  EXPECT_EQ(car.gameObject().layer(), 0);
  Seconds(0.6f);
  EXPECT_EQ(gm->currentPhaseIndex, 1);
}

}  // namespace
}  // namespace sr::testing
