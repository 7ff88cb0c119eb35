/*
 * Builds the scene and the objects the tests play with. BuildGameScene runs whenever the game
 * scene is loaded, LoadGame then fills in the phase, and MakeObject hangs new objects under it.
 * Objects with several parts are put together while inactive and switched on last, so their
 * components start with everything in place.
 */
#include "objects_fixture.h"

#include "platform/physics/physics.h"
#include "platform/render/render.h"

namespace sr::testing {

void RegisterEngineComponents(ComponentRegistry& r) {
  RegisterPhysicsComponents(r);
}

// With a phase loaded, the object is also appended to the phase's interactive objects, in order of
// creation. Without one it has no parent and is in no list.
HookingObject& ObjectsTest::MakeObject(const std::string& name, Vec3 pos, const ObjectOptions& o) {
  GameObject& g = CreateGameObject(name, phase ? &phase->transform() : nullptr);
  g.SetActive(false);
  g.transform().SetPosition(pos);
  if (!o.layer.empty()) g.SetLayer(LayerMask::NameToLayer(o.layer));
  if (!o.tag.empty()) g.SetTag(o.tag);
  if (!o.bodyless) {
    auto& rb = g.AddComponent<Rigidbody>();
    rb.SetKinematic(o.kinematic);
  }
  g.AddComponent<BoxCollider>();
  // No mesh renderer: the physics and render modules both define sr::Mesh, and a test
  // binary with both crashes when a primitive mesh is built. The screen test then works
  // with zero margins.
  if (o.person) {
    auto& p = g.AddComponent<FakePerson>();
    (void)p;
    auto& r = g.AddComponent<FakeRoutine>();
    r.isBadGuy = o.badGuy;
  }
  auto& h = g.AddComponent<HookingObject>();
  h.objectWeight = o.weight;
  h.isCandy = o.candy;
  g.SetActive(true);
  if (phase) phase->interactiveObjects.push_back(Ref<InteractiveObject>(&h));
  return h;
}

ItemsManager& ObjectsTest::MakeItems(const std::vector<std::string>& items) {
  GameObject& g = CreateGameObject("Items");
  g.SetActive(false);
  auto& m = g.AddComponent<ItemsManager>();
  GameObject& loop = CreateGameObject("Loop0", &g.transform());
  auto& list = loop.AddComponent<LoopItemList>();
  for (const std::string& n : items) list.itemPrefabs.push_back({n});
  m.itemsByLoop.push_back(&list);
  m.candyPrefabs = {{"Item_Candy"}};
  // One entry per explosive size. All chances start at 0, so GetItemByWeight returns the plain
  // templates until a test changes probsByLoop.
  m.explosivePrefabs = {{"Item_Bomb"}, {"Item_Bomb"}, {"Item_Bomb"}};
  m.smallExplosiveProbs = {0};
  m.mediumExplosiveProbs = {0};
  m.bigExplosiveProbs = {0};
  m.maxCandies = {1, 2, 3};
  m.candyProbs = {10, 20, 30};
  g.SetActive(true);
  return m;
}

FakeWeb& ObjectsTest::Web(HookingObject& obj) {
  GameObject& g = CreateGameObject("Web");
  auto& w = g.AddComponent<FakeWeb>();
  // Set before CheckBreaking, because a break goes through BreakHook, which gives the weight back
  // through this target.
  w.target = &obj;
  obj.CheckImpactEffects();
  obj.AddHook(w);
  obj.CheckBreaking();
  return w;
}

void ObjectsTest::BuildGameScene() {
  GameObject& cam = CreateGameObject("Main Camera");
  cam.SetTag("MainCamera");
  cam.transform().SetPosition({0, 0, -10});
  cam.AddComponent<Camera>();
  cameraObject = &cam;
  GameObject& ui = CreateGameObject("UI");
  screens = &ui.AddComponent<FakeScreens>();
  GameObject& counter = CreateGameObject("Coins Counter");
  auto& text = counter.AddComponent<TextMesh>();
  GameObject& cm = CreateGameObject("CurrencyManager");
  // The manager stays inactive until its text is assigned.
  cm.SetActive(false);
  auto& c = cm.AddComponent<CurrencyManager>();
  c.currencyText = &text;
  cm.SetActive(true);
  GameObject& score = CreateGameObject("Score");
  score.AddComponent<ScoreManager>();
  // Created last, when the camera, the screens, the currency and the score already exist.
  GameObject& gmObject = CreateGameObject("GameManager");
  gmObject.AddComponent<GameManager>();
}

}  // namespace sr::testing
