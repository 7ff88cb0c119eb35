/*
 * Lays out the canvases, records what can be hit, builds the quads to draw and routes touches to
 * buttons, fields and scroll views. One recursive walk, Pass and VisitObject, serves both
 * purposes: given a quad list it draws, given null it just refreshes rects and hit targets.
 * BeginFrame handles input against a fresh layout, and the overlay hook it installs builds and
 * submits the quads when the renderer calls it. Each pass rebuilds the hit targets, while the
 * pointer list carries a press from one frame to the next.
 */
#include <algorithm>
#include <cmath>

#include <stb_image.h>

#include <optional>

#include "platform/fs/fs.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/ui/ui.h"

namespace sr {
namespace {

// Measured on screen from where the finger went down, not between two moves, so a slow swipe
// passes it too.
constexpr float kDragThresholdPixels = 12;

Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), x1 = std::min(a.x + a.width, b.x + b.width);
  float y0 = std::max(a.y, b.y), y1 = std::min(a.y + a.height, b.y + b.height);
  // Rects that do not meet give a zero size, not a negative one: x spans 0..10 and 20..30 give x0
  // = 20, x1 = 10 and width 0.
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool IsSelfOrBelow(GameObject* o, const GameObject& ancestor) {
  return o && o->transform().IsChildOf(ancestor.transform());
}

}  // namespace

// The UI components of one object, found in one pass over its components by exact type
// (a dynamic_cast per component and type would dominate the layout's cost).
struct UiParts {
  RectTransform* rect = nullptr;
  CanvasGroup* group = nullptr;
  PagedScrollView* scroll = nullptr;
  RectMask* mask = nullptr;
  std::vector<Button*> buttons;
  std::vector<Graphic*> graphics;
  std::vector<Shadow*> effects;
  ExitMotion* exit = nullptr;

  // For the kinds held in a single pointer a later component replaces an earlier one. Buttons,
  // graphics and effects keep component order, which is also the order graphics are emitted in.
  UiParts(const GameObject& o, const UiSystem::Types& k) {
    for (size_t i = 0; i < o.componentCount(); ++i) {
      Component& c = o.componentAt(i);
      const ComponentType* t = &c.type();
      if (t == k.rect)
        rect = static_cast<RectTransform*>(&c);
      else if (t == k.image || t == k.text || t == k.raw)
        graphics.push_back(static_cast<Graphic*>(&c));
      else if (t == k.button)
        buttons.push_back(static_cast<Button*>(&c));
      else if (t == k.group)
        group = static_cast<CanvasGroup*>(&c);
      else if (t == k.shadow || t == k.outline)
        effects.push_back(static_cast<Shadow*>(&c));
      else if (t == k.scroll)
        scroll = static_cast<PagedScrollView*>(&c);
      else if (t == k.mask)
        mask = static_cast<RectMask*>(&c);
      else if (t == k.exit)
        exit = static_cast<ExitMotion*>(&c);
    }
  }
};

// The state handed down the tree. Each object works on a copy of its parent's, so its changes
// reach its children but not its siblings. The clip rect has meaning only while clipped is set,
// and a null out marks a layout without drawing.
struct UiSystem::Visit {
  Rect rect;
  Affine2 toScreen;
  float alpha = 1;
  bool blocks = true;
  bool interactable = true;
  bool clipped = false;
  Rect clip;
  int sortOrder = 0;
  std::vector<Quad2D>* out = nullptr;
  bool canvasRoot = false;
};

UiSystem::UiSystem(Renderer* renderer, Input* input)
    : renderer_(renderer),
      input_(input),
      glyphs_(std::make_unique<GlyphAtlas>()),
      sprites_(std::make_unique<SpriteAtlas>()) {
  if (Engine* e = Engine::Current()) {
    ComponentRegistry& r = e->registry();
    types_ = {&r.TypeOf<RectTransform>(), &r.TypeOf<CanvasGroup>(), &r.TypeOf<PagedScrollView>(),
              &r.TypeOf<RectMask>(),      &r.TypeOf<Button>(),      &r.TypeOf<Image>(),
              &r.TypeOf<Text>(),          &r.TypeOf<RawImage>(),    &r.TypeOf<Shadow>(),
              &r.TypeOf<Outline>(),       &r.TypeOf<ExitMotion>()};
  }
  if (Input* in = input_ ? input_ : Input::Current())
    in->SetPointerOverUiTest([this](Vec2 p) { return IsPointerOverUI(p); });
  // Picks up canvases that were already active when this system was created.
  if (Engine::Current()) {
    std::vector<Canvas*> existing;
    FindObjectsOfType(existing, false);
    for (Canvas* c : existing)
      if (c->isActiveAndEnabled()) AddCanvas(c);
  }
}

