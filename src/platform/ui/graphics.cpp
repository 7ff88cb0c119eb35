// How images, texts and raw images turn into quads.
#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/ui/ui.h"

namespace sr {
namespace {

// How far the laid-out ink reaches outside the rect (canvas units; 0 or less inside); a word
// broken between letters counts as far outside.
float InkOutside(const TextLayoutResult& layout, const Rect& r) {
  // Larger than a sane tolerance, so a broken word keeps the best-fit loop in Text::Emit shrinking
  // and makes Text::FitProblem report.
  if (layout.brokeWord) return 1e6f;
  // Starts far below zero so that ink wholly inside gives a negative result, the distance to the
  // closest side.
  float worst = -1e30f;
  for (const TextGlyph& g : layout.glyphs)
    worst = std::max({worst, r.x - g.rect.x, g.rect.x + g.rect.width - (r.x + r.width),
                      r.y - g.rect.y, g.rect.y + g.rect.height - (r.y + r.height)});
  return layout.glyphs.empty() ? 0 : worst;
}

Color Mul(Color a, Color b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// The part of `r` inside `clip`, with its uv cut to match; false when nothing is left.
bool ClipRect(Rect& r, Rect& uv, const Rect& clip) {
  float x0 = std::max(r.x, clip.x), x1 = std::min(r.x + r.width, clip.x + clip.width);
  float y0 = std::max(r.y, clip.y), y1 = std::min(r.y + r.height, clip.y + clip.height);
  if (x1 <= x0 || y1 <= y0) return false;
  // Both lambdas read r and uv by reference, so uv has to be computed before r is overwritten.
  // With r from 0 to 100, uv from 0 to 1 and a clip from 25 to 75, u gives 0.25 and 0.75, so the
  // new uv starts at 0.25 and is 0.5 wide.
  auto u = [&](float x) { return uv.x + (x - r.x) / r.width * uv.width; };
  auto v = [&](float y) { return uv.y + (y - r.y) / r.height * uv.height; };
  uv = {u(x0), v(y0), u(x1) - u(x0), v(y1) - v(y0)};
  r = {x0, y0, x1 - x0, y1 - y0};
  return true;
}

// The filled part of a rect for horizontal and vertical fills.
Rect FillRect(const Rect& r, FillMethod method, int origin, float amount) {
  if (method == FillMethod::Horizontal) {
    float w = r.width * amount;
    // Origin 1 fills from the right: 200 wide at 0.25 gives a strip 50 wide starting at x + 150.
    return origin == 1 ? Rect{r.x + r.width - w, r.y, w, r.height} : Rect{r.x, r.y, w, r.height};
  }
  float h = r.height * amount;
  return origin == 1 ? Rect{r.x, r.y + r.height - h, r.width, h} : Rect{r.x, r.y, r.width, h};
}

// Where a ray from the rect's centre at `deg` leaves the rect.
Vec2 EdgePoint(const Rect& r, float deg) {
  float a = deg * kDeg2Rad, c = std::cos(a), s = std::sin(a);
  float hw = r.width / 2, hh = r.height / 2;
  // The nearer side wins; an axis the ray hardly moves along gets 1e30 and drops out. In a 200 x
  // 100 rect at 45 degrees the distances are about 141 and 71, so the ray leaves through the top,
  // 50 right of the centre.
  float t = std::min(std::fabs(c) > 1e-6f ? hw / std::fabs(c) : 1e30f,
                     std::fabs(s) > 1e-6f ? hh / std::fabs(s) : 1e30f);
  return {r.x + hw + c * t, r.y + hh + s * t};
}

}  // namespace

void UiDrawContext::AddQuad(const Rect& r, const Rect& uv, Color color, TextureId texture) {
  // Callers may pass empty rects or faded colours; they add nothing to the output.
  if (!drawing || color.a <= 0.001f || r.width <= 0 || r.height <= 0) return;
  Quad2D q;
  q.pos[0] = toScreen.Apply({r.x, r.y});
  q.pos[1] = toScreen.Apply({r.x + r.width, r.y});
  q.pos[2] = toScreen.Apply({r.x + r.width, r.y + r.height});
  q.pos[3] = toScreen.Apply({r.x, r.y + r.height});
  q.uv[0] = {uv.x, uv.y};
  q.uv[1] = {uv.x + uv.width, uv.y};
  q.uv[2] = {uv.x + uv.width, uv.y + uv.height};
  q.uv[3] = {uv.x, uv.y + uv.height};
  Push(q, color, texture);
}

void UiDrawContext::AddTriangle(const Vec2 p[3], const Vec2 uv[3], Color color, TextureId texture) {
  if (!drawing || color.a <= 0.001f) return;
  Quad2D q;
  // A triangle travels as a quad whose last corner repeats the third point, so the second half has
  // no area.
  for (int i = 0; i < 4; ++i) {
    q.pos[i] = toScreen.Apply(p[std::min(i, 2)]);
    q.uv[i] = uv[std::min(i, 2)];
  }
  Push(q, color, texture);
}

// Stamps the current clip and sort order on the quad, so later changes to the context do not
// affect quads already pushed.
void UiDrawContext::Push(Quad2D& q, Color color, TextureId texture) {
  q.color = color;
  q.texture = texture;
  q.clipped = clipped;
  q.clip = clip;
  q.sortOrder = sortOrder;
  out->push_back(q);
}

void Image::Emit(UiDrawContext& ctx, const Rect& rectIn, Color tint) {
  if (!ctx.drawing) return;
  // An empty or unknown name falls back to "white", which must exist because s is dereferenced
  // from here on.
  const Sprite* s = ctx.ui->FindSprite(sprite.empty() ? "white" : sprite);
  if (!s) s = ctx.ui->FindSprite("white");
  const Color c = Mul(color, tint);
  Rect rect = rectIn;
  if (preserveAspect && type != ImageType::Sliced && s->size.y > 0) {
    float aspect = s->size.x / s->size.y;
    // Fits the sprite's shape inside the rect and centres it: a square sprite in 200 x 100 becomes
    // 100 x 100, moved right by 50.
    if (rect.width / std::max(rect.height, 1e-6f) > aspect) {
      float w = rect.height * aspect;
      rect = {rect.x + (rect.width - w) / 2, rect.y, w, rect.height};
    } else {
      float h = rect.width / aspect;
      rect = {rect.x, rect.y + (rect.height - h) / 2, rect.width, h};
    }
  }
  const float amount = Clamp01(fillAmount);
  const bool filled = type == ImageType::Filled;
  if (filled && amount <= 0) return;

  if (filled && fillMethod == FillMethod::Radial360) {
    if (amount >= 1) {
      ctx.AddQuad(rect, s->uv, c, ctx.spriteTexture);
      return;
    }
    // Angles run counter-clockwise from +x with y up: origin 1 starts at the right, 2 at the top,
    // 3 at the left and the rest at the bottom.
    const float start = fillOrigin == 1 ? 0 : fillOrigin == 2 ? 90 : fillOrigin == 3 ? 180 : 270;
    // Fan points in fill progress 0..amount: both ends and every corner direction between.
    const float sign = fillClockwise ? -1.0f : 1.0f;
    const float corner = std::atan2(rect.height, rect.width) * kRad2Deg;
    std::vector<float> ts{0, amount};
    // Without the corner directions, a triangle spanning two sides of the rect would cut the
    // corner off.
    for (float k : {corner, 180 - corner, 180 + corner, 360 - corner}) {
      // Turns a corner angle into fill progress; adding 720 keeps the fmod argument positive.
      // Clockwise from the top of a square, the 45 degree corner gives (45 - 90) * -1 = 45, or
      // 0.125 of the turn.
      float t = std::fmod((k - start) * sign + 720.0f, 360.0f) / 360.0f;
      // Strict bounds leave out corners that coincide with either end, which would give triangles
      // with no area.
      if (t > 0 && t < amount) ts.push_back(t);
    }
    std::sort(ts.begin(), ts.end());
    auto uvOf = [&](Vec2 p) {
      return Vec2{s->uv.x + (p.x - rect.x) / rect.width * s->uv.width,
                  s->uv.y + (p.y - rect.y) / rect.height * s->uv.height};
    };
    Vec2 centre = rect.center();
    // Neighbouring points share the centre. A quarter fill clockwise from the top of a square has
    // the points 0, 0.125 and 0.25, so two triangles.
    for (size_t i = 0; i + 1 < ts.size(); ++i) {
      Vec2 p[3] = {centre, EdgePoint(rect, start + sign * 360 * ts[i]),
                   EdgePoint(rect, start + sign * 360 * ts[i + 1])};
      Vec2 uv[3] = {uvOf(p[0]), uvOf(p[1]), uvOf(p[2])};
      ctx.AddTriangle(p, uv, c, ctx.spriteTexture);
    }
    return;
  }

  const Rect fill = filled && amount < 1 ? FillRect(rect, fillMethod, fillOrigin, amount) : rect;
  const bool sliced = (type == ImageType::Sliced || filled) && s->hasBorder();
  if (!sliced) {
    Rect r = rect, uv = s->uv;
    // The sprite is laid over the whole rect and then cut, so a partial fill reveals the picture
    // instead of squeezing it.
    if (ClipRect(r, uv, fill)) ctx.AddQuad(r, uv, c, ctx.spriteTexture);
    return;
  }
  // A sliced sprite filled horizontally or vertically is drawn whole into the filled part,
  // so a progress bar keeps its rounded ends.
  rect = fill;
  // Nine patches: corners keep their size (scaled down when the rect is too small).
  const float ppu = pixelsPerUnitMultiplier > 0 ? pixelsPerUnitMultiplier : 1;
  // The border holds left, bottom, right and top in sprite pixels; dividing by ppu gives canvas
  // units.
  float bl = s->border.x / ppu, bb = s->border.y / ppu, br = s->border.z / ppu,
        bt = s->border.w / ppu;
  // Borders of 30 and 30 in a rect 40 wide scale by 2/3 to 20 each, which leaves no middle column
  // and keeps the edges in order.
  float kx = std::min(1.0f, rect.width / std::max(bl + br, 1e-6f));
  float ky = std::min(1.0f, rect.height / std::max(bb + bt, 1e-6f));
  bl *= kx, br *= kx, bb *= ky, bt *= ky;
  const float xs[4] = {rect.x, rect.x + bl, rect.x + rect.width - br, rect.x + rect.width};
  const float ys[4] = {rect.y, rect.y + bb, rect.y + rect.height - bt, rect.y + rect.height};
  // The sprite's uv is inset half a texel at both ends (see InsetUv), so its width spans size - 1
  // texels, not size.
  const float upx = s->uv.width / std::max(1.0f, s->size.x - 1);
  const float vpx = s->uv.height / std::max(1.0f, s->size.y - 1);
  // The uv cuts use the unscaled border, so a shrunken corner still shows the whole corner of the
  // sprite.
  const float us[4] = {s->uv.x, s->uv.x + s->border.x * upx,
                       s->uv.x + s->uv.width - s->border.z * upx, s->uv.x + s->uv.width};
  const float vs[4] = {s->uv.y, s->uv.y + s->border.y * vpx,
                       s->uv.y + s->uv.height - s->border.w * vpx, s->uv.y + s->uv.height};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      Rect r{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
      Rect uv{us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]};
      if (r.width > 0 && r.height > 0) ctx.AddQuad(r, uv, c, ctx.spriteTexture);
    }
}

void Text::Emit(UiDrawContext& ctx, const Rect& rect, Color tint) {
  if (!ctx.drawing) return;
  TextStyle st = style();
  GlyphAtlas& atlas = ctx.ui->glyphs();
  // The cached layout is reused until something that shaped it changes. The tint is not among
  // these, as it is applied to each glyph below, so fading a text needs no new layout.
  const bool stale = cacheText_ != text || !(cacheStyle_ == st) || cacheRect_.x != rect.x ||
                     cacheRect_.y != rect.y || cacheRect_.width != rect.width ||
                     cacheRect_.height != rect.height || cacheScale_ != ctx.pixelScale ||
                     cacheGeneration_ != atlas.generation();
  if (stale) {
    // Keeps the requested style, before best fit shrinks it; storing the shrunken one would fail
    // the comparison on the next call and lay the text out again.
    cacheStyle_ = st;
    cache_ = LayoutText(atlas, text, st, rect, ctx.pixelScale);
    // Shrinks by 6% a step until at most half a unit sticks out or the minimum is reached, even if
    // the text still does not fit. From 40 with a minimum of 30 the sizes are 37.6, 35.3, 33.2,
    // 31.2 and 30.
    while (bestFit && st.fontSize > minFontSize && InkOutside(cache_, rect) > 0.5f) {
      st.fontSize = std::max(minFontSize, st.fontSize * 0.94f);
      cache_ = LayoutText(atlas, text, st, rect, ctx.pixelScale);
    }
    shownFontSize_ = st.fontSize;
    cacheText_ = text;
    cacheRect_ = rect;
    cacheScale_ = ctx.pixelScale;
    cacheGeneration_ = atlas.generation();
  }
  for (const TextGlyph& g : cache_.glyphs)
    ctx.AddQuad(g.rect, g.uv, Mul(g.color, tint), ctx.glyphTexture);
}

// Judges the layout cached by the last drawing Emit, so it has nothing to report before one. An
// empty string means no problem.
std::string Text::FitProblem(float tolerance) const {
  if (cacheText_.empty()) return {};
  if (!cache_.missing.empty())
    return fmt::format("no font has U+{:04X}", static_cast<uint32_t>(cache_.missing.front()));
  if (cache_.glyphs.empty()) return {};
  const float worst = InkOutside(cache_, cacheRect_);
  if (worst <= tolerance) return {};
  // Has to come before the measured message, because the distance for a broken word is only a
  // marker.
  if (cache_.brokeWord) return "a word is broken between letters";
  return fmt::format("ink {:.0f} units outside its {:.0f} x {:.0f} box ({} lines)", worst,
                     cacheRect_.width, cacheRect_.height, cache_.lineCount);
}

void RawImage::Emit(UiDrawContext& ctx, const Rect& rect, Color tint) {
  if (!ctx.drawing) return;
  TextureId t = texture;
  Rect uv = uvRect;
  if (!t) {  // nothing to show yet: a plain colour, like an image without a sprite
    // The atlas texture and the uv of "white" have to be set together, since uvRect refers to the
    // image's own texture.
    t = ctx.spriteTexture;
    uv = ctx.ui->sprites().Find("white")->uv;
  }
  ctx.AddQuad(rect, uv, Mul(color, tint), t);
}

}  // namespace sr
