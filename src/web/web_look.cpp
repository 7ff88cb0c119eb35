#include "web/web_look.h"

#include <cmath>
#include <map>

#include "platform/log/log.h"
#include "platform/render/render.h"

namespace sr {

std::vector<unsigned char> WebLook::PatternPixels(const std::string& name) {
  using Fn = float (*)(float u, float v);  // u along the line 0..1, v across 0..1
  static const std::map<std::string, Fn, std::less<>> patterns = {
      {"Strand",
       [](float, float v) {
         const float a = std::fabs(v - 0.3f), b = std::fabs(v - 0.7f);
         return std::fmax(1 - a * 6, 1 - b * 6);
       }},
      {"Braided",
       [](float u, float v) {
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
  auto it = patterns.find(name);
  if (it == patterns.end()) return {};
  std::vector<unsigned char> px(static_cast<size_t>(kWidth * kHeight * 4));
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const float u = (x + 0.5f) / kWidth, v = (y + 0.5f) / kHeight;
      const float a = std::fmin(1.0f, std::fmax(0.0f, it->second(u, v)));
      unsigned char* p = &px[static_cast<size_t>((y * kWidth + x) * 4)];
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<unsigned char>(a * 255 + 0.5f);
    }
  return px;
}

void WebLook::Awake() {
  if (pattern == "Plain") return;
  LineRenderer* line = GetComponent<LineRenderer>();
  Renderer* renderer = Renderer::Current();
  if (!line || !renderer) return;
  // One texture per pattern and renderer, kept for the run (a renderer's own resource).
  static std::map<std::pair<const Renderer*, std::string>, TextureId> made;
  TextureId& id = made[{renderer, pattern}];
  if (!renderer->TextureExists(id)) {
    const std::vector<unsigned char> px = PatternPixels(pattern);
    if (px.empty()) {
      LogWarning("{}: unknown web pattern \"{}\"; drawn plain", name(), pattern);
      return;
    }
    id = renderer->CreateTexture(kWidth, kHeight, px.data());
  }
  Material& m = line->material();
  m.SetTexture("_MainTex", id);
  line->textureMode = LineTextureMode::Tile;
  m.SetTextureScale("_MainTex", {tiling > 0 ? 1 / tiling : 1, 1});
}

}  // namespace sr
