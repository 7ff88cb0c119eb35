// The jelly mesh and the drawn line's edge cases.
#include <cmath>

#include "platform/render/render.h"
#include "web_fixture.h"

namespace sr::testing {
namespace {

// Rejects infinities as well as NaN, in each of the three coordinates.
bool Finite(const std::vector<Vec3>& vs) {
  for (const Vec3& v : vs)
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return false;
  return true;
}

TEST_F(WebTest, JellyMeshWobblesAndSettlesAndSurvivesAZeroScale) {
  GameObject& o = CreateGameObject("Jelly");
  o.AddComponent<MeshRenderer>().meshType = PrimitiveType::Sphere;
  GameObject& point = CreateGameObject("Point");
  point.transform().SetPosition({0.6f, 0, 0});
  WebDeformation& d = o.AddComponent<WebDeformation>();
  d.forcePoint = Ref<GameObject>(&point);
  Frames(1);
  ASSERT_FALSE(d.originalVertices.empty());
  Frames(10);
  float moved = 0;
  // Takes the largest shift over the whole mesh, as vertices far from the point may hardly move.
  // The upper bound of 3 catches a spring that runs away.
  for (size_t i = 0; i < d.displacedVertices.size(); ++i)
    moved = std::max(moved, Vec3::Distance(d.displacedVertices[i], d.originalVertices[i]));
  EXPECT_GT(moved, 0.001f) << "pushed away from the point";
  EXPECT_LT(moved, 3.0f);

  // A scale tween through 0, and the point right on a vertex: nothing becomes NaN.
  point.transform().SetPosition(o.transform().TransformPoint(d.displacedVertices[0]));
  // Two zeros in a row make one step begin and end at zero scale. Growing back to 1 afterwards
  // matters too: a NaN stored in a velocity would persist through the later steps and show up in
  // the checks.
  for (float s : {0.5f, 0.0f, 0.0f, 0.3f, 1.0f}) {
    o.transform().SetLocalScale({s, s, s});
    d.Step(1.0f / 60);
  }
  EXPECT_TRUE(Finite(d.displacedVertices));
  EXPECT_TRUE(Finite(d.vertexVelocities));
  EXPECT_TRUE(Finite(o.GetComponent<MeshRenderer>()->mesh()->vertices));
}

TEST_F(WebTest, AWobbleWithNoSegmentsStillDrawsALine) {
  GameObject& origin = CreateGameObject("Origin");
  GameObject& end = CreateGameObject("End");
  end.transform().SetPosition({0, -2, 0});
  // Kept inactive until nPoints and origin are set, so the effect's first active frame already
  // sees zero segments, where dividing by their number would give no finite position.
  end.SetActive(false);
  end.AddComponent<LineRenderer>();
  HookWobbleEffect& w = end.AddComponent<HookWobbleEffect>();
  w.nPoints = 0;
  w.origin = Ref<GameObject>(&origin);
  end.SetActive(true);
  Frames(1);
  EXPECT_GE(LinePoints(end), 2);
  for (const Vec3& p : end.GetComponent<LineRenderer>()->positions) EXPECT_TRUE(std::isfinite(p.y));
}

}  // namespace
}  // namespace sr::testing
