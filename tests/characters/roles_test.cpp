// People's roles: runners, attackers, robbers, gunmen and the end-of-phase sprint.
#include <fstream>

#include "characters_fixture.h"
#include "platform/anim/anim.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/tween/tween.h"

namespace sr::testing {
namespace {

// A bag a robber can take: records what was done to it.
class FakeBag : public Component, public RobbableTarget {
 public:
  int taken = 0, freed = 0;
  Ref<GameObject> carrier;
  // With its collider off, the carried bag can't be met by physics casts. A null parent leaves
  // carrier empty.
  void TakeObject(Transform* newParent) override {
    ++taken;
    isAlreadyRobbed = true;
    carrier = newParent ? Ref<GameObject>(&newParent->gameObject()) : Ref<GameObject>();
    if (Collider* c = gameObject().GetComponent<Collider>()) c->SetEnabled(false);
  }
  void FreeObject() override {
    ++freed;
    isAlreadyRobbed = false;
    // Cleared with the rest, so a freed bag has to be marked as inside a rob area again before a
    // rob from afar can take it.
    isInRobableArea = false;
    if (Collider* c = gameObject().GetComponent<Collider>()) c->SetEnabled(true);
  }
};

class Roles : public CharactersTest {
 public:
  void SetUp() override {
    // The base SetUp opens the world over this asset folder, so the runner templates are written
    // before it is called. Each one builds on a shipped look and changes only its routine, for
    // example Runner_Person_Bad_A on Person_Bad_A.
    const std::filesystem::path roles = dir / "assets" / "templates" / "roles";
    std::filesystem::create_directories(roles);
    for (const char* look : {"Person_Good_A", "Person_Bad_A"})
      std::ofstream(roles / ("Runner_" + std::string(look) + ".json"))
          << R"({"template": ")" << look << R"(", "name": "Runner_)" << look
          << R"(", "components": [{"type": "CharAnimationRoutine", "haunterCharacter": true,
               "isSmartCharacter": false}]})";
    CharactersTest::SetUp();
    // Comes after the base SetUp, which creates the engine and opens the world without tweens.
    AddTweenSystem(*engine);
  }
  // The shipped looks wander; these people only do what their role says.
  CharacterBehaviour& Still(const std::string& templ, Vec3 pos) {
    // MakePerson has already run a frame, so a decision loop may be live. Turning off the smart
    // flag alone would not end it, hence the interrupt before the idle pose.
    CharacterBehaviour& p = MakePerson(templ, pos);
    Routine(p).isSmartCharacter = false;
    Routine(p).InterruptStateLoop();
    Routine(p).SetIdle();
    return p;
  }
  // A runner as a phase template makes one: the role is in the file.
  CharacterBehaviour& Runner(const std::string& templ, Vec3 pos, MoveDirection dir, bool robber) {
    // Start runs inside MakePerson, before a test can touch the routine, which is why the haunter
    // flag has to come from the template. Direction and robbing are set afterwards, in time for
    // the test's Activate.
    CharacterBehaviour& p = MakePerson("Runner_" + templ, pos);
    CharAnimationRoutine& r = Routine(p);
    r.direction = dir;
    r.isRobber = robber;
    return p;
  }
  CharacterBehaviour& Bystander(const std::string& templ, Vec3 pos) {
    CharacterBehaviour& p = Still(templ, pos);
    // A kinematic body is not pushed by contacts or gravity, so the target stays exactly where the
    // test put it.
    p.rb->SetKinematic(true);
    return p;
  }
  FakeBag& Bag(Vec3 pos) {
    // Half the height is 0.13, so at y = 0.14 the bag hangs 0.01 above the floor.
    GameObject& g = MakeBox("Bag", pos, {0.3f, 0.26f, 0.22f});
    g.AddComponent<Rigidbody>().SetKinematic(true);
    return g.AddComponent<FakeBag>();
  }
  static void Activate(CharacterBehaviour& p) { Routine(p).Activate(); }
  float X(CharacterBehaviour& p) { return p.transform().position().x; }
};

