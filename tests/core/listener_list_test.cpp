// Components join a listener list while enabled and leave when disabled; a broadcast
// visits the live ones in the order they joined, even while listeners come and go under it.
#include <functional>

#include "test_support.h"

namespace sr {
namespace {

class Hears {
 public:
  virtual ~Hears() = default;
  virtual void Ping() = 0;
};

struct Heard {
  std::string log;
};

class Ear : public Component, public Hears {
 public:
  static inline Heard* heard = nullptr;
  std::string label;
  std::function<void()> onPing;  // what this listener does when it hears
  void OnEnable() override { JoinListeners<Hears>(this); }
  void OnDisable() override { LeaveListeners<Hears>(this); }
  void Ping() override {
    heard->log += label;
    if (onPing) onPing();
  }
};

struct Case {
  std::string name;
  // Gets ears a, b, c (in join order) and the parent of c; returns after setting up.
  std::function<void(Ear& a, Ear& b, Ear& c, GameObject& cParent)> setUp;
  std::string firstBroadcast, secondBroadcast;
};

TEST(ListenerLists, BroadcastsWhileListenersComeAndGo) {
  const std::vector<Case> cases = {
      {"all live, in join order", [](Ear&, Ear&, Ear&, GameObject&) {}, "abc", "abc"},
      {"joining twice is heard once",
       [](Ear& a, Ear&, Ear&, GameObject&) { JoinListeners<Hears>(&a); }, "abc", "abc"},
      {"a later one disabled during the broadcast is not called",
       [](Ear& a, Ear& b, Ear&, GameObject&) { a.onPing = [&b] { b.SetEnabled(false); }; }, "ac",
       "ac"},
      {"one disabling itself is called once and others still hear",
       [](Ear&, Ear& b, Ear&, GameObject&) { b.onPing = [&b] { b.SetEnabled(false); }; }, "abc",
       "ac"},
      {"re-enabled during the broadcast hears from the next one, at the end",
       [](Ear& a, Ear& b, Ear&, GameObject&) {
         b.SetEnabled(false);
         a.onPing = [&a, &b] {
           b.SetEnabled(true);
           a.onPing = nullptr;
         };
       },
       "ac", "acb"},
      {"disabled and enabled again before the broadcast joins at the end",
       [](Ear& a, Ear&, Ear&, GameObject&) {
         a.SetEnabled(false);
         a.SetEnabled(true);
       },
       "bca", "bca"},
      {"a parent switched off takes its listener out, and back when on",
       [](Ear& a, Ear&, Ear&, GameObject& cParent) {
         cParent.SetActive(false);
         a.onPing = [&a, &cParent] {
           cParent.SetActive(true);
           a.onPing = nullptr;
         };
       },
       "ab", "abc"},
      {"destroyed: gone at the end of the frame",
       [](Ear&, Ear& b, Ear&, GameObject&) {
         Destroy(&b.gameObject());
         Engine::Get().Step();
       },
       "ac", "ac"},
  };
  for (const Case& k : cases) {
    Engine engine;
    Heard heard;
    Ear::heard = &heard;
    auto ear = [](const char* label, GameObject& o) -> Ear& {
      Ear& e = o.AddComponent<Ear>();
      e.label = label;
      return e;
    };
    Ear& a = ear("a", CreateGameObject("A"));
    Ear& b = ear("b", CreateGameObject("B"));
    GameObject& cParent = CreateGameObject("CParent");
    Ear& c = ear("c", CreateGameObject("C", &cParent.transform()));
    k.setUp(a, b, c, cParent);
    ListenerList<Hears>::ForEach([](Hears& h) { h.Ping(); });
    EXPECT_EQ(heard.log, k.firstBroadcast) << k.name;
    heard.log.clear();
    ListenerList<Hears>::ForEach([](Hears& h) { h.Ping(); });
    EXPECT_EQ(heard.log, k.secondBroadcast) << k.name << " (second broadcast)";
  }
  // A new engine starts with empty lists.
  Engine engine;
  EXPECT_EQ(ListenerList<Hears>::Count(), 0u);
}

}  // namespace
}  // namespace sr
