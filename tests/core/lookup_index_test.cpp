// Look-ups by type go through the engine's index of components by type; these check them
// against a plain walk of the scene after each of a series of changes to the tree.
#include <functional>

#include "test_support.h"

namespace sr {
namespace {

class Listener {
 public:
  virtual ~Listener() = default;
};
class Base : public Component {};
class Derived : public Base, public Listener {};
class Plain : public Component {};

// The walk the index replaces: roots in order, depth first, components in order.
template <class T>
std::vector<T*> Walked(bool includeInactive) {
  std::vector<T*> out;
  detail::ForEachObject(includeInactive, [&](GameObject& o) {
    for (size_t i = 0; i < o.componentCount(); ++i)
      if (auto* p = dynamic_cast<T*>(&o.componentAt(i))) out.push_back(p);
    return true;
  });
  return out;
}

template <class T>
void ExpectSameAsWalk(const std::string& when) {
  for (bool inactive : {false, true}) {
    std::vector<T*> indexed;
    FindObjectsOfType(indexed, inactive);
    const std::vector<T*> walked = Walked<T>(inactive);
    EXPECT_EQ(indexed, walked) << when << (inactive ? " (with inactive)" : "");
    EXPECT_EQ(FindObjectOfType<T>(inactive), walked.empty() ? nullptr : walked.front())
        << when << (inactive ? " (with inactive)" : "");
  }
}

void ExpectAllSame(const std::string& when) {
  ExpectSameAsWalk<Base>(when);
  ExpectSameAsWalk<Derived>(when);
  ExpectSameAsWalk<Listener>(when);
  ExpectSameAsWalk<Plain>(when);
}

// Asks while its object is being switched off, when children are still marked active.
class AsksOnDisable : public Component {
 public:
  std::function<void()> ask;
  void OnDisable() override {
    if (ask) ask();
  }
};

TEST(LookUpIndex, MatchesAWalkOfTheSceneThroughChangesToTheTree) {
  Engine engine;
  GameObject& r0 = CreateGameObject("R0");
  GameObject& r1 = CreateGameObject("R1");
  GameObject& r2 = CreateGameObject("R2");
  GameObject& a = CreateGameObject("A", &r1.transform());
  GameObject& b = CreateGameObject("B", &r1.transform());
  GameObject& b1 = CreateGameObject("B1", &b.transform());
  r0.AddComponent<Derived>();
  r1.AddComponent<Plain>();
  r1.AddComponent<Base>();
  a.AddComponent<Derived>();
  b.AddComponent<Base>();
  b.AddComponent<Derived>();
  b1.AddComponent<Plain>();
  r2.AddComponent<Derived>();

  const std::vector<std::pair<std::string, std::function<void()>>> steps = {
      {"as built", [] {}},
      {"an inner object off", [&] { b.SetActive(false); }},
      {"on again", [&] { b.SetActive(true); }},
      {"moved under another parent", [&] { b.transform().SetParent(&r0.transform()); }},
      {"made a root", [&] { a.transform().SetParent(nullptr); }},
      {"the first root destroyed",
       [&] {
         Destroy(&r0);
         engine.Step();
       }},
      {"a component added to an early object", [&] { r1.AddComponent<Derived>(); }},
      {"a component destroyed",
       [&] {
         Destroy(r1.GetComponent<Base>());
         engine.Step();
       }},
      {"a copy of a tree",
       [&] {
         Instantiate(r1, {1, 0, 0}, Quat{});
       }},
      {"kept across loads", [&] { KeepAcrossLoads(r2); }},
      {"a root off", [&] { r1.SetActive(false); }},
  };
  for (const auto& [when, change] : steps) {
    change();
    ExpectAllSame(when);
  }

  // Halfway through a deactivation the children are still marked active; a walk skips
  // them, and so must the index.
  GameObject& p = CreateGameObject("P");
  GameObject& c = CreateGameObject("C", &p.transform());
  c.AddComponent<Derived>();
  int asked = 0;
  p.AddComponent<AsksOnDisable>().ask = [&] {
    ++asked;
    ExpectAllSame("inside a deactivation");
  };
  p.SetActive(false);
  EXPECT_EQ(asked, 1);
}

TEST(LookUpIndex, ObjectLookUpsMatchCastsForInterfacesAndBases) {
  {
    Engine engine;
    GameObject& o = CreateGameObject("O");
    Plain& plain = o.AddComponent<Plain>();
    Derived& derived = o.AddComponent<Derived>();
    EXPECT_EQ(o.GetComponent<Base>(), &derived);
    EXPECT_EQ(o.GetComponent<Listener>(), static_cast<Listener*>(&derived));
    EXPECT_EQ(o.GetComponent<Component>(), &plain);
    EXPECT_EQ(o.GetComponent<AsksOnDisable>(), nullptr);
    std::vector<Component*> all;
    o.GetComponents(all);
    EXPECT_EQ(all.size(), 2u);
  }
  // A new engine numbers its types afresh (the first type here took Plain's number
  // above): answers kept from the last engine must not leak into it.
  Engine next;
  GameObject& p = CreateGameObject("P");
  p.AddComponent<AsksOnDisable>();
  Plain& again = p.AddComponent<Plain>();
  EXPECT_EQ(p.GetComponent<Plain>(), &again);
  EXPECT_EQ(p.GetComponent<Base>(), nullptr);
  EXPECT_EQ(p.GetComponent<AsksOnDisable>(), &p.componentAt(0));
}

}  // namespace
}  // namespace sr