TEST_F(Roles, ABadRunnerStartsAtOnceAGoodOneWaitsForTheCamera) {
  LoadGame();
  Transform& cam = Camera::main()->transform();
  cam.SetPosition({0, 1.5f, -10});
  CharacterBehaviour& bad = Runner("Person_Bad_A", {-2, 0, 0}, MoveDirection::Left, false);
  CharacterBehaviour& good = Runner("Person_Good_A", {2, 0, 0}, MoveDirection::Right, false);
  good.hookingObject->cameraActivationOffset = 0.25f;
  Activate(bad);
  Activate(good);
  Seconds(0.5f);
  EXPECT_TRUE(Routine(bad).isHaunting);
  EXPECT_LT(X(bad), -2.2f);  // left at 0.65 x 1.2 units a second
  EXPECT_FALSE(Routine(good).isHaunting);
  EXPECT_NEAR(X(good), 2, 0.01f);
  // The camera passes x + 0.75 - offset = 2.5.
  cam.SetPosition({2.45f, 1.5f, -10});
  Seconds(0.3f);
  EXPECT_FALSE(Routine(good).isHaunting);
  cam.SetPosition({2.55f, 1.5f, -10});
  Seconds(0.1f);
  EXPECT_TRUE(Routine(good).isHaunting);
  // Measured from a moment when the runner is already moving, so the distance covers a full second
  // of running: 0.65 x 1.2 = 0.78 units.
  const float before = X(good);
  Seconds(1);
  EXPECT_NEAR(X(good) - before, 0.65f * 1.2f, 0.06f);
  EXPECT_TRUE(good.animator->GetBool("Running"));
}

TEST_F(Roles, ALandedRunnerRunsOnUnlessItIsACaughtBadOne) {
  LoadGame();
  Camera::main()->transform().SetPosition({5, 1.5f, -10});  // past every runner
  CharacterBehaviour& good = Runner("Person_Good_A", {-1, 0, 0}, MoveDirection::Right, false);
  // The two run towards each other, so this one stands at z = 1, out of the other's way.
  CharacterBehaviour& caught = Runner("Person_Bad_A", {1, 0, 1}, MoveDirection::Left, false);
  caught.hookingObject->isSaved = true;  // held by webs once
  for (CharacterBehaviour* p : {&good, &caught}) {
    // Puts the person in the state a throw would leave and reports the landing directly, so no
    // real flight is needed.
    Routine(*p).isFlying = true;
    Routine(*p).CharacterLanded();
  }
  Seconds(0.5f);
  EXPECT_TRUE(Routine(good).isHaunting);
  // At 0.78 units a second the good runner gets to about -0.61 in half a second, well past this
  // bound.
  EXPECT_GT(X(good), -0.8f);
  EXPECT_FALSE(Routine(caught).isHaunting);
  EXPECT_NEAR(X(caught), 1, 0.01f);
}

TEST_F(Roles, AnAttackerRobsEveryGoodPersonOfOneCastAndStops) {
  LoadGame();
  CharacterBehaviour& attacker = Runner("Person_Bad_A", {-1, 0, 0}, MoveDirection::Right, false);
  // Both stand at the same x and only 0.22 apart in z, so that one cast meets them together.
  // Handling only the first hit would leave the other calm.
  CharacterBehaviour& a = Bystander("Person_Good_A", {-0.3f, 0, -0.1f});
  CharacterBehaviour& b = Bystander("Person_Good_B", {-0.3f, 0, 0.12f});
  Activate(attacker);
  ASSERT_TRUE(engine->StepUntil([&] { return gm->levelDecided; }, 240));
  EXPECT_TRUE(Routine(a).isTerrified);
  EXPECT_TRUE(Routine(b).isTerrified);
  EXPECT_FALSE(Routine(attacker).isHaunting);
  EXPECT_TRUE(Routine(attacker).isIdle);
}

