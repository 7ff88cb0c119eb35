// The drawing side of the fixture: camera, screen, lines and texts.
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "web_fixture.h"

namespace sr::testing {

void RegisterGfx(ComponentRegistry& r) {
  RegisterRenderComponents(r);
  RegisterUiComponents(r);
}

// Fills listener, tutorial, shooter and gm with bare pointers to components of the objects made
// here, so they hold only while those objects live. The skins list must be complete before the
// call, since it is read once here.
void WebTest::BuildGameScene() {
  GameObject& cam = CreateGameObject("Main Camera");
  cam.SetTag("MainCamera");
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

// Gives -1 without a LineRenderer, which tells that case from a line of zero points.
int LinePoints(GameObject& o) {
  LineRenderer* l = o.GetComponent<LineRenderer>();
  return l ? l->positionCount() : -1;
}
// A missing renderer reads as the origin, just like a real point there; LinePoints tells the two
// apart.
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
  return l ? l->material().GetColor("_Color") : Color::Clear();
}
std::string NumberText(HookingObject& o) {
  TextMesh* t = o.numberText.Get();
  return t ? t->text : "<none>";
}
void AddNumberText(GameObject& o) {
  GameObject& t = CreateGameObject("Number", &o.transform());
  t.AddComponent<TextMesh>();
}
Vec2 ScreenSize() {
  return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}
// Needs a main camera in the scene, as ToWorld does.
Vec2 ToScreen(Vec3 world) {
  Camera* cam = Camera::main();
  Vec3 s = cam->WorldToScreenPoint(world);
  return {s.x, s.y};
}

Vec3 ToWorld(Vec2 screen) {
  Camera* cam = Camera::main();
  // The depth is the camera's distance to the z = 0 plane: a camera at z -5 gives 5.
  Vec3 w = cam->ScreenToWorldPoint({screen.x, screen.y, -cam->transform().position().z});
  // Clears the rounding left by the projection.
  w.z = 0;
  return w;
}

}  // namespace sr::testing
