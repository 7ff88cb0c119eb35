// Creation, activation, screen tracking and the weight rule.
#include <cmath>

#include "objects_fixture.h"
#include "platform/physics/physics.h"

namespace sr::testing {
namespace {

TEST_F(ObjectsTest, MassFollowsWeightAndGravity) {
  LoadGame();
  Physics::SetGravity({0, -9.81f, 0});
  gm->objectsMassMultiplier = 1;
  HookingObject& o = MakeObject("Box", {0, 0, 0});
  EXPECT_NEAR(o.rBody->mass(), 2 * (1 + 1.762f), 1e-4f);
  // People and objects that keep their own mass are left alone.
  ObjectOptions person;
  person.person = true;
  HookingObject& p = MakeObject("Person", {1, 0, 0}, person);
  EXPECT_FLOAT_EQ(p.rBody->mass(), 1);
}

TEST_F(ObjectsTest, OffScreenUntilFirstTestAndBehindThePlane) {
  LoadGame();
  HookingObject& o = MakeObject("Box", {0, 0, 0});
  o.isTemplate = false;
  EXPECT_TRUE(o.isOutOfScreen);  // webs pass through it for its first frames
  ScreenTest();
  EXPECT_FALSE(o.isOutOfScreen);
  EXPECT_TRUE(o.appearedOnScreen);

  HookingObject& far = MakeObject("Far", {0, 0, 5.5f});
  far.isTemplate = false;
  ScreenTest();
  EXPECT_TRUE(far.isOutOfScreen);
}

TEST_F(ObjectsTest, ScreenEdgesWithMargins) {
  LoadGame();
  // Camera at z = -10, 60 degrees, 9:16: x edges at +-3.248, y edges at +-5.774. Objects
  // without renderers have no margins; the bottom test is on y + 1.
  struct Case {
    Vec3 pos;
    float extra;
    bool out;
  } cases[] = {
      {{3.2f, 0, 0}, 0, false},    {{3.3f, 0, 0}, 0, true},  {{-3.3f, 0, 0}, 0, true},
      {{3.3f, 0, 0}, 0.1f, false}, {{0, 5.7f, 0}, 0, false}, {{0, 5.8f, 0}, 0, true},
      {{0, -6.7f, 0}, 0, false},   {{0, -6.8f, 0}, 0, true}, {{0, 0, 5}, 0, false},
  };
  for (const Case& c : cases) {
    HookingObject& o = MakeObject("Box", c.pos);
    o.extraOutScreenMargin = c.extra;
    EXPECT_EQ(o.IsOutOfScreen(), c.out) << c.pos.x << "," << c.pos.y << "," << c.pos.z;
  }
}

TEST_F(ObjectsTest, StartInteractionTwiceActivatesOnce) {
  LoadGame();
  HookingObject& o = MakeObject("Box", {0, 0, 0});
  int activated = 0;
  o.OnObjectActivated.AddListener([&](HookingObject*) { ++activated; });
  o.StartInteraction(false);
  o.StartInteraction(false);
  Frames(2);
  EXPECT_EQ(activated, 1);
  EXPECT_FALSE(o.isTemplate);
  EXPECT_FALSE(o.rBody->isKinematic());
  EXPECT_EQ(std::count(gm->objectsToAutoAim.begin(), gm->objectsToAutoAim.end(),
                       Ref<InteractiveObject>(&o)),
            1);
}

TEST_F(ObjectsTest, ActivationDelayCountsRealTimeAfterTheHint) {
  LoadGame();
  ASSERT_FLOAT_EQ(Time::TimeScale(), 0.7f);
  HookingObject& o = MakeObject("Box", {0, 0, 0});
  o.activationDelay = 2;
  screens->tutorial = true;
  o.StartInteraction(false);
  RealSeconds(3);
  EXPECT_TRUE(o.isTemplate);  // waits for the hint
  screens->tutorial = false;
  RealSeconds(1.9f);
  EXPECT_TRUE(o.isTemplate);
  RealSeconds(0.2f);
  EXPECT_FALSE(o.isTemplate);  // 2 s of real time, not 2 / 0.7
}

TEST_F(ObjectsTest, ActivationOfAnObjectGoneMeanwhileEnds) {
  LoadGame();
  HookingObject& o = MakeObject("Box", {0, 0, 0});
  o.activationDelay = 1;
  o.StartInteraction(false);
  // Deactivated meanwhile: the wait runs on the game manager and still activates it.
  o.gameObject().SetActive(false);
  RealSeconds(1.1f);
  EXPECT_FALSE(o.isTemplate);

  HookingObject& gone = MakeObject("Gone", {1, 0, 0});
  gone.activationDelay = 1;
  gone.StartInteraction(false);
  const size_t before = gm->objectsToAutoAim.size();
  Destroy(&gone.gameObject());
  RealSeconds(1.1f);  // nothing resumes on the destroyed object
  EXPECT_EQ(gm->objectsToAutoAim.size(), before);
}

TEST_F(ObjectsTest, WeightRule) {
  LoadGame();
  HookingObject& o = MakeObject("Box", {0, 0, 0}, {.weight = 30});
  o.StartInteraction(false);
  Frames(6);
  FakeWeb& w1 = Web(o);
  EXPECT_TRUE(o.IsTooHeavy());
  Web(o);
  EXPECT_FALSE(o.isSaved);
  Web(o);
  EXPECT_EQ(o.supportedWeight, 30);
  EXPECT_TRUE(o.isSaved);  // three webs hold weight 30
  EXPECT_EQ(gm->securedObjects, 1);
  EXPECT_EQ(std::count(gm->objectsToAutoAim.begin(), gm->objectsToAutoAim.end(),
                       Ref<InteractiveObject>(&o)),
            0);
  o.BreakAllHooks();
  EXPECT_EQ(w1.breaks, 1);
  EXPECT_EQ(o.supportedWeight, 0);
  EXPECT_EQ(o.activeHooks.size(), 3u);  // the list itself is kept
  o.ReleaseWeight();
  EXPECT_EQ(o.supportedWeight, 0);  // never below 0
}

TEST_F(ObjectsTest, HeldOffScreenIsNotSavedButLeavesAutoAim) {
  LoadGame();
  HookingObject& o = MakeObject("Box", {10, 0, 0});
  o.StartInteraction(false);
  Frames(6);
  ASSERT_TRUE(o.isOutOfScreen);
  ASSERT_EQ(std::count(gm->objectsToAutoAim.begin(), gm->objectsToAutoAim.end(),
                       Ref<InteractiveObject>(&o)),
            1);
  o.supportedWeight = 20;
  EXPECT_FALSE(o.CheckBreaking());
  EXPECT_FALSE(o.isSaved);
  EXPECT_EQ(std::count(gm->objectsToAutoAim.begin(), gm->objectsToAutoAim.end(),
                       Ref<InteractiveObject>(&o)),
            0);
}

TEST_F(ObjectsTest, ShakeOnHookNeverStacks) {
  LoadGame();
  HookingObject& o = MakeObject("Box", {0, 0, 0});
  o.shakeOnHook = true;
  const Quat start = o.transform().localRotation();
  EXPECT_TRUE(o.ShouldBreak());
  Frames(3);
  const Tween first = o.shakeTween;
  // The break flash asks every update: the side-effect-free query, and a second ask while
  // the shake runs keeps the running one.
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(o.IsTooHeavy());
  EXPECT_TRUE(o.ShouldBreak());
  EXPECT_TRUE(o.shakeTween.IsActive());
  Frames(30);
  EXPECT_FALSE(first.IsActive());
  EXPECT_LT(Quat::Angle(o.transform().localRotation(), start), 0.01f);  // no drift
}

}  // namespace
}  // namespace sr::testing
