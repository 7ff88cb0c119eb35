// Shop icons drawn from the skins' own looks: a web in the pack's colour and width, or the
// hero model's figure in its colours. No picture files to keep in step with the catalogue.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/anim/anim.h"
#include "platform/log/log.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "results/results.h"
#include "shop/shop.h"

namespace sr {

namespace {

constexpr int kSize = 128;

// A square RGBA picture of kSize by kSize pixels, four bytes each and fully transparent at first.
// Line and Disc work out how much of each pixel they cover and hand that to Blend, so later shapes
// lie over earlier ones.
struct Canvas2 {
  std::vector<uint8_t> px = std::vector<uint8_t>(kSize * kSize * 4, 0);
  void Blend(int x, int y, Color c, float a) {
    // Shapes may run past the edge of the picture: their loops are not clipped, so this test is
    // what keeps the index below inside px.
    if (x < 0 || y < 0 || x >= kSize || y >= kSize || a <= 0) return;
    uint8_t* p = &px[(static_cast<size_t>(y) * kSize + x) * 4];
    const float src = std::clamp(a * c.a, 0.f, 1.f);
    const float dst = p[3] / 255.f;
    // Source-over with colours not multiplied by alpha, hence the division by out in mix. Half
    // coverage of an opaque colour on an empty pixel gives out = 0.5 and keeps the full colour,
    // with 127 stored as alpha. The 1e-4 floor keeps the division defined when c.a is 0.
    const float out = src + dst * (1 - src);
    auto mix = [&](uint8_t d, float s) {
      return static_cast<uint8_t>(
          std::clamp((s * 255 * src + d * dst * (1 - src)) / std::max(out, 1e-4f), 0.f, 255.f));
    };
    p[0] = mix(p[0], c.r);
    p[1] = mix(p[1], c.g);
    p[2] = mix(p[2], c.b);
    p[3] = static_cast<uint8_t>(out * 255);
  }
  // A thick segment with a soft edge.
  void Line(Vec2 a, Vec2 b, float width, Color c) {
    const int x0 = static_cast<int>(std::min(a.x, b.x) - width - 2),
              x1 = static_cast<int>(std::max(a.x, b.x) + width + 2);
    const int y0 = static_cast<int>(std::min(a.y, b.y) - width - 2),
              y1 = static_cast<int>(std::max(a.y, b.y) + width + 2);
    const Vec2 d = b - a;
    // The floor avoids dividing by zero when both ends coincide; t is then 0 and the segment
    // becomes a round dot.
    const float len2 = std::max(d.x * d.x + d.y * d.y, 1e-4f);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const Vec2 p{x + 0.5f, y + 0.5f};
        // t is the nearest point along the segment, 0 at a and 1 at b. Clamping it gives the
        // segment round ends.
        const float t = std::clamp(((p.x - a.x) * d.x + (p.y - a.y) * d.y) / len2, 0.f, 1.f);
        const float dx = p.x - (a.x + d.x * t), dy = p.y - (a.y + d.y * t);
        const float dist = std::sqrt(dx * dx + dy * dy);
        // Coverage falls from 1 to 0 over one pixel around the edge: for width 9 it is 1 up to
        // distance 4, 0.5 at 4.5 and 0 from 5.
        Blend(x, y, c, std::clamp(width / 2 - dist + 0.5f, 0.f, 1.f));
      }
  }
  void Disc(Vec2 c0, float r, Color c) {
    for (int y = static_cast<int>(c0.y - r - 2); y <= c0.y + r + 2; ++y)
      for (int x = static_cast<int>(c0.x - r - 2); x <= c0.x + r + 2; ++x) {
        const float dx = x + 0.5f - c0.x, dy = y + 0.5f - c0.y;
        Blend(x, y, c, std::clamp(r - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.f, 1.f));
      }
  }
};

Color Darker(Color c, float f) {
  return {c.r * f, c.g * f, c.b * f, c.a};
}

// A spider web: spokes and rings in the pack's colour, as thick as its line.
void DrawWeb(Canvas2& cv, Color color, float width) {
  const Vec2 mid{kSize / 2.f, kSize / 2.f};
  // Turns the line's width into pixels: 0.045 gives 4.95, while 0.01 is raised to 2.5 and 0.1 is
  // held at 9.
  const float px = std::clamp(width * 110, 2.5f, 9.f);
  const Color rim = Darker(color, 0.45f);
  // The whole web is drawn in the dark rim first, 3 pixels wider, then in its own colour. Doing
  // both for each strand would lay rims across strands already coloured.
  for (int pass = 0; pass < 2; ++pass) {
    const Color c = pass == 0 ? rim : color;
    const float w = pass == 0 ? px + 3 : px;
    for (int i = 0; i < 8; ++i) {
      const float a = i * 3.14159265f / 4 + 0.2f;
      cv.Line(mid, mid + Vec2{std::cos(a), std::sin(a)} * 58, w, c);
    }
    for (float r : {18.f, 36.f, 54.f})
      for (int i = 0; i < 8; ++i) {
        // Uses the same angles as the spokes, so ring corners sit on them; the last a1 is a full
        // turn past the first a0 and closes the ring.
        const float a0 = i * 3.14159265f / 4 + 0.2f, a1 = (i + 1) * 3.14159265f / 4 + 0.2f;
        // Rings sag a little between the spokes, like a real web.
        const Vec2 p0 = mid + Vec2{std::cos(a0), std::sin(a0)} * r;
        const Vec2 p1 = mid + Vec2{std::cos(a1), std::sin(a1)} * r;
        const Vec2 m = (p0 + p1) * 0.5f;
        // Moves the middle of the chord 12% of the way to the centre: on the ring of radius 54 it
        // goes from about 49.9 to 43.9.
        const Vec2 sag = m + (mid - m) * 0.12f;
        cv.Line(p0, sag, w * 0.8f, c);
        cv.Line(sag, p1, w * 0.8f, c);
      }
  }
}

// The hero: legs, body, arms and head in the model's colours (top row first: y grows down).
struct Look {
  Color skinColor{0.95f, 0.78f, 0.63f, 1}, shirtColor{0.2f, 0.5f, 0.9f, 1},
      pantsColor{0.2f, 0.2f, 0.3f, 1};
};

void DrawHero(Canvas2& cv, const Look& f) {
  const Color rim{0.08f, 0.08f, 0.12f, 1};
  // The rim line is 5 wider than the limb, so 2.5 pixels of outline show on each side.
  auto limb = [&](Vec2 a, Vec2 b, float w, Color c) {
    cv.Line(a, b, w + 5, rim);
    cv.Line(a, b, w, c);
  };
  limb({52, 84}, {46, 118}, 15, f.pantsColor);
  limb({76, 84}, {82, 118}, 15, f.pantsColor);
  limb({44, 54}, {26, 86}, 12, f.shirtColor);
  limb({84, 54}, {102, 86}, 12, f.shirtColor);
  // Drawn after the legs and arms so that the body covers where they join it; the head follows and
  // overlaps the top of the body.
  limb({64, 52}, {64, 84}, 34, f.shirtColor);
  cv.Disc({64, 30}, 23, rim);
  cv.Disc({64, 30}, 20, f.skinColor);
  cv.Disc({56, 28}, 4, rim);
  cv.Disc({72, 28}, 4, rim);
}

// Looks for a child named like the skin under "Heroes" in the FinalScene template. Gives null when
// the template, either object or the Figure is absent, and the caller then draws the default look.
const Figure* HeroFigure(const std::string& skin) {
  for (const std::string& name : Engine::Get().TemplateNames()) {
    if (name != "FinalScene") continue;
    GameObject* stage = Engine::Get().GetTemplate(name);
    if (!stage) return nullptr;
    if (Transform* heroes = stage->transform().Find("Heroes"))
      if (Transform* h = heroes->Find(skin))
        return h->gameObject().GetComponentInChildren<Figure>(true);
  }
  return nullptr;
}

}  // namespace

