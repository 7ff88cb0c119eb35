// Every sprite is a stack of layers, each a signed distance function in unit space (0..1,
// y up) with a colour; coverage comes from the distance, so edges are anti-aliased at any size.
#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/log/log.h"
#include "platform/ui/ui.h"

namespace sr {
namespace {

using Sdf = std::function<float(Vec2)>;

// The shape helpers return negative values inside, 0 on the edge and positive outside, in
// fractions of the sprite. Subtracting a constant therefore grows a shape and rounds its corners,
// fabs(d) - t leaves an outline t thick on either side of the edge, and min joins shapes.
float Circle(Vec2 p, Vec2 c, float r) {
  return (p - c).Length() - r;
}

float Box(Vec2 p, Vec2 c, Vec2 half, float radius) {
  // The half size includes the rounding: the box is shrunk by radius here and grown back at the
  // end. For half 0.5 and radius 0.44, the centre has q = -0.06 and distance -0.06 - 0.44 = -0.5.
  Vec2 q{std::fabs(p.x - c.x) - half.x + radius, std::fabs(p.y - c.y) - half.y + radius};
  Vec2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
  return outside.Length() + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float Segment(Vec2 p, Vec2 a, Vec2 b, float r) {
  Vec2 pa = p - a, ba = b - a;
  // Clamping the projection to the segment gives round ends; the lower bound on the divisor lets a
  // segment of no length act as a circle.
  float h = Clamp01(Vec2::Dot(pa, ba) / std::max(1e-6f, Vec2::Dot(ba, ba)));
  return (pa - ba * h).Length() - r;
}

// Signed distance to a simple polygon (negative inside).
float Polygon(Vec2 p, const std::vector<Vec2>& v) {
  // Distances stay squared until the final root. The list needs at least one point, and
  // neighbouring points must differ because each edge's squared length is a divisor.
  float d = Vec2::Dot(p - v[0], p - v[0]);
  float s = 1;
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
    Vec2 e = v[j] - v[i], w = p - v[i];
    Vec2 b = w - e * Clamp01(Vec2::Dot(w, e) / Vec2::Dot(e, e));
    d = std::min(d, Vec2::Dot(b, b));
    // Each edge crossed at the height of p, on one side of it, flips the sign, so an odd count
    // means inside, whichever way the points wind. Using >= at one end and < at the other counts a
    // shared vertex once.
    bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

std::vector<Vec2> StarPoints(Vec2 c, float outer, float inner, int points) {
  std::vector<Vec2> v;
  for (int i = 0; i < points * 2; ++i) {
    // Starts at the top and goes counter-clockwise, alternating outer and inner points; five
    // points give ten vertices, 36 degrees apart.
    float a = kPi / 2 + float(i) * kPi / float(points);
    float r = i % 2 == 0 ? outer : inner;
    v.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
  }
  return v;
}

// An arc of a ring: centre, radius, half thickness, from angle a0 to a1 (degrees, ccw from +x).
float Arc(Vec2 p, Vec2 c, float r, float half, float a0, float a1) {
  Vec2 d = p - c;
  float ang = std::atan2(d.y, d.x) * kRad2Deg;
  auto norm = [](float a) {
    a = std::fmod(a, 360.0f);
    return a < 0 ? a + 360 : a;
  };
  // Both angles are measured from a0 and wrapped, so an arc may pass through 0. From 100 to 60 the
  // span is 320 degrees, leaving a gap of 40. A difference of exactly 360 wraps to 0, so full
  // rings use fabs(Circle) instead.
  float span = norm(a1 - a0), rel = norm(ang - a0);
  if (rel <= span) return std::fabs(d.Length() - r) - half;
  auto endPoint = [&](float a) {
    return Vec2{c.x + r * std::cos(a * kDeg2Rad), c.y + r * std::sin(a * kDeg2Rad)};
  };
  // Past the ends, the distance to the nearer end point gives the arc round caps.
  return std::min((p - endPoint(a0)).Length(), (p - endPoint(a1)).Length()) - half;
}

struct Layer {
  Sdf sdf;
  // White by default, so that the colour of the Image shows unchanged. A negative alpha marks a
  // soft edge for DrawRecipes.
  Color color = Color::White();
};

// One square sprite. Its layers are built through a function, so names and sizes can be read
// without preparing any shapes.
struct Recipe {
  const char* name;
  int size;
  float border;  // slice border in pixels (all four sides)
  std::function<std::vector<Layer>()> layers;
};

const Color kGold{1.0f, 0.8f, 0.15f}, kGoldDark{0.86f, 0.55f, 0.05f},
    kGoldLight{1.0f, 0.93f, 0.55f};

// Builds a fresh list on each call. The order has to be the same every time, since the constructor
// stores the places by index and DrawRecipes reads them back by index. The lambdas capture by
// value because they outlive this call.
std::vector<Recipe> Recipes() {
  const Vec2 c{0.5f, 0.5f};
  std::vector<Recipe> r;
  // A distance of -1 is deep inside at every texel, so the whole block is opaque, edges included.
  r.push_back({"white", 8, 0, [] { return std::vector<Layer>{{[](Vec2) { return -1.0f; }}}; }});
  r.push_back(
      {"rounded_rect", 64, 30, [c] {
         // The radius is 0.44 * 64, about 28 pixels, which is within the 30 pixel border, so
         // slicing never stretches the curve.
         return std::vector<Layer>{{[c](Vec2 p) { return Box(p, c, {0.5f, 0.5f}, 0.44f); }}};
       }});
  // The rich reward panel: gold with a darker rim (coloured), sliceable like rounded_rect.
  r.push_back({"multiply_panel", 64, 30, [c] {
                 return std::vector<Layer>{
                     {[c](Vec2 p) {
                        return Box(p, c, {0.5f, 0.5f}, 0.44f);
                      },
                      kGoldDark},
                     {[c](Vec2 p) {
                        // Both the half size and the radius are 0.06 smaller than below, so the
                        // rim is equally wide, about 4 pixels, around the corners too.
                        return Box(p, c, {0.44f, 0.44f}, 0.38f);
                      },
                      kGold},
                 };
               }});
  r.push_back({"rounded_rect_outline", 64, 30, [c] {
                 return std::vector<Layer>{{[c](Vec2 p) {
                   return std::fabs(Box(p, c, {0.47f, 0.47f}, 0.41f)) - 0.045f;
                 }}};
               }});
  r.push_back({"soft_shadow", 64, 30, [c] {
                 // Distance fades the alpha: a blurred rounded rect for drop shadows.
                 return std::vector<Layer>{{[c](Vec2 p) {
                                              // The box ends 0.2 from the sprite's edge, the same
                                              // distance over which DrawRecipes fades a soft
                                              // layer, so the shadow reaches zero there instead of
                                              // being cut off.
                                              float d = Box(p, c, {0.3f, 0.3f}, 0.2f);
                                              return d;
                                            },
                                            Color{0, 0, 0, -1}}};  // marker: soft edge
               }});
  r.push_back({"circle", 128, 0,
               [c] { return std::vector<Layer>{{[c](Vec2 p) { return Circle(p, c, 0.49f); }}}; }});
  r.push_back({"ring", 128, 0, [c] {
                 // The band runs from 0.37 to 0.49, so its outer edge matches "circle".
                 return std::vector<Layer>{
                     {[c](Vec2 p) { return std::fabs(Circle(p, c, 0.43f)) - 0.06f; }}};
               }});
  r.push_back({"coin", 128, 0, [c] {
                 // The points are computed once here and captured, not rebuilt for each texel.
                 auto star = StarPoints(c, 0.2f, 0.09f, 5);
                 return std::vector<Layer>{
                     {[c](Vec2 p) { return Circle(p, c, 0.48f); }, kGoldDark},
                     {[c](Vec2 p) { return Circle(p, c, 0.40f); }, kGold},
                     {[c](Vec2 p) { return std::fabs(Circle(p, c, 0.33f)) - 0.015f; }, kGoldDark},
                     {[star](Vec2 p) { return Polygon(p, star); }, kGoldLight},
                 };
               }});
  r.push_back({"star", 128, 0, [] {
                 // The centre is below the middle because the top tip reaches further than the
                 // lower ones: it ends at 0.47 + 0.5 + 0.02 = 0.99.
                 auto star = StarPoints({0.5f, 0.47f}, 0.5f, 0.22f, 5);
                 return std::vector<Layer>{{[star](Vec2 p) { return Polygon(p, star) - 0.02f; }}};
               }});
  r.push_back({"pause", 128, 0, [] {
                 return std::vector<Layer>{{[](Vec2 p) {
                   return std::min(Box(p, {0.33f, 0.5f}, {0.11f, 0.36f}, 0.05f),
                                   Box(p, {0.67f, 0.5f}, {0.11f, 0.36f}, 0.05f));
                 }}};
               }});
  r.push_back({"play", 128, 0, [] {
                 std::vector<Vec2> tri{{0.26f, 0.15f}, {0.86f, 0.5f}, {0.26f, 0.85f}};
                 return std::vector<Layer>{{[tri](Vec2 p) { return Polygon(p, tri) - 0.04f; }}};
               }});
  r.push_back({"retry", 128, 0, [c] {
                 std::vector<Vec2> head{{0.62f, 0.98f}, {0.86f, 0.77f}, {0.58f, 0.64f}};
                 return std::vector<Layer>{{[c, head](Vec2 p) {
                   // The arc leaves its gap between 60 and 100 degrees, and the triangle sits over
                   // the 60 degree end.
                   return std::min(Arc(p, c, 0.33f, 0.07f, 100, 60), Polygon(p, head) - 0.01f);
                 }}};
               }});
  r.push_back({"skip", 128, 0, [] {
                 std::vector<Vec2> t1{{0.1f, 0.2f}, {0.45f, 0.5f}, {0.1f, 0.8f}};
                 std::vector<Vec2> t2{{0.42f, 0.2f}, {0.77f, 0.5f}, {0.42f, 0.8f}};
                 return std::vector<Layer>{{[t1, t2](Vec2 p) {
                   float d = std::min(Polygon(p, t1), Polygon(p, t2)) - 0.03f;
                   return std::min(d, Box(p, {0.84f, 0.5f}, {0.05f, 0.3f}, 0.03f));
                 }}};
               }});
  r.push_back(
      {"gift", 128, 0, [] {
         Color red{0.9f, 0.22f, 0.3f}, redDark{0.72f, 0.12f, 0.22f}, ribbon{1, 0.85f, 0.25f};
         // Later layers cover earlier ones: the lid overlaps the box, and the ribbon runs over
         // both.
         return std::vector<Layer>{
             {[](Vec2 p) {
                return Box(p, {0.5f, 0.36f}, {0.36f, 0.3f}, 0.04f);
              },
              red},
             {[](Vec2 p) {
                return Box(p, {0.5f, 0.68f}, {0.42f, 0.1f}, 0.04f);
              },
              redDark},
             {[](Vec2 p) {
                return Box(p, {0.5f, 0.4f}, {0.07f, 0.34f}, 0.0f);
              },
              ribbon},
             {[](Vec2 p) {
                return std::min(std::fabs(Circle(p, {0.37f, 0.86f}, 0.1f)) - 0.035f,
                                std::fabs(Circle(p, {0.63f, 0.86f}, 0.1f)) - 0.035f);
              },
              ribbon},
         };
       }});
  r.push_back({"chest", 128, 0, [] {
                 Color wood{0.62f, 0.36f, 0.16f}, woodDark{0.45f, 0.24f, 0.1f};
                 // The order matters here too: the gold box covers the band, and the small dark
                 // circle comes last to stay visible on it.
                 return std::vector<Layer>{
                     {[](Vec2 p) {
                        return Box(p, {0.5f, 0.36f}, {0.44f, 0.26f}, 0.05f);
                      },
                      wood},
                     {[](Vec2 p) {
                        return Box(p, {0.5f, 0.7f}, {0.44f, 0.14f}, 0.1f);
                      },
                      woodDark},
                     {[](Vec2 p) {
                        return Box(p, {0.5f, 0.56f}, {0.44f, 0.03f}, 0.0f);
                      },
                      kGoldDark},
                     {[](Vec2 p) {
                        return Box(p, {0.5f, 0.5f}, {0.09f, 0.12f}, 0.03f);
                      },
                      kGold},
                     {[](Vec2 p) {
                        return Circle(p, {0.5f, 0.5f}, 0.03f);
                      },
                      woodDark},
                 };
               }});
  r.push_back({"key", 128, 0, [] {
                 return std::vector<Layer>{
                     {[](Vec2 p) {
                        float head = std::fabs(Circle(p, {0.3f, 0.5f}, 0.16f)) - 0.06f;
                        float shaft = Box(p, {0.6f, 0.5f}, {0.3f, 0.055f}, 0.02f);
                        float t1 = Box(p, {0.78f, 0.38f}, {0.04f, 0.1f}, 0.01f);
                        float t2 = Box(p, {0.88f, 0.4f}, {0.035f, 0.08f}, 0.01f);
                        // One layer for all four parts gives them a single coverage value, so no
                        // seams show where they overlap.
                        return std::min({head, shaft, t1, t2});
                      },
                      kGold},
                 };
               }});
  r.push_back(
      {"video", 128, 0, [] {
         std::vector<Vec2> lens{{0.66f, 0.5f}, {0.95f, 0.28f}, {0.95f, 0.72f}};
         return std::vector<Layer>{{[lens](Vec2 p) {
           return std::min(Box(p, {0.38f, 0.5f}, {0.32f, 0.22f}, 0.07f), Polygon(p, lens) - 0.02f);
         }}};
       }});
  r.push_back(
      {"arrow", 128, 0, [] {
         std::vector<Vec2> head{{0.5f, 0.15f}, {0.92f, 0.5f}, {0.5f, 0.85f}};
         return std::vector<Layer>{{[head](Vec2 p) {
           return std::min(Polygon(p, head) - 0.02f, Box(p, {0.33f, 0.5f}, {0.25f, 0.11f}, 0.03f));
         }}};
       }});
  r.push_back({"check", 128, 0, [] {
                 return std::vector<Layer>{{[](Vec2 p) {
                   // Both strokes share the point (0.4, 0.28) and the same radius, which makes a
                   // round joint.
                   return std::min(Segment(p, {0.18f, 0.52f}, {0.4f, 0.28f}, 0.08f),
                                   Segment(p, {0.4f, 0.28f}, {0.84f, 0.76f}, 0.08f));
                 }}};
               }});
  r.push_back({"close", 128, 0, [] {
                 return std::vector<Layer>{{[](Vec2 p) {
                   return std::min(Segment(p, {0.2f, 0.2f}, {0.8f, 0.8f}, 0.08f),
                                   Segment(p, {0.2f, 0.8f}, {0.8f, 0.2f}, 0.08f));
                 }}};
               }});
  r.push_back({"lock", 128, 0, [] {
                 return std::vector<Layer>{{[](Vec2 p) {
                   float body = Box(p, {0.5f, 0.33f}, {0.3f, 0.22f}, 0.05f);
                   float shackle = Arc(p, {0.5f, 0.58f}, 0.18f, 0.055f, 0, 180);
                   // The legs stand at 0.5 - 0.18 and 0.5 + 0.18, under the ends of the arc and
                   // with its half thickness, and bridge the space from the arc down to the body.
                   float legs = std::min(Box(p, {0.32f, 0.55f}, {0.055f, 0.05f}, 0),
                                         Box(p, {0.68f, 0.55f}, {0.055f, 0.05f}, 0));
                   float hole = Circle(p, {0.5f, 0.35f}, 0.05f);
                   // The max with -hole cuts the hole out: at its centre hole is -0.05, so the
                   // result is at least 0.05, which is outside.
                   return std::max(std::min({body, shackle, legs}), -hole);
                 }}};
               }});
  r.push_back({"heart", 128, 0, [] {
                 return std::vector<Layer>{{[](Vec2 p) {
                   std::vector<Vec2> tip{{0.12f, 0.6f}, {0.5f, 0.12f}, {0.88f, 0.6f}, {0.5f, 0.7f}};
                   // Two circles make the lobes, and the four-sided polygon fills the space
                   // between them down to the point.
                   return std::min({Circle(p, {0.31f, 0.65f}, 0.2f),
                                    Circle(p, {0.69f, 0.65f}, 0.2f), Polygon(p, tip)});
                 }}};
               }});
  return r;
}

}  // namespace

const std::vector<std::string>& ProceduralSpriteNames() {
  // Built on the first call and kept, so the returned reference stays valid; the names follow
  // recipe order and need no atlas.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (const Recipe& r : Recipes()) v.emplace_back(r.name);
    return v;
  }();
  return names;
}

// Fills the page in rows from left to right. On failure x and y are not written, and space once
// given out is never taken back.
bool SpriteAtlas::Place(int w, int h, int* x, int* y) {
  // Leaves 2 texels at both page edges, so a block that passes this check fits an empty row.
  if (w <= 0 || h <= 0 || w > kSize - 4 || h > kSize - 4) return false;
  // Starts a new row above the tallest block of the current one, with a gap of 4.
  if (penX_ + w + 2 > kSize) penX_ = 2, penY_ += rowH_ + 4, rowH_ = 0;
  if (penY_ + h + 2 > kSize) return false;
  *x = penX_, *y = penY_;
  // The gap of 4 also separates neighbours: after a block of 128 at 2, the next starts at 134.
  penX_ += w + 4;
  rowH_ = std::max(rowH_, h);
  return true;
}

namespace {
// Half a texel in from the edge, so filtering never reaches a neighbour.
Rect InsetUv(int x, int y, int w, int h) {
  const float k = 1.0f / SpriteAtlas::kSize;
  // A block 8 wide runs from x + 0.5 to x + 7.5, that is 7 texels. The nine-patch code in
  // Image::Emit divides by size - 1 to match, so the two must change together.
  return {(x + 0.5f) * k, (y + 0.5f) * k, (w - 1.0f) * k, (h - 1.0f) * k};
}
}  // namespace

bool SpriteAtlas::Add(const std::string& name, int w, int h, const uint8_t* rgba, Vec4 border) {
  // Names are unique: a second sprite with the same name is refused, and the first stays as it is.
  if (Find(name)) {
    LogError("ui: a sprite named \"{}\" exists already", name);
    return false;
  }
  int x, y;
  // The null test comes first, so a call without pixels uses up no space in the page.
  if (!rgba || !Place(w, h, &x, &y)) {
    LogError("ui: no room in the sprite page for \"{}\" ({} x {})", name, w, h);
    return false;
  }
  for (int row = 0; row < h; ++row) {
    // Source rows go top first; the block's top row is at page y + h - 1 (y up).
    int pageRow = kSize - 1 - (y + h - 1 - row);
    // Source rows are tightly packed, 4 bytes a pixel. Page() is used rather than pixels(), so
    // adding a sprite does not force the recipes to be drawn; they later write only to their own
    // blocks.
    std::copy_n(rgba + size_t(row) * w * 4, size_t(w) * 4,
                &Page()[(size_t(pageRow) * kSize + x) * 4]);
  }
  sprites_.push_back({name, InsetUv(x, y, w, h), {float(w), float(h)}, border});
  // Raised only on success, once both the pixels and the entry are in place.
  ++version_;
  return true;
}

SpriteAtlas::SpriteAtlas() {
  // Only reserves the blocks and registers the sprites, so lookups and uvs work straight away,
  // while the costly drawing waits for pixels().
  for (const Recipe& recipe : Recipes()) {
    const int n = recipe.size;
    int penX, penY;
    Place(n, n, &penX, &penY);
    recipePens_.push_back({penX, penY});
    sprites_.push_back({recipe.name,
                        InsetUv(penX, penY, n, n),
                        {float(n), float(n)},
                        {recipe.border, recipe.border, recipe.border, recipe.border}});
  }
}

std::vector<uint8_t>& SpriteAtlas::Page() const {
  // Allocated on first use, all zero, so texels outside the blocks stay transparent.
  if (pixels_.empty()) pixels_.assign(size_t(kSize) * kSize * 4, 0);
  return pixels_;
}

const std::vector<uint8_t>& SpriteAtlas::pixels() const {
  // The first call draws the recipes; later calls return the same buffer, including what Add has
  // written since.
  if (!recipesDrawn_) DrawRecipes();
  return pixels_;
}

void SpriteAtlas::DrawRecipes() const {
  recipesDrawn_ = true;
  std::vector<uint8_t>& page = Page();
  size_t index = 0;
  for (const Recipe& recipe : Recipes()) {
    const int n = recipe.size;
    const int penX = recipePens_[index].x, penY = recipePens_[index].y;
    ++index;
    std::vector<Layer> layers = recipe.layers();
    const float pixel = 1.0f / float(n);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        // Samples at the texel's centre, so a symmetric shape gives a symmetric sprite.
        Vec2 p{(float(x) + 0.5f) * pixel, (float(y) + 0.5f) * pixel};
        Color out = Color::Clear();
        for (const Layer& layer : layers) {
          float d = layer.sdf(p);
          float cover;
          Color col = layer.color;
          if (col.a < 0) {  // soft edge: alpha falls off over a fifth of the sprite
            // Full at the edge of the shape and gone at 0.2 outside it. The cubic below eases both
            // ends: a distance of 0.05 gives 0.75 and then about 0.84.
            cover = Clamp01(1.0f - d / 0.2f);
            cover = cover * cover * (3 - 2 * cover);
            // Replaces the negative marker, which would otherwise turn the blended alpha negative.
            col.a = 1;
          } else {
            // Dividing by the texel size measures the distance in texels, so the edge blends
            // across one texel: half covered at 0, full from half a texel inside, empty from half
            // a texel outside.
            cover = Clamp01(0.5f - d / pixel);
          }
          float a = cover * col.a;
          // Straight-alpha "over".
          float outA = a + out.a * (1 - a);
          // Dividing by the new alpha keeps the colour unmultiplied. When both alphas are 0 there
          // is nothing to divide by, and the colour stays as it was.
          if (outA > 0) {
            out.r = (col.r * a + out.r * out.a * (1 - a)) / outA;
            out.g = (col.g * a + out.g * out.a * (1 - a)) / outA;
            out.b = (col.b * a + out.b * out.a * (1 - a)) / outA;
          }
          // Stored last, because the colour sums above still need the old alpha.
          out.a = outA;
        }
        // Rows go top first in the page.
        int row = kSize - 1 - (penY + y);
        uint8_t* px = &page[(size_t(row) * kSize + penX + x) * 4];
        px[0] = static_cast<uint8_t>(std::lround(Clamp01(out.r) * 255));
        px[1] = static_cast<uint8_t>(std::lround(Clamp01(out.g) * 255));
        px[2] = static_cast<uint8_t>(std::lround(Clamp01(out.b) * 255));
        px[3] = static_cast<uint8_t>(std::lround(Clamp01(out.a) * 255));
      }
  }
}

const Sprite* SpriteAtlas::Find(std::string_view name) const {
  // A linear search with exact comparison; an unknown name gives null, which Add uses to detect
  // duplicates.
  for (const Sprite& s : sprites_)
    if (s.name == name) return &s;
  return nullptr;
}

}  // namespace sr
