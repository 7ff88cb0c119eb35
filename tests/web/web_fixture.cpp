// The web fixture: its scene, bodies, joints, lines and texts.
#include "web_fixture.h"

#include "data/settings_keys.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/sdk_fakes/sdk_fakes.h"
#include "platform/ui/ui.h"

namespace sr::testing {

// Builds the world that the web tests play in and gives them plain helpers to act on it and read
// it. SetUp copies the templates, opens the world, names the layers, registers the components and
// lists two scenes; StartLevel then stores one level, loads the game scene, which runs
// BuildGameScene, and steps until its phase is ready. Throw and the screen conversions need that
// scene, because they use its shooter and main camera. Each load replaces the object pointers kept
// in the fixture, so pointers copied from an earlier level must not be used afterwards.
void RegisterEverything(ComponentRegistry& r) {
  RegisterPhysicsComponents(r);
  RegisterRenderComponents(r);
  RegisterUiComponents(r);
  RegisterFlowComponents(r);
  RegisterObjectsComponents(r);
  RegisterWebComponents(r);
  r.Register<FakePerson>("FakePerson").Field<bool>("isPickable", &FakePerson::isPickable);
  r.Register<FakeWebListener>("FakeWebListener");
}

GameObject& MakeBox(const std::string& name, Vec3 pos, Vec3 size, bool kinematic,
                    const std::string& layer, bool withBody) {
  GameObject& o = CreateGameObject(name);
  o.transform().SetPosition(pos);
  // The name resolves only once SetUp has named the layers; an empty name leaves the object on the
  // layer it was created with.
  if (!layer.empty()) o.SetLayer(LayerMask::NameToLayer(layer));
  if (withBody) {
    Rigidbody& rb = o.AddComponent<Rigidbody>();
    rb.SetKinematic(kinematic);
  }
  o.AddComponent<BoxCollider>().SetSize(size);
  return o;
}

GameObject& MakeSphere(const std::string& name, Vec3 pos, float radius) {
  GameObject& o = CreateGameObject(name);
  o.transform().SetPosition(pos);
  o.AddComponent<SphereCollider>().SetRadius(radius);
  return o;
}

JointView ViewJoint(const Ref<ConfigurableJoint>& ref) {
  JointView v;
  ConfigurableJoint* j = ref.Get();
  // A disabled joint is reported like a missing one, with exists false and the other values at
  // their defaults.
  if (!j || !j->enabled()) return v;
  v.exists = true;
  v.limit = j->linearLimit().limit;
  v.spring = j->linearLimitSpring().spring;
  v.angularLimited = j->angularXMotion() == JointMotion::Limited;
  v.connectedAnchor = j->connectedAnchor();
  v.anchorWorld = j->ConnectedAnchorWorldPosition();
  return v;
}

Vec3 BodyVelocity(GameObject& o) {
  Rigidbody* rb = o.GetComponent<Rigidbody>();
  // An object without a body reads as being at rest.
  return rb ? rb->velocity() : Vec3::Zero();
}
void SetBodyKinematic(GameObject& o, bool kinematic) {
  if (Rigidbody* rb = o.GetComponent<Rigidbody>()) rb->SetKinematic(kinematic);
}
void SetVelocity(GameObject& o, Vec3 v) {
  if (Rigidbody* rb = o.GetComponent<Rigidbody>()) rb->SetVelocity(v);
}
void SetCollidersEnabled(GameObject& o, bool on) {
  std::vector<Collider*> cs;
  o.GetComponentsInChildren(cs, true);
  for (Collider* c : cs) c->SetEnabled(on);
}

// The order matters: the templates must be in the folder before OpenWorld is given it, and the
// lines after that call need the engine.
void WebTest::SetUp() {
  std::filesystem::create_directories(dir / "assets" / "templates");
  // The real web packs beside the fixture phases.
  const auto copy = std::filesystem::copy_options::recursive;
  std::filesystem::copy(std::filesystem::path(SR_ASSET_DIR) / "templates" / "webpacks",
                        dir / "assets" / "templates" / "webpacks", copy);
  std::filesystem::copy(std::filesystem::path(SR_WEB_FIXTURES) / "phases",
                        dir / "assets" / "templates" / "phases", copy);
  OpenWorld(dir / "assets");
  engine->AddSystem<InputSystem>(input);
  PhysicsSystem::Of(*engine);
  Physics::SetGravity({0, -2, 0});  // the game's own gravity
  const char* layers[] = {"Pickable",
                          "NotPickableInteractive",
                          "PickableNotObjective",
                          "Candy",
                          "Character",
                          "CharacterObjective",
                          "Floor",
                          "StopsRope",
                          "ActivableObject"};
  // Names layers 8 to 16, from Pickable to ActivableObject. The bound is written out, so it has to
  // grow with the list.
  for (int i = 0; i < 9; ++i) LayerMask::SetLayerName(8 + i, layers[i]);
  LayerMask::SetLayerName(0, "Default");
  RegisterEverything(engine->registry());
  // The position in this list is the scene number: Startup is 0 and Game is 1, the number passed
  // to LoadScene. BuildGameScene is virtual, so a derived fixture can put up another scene.
  engine->SetBuildList({{"Startup", "", [] {}}, {"Game", "", [this] { BuildGameScene(); }}});
}

void WebTest::TearDown() {
  CloseWorld();
}

void WebTest::Levels(std::vector<std::string> compositions) {
  std::vector<Level> levels;
  for (const std::string& c : compositions) {
    Level l;
    l.composition = c;
    l.type = "normal";
    l.isNightLevel = "0";
    levels.push_back(l);
  }
  ASSERT_TRUE(db->ReplaceLevels(levels));
  // The stored level positions go back to 0, so play begins with the first composition given.
  Set(*prefs, keys::CurrentLevel, 0);
  Set(*prefs, keys::CurrentFakeLevel, 0);
  Set(*prefs, keys::RealLevel, 0);
  prefs->SetString(LevelIndexPatchedKeyName(DbManager::ApplicationVersion()), "Yes");
}

void WebTest::StartLevel(const std::string& composition) {
  Levels({composition});
  engine->LoadScene(1);
  engine->Step();
  // Fetched again after the step, since the load has put new managers in place of the old ones.
  gm = GameManager::get();
  ASSERT_NE(gm, nullptr);
  shooter = ShooterManager::get();
  ASSERT_NE(shooter, nullptr);
  gm->StartGame();
  // Gives the phase at most 600 frames, ten seconds, to become ready. A failed ASSERT returns from
  // this function only, not from the test that called it.
  ASSERT_TRUE(engine->StepUntil(
      [this] { return gm->areWePlaying && gm->currentPhase && gm->currentPhase->isLevelReady; },
      600));
}

void WebTest::InPhase(GameObject& o) {
  // Does nothing before a phase exists. The object keeps its world position under the new parent,
  // so callers may place it first.
  if (LevelView* phase = gm ? gm->currentPhase.Get() : nullptr)
    o.transform().SetParent(&phase->transform(), true);
}

HookingObject& WebTest::MakeObject(const std::string& name, Vec3 pos, int weight, bool kinematic,
                                   const std::string& layer, bool numberText) {
  GameObject& o = MakeBox(name, pos, {0.5f, 0.5f, 0.5f}, kinematic, layer);
  InPhase(o);
  // Made before the HookingObject is added, because nothing here hands the text to that component.
  if (numberText) AddNumberText(o);
  HookingObject& h = o.AddComponent<HookingObject>();
  h.objectWeight = weight;
  h.isTemplate = false;  // a ready object: its collider back on
  h.isOutOfScreen = false;
  // Must come after the component is added, or the colliders would not be on at the end.
  SetCollidersEnabled(o, true);
  return h;
}

// The body starts kinematic, so the person stays put until a test releases it. The weight is left
// at the component's own default; a test that depends on it sets objectWeight.
HookingObject& WebTest::MakePerson(const std::string& name, Vec3 pos, bool pickable) {
  GameObject& o = CreateGameObject(name);
  o.transform().SetPosition(pos);
  o.SetLayer(LayerMask::NameToLayer("Character"));
  o.AddComponent<Rigidbody>().SetKinematic(true);
  CapsuleCollider& c = o.AddComponent<CapsuleCollider>();
  c.SetRadius(0.2f);
  c.SetHeight(0.9f);
  InPhase(o);
  FakePerson& p = o.AddComponent<FakePerson>();
  p.isPickable = pickable;
  HookingObject& h = o.AddComponent<HookingObject>();
  h.isTemplate = false;
  h.isOutOfScreen = false;
  return h;
}

// Presses at the point's place on the screen, waits up to 4 frames for the throw count to change
// and lets go. The release is seen only in the next step. Expects exactly one throw and returns
// the newest pack's hook, or null if there is no pack.
HookBehaviour* WebTest::Throw(Vec3 world) {
  const int before = shooter->throwCount;
  const Vec2 at = ToScreen(world);
  input.PointerDown(0, at);
  engine->StepUntil([&] { return shooter->throwCount != before; }, 4);
  input.PointerUp(0, at);
  EXPECT_EQ(shooter->throwCount, before + 1);
  HookPack* p = shooter->wholeHook.Get();
  return p ? p->hook.Get() : nullptr;
}

std::vector<HookPack*> WebTest::Packs() {
  std::vector<HookPack*> out;
  FindObjectsOfType(out);
  return out;
}

void WebTest::BuildGameScene() {
  GameObject& cam = CreateGameObject("Main Camera");
  cam.SetTag("MainCamera");
  // Five units in front of the plane z = 0 where the objects are placed; ToWorld takes its depth
  // from this position.
  cam.transform().SetPosition({0, 0, -5});
  cam.AddComponent<Camera>();
  GameObject& ui = CreateGameObject("UI");
  listener = &ui.AddComponent<FakeWebListener>();
  tutorial = &ui.AddComponent<FakeTutorial>();
  GameObject& sm = CreateGameObject("Shooter");
  sm.SetActive(false);  // the skin list is in before it wakes
  shooter = &sm.AddComponent<ShooterManager>();
  for (const std::string& s : skins) shooter->hookSkinPrefabList.push_back(TemplateRef{s});
  sm.SetActive(true);
  GameObject& gmObject = CreateGameObject("GameManager");
  gm = &gmObject.AddComponent<GameManager>();
}

int LinePoints(GameObject& o) {
  // -1 means there is no line at all, which a line with 0 points would not show.
  LineRenderer* l = o.GetComponent<LineRenderer>();
  return l ? l->positionCount() : -1;
}
Vec3 LinePoint(GameObject& o, int i) {
  LineRenderer* l = o.GetComponent<LineRenderer>();
  return l ? l->GetPosition(i) : Vec3::Zero();
}
bool LineEnabled(GameObject& o) {
  LineRenderer* l = o.GetComponent<LineRenderer>();
  return l && l->enabled();
}
Color LineColor(GameObject& o) {
  LineRenderer* l = o.GetComponent<LineRenderer>();
  // Reads the material's colour, not colours set on the line itself.
  return l ? l->material().GetColor("_Color") : Color::Clear();
}
std::string NumberText(HookingObject& o) {
  TextMesh* t = o.numberText.Get();
  // Tells a missing text from an empty one.
  return t ? t->text : "<none>";
}
void AddNumberText(GameObject& o) {
  GameObject& t = CreateGameObject("Number", &o.transform());
  t.AddComponent<TextMesh>();
}
Vec2 ScreenSize() {
  return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}
Vec2 ToScreen(Vec3 world) {
  Camera* cam = Camera::main();
  Vec3 s = cam->WorldToScreenPoint(world);
  return {s.x, s.y};
}

Vec3 ToWorld(Vec2 screen) {
  Camera* cam = Camera::main();
  // The depth is the distance from the camera to z = 0: with the camera at z = -5 it is 5. This
  // holds for a camera that looks straight along z; setting z to 0 afterwards removes any
  // rounding.
  Vec3 w = cam->ScreenToWorldPoint({screen.x, screen.y, -cam->transform().position().z});
  w.z = 0;
  return w;
}

}  // namespace sr::testing
