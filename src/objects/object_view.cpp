/*
 * Finds an object's drawn parts once, stores them in the object's own fields, and lets the bounds,
 * visibility and text helpers read them from there. CacheRenderers has to come first: while those
 * fields are null the helpers do nothing or answer false. Conversions between world and screen go
 * through one camera lookup, with a fallback value when there is no camera. StartCandyTrail and
 * FlashRed search the children themselves, so they don't depend on the cached renderers.
 */
#include "objects/object_view.h"

#include "platform/anim/anim.h"
#include "platform/render/render.h"

namespace sr {

HookingObject::ScreenEdges HookingObject::EdgesOf(const Camera* cam) {
  ScreenEdges e;
  // Without a camera the edges stay 0 and valid stays false, so callers test valid before using
  // them.
  if (!cam) return e;
  // Distance from the camera to the plane z = 0 when it looks along z: a camera at z = -10 gives
  // 10.
  const float depth = -cam->transform().position().z;
  const Vec3 low = cam->ViewportToWorldPoint({0, 0, depth});
  const Vec3 high = cam->ViewportToWorldPoint({1, 1, depth});
  // Taking min and max keeps left <= right and bottom <= top even when the camera is turned
  // around.
  e.left = std::min(low.x, high.x);
  e.right = std::max(low.x, high.x);
  e.bottom = std::min(low.y, high.y);
  e.top = std::max(low.y, high.y);
  e.valid = true;
  return e;
}

namespace objview {

namespace {
// The game manager's camera (a scene search for the main camera costs a walk of the scene).
Camera* MainCamera() {
  if (GameManager* gm = GameManager::get())
    if (Camera* c = gm->mainCam.Get()) return c;
  return Camera::main();
}
}  // namespace

void CacheRenderers(HookingObject& o) {
  GameObject& g = o.gameObject();
  o.meshRenderer = g.GetComponentInChildren<MeshRenderer>(true);
  o.objectSkinRenderer = g.GetComponentInChildren<Figure>(true);
  if (TextMesh* t = g.GetComponentInChildren<TextMesh>(true)) {
    o.numberText = t;
    t->SetText("");
  }
}

void AddOutline(HookingObject& o) {
  GameObject& g = o.gameObject();
  if (g.GetComponent<MeshOutline>()) return;
  auto& outline = g.AddComponent<MeshOutline>();
  const HookPersonRoutine* r = o.characterAnimController();
  // Objects that aren't people have no routine, hence the null test; they keep the default outline
  // colour.
  if (r && r->isBadGuy) outline.color = {0.36f, 0.04f, 0.06f, 1};
  if (o.isVehicle) outline.width = 3;
}

bool RendererBounds(const HookingObject& o, Bounds* out) {
  if (Component* fig = o.objectSkinRenderer.Get()) {
    std::vector<MeshRenderer*> parts;
    fig->gameObject().GetComponentsInChildren(parts, false);
    bool any = false;
    for (MeshRenderer* m : parts) {
      if (!m->enabled()) continue;
      Bounds b = m->bounds();
      // The first enabled part overwrites *out instead of growing it, so whatever the caller left
      // there can't stretch the box. If no part is enabled, the plain mesh renderer decides; on a
      // false return *out is untouched.
      if (!any)
        *out = b;
      else
        out->Encapsulate(b);
      any = true;
    }
    if (any) return true;
  }
  if (MeshRenderer* m = o.meshRenderer.Get()) {
    *out = m->bounds();
    return true;
  }
  return false;
}

HookingObject::ScreenEdges MainEdges() {
  return HookingObject::EdgesOf(MainCamera());
}

float ViewportY(const Vec3& world) {
  Camera* cam = MainCamera();
  return cam ? cam->WorldToViewportPoint(world).y : 0.5f;
}

bool SkinVisible(const HookingObject& o) {
  Component* fig = o.objectSkinRenderer.Get();
  // Only a figure counts here: an object with just a plain mesh gives false even while it is in
  // view.
  if (!fig) return false;
  std::vector<MeshRenderer*> parts;
  fig->gameObject().GetComponentsInChildren(parts, false);
  for (MeshRenderer* m : parts)
    if (m->isVisible()) return true;
  return false;
}

void FaceNumberTextToCamera(HookingObject& o) {
  TextMesh* t = o.numberText.Get();
  if (!t) return;
  Camera* cam = MainCamera();
  if (!cam) return;
  t->transform().LookAt(cam->transform().position());
  // LookAt points the text's forward axis at the camera; the half turn points it away, the side
  // from which the text reads correctly.
  t->transform().Rotate({0, 180, 0});
}

void SetNumberText(HookingObject& o, const std::string& text) {
  if (TextMesh* t = o.numberText.Get()) t->SetText(text);
}

void DetachTrail(HookingObject& o) {
  ParticleSystem* p = o.trailParticles.Get();
  if (!p) return;
  // Unparented first, so the particles already in the air don't move or disappear with the object.
  p->transform().SetParent(nullptr, true);
  p->Stop();
}

void StartCandyTrail(HookingObject& o) {
  GameObject& g = o.gameObject();
  std::vector<TrailRenderer*> trails;
  g.GetComponentsInChildren(trails, true);
  for (TrailRenderer* t : trails) t->SetEnabled(true);
  // The candy's own sparkle goes off while it rises.
  for (Transform* child : g.transform().children()) {
    // Stops at the first child holding a particle system, at any depth below it. This runs before
    // MakeTrail, because the new trail is parented to the object and the search could otherwise
    // switch it off.
    if (ParticleSystem* p = child->gameObject().GetComponentInChildren<ParticleSystem>(true)) {
      p->gameObject().SetActive(false);
      break;
    }
  }
  if (ObjectEffects* fx = FindObjectEffects()) {
    if (ParticleSystem* trail = fx->MakeTrail(g.transform())) o.trailParticles = trail;
  }
}

void ShowBossNumber(HookingObject& o, const std::string& text) {
  TextMesh* t = o.numberText.Get();
  if (!t) return;
  // Halving the scale and doubling the font keeps the apparent size with finer glyphs. Both
  // changes are relative, so a second call would leave a quarter of the scale and four times the
  // font.
  t->transform().SetLocalScale(t->transform().localScale() * 0.5f);
  t->fontSize *= 2;
  t->SetText(text);
}

void HideNumberText(HookingObject& o) {
  if (TextMesh* t = o.numberText.Get()) t->gameObject().SetActive(false);
}

bool HasMesh(const HookingObject& o) {
  return o.meshRenderer.Get() != nullptr;
}

GameObject* MainCameraObject() {
  Camera* cam = MainCamera();
  return cam ? &cam->gameObject() : nullptr;
}

Tween FlashRed(HookingObject& o, float duration) {
  std::vector<MeshRenderer*> meshes;
  o.gameObject().GetComponentsInChildren(meshes, true);
  // Refs, not raw pointers, since a mesh may be destroyed while the flash runs; its slot is then
  // skipped and the indices still match starts.
  std::vector<Ref<MeshRenderer>> refs(meshes.begin(), meshes.end());
  std::vector<Color> starts;
  // Own colours are read once, at the call, so a call during a running flash would take a reddened
  // colour as the own one.
  for (MeshRenderer* m : meshes) starts.push_back(m->material().GetColor("_Color"));
  // One tween drives every part: 0 is the own colour, 1 full red.
  return To<float>(
             o, [] { return 0.0f; },
             [refs, starts](float k) {
               for (size_t i = 0; i < refs.size(); ++i)
                 if (MeshRenderer* m = refs[i].Get()) {
                   const Color c = starts[i];
                   const Color red{1, 0.1f, 0.1f, c.a};
                   // Linear blend per channel with alpha kept: an own red of 0.2 at k = 0.5 gives
                   // 0.2 + 0.8 * 0.5 = 0.6.
                   const Color mixed{c.r + (red.r - c.r) * k, c.g + (red.g - c.g) * k,
                                     c.b + (red.b - c.b) * k, c.a};
                   m->material().SetColor("_Color", mixed);
                   m->material().SetColor("_LightTint", mixed);
                 }
             },
             1.0f, duration)
      .SetLoops(-1, LoopType::Yoyo);
}

Vec3 Viewport(const Vec3& world) {
  Camera* cam = MainCamera();
  return cam ? cam->WorldToViewportPoint(world) : Vec3{0.5f, 0.5f, 0};
}

Vec3 ScreenDropPoint(float widthDivisor, float heightFactor) {
  Camera* cam = MainCamera();
  if (!cam) return {};
  const float w = static_cast<float>(Screen::width());
  const float h = static_cast<float>(Screen::height());
  // The width is divided but the height multiplied: on a 1000 x 2000 screen, 2 and 1.2 give the
  // point (500, 2400), above the top edge.
  Vec3 p =
      cam->ScreenToWorldPoint({w / widthDivisor, h * heightFactor, -cam->transform().position().z});
  p.z = 0;
  return p;
}

}  // namespace objview
}  // namespace sr
