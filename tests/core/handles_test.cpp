#include "test_support.h"

namespace sr {
namespace {

class Marker : public Component {};
class OtherMarker : public Component {};

TEST(Handles, EmptyOnceTheTargetIsDestroyedAtTheEndOfTheFrame) {
  Engine engine;
  GameObject& parent = CreateGameObject("P");
  GameObject& child = CreateGameObject("C", &parent.transform());
  Marker& m = child.AddComponent<Marker>();
  Ref<GameObject> rp = &parent, rc = &child;
  Ref<Marker> rm = &m;
  Ref<Component> rbase = rm;

  Destroy(&parent);
  EXPECT_TRUE(rp) << "still there until the end of the frame";
  EXPECT_TRUE(parent.isDestroying());
  engine.Step();
  EXPECT_FALSE(rp);
  EXPECT_FALSE(rc) << "children go with their parent";
  EXPECT_FALSE(rm);
  EXPECT_FALSE(rbase);
  EXPECT_EQ(rm.Get(), nullptr);

  // A new object may take the freed slot; the old handle must not see it.
  GameObject& again = CreateGameObject("New");
  EXPECT_FALSE(rp);
  EXPECT_FALSE(rc);
  EXPECT_EQ(Ref<GameObject>(&again)->name(), "New");
}

TEST(Handles, DestroyingAComponentLeavesItsObject) {
  Engine engine;
  GameObject& o = CreateGameObject("A");
  Ref<Marker> m = &o.AddComponent<Marker>();
  Destroy(m.Get());
  engine.Step();
  EXPECT_FALSE(m);
  EXPECT_EQ(o.GetComponent<Marker>(), nullptr);
  EXPECT_EQ(o.componentCount(), 0u);
}

TEST(Handles, OutliveTheirEngine) {
  Ref<GameObject> r;
  {
    Engine engine;
    r = &CreateGameObject("A");
    EXPECT_TRUE(r);
  }
  Engine next;
  CreateGameObject("B");
  EXPECT_FALSE(r);
}

// Tree used by the look-up tests:
//   Root [Marker]
//     A (inactive) [Marker, OtherMarker]
//       A1 [OtherMarker]
//     B [Marker]
//       B1 [OtherMarker]
struct Tree {
  GameObject& root = CreateGameObject("Root");
  GameObject& a = CreateGameObject("A", &root.transform());
  GameObject& a1 = CreateGameObject("A1", &a.transform());
  GameObject& b = CreateGameObject("B", &root.transform());
  GameObject& b1 = CreateGameObject("B1", &b.transform());
  Tree() {
    root.AddComponent<Marker>();
    a.AddComponent<Marker>();
    a.AddComponent<OtherMarker>();
    a1.AddComponent<OtherMarker>();
    b.AddComponent<Marker>();
    b1.AddComponent<OtherMarker>();
    a.SetActive(false);
  }
};

TEST(LookUps, ChildrenInHierarchyOrderWithAndWithoutInactive) {
  Engine engine;
  Tree t;
  std::vector<OtherMarker*> found;
  t.root.GetComponentsInChildren(found);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(&found[0]->gameObject(), &t.b1);

  found.clear();
  t.root.GetComponentsInChildren(found, true);
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(&found[0]->gameObject(), &t.a);
  EXPECT_EQ(&found[1]->gameObject(), &t.a1);
  EXPECT_EQ(&found[2]->gameObject(), &t.b1);

  EXPECT_EQ(&t.root.GetComponentInChildren<OtherMarker>()->gameObject(), &t.b1);
  EXPECT_EQ(&t.root.GetComponentInChildren<OtherMarker>(true)->gameObject(), &t.a);
  EXPECT_EQ(&t.root.GetComponentInChildren<Marker>()->gameObject(), &t.root) << "self first";
  EXPECT_EQ(t.a.GetComponentInChildren<Marker>(), nullptr) << "inactive object asked";
}

TEST(LookUps, ParentsSceneNamesAndTags) {
  Engine engine;
  Tree t;
  EXPECT_EQ(&t.b1.GetComponentInParent<Marker>()->gameObject(), &t.b);
  EXPECT_EQ(&t.a1.GetComponentInParent<Marker>()->gameObject(), &t.root) << "inactive ones skipped";
  EXPECT_EQ(&t.a1.GetComponentInParent<Marker>(true)->gameObject(), &t.a);

  EXPECT_EQ(&FindObjectOfType<OtherMarker>()->gameObject(), &t.b1);
  EXPECT_EQ(&FindObjectOfType<OtherMarker>(true)->gameObject(), &t.a);
  std::vector<Marker*> all;
  FindObjectsOfType(all);
  EXPECT_EQ(all.size(), 2u);

  EXPECT_EQ(FindGameObject("B1"), &t.b1);
  EXPECT_EQ(FindGameObject("A1"), nullptr) << "inactive";
  EXPECT_EQ(FindGameObject("Root/B/B1"), &t.b1);
  EXPECT_EQ(t.root.transform().Find("A/A1"), &t.a1.transform()) << "Find sees inactive children";
  EXPECT_EQ(t.root.transform().Find("B/Nope"), nullptr);
  EXPECT_EQ(t.a1.Path(), "Root/A/A1");

  t.b1.SetTag("Floor");
  EXPECT_EQ(FindGameObjectWithTag("Floor"), &t.b1);
}

TEST(Transforms, WorldAndLocalRoundTripThroughAParent) {
  Engine engine;
  GameObject& p = CreateGameObject("P");
  p.transform().SetPosition({10, 0, 0});
  p.transform().SetRotation(Quat::Euler(0, 90, 0));
  p.transform().SetLocalScale({2, 2, 2});
  GameObject& c = CreateGameObject("C", &p.transform());
  c.transform().SetLocalPosition({0, 0, 1});
  // Local +z of a parent turned 90 degrees about y is world +x; scale 2 doubles it.
  Vec3 w = c.transform().position();
  EXPECT_NEAR(w.x, 12, 1e-4);
  EXPECT_NEAR(w.z, 0, 1e-4);
  Vec3 back = p.transform().InverseTransformPoint(w);
  EXPECT_NEAR(back.z, 1, 1e-4);

  c.transform().SetPosition({10, 4, 0});
  EXPECT_NEAR(c.transform().localPosition().y, 2, 1e-4);

  // Re-parenting keeps the world pose.
  c.transform().SetParent(nullptr);
  EXPECT_NEAR(c.transform().position().y, 4, 1e-4);
  EXPECT_NEAR(c.transform().localScale().x, 2, 1e-4);
  // An object never becomes its own ancestor.
  c.transform().SetParent(&p.transform());
  p.transform().SetParent(&c.transform());
  EXPECT_EQ(p.transform().parent(), nullptr);
}

TEST(Transforms, ChangeMarkerSeesParentMovesButNotSilentWriteBack) {
  Engine engine;
  GameObject& p = CreateGameObject("P");
  GameObject& c = CreateGameObject("C", &p.transform());
  GameObject& g = CreateGameObject("G", &c.transform());
  uint32_t c0 = c.transform().changeCount(), g0 = g.transform().changeCount();
  p.transform().SetPosition({1, 0, 0});
  EXPECT_GT(c.transform().changeCount(), c0);
  EXPECT_GT(g.transform().changeCount(), g0);

  c0 = c.transform().changeCount();
  g0 = g.transform().changeCount();
  c.transform().SetWorldPoseSilently({5, 5, 5}, Quat::Identity());
  EXPECT_EQ(c.transform().changeCount(), c0);
  EXPECT_GT(g.transform().changeCount(), g0) << "the child did move";
  EXPECT_NEAR(c.transform().position().y, 5, 1e-5);
}

}  // namespace
}  // namespace sr

#include <unordered_set>

namespace sr {
namespace {

TEST(Handles, WorkAsHashKeys) {
  Engine engine;
  GameObject& a = CreateGameObject("A");
  std::unordered_set<Ref<GameObject>> seen;
  seen.insert(&a);
  seen.insert(&a);
  seen.insert(&CreateGameObject("B"));
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_TRUE(seen.count(Ref<GameObject>(&a)));
}

}  // namespace
}  // namespace sr
