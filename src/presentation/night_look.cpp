#include <algorithm>
#include <cmath>

#include "platform/render/render.h"
#include "presentation/presentation.h"

namespace sr {

std::vector<NightLook*>& NightLook::Enabled() {
  static std::vector<NightLook*> looks;
  return looks;
}

void NightLook::SetNight(bool night) {
  night_ = night;
  // A copy: a look may switch objects on or off, which can enable or disable other looks.
  const std::vector<NightLook*> looks = Enabled();
  for (NightLook* l : looks)
    if (std::find(Enabled().begin(), Enabled().end(), l) != Enabled().end()) l->Apply(night);
}

void NightLook::OnEnable() {
  Enabled().push_back(this);
  Apply(IsNight());
}

void NightLook::OnDisable() {
  std::erase(Enabled(), this);
}

void NightLook::Remember() {
  if (remembered_) return;
  remembered_ = true;
  auto keep = [this](MeshRenderer* r) {
    day_.push_back({Ref<MeshRenderer>(r), r->activeMaterial().ShaderColor(),
                    static_cast<int>(r->activeMaterial().shader)});
  };
  if (shadeChildren) {
    std::vector<MeshRenderer*> all;
    gameObject().GetComponentsInChildren(all, true);
    for (MeshRenderer* r : all) {
      // A piece with a look of its own (a lit window) follows that look.
      const NightLook* own = r->gameObject().GetComponent<NightLook>();
      if (own && own != this) continue;
      if (&r->gameObject() == &gameObject() && hasNightColor) continue;
      keep(r);
    }
  }
  if (hasNightColor)
    if (auto* r = GetComponent<MeshRenderer>()) keep(r);
}

void NightLook::Apply(bool night) {
  if (applied_ && appliedNight_ == night) return;
  applied_ = true;
  appliedNight_ = night;
  Remember();
  auto* own = GetComponent<MeshRenderer>();
  for (const DayLook& d : day_) {
    MeshRenderer* r = d.renderer.Get();
    if (!r) continue;
    Material& m = r->material();
    if (r == own && hasNightColor) {
      m.set_color(night ? nightColor : d.color);
      m.shader = night && glow ? ShaderKind::Unlit : static_cast<ShaderKind>(d.shader);
    } else {
      const Color c = d.color;
      m.set_color(night ? Color{c.r * shade.r, c.g * shade.g, c.b * shade.b, c.a} : c);
    }
  }
  // Shown or hidden by the hour: through the renderers, so the object and its look stay
  // awake to hear the next change.
  if (dayOnly || nightOnly) {
    const bool shown = dayOnly ? !night : night;
    std::vector<RendererComponent*> all;
    gameObject().GetComponentsInChildren(all, true);
    for (RendererComponent* r : all) r->SetEnabled(shown);
  }
}

void Flicker::Start() {
  rest_ = transform().localScale();
}

void Flicker::Update() {
  const float t = static_cast<float>(Time::GameTime()) * speed + phase;
  // Three unrelated waves: reads as a flame, never repeats visibly.
  const float w =
      0.5f * std::sin(t) + 0.3f * std::sin(t * 2.37f + 1.3f) + 0.2f * std::sin(t * 5.11f + 0.4f);
  const float k = 1 + amount * w;
  transform().SetLocalScale({rest_.x * (1 + amount * 0.5f * w), rest_.y * k, rest_.z});
}

}  // namespace sr
