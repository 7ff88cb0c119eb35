// Where a web flies (auto-aim, patches) and what may stop it on the way.
#include "platform/physics/physics.h"
#include "web/aim_box.h"
#include "web_fixture.h"

namespace sr::testing {
namespace {

// A patch target in the current phase.
class FakePatch : public Component, public WebPatchTarget {
 public:
  int hits = 0;
  void Patch(const Vec3&, const Color&, Material*) override { ++hits; }
};

TEST(AimBox, TheNearestPointInsideTheBoxIsPicked) {
  struct Case {
    const char* what;
    std::vector<Vec3> points;
    bool inclusive;
    int picked;
  };
  // Box: 0.5 either side in x, 0.75 in y, around (0, 1).
  const Case cases[] = {
      {"nothing to pick", {}, false, -1},
      {"the nearer of two inside", {{0.3f, 1, 0}, {0.1f, 1.1f, 0}}, false, 1},
      {"nearer but outside in x", {{0.52f, 1, 0}, {0.4f, 1.5f, 0}}, false, 1},
      {"outside in y", {{0, 1.8f, 0}}, false, -1},
      {"a tie goes to the earlier", {{0.2f, 1, 0}, {-0.2f, 1, 0}}, false, 0},
      {"on the edge: strict leaves it", {{0.5f, 1, 0}}, false, -1},
      {"on the edge: inclusive takes it", {{0.5f, 1, 0}}, true, 0},
      {"depth counts in the distance", {{0.1f, 1, 2}, {0.3f, 1, 0}}, false, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NearestInBox(c.points, {0, 1, 0}, 0.5f, 0.75f, c.inclusive), c.picked) << c.what;
}

class AimTest : public WebTest {
 public:
  void Aim(HookingObject& o) { gm->objectsToAutoAim.push_back(Ref<InteractiveObject>(&o)); }
  // The web's flight after a tap at a world point: the pack is made, aimed at once.
  HookBehaviour* TapAt(Vec3 world) { return Throw(world); }
};

TEST_F(AimTest, TheNearestCandidateInTheBoxIsTheTarget) {
  StartLevel("W");
  HookingObject& far = MakeObject("Far", {0.3f, 1.0f, 0});
  HookingObject& near = MakeObject("Near", {0.1f, 1.1f, 0});
  HookingObject& outside = MakeObject("Outside", {0.62f, 1.0f, 0});  // 0.52 away in x
  Aim(far);
  Aim(near);
  Aim(outside);
  HookBehaviour* h = TapAt({0, 1, 0});
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(h->nextHookIsDirected);
  EXPECT_EQ(h->directedTarget.Get(), &near.gameObject());
  EXPECT_NEAR(h->desiredPoint.x, 0.1f, 1e-3);
  EXPECT_NEAR(h->desiredPoint.y, 1.1f, 1e-3);
}

TEST_F(AimTest, EqualDistancesGoToTheEarlierEntryAndPeopleComeAfterObjects) {
  StartLevel("W");
  HookingObject& a = MakeObject("A", {-0.2f, 1.0f, 0});
  HookingObject& b = MakeObject("B", {0.2f, 1.0f, 0});
  Aim(b);
  Aim(a);
  HookBehaviour* h = TapAt({0, 1, 0});
  EXPECT_EQ(h->directedTarget.Get(), &b.gameObject());

  // A person at the same distance as an object: the listed object wins.
  HookingObject& person = MakePerson("P", {0.2f, 0.6f, 0});
  HookingObject& box = MakeObject("Box", {-0.2f, 1.0f + 0.4f, 0});
  gm->objectsToAutoAim.clear();
  Aim(box);
  gm->currentPhase->levelCharacters.push_back(
      Ref<LevelCharacter>(person.gameObject().GetComponent<LevelCharacter>()));
  // Person's target point is its position + 0.4 up: (0.2, 1.0); box centre (-0.2, 1.4).
  h = TapAt({0, 1.2f, 0});
  EXPECT_EQ(h->directedTarget.Get(), &box.gameObject());
}

TEST_F(AimTest, AnEmptyListMeansNoAutoAimEvenForPeople) {
  StartLevel("W");
  HookingObject& person = MakePerson("P", {0.1f, 0.8f, 0});
  gm->currentPhase->levelCharacters.push_back(
      Ref<LevelCharacter>(person.gameObject().GetComponent<LevelCharacter>()));
  gm->objectsToAutoAim.clear();
  HookBehaviour* h = TapAt({0, 1, 0});
  EXPECT_FALSE(h->nextHookIsDirected);
  EXPECT_NEAR(h->desiredPoint.x, 0, 1e-3);
  // With any entry, people count (at any height) and ignoreCharacters removes them.
  HookingObject& elsewhere = MakeObject("Elsewhere", {-1.5f, -2, 0});
  Aim(elsewhere);
  h = TapAt({0, 1, 0});
  EXPECT_EQ(h->directedTarget.Get(), &person.gameObject());
  *HookBehaviour::ignoreCharacters = true;
  h = TapAt({0, 1, 0});
  EXPECT_FALSE(h->nextHookIsDirected);
}

TEST_F(AimTest, ObjectsAboveHeightTwoAreNotAimedAt) {
  StartLevel("W");
  HookingObject& high = MakeObject("High", {0, 2.1f, 0});
  Aim(high);
  HookBehaviour* h = TapAt({0, 2.1f, 0});
  EXPECT_FALSE(h->nextHookIsDirected);
}

TEST_F(AimTest, AnOpenPatchNearTheAimWinsOverAutoAim) {
  StartLevel("W");
  HookingObject& o = MakeObject("Obj", {0.1f, 1.0f, 0});
  Aim(o);
  GameObject& patchObject =
      MakeBox("Patch", {0.3f, 1.2f, 0}, {0.3f, 0.3f, 0.1f}, false, "ActivableObject", false);
  InPhase(patchObject);
  FakePatch& patch = patchObject.AddComponent<FakePatch>();
  HookBehaviour* h = TapAt({0, 1, 0});
  EXPECT_EQ(h->directedTarget.Get(), &patchObject);
  EXPECT_NEAR(h->desiredPoint.y, 1.2f, 1e-3);
  // The web reaches it, patches it and goes after the removal delay.
  ASSERT_TRUE(UntilImpact(h));
  EXPECT_EQ(patch.hits, 1);
  patch.alreadyPatched = true;
  h = TapAt({0, 1, 0});
  EXPECT_EQ(h->directedTarget.Get(), &o.gameObject()) << "a finished patch takes nothing";
}

TEST_F(AimTest, DirectedWebsPassWallsUndirectedStopAtStopsRope) {
  StartLevel("W");
  // A web from the top-left origin straight down towards (-0.81, 0.3).
  const Vec3 origin = ToWorld(Top(0.25f));
  GameObject& wall = MakeBox("Wall", {origin.x, 1.6f, 0}, {1, 0.1f, 1}, false, "Default", false);
  HookingObject& target = MakeObject("Target", {origin.x, 0.6f, 0});
  Aim(target);
  HookBehaviour* h = TapAt({origin.x, 0.6f, 0});
  ASSERT_TRUE(h->nextHookIsDirected);
  ASSERT_TRUE(UntilImpact(h));
  EXPECT_EQ(h->attachedObject.Get(), &target)
      << "through the wall to its target " << h->transform().position().y << " life "
      << h->currentLifeTime << " out " << target.isOutOfScreen;

  // Undirected: a plain wall far from the aim is passed, a "StopsRope" wall stops it.
  gm->objectsToAutoAim.clear();
  wall.SetLayer(LayerMask::NameToLayer("StopsRope"));
  ++shooter->throwCount;  // the same origin again
  h = TapAt({origin.x, 0.3f, 0});
  ASSERT_FALSE(h->nextHookIsDirected);
  ASSERT_TRUE(UntilImpact(h));
  EXPECT_FALSE(h->attachedObject);
  EXPECT_FALSE(h->activeJoint) << "stuck to scenery, no joint";
  EXPECT_NEAR(h->transform().position().y, 1.65f, 0.05f);
}

// A directed web passes other objects on its way to its target, but sticks to a hard-to-lift
// object in between (unless that is scenery).
TEST_F(AimTest, ADirectedWebSticksToAHardToLiftObjectOnItsWay) {
  struct Case {
    const char* name;
    bool hardToLift, scenario, stopsThere;
  } cases[] = {{"plain", false, false, false},
               {"hard to lift", true, false, true},
               {"hard-to-lift scenery", true, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartLevel("W");
    const Vec3 origin = ToWorld(Top(0.25f));
    HookingObject& between = MakeObject("Between", {origin.x, 1.4f, 0});
    between.hardToLiftObject = c.hardToLift;
    between.isScenarioObject = c.scenario;
    HookingObject& target = MakeObject("Target", {origin.x, 0.4f, 0});
    Aim(target);
    if (shooter->throwCount % 2 != 0) ++shooter->throwCount;  // the top-left origin
    HookBehaviour* h = TapAt({origin.x, 0.4f, 0});
    ASSERT_TRUE(h->nextHookIsDirected);
    ASSERT_TRUE(UntilImpact(h));
    EXPECT_EQ(h->attachedObject.Get(), c.stopsThere ? &between : &target);
  }
}

TEST_F(AimTest, UndirectedWebsPassObjectsFarFromTheAimAndPeopleNotPickable) {
  StartLevel("W");
  const Vec3 origin = ToWorld(Top(0.25f));
  HookingObject& passed = MakeObject("Passed", {origin.x, 1.8f, 0});  // 1.5 above the aim
  HookingObject& person = MakePerson("P", {origin.x, 1.0f, 0}, false);
  HookingObject& caught = MakeObject("Caught", {origin.x, 0.4f, 0});
  HookBehaviour* h = TapAt({origin.x, 0.3f, 0});
  ASSERT_TRUE(UntilImpact(h));
  EXPECT_EQ(h->attachedObject.Get(), &caught);
  EXPECT_EQ(passed.supportedWeight, 0);
  EXPECT_EQ(person.supportedWeight, 0);
  EXPECT_EQ(person.gameObject().GetComponent<FakePerson>()->hooked, 0);
}

TEST_F(AimTest, OffScreenObjectsArePassedThrough) {
  StartLevel("W");
  const Vec3 origin = ToWorld(Top(0.25f));
  HookingObject& ghost = MakeObject("Ghost", {origin.x, 1.0f, 0});
  ghost.SetEnabled(false);  // keeps its screen test result
  ghost.isOutOfScreen = true;
  MakeBox("Floor", {origin.x, 0.4f, 0}, {1, 0.1f, 1}, false, "StopsRope", false);
  HookBehaviour* h = TapAt({origin.x, 1.0f, 0});
  ASSERT_TRUE(UntilImpact(h));
  EXPECT_EQ(ghost.supportedWeight, 0);
  EXPECT_FALSE(h->attachedObject);
  EXPECT_NEAR(h->transform().position().y, 0.45f, 0.05f);
}

TEST_F(AimTest, TheAutoAimListKeepsSetSemantics) {
  StartLevel("W");
  HookingObject& o = MakeObject("Obj", {0, 1, 0});
  AddToAutoAim(*gm, o);
  AddToAutoAim(*gm, o);
  EXPECT_EQ(std::count(gm->objectsToAutoAim.begin(), gm->objectsToAutoAim.end(),
                       Ref<InteractiveObject>(&o)),
            1);
  // An entry listed twice by others still makes one candidate, and leaves completely.
  gm->objectsToAutoAim.push_back(Ref<InteractiveObject>(&o));
  HookBehaviour* h = Throw({0, 1, 0});
  EXPECT_EQ(h->directedTarget.Get(), &o.gameObject());
  RemoveFromAutoAim(*gm, o);
  EXPECT_TRUE(gm->objectsToAutoAim.empty());
}

}  // namespace
}  // namespace sr::testing