TEST_F(Roles, AnAttackerReadsOnlyTheHitsOfItsOwnCast) {
  LoadGame();
  CharacterBehaviour& attacker = Runner("Person_Bad_A", {-1, 0, 0}, MoveDirection::Right, false);
  CharacterBehaviour& far = Bystander("Person_Good_A", {2, 0, 0});
  // An entry left from an earlier, longer cast: a good person nowhere near.
  RaycastHit stale;
  stale.collider = far.GetComponent<BoxCollider>();
  // Fills every slot, so reading even one entry past the cast's real count would terrify the far
  // person. The attacker covers only about 0.4 units in the half second, so it can't reach her by
  // itself.
  Routine(attacker).attackHits.fill(stale);
  Activate(attacker);
  Seconds(0.5f);
  EXPECT_TRUE(Routine(attacker).isHaunting);
  EXPECT_FALSE(Routine(far).isTerrified);
  EXPECT_FALSE(gm->levelDecided);
}

TEST_F(Roles, ARobberTakesOneBagDropsItWhenHitAndNeverRobsFromAfar) {
  LoadGame();
  CharacterBehaviour& robber = Runner("Person_Bad_A", {-1, 0, 0}, MoveDirection::Right, true);
  CharAnimationRoutine& r = Routine(robber);
  r.turnAroundWhenRobbed = true;
  FakeBag& first = Bag({-0.45f, 0.14f, 0});
  FakeBag& second = Bag({-0.6f, 0.14f, 0.3f});
  Activate(robber);
  ASSERT_TRUE(engine->StepUntil([&] { return r.robberAlreadyRobbed; }, 120));
  // Either bag may come first in the cast, so the test accepts both and names them by what
  // happened.
  EXPECT_EQ(first.taken + second.taken, 1);
  FakeBag& took = first.taken ? first : second;
  FakeBag& other = first.taken ? second : first;
  EXPECT_EQ(r.robbedObject.Get(), &took);
  // FakeBag switches off only its collider, so a disabled component shows that the robber's
  // routine did this itself.
  EXPECT_FALSE(took.enabled());
  EXPECT_EQ(r.direction, MoveDirection::Left);  // turned round with the bag
  // The other bag was in the same cast: one bag at a time.
  Seconds(0.6f);
  EXPECT_EQ(other.taken, 0);
  // A web frees the bag.
  Web(robber);
  EXPECT_FALSE(r.robberAlreadyRobbed);
  EXPECT_EQ(took.freed, 1);
  EXPECT_TRUE(took.enabled());
  // Far off and outside a rob area: a scene-wired rob does nothing.
  r.RobTarget(&took.gameObject());
  EXPECT_EQ(took.taken, 1);
  EXPECT_FALSE(r.robberAlreadyRobbed);
  // Inside one it takes it, without turning.
  took.isInRobableArea = true;
  r.RobTarget(&took.gameObject());
  EXPECT_EQ(took.taken, 2);
  EXPECT_TRUE(r.robberAlreadyRobbed);
}

class Gunmen : public Roles {
 public:
  CharacterBehaviour* victim = nullptr;
  CharacterBehaviour* gunman = nullptr;
  GameObject* gun = nullptr;
  // Loads the game itself, so tests call this instead of LoadGame. The weapon, target and timing
  // are all set before Activate starts the role. The gunman has 0.5 to walk from x = -1, which
  // puts the shooting place at -0.5.
  void Make(float countdown) {
    LoadGame();
    victim = &Bystander("Person_Good_A", {1.5f, 0, 0});
    gunman = &Still("Person_Bad_A", {-1, 0, 0});
    gun = &CreateGameObject("Gun");
    // With false the gun does not keep its world pose; its place is then given relative to the
    // gunman, so it moves along with him.
    gun->transform().SetParent(&gunman->transform(), false);
    gun->transform().SetLocalPosition({0.2f, 0.6f, 0});
    gunman->weapons.push_back(Ref<GameObject>(gun));
    CharAnimationRoutine& r = Routine(*gunman);
    r.displaceAndShoot = true;
    r.displacement = 0.5f;
    r.waitToShoot = countdown > 0;
    r.countdownToShoot = countdown;
    r.target = Ref<GameObject>(&victim->gameObject());
    gunman->rb->SetKinematic(true);
    Activate(*gunman);
  }
};

