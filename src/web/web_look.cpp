/*
 * Draws a web's line as a tiled, edged ribbon and marks the place where it sticks. Awake widens
 * the line, puts a generated pattern texture on it and builds a hidden splat quad; LateUpdate then
 * shows, places and tints that quad while the web is stuck, and OnDisable hides it. The pixel
 * functions depend only on their arguments, which is why a texture can be cached under a key made
 * from those arguments.
 */
#include "web/web_look.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/log/log.h"
#include "platform/render/render.h"
#include "web/hook_behaviour.h"

namespace sr {

namespace {

using PatternFn = float (*)(float u, float v);  // u along the line 0..1, v across the core 0..1

const std::map<std::string, PatternFn, std::less<>>& Patterns() {
  static const std::map<std::string, PatternFn, std::less<>> patterns = {
      {"Plain", [](float, float) { return 1.0f; }},
      {"Strand",
       [](float, float v) {
         // Two threads at 0.3 and 0.7, each fading to nothing a sixth of the width away; midway
         // the value is -0.2, which PatternPixels clamps to 0.
         const float a = std::fabs(v - 0.3f), b = std::fabs(v - 0.7f);
         return std::fmax(1 - a * 6, 1 - b * 6);
       }},
      {"Braided",
       [](float u, float v) {
         // A whole multiple of u lets the bands run on unbroken where one tile meets the next.
         const float t = std::fmod(u * 2 + v + 10, 1.0f);
         return t < 0.55f ? 1.0f : 0.35f;
       }},
      {"Dotted",
       [](float u, float v) {
         const float du = std::fmod(u * 4, 1.0f) - 0.5f, dv = v - 0.5f;
         return du * du + dv * dv < 0.12f ? 1.0f : 0.45f;
       }},
      {"Dashed", [](float u, float) { return std::fmod(u * 2, 1.0f) < 0.6f ? 1.0f : 0.15f; }},
      {"Glow", [](float, float v) { return std::fmax(0.25f, 1 - std::fabs(v - 0.5f) * 1.6f); }},
  };
  return patterns;
}

// Edge rows of the ribbon on each side (of kHeight).
constexpr int kEdgeRows = 4;

void Put(unsigned char* p, float shade, float alpha) {
  // Clamping first keeps the byte from overflowing, and the added 0.5 rounds: 0.45 gives 114.75,
  // stored as 115.
  p[0] = p[1] = p[2] = static_cast<unsigned char>(std::clamp(shade, 0.0f, 1.0f) * 255 + 0.5f);
  p[3] = static_cast<unsigned char>(std::clamp(alpha, 0.0f, 1.0f) * 255 + 0.5f);
}

// One texture per look and renderer, kept for the run (a renderer's own resource).
TextureId TextureFor(Renderer& renderer, const std::string& key, int w, int h,
                     const std::vector<unsigned char>& px) {
  static std::map<std::pair<const Renderer*, std::string>, TextureId> made;
  // The key must name everything that shapes the pixels, since a texture found here is reused
  // without comparing them. The reference writes a new id straight back into the map.
  TextureId& id = made[{&renderer, key}];
  if (!renderer.TextureExists(id)) id = renderer.CreateTexture(w, h, px.data());
  return id;
}

}  // namespace

bool WebLook::KnownPattern(const std::string& name) {
  return Patterns().contains(name);
}

std::vector<unsigned char> WebLook::PatternPixels(const std::string& name, float edgeShade) {
  auto it = Patterns().find(name);
  const PatternFn fn = it == Patterns().end() ? Patterns().at("Plain") : it->second;
  std::vector<unsigned char> px(static_cast<size_t>(kWidth * kHeight * 4));
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      unsigned char* p = &px[static_cast<size_t>((y * kWidth + x) * 4)];
      if (y < kEdgeRows || y >= kHeight - kEdgeRows) {
        Put(p, edgeShade, 1);
        continue;
      }
      // The core stays opaque so the ribbon reads on any sky; the pattern shades it.
      const float u = (x + 0.5f) / kWidth;
      // Of 16 rows the middle 8 are core, and v is taken at row centres, from 0.0625 to 0.9375.
      const float v = (y - kEdgeRows + 0.5f) / (kHeight - 2 * kEdgeRows);
      const float a = std::clamp(fn(u, v), 0.0f, 1.0f);
      // The pattern only moves the shade between 0.72 and 1, so a dashed gap of 0.15 still draws
      // at 0.762.
      Put(p, 0.72f + 0.28f * a, 1);
    }
  return px;
}