UiSystem::~UiSystem() {
  Input* in = input_ ? input_ : Input::Current();
  // The test installed by the constructor captures this system, so it must be removed before the
  // system goes. An input passed to the constructor is touched only while it is still the current
  // one.
  if (in && (!input_ || Input::Current() == input_)) in->SetPointerOverUiTest(nullptr);
  if (renderer_ && Renderer::Current() == renderer_) {
    if (overlayHook_ >= 0) renderer_->RemoveOverlayHook(overlayHook_);
    if (spriteTexture_) renderer_->DestroyTexture(spriteTexture_);
    if (glyphTexture_) renderer_->DestroyTexture(glyphTexture_);
  }
}

UiSystem* UiSystem::Current() {
  Engine* e = Engine::Current();
  return e ? e->GetSystem<UiSystem>() : nullptr;
}

// An override wins, then the renderer's size. The fixed fallback lets layout and hit tests run
// with no renderer at all.
Vec2 UiSystem::screenSize() const {
  if (screenOverride_.x > 0 && screenOverride_.y > 0) return screenOverride_;
  Renderer* r = renderer_ ? renderer_ : Renderer::Current();
  if (r) return {float(r->ScreenWidth()), float(r->ScreenHeight())};
  return {540, 960};
}

void UiSystem::AddCanvas(Canvas* c) {
  for (auto& r : canvases_)
    if (r.Get() == c) return;
  canvases_.push_back(c);
}

void UiSystem::RemoveCanvas(Canvas* c) {
  std::erase_if(canvases_, [&](const Ref<Canvas>& r) { return !r || r.Get() == c; });
}

const Sprite* UiSystem::FindSprite(const std::string& name) {
  if (const Sprite* s = sprites_->Find(name)) return s;
  // A name that failed once is not looked for on disk again, which spares a file check at each
  // draw. The atlas is asked first, so a picture added later under that name is still found.
  if (std::find(missingSprites_.begin(), missingSprites_.end(), name) != missingSprites_.end())
    return nullptr;
  // Names come from content files: only plain relative names below the sprite folder.
  auto file =
      name.empty() ? std::nullopt : fs::JoinAssetPath(fs::AssetDir() / "sprites", name + ".png");
  if (file && std::filesystem::exists(*file) && LoadSprite(name, *file))
    return sprites_->Find(name);
  WarnMissingSprite(name);
  return nullptr;
}

bool UiSystem::AddSprite(const std::string& name, int width, int height, const uint8_t* rgba,
                         Vec4 border) {
  return sprites_->Add(name, width, height, rgba, border);
}

bool UiSystem::LoadSprite(const std::string& name, const std::filesystem::path& file, Vec4 border) {
  std::optional<std::string> bytes = fs::ReadFile(file);
  int w = 0, h = 0, n = 0;
  // The final 4 makes stb_image return RGBA whatever the file holds; n receives the file's own
  // channel count and is not used.
  stbi_uc* px = bytes ? stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes->data()),
                                              static_cast<int>(bytes->size()), &w, &h, &n, 4)
                      : nullptr;
  if (!px) {
    LogError("ui: cannot read the picture {} ({})", file.string(),
             bytes ? stbi_failure_reason() : "no such file");
    return false;
  }
  // The decoded pixels belong to this function and are freed whether or not the atlas took them.
  bool ok = AddSprite(name, w, h, px, border);
  stbi_image_free(px);
  return ok;
}

void UiSystem::WarnMissingSprite(const std::string& name) {
  if (std::find(missingSprites_.begin(), missingSprites_.end(), name) != missingSprites_.end())
    return;
  missingSprites_.push_back(name);
  LogError("ui: no sprite named \"{}\"; drawing a plain colour", name);
}

void UiSystem::SceneUnloaded(int) {
  ghosts_.clear();
  pointers_.clear();
  beganOverUi_.clear();
  // Resetting the reference directly, not through Focus, means onEndEdit is not invoked for a
  // field that leaves with its scene.
  focused_.Reset();
  std::erase_if(canvases_, [](const Ref<Canvas>& r) { return !r; });
}