TEST_F(Gunmen, WalksAimsAndShootsUnlessHooked) {
  Make(0.5f);
  CharAnimationRoutine& r = Routine(*gunman);
  EXPECT_EQ(world->badSounds, 1);
  EXPECT_TRUE(gunman->animator->GetBool("Walking"));
  int shots = 0;
  // Added after Make has already activated the gunman, which is early enough because the shot
  // comes only after the walk and the countdown.
  r.OnCharacterShoot.AddListener([&](CharAnimationRoutine*) { ++shots; });
  Seconds(0.4f);
  EXPECT_NEAR(X(*gunman), -0.5f, 0.02f);
  EXPECT_TRUE(gunman->animator->GetBool("Aiming"));
  EXPECT_FALSE(victim->exploded);
  // Waits for the kill rather than the shot, since the victim explodes a moment after the flash;
  // by then the sound, flash and event have each happened once.
  ASSERT_TRUE(engine->StepUntil([&] { return victim->exploded; }, 120));
  EXPECT_EQ(world->shots, 1);
  EXPECT_EQ(world->shotFlashes, 1);
  EXPECT_EQ(shots, 1);
  // The weapon looked at the target's chest.
  const Vec3 toTarget =
      (victim->transform().position() + Vec3{0, 0.35f, 0}) - gun->transform().position();
  // Both vectors have length 1, so 0.95 allows the aim to be about 18 degrees off.
  EXPECT_GT(Vec3::Dot(gun->transform().forward(), toTarget.Normalized()), 0.95f);
}

TEST_F(Gunmen, HookedOnTheWayNeitherAimsNorShootsAndDropsTheWeapon) {
  Make(0.5f);
  // Still on the walk: the test above finds the gunman aiming only by 0.4 s.
  Seconds(0.15f);
  Web(*gunman);
  // Far longer than the walk and the 0.5 s countdown together, so a shot still pending would have
  // shown up.
  Seconds(2);
  CharAnimationRoutine& r = Routine(*gunman);
  EXPECT_FALSE(r.aimRoutine.IsRunning());
  EXPECT_EQ(world->shots, 0);
  EXPECT_FALSE(victim->exploded);
  EXPECT_TRUE(r.disarmed);
  EXPECT_NE(gun->transform().parent(), &gunman->transform());
  // Make gives the gun neither a body nor a collider, so finding them here proves that dropping it
  // added both.
  ASSERT_NE(gun->GetComponent<Rigidbody>(), nullptr);
  EXPECT_NE(gun->GetComponent<BoxCollider>(), nullptr);
}

// Hooked while aiming, or between the shot's flash and its kill 0.05 s later.
void HookedBeforeTheKill(Gunmen& t, bool afterFlash) {
  t.Make(0.5f);
  // The flash case stops on the very frame of the shot, as the gap before the kill is only a few
  // frames long. The other case stops at 0.6 s, after the walk but before the shot.
  if (afterFlash)
    ASSERT_TRUE(t.engine->StepUntil([&] { return t.world->shots == 1; }, 120));
  else
    t.Seconds(0.6f);
  // Without a living victim at this point the later check would say nothing about the hook.
  ASSERT_FALSE(t.victim->exploded);
  t.Web(*t.gunman);
  t.Seconds(1);
  EXPECT_FALSE(t.victim->exploded);
  EXPECT_TRUE(Gunmen::Routine(*t.gunman).disarmed);
  // The sound of a shot already fired stays counted; what the hook has to stop is the kill, or any
  // further shot.
  EXPECT_EQ(t.world->shots, afterFlash ? 1 : 0);
}