void MakeSkinIcons(const std::vector<Skins>& skins) {
  UiSystem* ui = UiSystem::Current();
  if (!ui) return;
  for (const Skins& s : skins) {
    // A sprite that already has this name is kept, which is what makes repeated calls harmless. An
    // icon is therefore not redrawn if the skin's look changes later.
    if (s.iconName.empty() || ui->sprites().Find(s.iconName)) continue;
    Canvas2 cv;
    if (s.isWeb) {
      // Near-white and 0.045 stand in for whatever the pack lacks; colour and width are looked up
      // separately, so one may come from the pack and the other from here.
      Color color{0.95f, 0.95f, 0.95f, 1};
      float width = 0.045f;
      if (MaterialPtr m = WebPackMaterial(s.name)) color = m->ShaderColor();
      if (GameObject* pack = Engine::Get().GetTemplate(s.name))
        if (auto* line = pack->GetComponentInChildren<LineRenderer>(true)) width = line->startWidth;
      DrawWeb(cv, color, width);
    } else {
      Look look;
      if (const Figure* f = HeroFigure(s.name))
        look = {f->skinColor, f->shirtColor, f->pantsColor};
      else
        LogWarning("Shop: no hero model for {}; its icon is a plain figure", s.name);
      DrawHero(cv, look);
    }
    ui->AddSprite(s.iconName, kSize, kSize, cv.px.data());
  }
}

}  // namespace sr
