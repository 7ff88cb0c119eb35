/*
 * Gives web code small functions for lines, materials, text and particles; those that change an
 * existing line or text mesh skip a null one.
 */
#include "web/web_render.h"

#include "platform/render/render.h"

namespace sr::web_gfx {

LineRenderer* Resolve(const Ref<LineRenderer>& r) {
  return r.Get();
}
TextMesh* Resolve(const Ref<TextMesh>& r) {
  return r.Get();
}
Ref<LineRenderer> RefTo(LineRenderer* l) {
  return Ref<LineRenderer>(l);
}
LineRenderer* FindLine(const GameObject& o) {
  return o.GetComponent<LineRenderer>();
}

void SetEnabled(LineRenderer* l, bool on) {
  if (l) l->SetEnabled(on);
}

Material* OwnMaterial(LineRenderer* l) {
  return l ? &l->material() : nullptr;
}

// Materials differ in which property holds the tint; pass the name returned here to GetColor and
// SetColor for the same material.
const char* ColorProperty(const Material& m) {
  return m.HasColor("_Color") ? "_Color" : "_TintColor";
}
Color GetColor(const Material& m, const char* property) {
  return m.GetColor(property);
}
void SetColor(Material& m, const char* property, const Color& c) {
  m.SetColor(property, c);
}

// The strand uses the material shared with like, so a change to that shared material shows on the
// strand too.
void AddStrand(GameObject& obj, LineRenderer* like, float width, const Vec3& a, const Vec3& b) {
  LineRenderer& lr = obj.AddComponent<LineRenderer>();
  lr.SetWidth(width, width);
  if (like) lr.SetSharedMaterial(like->sharedMaterial());
  lr.SetPositions({a, b});
}

void SetLinePoints(LineRenderer* l, const Vec3& a, const Vec3& b) {
  if (!l) return;
  // The count comes first so that both indices exist, and any further points are dropped.
  l->SetPositionCount(2);
  l->SetPosition(0, a);
  l->SetPosition(1, b);
}

void SetText(TextMesh* t, const std::string& text) {
  if (t) t->text = text;
}
Transform* TransformOf(TextMesh* t) {
  return t ? &t->transform() : nullptr;
}

// Only the first particle system found is hidden, by switching off its whole object.
void HideTrail(GameObject& root) {
  if (ParticleSystem* p = root.GetComponentInChildren<ParticleSystem>())
    p->gameObject().SetActive(false);
}

}  // namespace sr::web_gfx