TEST_F(Gunmen, HookedWhileAimingNeverShoots) {
  HookedBeforeTheKill(*this, false);
}

TEST_F(Gunmen, HookedInsideTheShotsLastTwentiethDoesNotKill) {
  HookedBeforeTheKill(*this, true);
}

TEST_F(Roles, EndOfPhaseRunnersSprintFourTimesFasterInAnEarlyEndingPhase) {
  LoadGame();
  float moved[2];
  for (int early = 0; early < 2; ++early) {
    // Both runs use the same phase and differ only in this flag: first the normal ending, then the
    // early one.
    phase->earlyPhaseEnd = early == 1;
    CharacterBehaviour& p = Still("Person_Good_A", {-1.0f, 0, early * 1.0f});
    Frames(4);  // seen on screen once
    Routine(p).runOutOfSceneAtEnd = true;
    Routine(p).OnPhaseOver();
    EXPECT_FALSE(p.hookingObject->isTemplate);
    EXPECT_FALSE(p.GetComponent<BoxCollider>()->enabled());
    Seconds(0.2f);  // the turn and the 0.12 s wait
    // Read after the turn and the wait, so only the sprint itself is measured.
    const float x0 = X(p);
    Seconds(0.25f);
    moved[early] = X(p) - x0;
    p.gameObject().SetActive(false);
  }
  // 0.25 x 0.65 x 2.7 is about 0.44 units. The early ending should give about 1.75, and comparing
  // the two as a ratio keeps the base speed out of the second check.
  EXPECT_NEAR(moved[0], 0.25f * 0.65f * 2.7f, 0.05f);
  EXPECT_NEAR(moved[1] / moved[0], 4, 0.3f);
}

TEST_F(Roles, AnAnimalWithoutWaypointsOnlyChangesItsPoseOneWithThemWalksThemAll) {
  LoadGame();
  GameObject& cat = CreateGameObject("Cat");
  cat.AddComponent<Animator>();
  auto& t = cat.AddComponent<AnimalAnimationTrigger>();
  // Set before the first step, which is when the component starts and takes up its initial pose.
  t.animationInitialState = "Sitting";
  t.animationTriggeredState = "Running";
  engine->Step();
  EXPECT_TRUE(cat.GetComponent<Animator>()->GetBool("Sitting"));
  t.Trigger();
  // With no target locations the trigger swaps the pose and is finished at once, so the same
  // component can be triggered again below.
  EXPECT_FALSE(t.isActive);
  EXPECT_TRUE(cat.GetComponent<Animator>()->GetBool("Running"));
  EXPECT_FALSE(cat.GetComponent<Animator>()->GetBool("Sitting"));
  GameObject& a = CreateGameObject("A");
  a.transform().SetPosition({1, 0, 0});
  GameObject& b = CreateGameObject("B");
  b.transform().SetPosition({1, 0, 1});
  t.targetLocations = {Ref<GameObject>(&a), Ref<GameObject>(&b)};
  t.tolerance = 0.05f;
  t.timeToLocation = 1;
  // The checks fall 0.3, 0.8 and 1.4 s after this call: heading for A, heading for B, then
  // finished.
  t.Trigger();
  Seconds(0.3f);
  EXPECT_EQ(t.currentLocation, 0u);
  Seconds(0.5f);
  EXPECT_EQ(t.currentLocation, 1u);
  Seconds(0.6f);
  EXPECT_FALSE(t.isActive);
  // Arrival counts within the tolerance of 0.05, so the cat may stop slightly short of B; 0.06
  // leaves room for that.
  EXPECT_NEAR(Vec3::Distance(cat.transform().position(), b.transform().position()), 0, 0.06f);
}

}  // namespace
}  // namespace sr::testing