std::vector<unsigned char> WebLook::SplatPixels(float edgeShade) {
  constexpr float kPi = 3.14159265f;
  constexpr float kCore = 0.075f, kRim = 0.07f;
  std::vector<unsigned char> px(static_cast<size_t>(kSplat * kSplat * 4));
  for (int y = 0; y < kSplat; ++y)
    for (int x = 0; x < kSplat; ++x) {
      const float fx = (x + 0.5f) / kSplat * 2 - 1, fy = (y + 0.5f) / kSplat * 2 - 1;
      const float r = std::sqrt(fx * fx + fy * fy);
      // Distance to the nearest stroke: the blob, eight spokes, the ring.
      float d = r - 0.26f;
      const float sector = 2 * kPi / 8;
      const float a = std::atan2(fy, fx) + sector * 0.5f;
      // Folds the angle onto the nearest spoke, within 22.5 degrees either way: 50 degrees becomes
      // 5. Adding two full turns keeps the input of fmod positive without moving the spokes.
      const float off = std::fmod(a + 4 * kPi, sector) - sector * 0.5f;
      const float spoke = r < 0.86f ? r * std::fabs(std::sin(off)) : Vec2{fx, fy}.Length();
      d = std::min(d, r < 0.86f ? spoke : r - 0.86f);
      d = std::min(d, std::fabs(r - 0.6f));
      unsigned char* p = &px[static_cast<size_t>((y * kSplat + x) * 4)];
      if (d < kCore)
        Put(p, 1, 1);
      else if (d < kCore + kRim && r < 0.98f)
        Put(p, edgeShade, 1);
      else
        Put(p, 1, 0);
    }
  return px;
}

void WebLook::Awake() {
  LineRenderer* line = GetComponent<LineRenderer>();
  if (!line) return;
  // Widths are raised before the renderer check, so they hold even when nothing can be textured.
  line->startWidth = std::max(line->startWidth, minWidth);
  line->endWidth = std::max(line->endWidth, minWidth);
  Renderer* renderer = Renderer::Current();
  if (!renderer) return;
  if (!KnownPattern(pattern))
    LogWarning("{}: unknown web pattern \"{}\"; drawn plain", name(), pattern);
  const std::string key = "web:" + pattern + ":" + std::to_string(edgeShade);
  Material& m = line->material();
  m.SetTexture("_MainTex",
               TextureFor(*renderer, key, kWidth, kHeight, PatternPixels(pattern, edgeShade)));
  line->textureMode = LineTextureMode::Tile;
  // A tiling of 0.25 units gives a scale of 4 repeats per unit; zero or less falls back to 1
  // instead of being divided by.
  m.SetTextureScale("_MainTex", {tiling > 0 ? 1 / tiling : 1, 1});
  MakeSplat();
}

void WebLook::MakeSplat() {
  Renderer* renderer = Renderer::Current();
  if (splatSize <= 0 || !renderer || splat_) return;
  GameObject& s = CreateGameObject("Splat", &transform());
  s.SetLayer(gameObject().layer());
  s.transform().SetLocalScale(Vec3::One() * splatSize);
  auto& r = s.AddComponent<MeshRenderer>();
  r.meshType = PrimitiveType::Quad;
  r.SetSharedMaterial(MaterialLibrary::Find("Line"));
  Material& m = r.material();
  m.SetTexture("_MainTex", TextureFor(*renderer, "splat:" + std::to_string(edgeShade), kSplat,
                                      kSplat, SplatPixels(edgeShade)));
  s.SetActive(false);
  splat_ = Ref<GameObject>(&s);
}

void WebLook::LateUpdate() {
  GameObject* s = splat_.Get();
  if (!s) return;
  const auto* hook = GetComponent<HookBehaviour>();
  const LineRenderer* line = GetComponent<LineRenderer>();
  Camera* cam = Camera::main();
  const bool show = hook && hook->IsStuck() && line && line->enabled() && cam;
  if (s->activeSelf() != show) s->SetActive(show);
  if (!show) return;
  // Flat to the camera, a little in front of the web end so the body does not hide it.
  const Vec3 at = transform().position();
  const Vec3 toCam = (cam->transform().position() - at).Normalized();
  s->transform().SetPositionAndRotation(at + toCam * 0.3f, cam->transform().rotation());
  auto* r = s->GetComponent<MeshRenderer>();
  // Read each frame so the splat follows colour changes on the line.
  const Material& lm = line->activeMaterial();
  if (r) r->material().set_color(lm.ShaderColor());
}

// LateUpdate stops while the component is disabled, so the splat would stay on screen unless
// hidden here.
void WebLook::OnDisable() {
  if (GameObject* s = splat_.Get()) s->SetActive(false);
}

}  // namespace sr
