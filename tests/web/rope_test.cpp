// The rope-wrapping component and the scene ropes around it.
#include "platform/physics/physics.h"
#include "web_fixture.h"

namespace sr::testing {
namespace {

// Strings ropes between two end objects, puts a sphere across them and checks what the rope and
// the components beside it do in the following frames. The ends are children of the rope's object
// and reach the component as refs once it has been added. No level is started here, so a test that
// counts listener calls makes its own listener and stores it in the fixture.
class RopeTest : public WebTest {
 public:
  Rope& MakeRope(const std::string& name, Vec3 a, Vec3 b) {
    GameObject& root = CreateGameObject(name);
    GameObject& start = CreateGameObject("Start", &root.transform());
    start.transform().SetPosition(a);
    GameObject& end = CreateGameObject("End", &root.transform());
    end.transform().SetPosition(b);
    Rope& r = root.AddComponent<Rope>();
    r.startEnd = Ref<GameObject>(&start);
    r.endEnd = Ref<GameObject>(&end);
    return r;
  }
};

TEST_F(RopeTest, ARopeWrapsAroundWhatCrossesItUnlessCancelled) {
  Rope& r = MakeRope("Rope", {-2, 0, 0}, {2, 0, 0});
  int wraps = 0;
  bool cancel = true;
  // The lambda holds cancel by reference, so changing the variable later changes the answer of
  // this same listener.
  r.AddWrapListener([&](Rope&, RopeWrapArgs& args) {
    ++wraps;
    ASSERT_EQ(args.wrapPoints.size(), 1u);
    args.cancel = cancel;
  });
  Frames(2);
  EXPECT_EQ(wraps, 0);
  // The rope runs along y = 0, only 0.05 below the centre of a sphere of radius 0.2, so it cuts
  // through it.
  GameObject& post = MakeSphere("Post", {0, 0.05f, 0}, 0.2f);
  Frames(1);
  EXPECT_GE(wraps, 1);
  EXPECT_TRUE(r.wrapPoints.empty()) << "cancelled";
  cancel = false;
  const int before = wraps;
  // A cancelled wrap is offered again while the sphere is still there; once accepted it adds
  // exactly one call and one point.
  Frames(1);
  EXPECT_EQ(wraps, before + 1);
  ASSERT_EQ(r.wrapPoints.size(), 1u);
  // The point lies outside the sphere: 0.35 is the radius of 0.2 plus 0.15 of clearance.
  EXPECT_NEAR(Vec3::Distance(r.wrapPoints[0], post.transform().position()), 0.35f, 0.005f);
}

TEST_F(RopeTest, RopeGroupsWaitTheirTurnReactOnceAndGo) {
  listener = &CreateGameObject("Sound").AddComponent<FakeWebListener>();
  std::vector<RopeGroup*> groups;
  for (int i = 0; i < 3; ++i) {
    Rope& r = MakeRope("Rope" + std::to_string(i), {-2, i * 1.0f, 0}, {2, i * 1.0f, 0});
    RopeGroup& g = r.gameObject().AddComponent<RopeGroup>();
    g.rope = Ref<Rope>(&r);
    groups.push_back(&g);
  }
  // The turns run against the order of creation: of three groups the first holds 2 and the last 0.
  EXPECT_EQ(groups[0]->currentRope, 2);
  EXPECT_EQ(groups[2]->currentRope, 0);
  Frames(1);
  EXPECT_TRUE(groups[2]->canBeActivated) << "the third is ready at once";
  EXPECT_FALSE(groups[0]->canBeActivated) << "the first waits two frames";
  Frames(2);
  EXPECT_TRUE(groups[0]->canBeActivated);

  MakeSphere("Cut", {0, 0.05f, 0}, 0.2f);  // crosses the first rope only
  Frames(2);
  EXPECT_TRUE(groups[0]->gotHit);
  EXPECT_EQ(listener->Count("PlayRope"), 1);
  Frames(2);
  EXPECT_EQ(listener->Count("PlayRope"), 1) << "once";
  EXPECT_FALSE(groups[1]->gotHit);
  Ref<GameObject> firstObject(&groups[0]->gameObject());
  // Four frames have passed since the sphere appeared, so these checks fall at about 1.97 s and
  // 2.17 s, either side of two seconds.
  Seconds(1.9f);
  EXPECT_TRUE(firstObject->activeSelf());
  Seconds(0.2f);
  EXPECT_FALSE(firstObject->activeSelf());
}

TEST_F(RopeTest, TurboItemFeedbackGoesToTheScreens) {
  listener = &CreateGameObject("UI").AddComponent<FakeWebListener>();
  GameObject& item = CreateGameObject("Turbo");
  TurboItem& t = item.AddComponent<TurboItem>();
  EXPECT_TRUE(t.IsTurboItem());
  t.ShowFeedback(nullptr);
  EXPECT_EQ(listener->Count("TurboFeedback"), 1);
}

TEST_F(RopeTest, TheLayerResetterMovesItsObjectOutOfCasts) {
  GameObject& o = MakeSphere("Piece", {0, 0, 0}, 0.3f);
  o.AddComponent<RopeIgnoreLayerResetter>();
  Frames(2);
  EXPECT_EQ(o.layer(), LayerMask::kIgnoreRaycast);
  // The ray passes through the sphere's centre and is long enough to cross it, so only the layer
  // can make it miss.
  EXPECT_FALSE(Physics::Raycast({-2, 0, 0}, {1, 0, 0}, nullptr, 4));
}

}  // namespace
}  // namespace sr::testing
