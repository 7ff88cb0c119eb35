// The warning marker above a person about to fall.
#include "characters/characters.h"
#include "hazards_fixture.h"

namespace sr::testing {
namespace {

using Markers = HazardsTest;

TEST_F(Markers, MarkerSitsAtTheTopEdgeAndFromAConnectorTwoSeventhsInFromTheRight) {
  LoadGame();
  // The camera stands at negative z, so this is its distance to the plane z = 0, the depth that
  // ScreenToWorldPoint needs.
  const float depth = -camera->transform().position().z;
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  const Vec3 top = camera->ScreenToWorldPoint({w / 2, h, depth});
  const Vec3 person{1.2f, 3, 0.4f};
  const Vec3 above = ObjectsIndicator::MarkerPosition(*camera, person, false);
  EXPECT_FLOAT_EQ(above.x, 1.2f);
  EXPECT_NEAR(above.y, top.y - 0.35f, 1e-4f);
  EXPECT_FLOAT_EQ(above.z, 0.4f);
  const Vec3 fromConnector = ObjectsIndicator::MarkerPosition(*camera, person, true);
  // w / 3.5 is two sevenths of the width: on a screen 700 wide the marker sits at 700 - 200 = 500.
  const Vec3 edge = camera->ScreenToWorldPoint({w - w / 3.5f, h, depth});
  EXPECT_NEAR(fromConnector.x, edge.x, 1e-4f);
  EXPECT_GT(fromConnector.x, top.x);  // right of the middle: the connector's people come from there
  EXPECT_NEAR(fromConnector.y, top.y - 0.35f, 1e-4f);
}

TEST_F(Markers, MarkerIsHiddenThreeQuartersOfASecondLater) {
  LoadGame();
  GameObject& ind = Make("Indicator");
  auto& indicator = ind.AddComponent<ObjectsIndicator>();
  indicator.indicatorPrefab = {"Test_Marker"};
  GameObject& p = Make("Faller", {0.5f, 6, 0});
  auto& person = p.AddComponent<CharacterBehaviour>();
  Transform* marker = indicator.MakeMarker(person, false);
  ASSERT_NE(marker, nullptr);
  // A Ref is kept, not the raw pointer, because the marker may be destroyed later. The last check
  // accepts a destroyed marker as well as a hidden one.
  Ref<GameObject> m(&marker->gameObject());
  EXPECT_FLOAT_EQ(marker->position().x, 0.5f);
  // The checks at 0.7 s and 0.8 s bracket the 0.75 s at which the marker goes.
  Seconds(0.7f);
  ASSERT_TRUE(m);
  EXPECT_TRUE(m->activeSelf());
  Seconds(0.1f);
  EXPECT_FALSE(m && m->activeSelf());
}

}  // namespace
}  // namespace sr::testing
