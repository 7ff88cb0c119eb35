// The game scene played with touches: a falling crate of weight 20 caught by two webs.
#include "web_fixture.h"

namespace sr::testing {
namespace {

TEST_F(WebTest, TwoTouchesNearAFallingCrateHoldAndSaveIt) {
  StartLevel("Fall");
  HookingObject* crate = nullptr;
  ASSERT_TRUE(engine->StepUntil(
      [&] {
        for (const Ref<InteractiveObject>& o : gm->objectsToAutoAim)
          if (auto* h = dynamic_cast<HookingObject*>(o.Get())) crate = h;
        return crate != nullptr;
      },
      300))
      << "the crate is released and joins auto-aim";
  ASSERT_EQ(crate->objectWeight, 20);
  const int secured = gm->securedObjects;
  // A touch a little beside the crate; auto-aim takes it from there.
  TapWorld(crate->transform().position() + Vec3{0.2f, 0.1f, 0});
  Seconds(0.15f);
  TapWorld(crate->transform().position() + Vec3{-0.2f, 0.1f, 0});
  ASSERT_TRUE(engine->StepUntil([&] { return crate->isSaved; }, 120)) << crate->supportedWeight;
  EXPECT_EQ(crate->supportedWeight, 20);
  EXPECT_EQ(crate->activeHooks.size(), 2u);
  EXPECT_GT(gm->securedObjects, secured) << "counted by the game manager";
  // Held: the two ropes carry it; it hangs still, a little below where it was caught.
  const float y = crate->transform().position().y;
  Seconds(3);
  EXPECT_GT(crate->transform().position().y, y - 1.0f);
  EXPECT_LT(BodyVelocity(crate->gameObject()).Length(), 0.5f);
  EXPECT_FALSE(crate->isOutOfScreen);
  for (const Ref<WebHook>& w : crate->activeHooks) {
    auto* h = dynamic_cast<HookBehaviour*>(w.Get());
    ASSERT_NE(h, nullptr);
    EXPECT_FALSE(h->broken);
    EXPECT_TRUE(ViewJoint(h->activeJoint).exists);
  }
}

}  // namespace
}  // namespace sr::testing
