#include "objects/object_view.h"

#include "platform/anim/anim.h"
#include "platform/render/render.h"

namespace sr {

HookingObject::ScreenEdges HookingObject::EdgesOf(const Camera* cam) {
  ScreenEdges e;
  if (!cam) return e;
  const float depth = -cam->transform().position().z;
  const Vec3 low = cam->ViewportToWorldPoint({0, 0, depth});
  const Vec3 high = cam->ViewportToWorldPoint({1, 1, depth});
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

bool RendererBounds(const HookingObject& o, Bounds* out) {
  if (Component* fig = o.objectSkinRenderer.Get()) {
    std::vector<MeshRenderer*> parts;
    fig->gameObject().GetComponentsInChildren(parts, false);
    bool any = false;
    for (MeshRenderer* m : parts) {
      if (!m->enabled()) continue;
      Bounds b = m->bounds();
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
  t->transform().Rotate({0, 180, 0});
}

void SetNumberText(HookingObject& o, const std::string& text) {
  if (TextMesh* t = o.numberText.Get()) t->SetText(text);
}

void DetachTrail(HookingObject& o) {
  ParticleSystem* p = o.trailParticles.Get();
  if (!p) return;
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
    if (ParticleSystem* p = child->gameObject().GetComponentInChildren<ParticleSystem>(true)) {
      p->gameObject().SetActive(false);
      break;
    }
  }
  if (ObjectEffects* fx = FindObjectEffects()) {
    if (ParticleSystem* trail = fx->MakeTrail(g.transform())) o.trailParticles = trail;
  }
}

}  // namespace objview
}  // namespace sr