// ---- layout and drawing

void UiSystem::Pass(std::vector<Quad2D>* out) {
  // The two lists are filled in step, so an index returned by HitTestTopmost is valid in both.
  targets_.clear();
  targetObjects_.clear();
  // Dead references go first, because the loop below uses r.Get() without a null check.
  std::erase_if(canvases_, [](const Ref<Canvas>& r) { return !r; });
  std::vector<Canvas*> roots;
  for (auto& r : canvases_) {
    Canvas* c = r.Get();
    if (!c->isActiveAndEnabled()) continue;
    GameObject* parent = c->gameObject().parentObject();
    if (parent && parent->GetComponentInParent<Canvas>()) continue;  // drawn by its parent
    roots.push_back(c);
  }
  // A stable sort keeps canvases of equal sortingOrder in the order they were added, so they do
  // not swap from frame to frame.
  std::stable_sort(roots.begin(), roots.end(),
                   [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  const Vec2 screen = screenSize();
  for (Canvas* c : roots) {
    float s = c->scaler().ScaleFor(screen);
    c->scaleFactor_ = s;
    // The canvas size is the screen measured in canvas units: 540 x 960 at a scale of 0.5 gives
    // 1080 x 1920.
    c->size_ = screen / s;
    Visit v;
    v.rect = {-c->size_.x / 2, -c->size_.y / 2, c->size_.x, c->size_.y};
    // The root rect is centred on the origin, so the transform moves the origin to the middle of
    // the screen.
    v.toScreen = Affine2::TRS(screen / 2, 0, {s, s});
    v.sortOrder = c->sortingOrder;
    v.out = out;
    v.canvasRoot = true;
    VisitObject(c->gameObject(), v);
  }
}

// Places one object, emits its graphics, then visits its children with the state it has worked
// out, so children come later than their parent in both the quads and the hit targets. An inactive
// object is skipped with all below it and keeps the rects of its last visit.
void UiSystem::VisitObject(GameObject& o, Visit& parent) {
  if (!o.activeInHierarchy()) return;
  Visit v = parent;
  v.canvasRoot = false;
  Transform& t = o.transform();
  const UiParts parts(o, types_);
  if (!parent.canvasRoot) {
    const Vec3 lp = t.localPosition();
    const Vec3 scale = t.localScale();
    const float rotZ = t.localRotation() == Quat::Identity() ? 0 : t.localEulerAngles().z;
    if (RectTransform* rt = parts.rect) {
      // A move of the local position since our last write (a tween) shifts the element.
      if (rt->placed_ && (lp.x != rt->writtenLocal_.x || lp.y != rt->writtenLocal_.y))
        rt->anchoredPosition += Vec2{lp.x - rt->writtenLocal_.x, lp.y - rt->writtenLocal_.y};
      PlacedRect p = PlaceRect(rt->layout(), parent.rect);
      rt->parentToScreen_ = parent.toScreen;
      // Taking anchoredPosition off the placed position leaves the point that anchoredPosition is
      // measured from.
      rt->parentReference_ = p.localPosition - rt->anchoredPosition;
      rt->rect_ = p.rect;
      rt->toScreen_ = parent.toScreen * Affine2::TRS(p.localPosition, rotZ, {scale.x, scale.y});
      rt->placed_ = true;
      // Remembered so that the next visit can tell an outside move from this write. If 100 was
      // written and a tween has since set 130, anchoredPosition.x gains 30 before the rect is
      // placed again.
      rt->writtenLocal_ = p.localPosition;
      if (lp.x != p.localPosition.x || lp.y != p.localPosition.y)
        t.SetLocalPosition({p.localPosition.x, p.localPosition.y, lp.z});
      v.rect = rt->rect_;
      v.toScreen = rt->toScreen_;
    } else {
      // Without a RectTransform the object keeps its parent's rect and adds just its own
      // transform, so its children are anchored to that same rect.
      v.toScreen = parent.toScreen * Affine2::TRS({lp.x, lp.y}, rotZ, {scale.x, scale.y});
    }
  } else if (RectTransform* rt = parts.rect) {
    // A canvas root takes its rect and transform from the screen; its own local position, rotation
    // and scale are not read.
    rt->rect_ = v.rect;
    rt->toScreen_ = rt->parentToScreen_ = v.toScreen;
    rt->placed_ = true;
  }

  // A held button grows about its middle and springs back when let go.
  for (Button* b : parts.buttons) {
    if (!b->enabled()) continue;
    const float s = b->PressScaleNow();
    if (s == 1) continue;
    const Vec2 c{v.rect.x + v.rect.width / 2, v.rect.y + v.rect.height / 2};
    // Scales about c by moving it to the origin and back: with c.x = 50 and s = 1.1, x = 60 maps
    // to 61 and 50 stays. The matrix stored in the RectTransform above remains unscaled, while
    // drawing, hit testing and the children use the scaled one.
    v.toScreen = v.toScreen * Affine2::TRS(c, 0, {s, s}) * Affine2::TRS(-c, 0, {1, 1});
  }
  ExitMotion* exit = v.out && parts.exit && parts.exit->enabled() ? parts.exit : nullptr;
  // Where this object's quads begin. The exit picture is cut from here, so it holds the object and
  // everything drawn below it.
  const size_t drawnFrom = v.out ? v.out->size() : 0;

  if (const CanvasGroup* g = parts.group; g && g->enabled()) {
    // Nested groups multiply, so 0.5 inside 0.5 shows at 0.25. The two flags can only be switched
    // off on the way down: a child group cannot undo what an ancestor has blocked.
    v.alpha *= Clamp01(g->alpha);
    v.blocks = v.blocks && g->blocksRaycasts;
    v.interactable = v.interactable && g->interactable;
  }
  PagedScrollView* scroll = parts.scroll;
  // Called before the children are visited, so whatever it changes on them counts in this same
  // pass.
  if (scroll && scroll->isActiveAndEnabled()) scroll->Arrange(v.rect);
  const RectMask* mask = parts.mask;
  if ((scroll && scroll->isActiveAndEnabled()) || (mask && mask->enabled())) {
    HitTarget h{v.rect, v.toScreen};
    Vec2 c0 = h.toScreen.Apply({v.rect.x, v.rect.y});
    Vec2 c1 = h.toScreen.Apply({v.rect.x + v.rect.width, v.rect.y + v.rect.height});
    // A negative scale can swap the two corners, hence the minimum and the absolute difference.
    Rect bounds{std::min(c0.x, c1.x), std::min(c0.y, c1.y), std::fabs(c1.x - c0.x),
                std::fabs(c1.y - c0.y)};
    // A clip inside another clip shrinks to their overlap, so inner content cannot show outside
    // the outer mask.
    v.clip = v.clipped ? Intersect(v.clip, bounds) : bounds;
    v.clipped = true;
  }

  // Buttons tint their target graphic before it draws.
  for (Button* b : parts.buttons) {
    if (!b->enabled()) continue;
    GameObject* target = b->targetGraphic.Get();
    Graphic* g = target ? target->GetComponent<Graphic>()
                        : (parts.graphics.empty() ? nullptr : parts.graphics.front());
    if (!g) continue;
    // Disabled takes precedence over pressed, and a non-interactable group above disables the
    // button as well. The tint waits on the graphic until that graphic is visited, which for a
    // target below the button is later in this walk.
    g->stateTint_ = !(b->interactable && v.interactable) ? b->disabledColor
                    : b->pressed_                        ? b->pressedColor
                                                         : b->normalColor;
  }

  // A button takes taps over its rect even when its only graphic is a label (texts take no
  // pointers by default).
  bool takesPointer = false;
  for (Button* b : parts.buttons) takesPointer = takesPointer || b->enabled();
  for (Graphic* g : parts.graphics)
    takesPointer = takesPointer || (g->enabled() && g->raycastTarget);
  if (takesPointer && v.blocks) {
    targets_.push_back({v.rect, v.toScreen, v.clipped, v.clip});
    targetObjects_.push_back(&o);
  }
  for (Graphic* g : parts.graphics) {
    if (!g->enabled()) continue;
    Color tint = g->stateTint_;
    // The tint is used up by each visit, layout passes included. A graphic whose button no longer
    // sets it returns to its plain colour.
    g->stateTint_ = Color::White();
    if (!v.out) continue;
    tint.a *= v.alpha;
    UiDrawContext ctx;
    ctx.ui = this;
    ctx.out = v.out;
    ctx.toScreen = v.toScreen;
    // One scale has to serve both axes, so they are averaged: 2 across and 1 up give 1.5.
    ctx.pixelScale = (v.toScreen.ScaleX() + v.toScreen.ScaleY()) / 2;
    ctx.clipped = v.clipped;
    ctx.clip = v.clip;
    ctx.sortOrder = v.sortOrder;
    ctx.spriteTexture = spriteTexture_;
    ctx.glyphTexture = glyphTexture_;
    const size_t first = v.out->size();
    g->Emit(ctx, v.rect, tint);
    const size_t last = v.out->size();
    // Shadows and outlines: recoloured copies of the graphic's quads, drawn beneath it.
    std::vector<Quad2D> copies;
    // Each effect copies the graphic's own quads, first to last, and not the copies of an earlier
    // effect. The copies wait in a separate list because inserting at once would shift the quads
    // still being read.
    for (Shadow* fx : parts.effects) {
      if (!fx->enabled()) continue;
      Vec2 d = v.toScreen.ApplyVector(fx->effectDistance);
      std::vector<Vec2> offsets{d};
      if (dynamic_cast<Outline*>(fx)) {
        Vec2 dx = v.toScreen.ApplyVector({fx->effectDistance.x, 0});
        Vec2 dy = v.toScreen.ApplyVector({0, fx->effectDistance.y});
        // An outline is four diagonal copies: a distance of (2, 3) at scale 1 gives (2, 3), (2,
        // -3), (-2, 3) and (-2, -3).
        offsets = {dx + dy, dx - dy, -dx + dy, -dx - dy};
      }
      for (Vec2 off : offsets)
        for (size_t q = first; q < last; ++q) {
          Quad2D c = (*v.out)[q];
          for (Vec2& p : c.pos) p += off;
          // Multiplying by the quad's alpha makes the copy fade along with its graphic and its
          // canvas groups.
          c.color = {fx->effectColor.r, fx->effectColor.g, fx->effectColor.b,
                     fx->effectColor.a * c.color.a};
          copies.push_back(c);
        }
    }
    if (!copies.empty())
      v.out->insert(v.out->begin() + static_cast<std::ptrdiff_t>(first), copies.begin(),
                    copies.end());
  }

  // The child that shrinks as the panel leaves: where its quads lie, its middle on screen.
  size_t shrinkFrom = 0, shrinkTo = SIZE_MAX;
  // If no child matches, the range from 0 to SIZE_MAX covers every quad, and the whole panel
  // shrinks about its own middle.
  Vec2 shrinkCentre = v.toScreen.Apply({v.rect.x + v.rect.width / 2, v.rect.y + v.rect.height / 2});
  for (Transform* child : t.children()) {
    GameObject& c = child->gameObject();
    const size_t childFrom = v.out ? v.out->size() : 0;
    VisitObject(c, v);
    if (!exit || exit->shrink.empty() || c.name() != exit->shrink) continue;
    if (const RectTransform* rt = c.GetComponent<RectTransform>()) {
      // Indices are relative to drawnFrom because the saved picture starts there: with drawnFrom
      // 100, a child whose quads span 104 to 110 is stored as 4 to 10.
      shrinkFrom = childFrom - drawnFrom;
      shrinkTo = v.out->size() - drawnFrom;
      shrinkCentre = rt->toScreen_.Apply(
          {rt->rect_.x + rt->rect_.width / 2, rt->rect_.y + rt->rect_.height / 2});
    }
  }
  if (exit) {
    // This frame's picture, kept for the moment it is switched off.
    exit->picture_.assign(v.out->begin() + static_cast<std::ptrdiff_t>(drawnFrom), v.out->end());
    exit->shrinkFrom_ = shrinkFrom;
    exit->shrinkTo_ = std::min(shrinkTo, exit->picture_.size());
    exit->centre_ = shrinkCentre;
    exit->frame_ = Time::FrameCount();
    // The saved quads hold atlas coordinates that fit this glyph page only, so its generation is
    // kept with them.
    exit->glyphGeneration_ = glyphs_->generation();
  }
}

void UiSystem::AddGhost(ExitMotion& m) {
  // Only a picture of the frame it was last drawn in (a panel that was never shown leaves
  // nothing behind).
  if (m.picture_.empty() || m.frame_ < Time::FrameCount() - 1 || m.duration <= 0) return;
  // An object has at most one ghost; switching it off again starts the motion afresh.
  DropGhost(m.gameObject());
  Ghost g;
  g.object = Ref<GameObject>(&m.gameObject());
  g.quads = m.picture_;
  g.shrinkFrom = m.shrinkFrom_;
  g.shrinkTo = std::min(m.shrinkTo_, g.quads.size());
  g.centre = m.centre_;
  g.start = Time::RealTime();
  g.duration = m.duration;
  g.scale = m.scale;
  g.glyphGeneration = m.glyphGeneration_;
  ghosts_.push_back(std::move(g));
}

void UiSystem::DropGhost(const GameObject& o) {
  std::erase_if(ghosts_, [&](const Ghost& g) { return g.object.Get() == &o; });
}

void UiSystem::AppendGhosts(std::vector<Quad2D>& out) {
  const double now = Time::RealTime();
  // A ghost ends when its object is destroyed or shown again, when its time is up, or when the
  // glyph page was rebuilt, since its texture coordinates would then point at other glyphs.
  std::erase_if(ghosts_, [&](const Ghost& g) {
    const GameObject* o = g.object.Get();
    return !o || o->activeInHierarchy() || now - g.start >= g.duration ||
           g.glyphGeneration != glyphs_->generation();
  });
  for (const Ghost& g : ghosts_) {
    const float t = Clamp01(static_cast<float>((now - g.start) / g.duration));
    const float k = t * t;  // eases in: slow to start, quick to go
    // Halfway through, t = 0.5 gives k = 0.25: with a scale of 0.8 the size is 0.95 and the alpha
    // is 0.75 of what it was. Quads outside the shrink range just fade.
    const float s = Lerp(1.0f, g.scale, k);
    for (size_t i = 0; i < g.quads.size(); ++i) {
      Quad2D q = g.quads[i];
      if (i >= g.shrinkFrom && i < g.shrinkTo)
        for (Vec2& p : q.pos) p = g.centre + (p - g.centre) * s;
      q.color.a *= 1 - k;
      out.push_back(q);
    }
  }
}

void UiSystem::Layout() {
  Pass(nullptr);
}

void UiSystem::EnsureTextures() {
  Renderer* r = renderer_ ? renderer_ : Renderer::Current();
  if (!r) return;
  if (r != renderer_) {
    renderer_ = r;
    // Handles belong to the renderer that made them, so after a change of renderer they are
    // dropped, not destroyed through the new one.
    spriteTexture_ = glyphTexture_ = {};
  }
  if (!spriteTexture_ || !r->TextureExists(spriteTexture_))
    spriteTexture_ =
        r->CreateTexture(SpriteAtlas::kSize, SpriteAtlas::kSize, sprites_->pixels().data());
  if (!glyphTexture_ || !r->TextureExists(glyphTexture_) ||
      glyphTextureHeight_ != glyphs_->height()) {
    // The page grows as glyphs arrive: a taller page needs a new texture.
    if (glyphTexture_ && r->TextureExists(glyphTexture_)) r->DestroyTexture(glyphTexture_);
    glyphTexture_ = r->CreateTexture(glyphs_->width(), glyphs_->height(), glyphs_->pixels().data());
    glyphTextureHeight_ = glyphs_->height();
    // Creating the texture uploaded the whole page, so the rows marked dirty need no second
    // upload.
    glyphs_->ClearDirty();
  }
}

std::vector<Quad2D> UiSystem::BuildQuads() {
  // Textures must exist before the pass, because their handles are copied into the draw context of
  // each graphic.
  EnsureTextures();
  std::vector<Quad2D> quads;
  uint32_t generation = glyphs_->generation();
  Pass(&quads);
  // A few passes at most: the page doubles a few times, then starts over holding only this
  // frame's glyphs.
  for (int pass = 0; pass < 8 && glyphs_->generation() != generation; ++pass) {
    generation = glyphs_->generation();
    // The glyph page filled up and was rebuilt mid-pass: texts drawn before that point at
    // the old page, so lay everything out once more (on a new texture when it grew).
    quads.clear();
    EnsureTextures();
    Pass(&quads);
  }
  // Ghosts are added once the passes have settled, because they are checked against the final
  // glyph generation.
  AppendGhosts(quads);
  // Pictures loaded during the pass (first use of a sprite file) go up now.
  if (renderer_ && spriteTexture_ && spritesUploaded_ != sprites_->version()) {
    renderer_->UpdateTexture(spriteTexture_, 0, 0, SpriteAtlas::kSize, SpriteAtlas::kSize,
                             sprites_->pixels().data());
    spritesUploaded_ = sprites_->version();
  }
  if (renderer_ && glyphTexture_ && glyphs_->dirty()) {
    // The dirty rows include both ends, so rows 10 to 19 make 10. The source pointer skips y0 full
    // rows of 4 bytes per pixel.
    int y0 = glyphs_->dirtyMinRow(), rows = glyphs_->dirtyMaxRow() - y0 + 1;
    renderer_->UpdateTexture(glyphTexture_, 0, y0, glyphs_->width(), rows,
                             glyphs_->pixels().data() + size_t(y0) * glyphs_->width() * 4);
    glyphs_->ClearDirty();
  }
  return quads;
}

// ---- pointers

bool UiSystem::IsPointerOverUI(Vec2 screen) {
  // Laying out first makes the answer reflect changes made since the last draw.
  Layout();
  return HitTestTopmost(targets_, screen) >= 0;
}

// Answers for the finger's latest press, even after it was lifted, until that finger presses again
// or a scene unloads. An unknown finger gives false.
bool UiSystem::TouchBeganOverUI(int finger) const {
  for (const auto& [f, over] : beganOverUi_)
    if (f == finger) return over;
  return false;
}

GameObject* UiSystem::RaycastTopmost(Vec2 screen) {
  Layout();
  int i = HitTestTopmost(targets_, screen);
  return i >= 0 ? targetObjects_[size_t(i)].Get() : nullptr;
}

void UiSystem::Focus(InputField* f) {
  InputField* old = focused_.Get();
  if (old == f) return;
  // The new focus is stored before the old field's onEndEdit is invoked, so a handler that asks
  // for or changes the focus sees the current state.
  focused_ = f;
  if (Input* in = input_ ? input_ : Input::Current()) in->SetTextInputWanted(f != nullptr);
  if (f) f->focused_ = true;
  if (old) {
    old->focused_ = false;
    old->onEndEdit.Invoke(old->text);
  }
}

void UiSystem::SubmitText(std::string_view utf8) {
  if (InputField* f = focused_.Get()) f->TypeText(utf8);
}

void UiSystem::BeginFrame() {
  Renderer* r = renderer_ ? renderer_ : Renderer::Current();
  // The hook is installed once, on the first frame that has a renderer, so the renderer may appear
  // later than this system.
  if (r && overlayHook_ < 0) {
    renderer_ = r;
    overlayHook_ = r->AddOverlayHook([this](Renderer& target) {
      for (const Quad2D& q : BuildQuads()) target.SubmitQuad(q);
    });
  }
  Input* in = input_ ? input_ : Input::Current();
  if (!in) return;
  in->SetTextInputWanted(focused_.Get() != nullptr);  // also once a focused field is gone
  // Guards against a second call within the same input frame, which would type the text and handle
  // the touches twice.
  if (in->frameCount() == lastInputFrame_) return;
  lastInputFrame_ = in->frameCount();
  if (InputField* f = focused_.Get()) {
    // Typed text goes in before Enter ends the edit, so characters from the same frame are part of
    // what onEndEdit receives.
    if (!in->inputString().empty()) f->TypeText(in->inputString());
    if (in->GetKeyDown(Key::Backspace)) f->Backspace();
    if (in->GetKeyDown(Key::Enter)) Focus(nullptr);
  }
  if (in->touches().empty() && pointers_.empty()) return;
  Layout();
  float dt = Time::UnscaledDeltaTime();
  // A zero step, as on a first or paused frame, would otherwise divide by zero in the drag
  // velocity.
  if (dt <= 0) dt = 1.0f / 60;
  for (const Touch& touch : in->touches()) {
    switch (touch.phase) {
      case TouchPhase::Began:
        OnPointerDown(touch.fingerId, touch.position);
        break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary:
        OnPointerMove(touch.fingerId, touch.position, dt);
        break;
      case TouchPhase::Ended:
        // The last stretch of travel is applied before the release, so it counts towards the drag
        // and its final velocity.
        OnPointerMove(touch.fingerId, touch.position, dt);
        OnPointerUp(touch.fingerId, touch.position);
        break;
      case TouchPhase::Canceled:
        for (Pointer& p : pointers_)
          if (p.finger == touch.fingerId) {
            // A cancelled touch lets the button go without a click and ends the drag with no
            // speed.
            if (Button* b = p.button.Get()) b->pressed_ = false;
            if (PagedScrollView* s = p.scroll.Get()) s->EndDrag(0);
          }
        std::erase_if(pointers_, [&](const Pointer& p) { return p.finger == touch.fingerId; });
        break;
    }
  }
}

void UiSystem::OnPointerDown(int finger, Vec2 pos) {
  std::erase_if(pointers_, [&](const Pointer& p) { return p.finger == finger; });
  Pointer p;
  p.finger = finger;
  p.start = p.last = pos;
  int i = HitTestTopmost(targets_, pos);
  GameObject* hit = i >= 0 ? targetObjects_[size_t(i)].Get() : nullptr;
  std::erase_if(beganOverUi_, [&](const auto& f) { return f.first == finger; });
  beganOverUi_.emplace_back(finger, hit != nullptr);
  bool claimed = false;  // the nearest button or field owns the press, even a disabled one
  // Climbs from the hit object to the root. The scroll view is looked for separately from the
  // button or field, so a press on a button inside a page can still turn into a swipe.
  for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) {
    GameObject& o = t->gameObject();
    if (!claimed) {
      if (Button* b = o.GetComponent<Button>(); b && b->isActiveAndEnabled()) {
        claimed = true;
        if (b->IsInteractable()) {
          p.button = b;
          b->pressed_ = true;
        }
      } else if (InputField* f = o.GetComponent<InputField>(); f && f->isActiveAndEnabled()) {
        claimed = true;
        if (f->interactable) p.field = f;
      }
    }
    if (!p.scroll)
      if (PagedScrollView* s = o.GetComponent<PagedScrollView>(); s && s->isActiveAndEnabled()) {
        p.scroll = s;
        // Screen pixels per unit of the scroll view, needed later to turn finger travel into
        // scroll distance.
        if (auto* rt = o.GetComponent<RectTransform>()) p.scale = rt->localToScreen().ScaleX();
      }
    if (o.GetComponent<Canvas>() && !t->parent()) break;
  }
  // A press anywhere but on an interactable field ends the current edit.
  if (!p.field) Focus(nullptr);
  if (p.scale <= 0) p.scale = 1;
  pointers_.push_back(p);
}

void UiSystem::OnPointerMove(int finger, Vec2 pos, float dt) {
  for (Pointer& p : pointers_) {
    if (p.finger != finger) continue;
    Vec2 delta = pos - p.last;
    p.last = pos;
    PagedScrollView* s = p.scroll.Get();
    // With no scroll view there is nothing to drag; the press stays as it is and the release
    // decides whether it was a tap.
    if (!s) return;
    if (!p.dragging && Vec2::Distance(pos, p.start) > kDragThresholdPixels) {
      // The finger travelled: this is a swipe of the pages, not a tap.
      p.dragging = true;
      if (Button* b = p.button.Get()) b->pressed_ = false;
      // Forgetting the button and field keeps the release from clicking or focusing them.
      p.button.Reset();
      p.field.Reset();
      s->BeginDrag();
      // The first drag step covers the whole way from the press, so the page catches up with the
      // finger: from 100 to 115 it moves by 15, not just by the latest step.
      delta = pos - p.start;
    }
    if (p.dragging) {
      float d = delta.x / p.scale;
      s->Drag(d);
      // Smooths the speed, with the newest sample weighing 0.6: a velocity of 100 and a sample of
      // 200 give 160.
      p.velocity = Lerp(p.velocity, d / dt, 0.6f);
    }
    return;
  }
}

void UiSystem::OnPointerUp(int finger, Vec2 pos) {
  for (Pointer& p : pointers_) {
    if (p.finger != finger) continue;
    if (p.dragging) {
      if (PagedScrollView* s = p.scroll.Get()) s->EndDrag(p.velocity);
    } else if (Button* b = p.button.Get()) {
      b->pressed_ = false;
      // A tap counts when it ends over the button it began on.
      Layout();
      int i = HitTestTopmost(targets_, pos);
      // A hit on something below the button, such as its label, counts as the button itself.
      if (i >= 0 && IsSelfOrBelow(targetObjects_[size_t(i)].Get(), b->gameObject())) b->Click();
    } else if (InputField* f = p.field.Get()) {
      // Focus is given on release, so a swipe that starts on a field does not open it for typing.
      f->Focus();
    }
    break;
  }
  std::erase_if(pointers_, [&](const Pointer& p) { return p.finger == finger; });
}

}  // namespace sr
