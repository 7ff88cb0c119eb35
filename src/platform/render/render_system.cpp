// Builds each frame from the live components and hands it to the renderer; registration.
#include <nlohmann/json.hpp>

#include <algorithm>

#include "platform/core/file_value_json.h"
#include "platform/log/log.h"
#include "platform/render/font.h"
#include "platform/render/material_json.h"
#include "platform/render/render.h"
#include "platform/render/render_lists.h"

namespace sr {

// Whichever comes first, a component's OnEnable or BuildFrame, adds the system. Later calls find
// that same one, so the components that join and the frame that reads them share their lists.
RenderLists& RenderLists::Of(Engine& e) {
  if (auto* lists = e.GetSystem<RenderLists>()) return *lists;
  return e.AddSystem<RenderLists>();
}

// All renderer kinds go into one list through their base pointer, so a mesh and a text keep a
// common order of enabling. Disabling and enabling again moves a renderer to the end.
void RendererComponent::OnEnable() {
  JoinRenderList<RendererComponent>(this, &RenderLists::drawables);
}
// Leaves through the lists_ pointer saved on joining, so no current engine is needed here. A null
// lists_ or a slot already given up makes this a no-op.
void RendererComponent::OnDisable() {
  LeaveRenderList<RendererComponent>(this, &RenderLists::drawables);
}
void Camera::OnEnable() {
  JoinRenderList(this, &RenderLists::cameras);
}
void Camera::OnDisable() {
  LeaveRenderList(this, &RenderLists::cameras);
}
// BuildFrame takes only the first light of this list. With lights A and B enabled in that order A
// is used; after A is disabled and enabled again, B is.
void Light::OnEnable() {
  JoinRenderList(this, &RenderLists::lights);
}
void Light::OnDisable() {
  LeaveRenderList(this, &RenderLists::lights);
}

// A count rather than a flag lets several effects hold the same camera grey until the last one
// leaves. With no camera on the object nothing is counted.
void GreyscaleEffect::OnEnable() {
  Camera* c = GetComponent<Camera>();
  camera_ = c;
  if (c) ++c->greyscaleEffects_;
}
// Uses the camera remembered by OnEnable instead of looking it up again, so the count goes down on
// the camera where it went up. Resetting the handle keeps a second call from lowering it twice.
void GreyscaleEffect::OnDisable() {
  if (Camera* c = camera_.Get()) --c->greyscaleEffects_;
  camera_.Reset();
}

// Keeps the last pick as long as it is active and enabled, even if PickMain would now prefer
// another camera. Otherwise it picks again and may return null when there is no candidate.
// BuildFrame renews the pick each time it runs.
Camera* RenderSystem::cachedMain() {
  Camera* c = mainCamera_.Get();
  if (c && c->isActiveAndEnabled()) return c;
  std::vector<Camera*> cams;
  Camera::AllCameras(cams);
  c = Camera::PickMain(cams);
  mainCamera_ = c;
  return c;
}

// Refills the one frame_ member and returns a reference to it, so the result holds only until the
// next call. Cameras and light come first, then the textures the draws will name, then the draws
// themselves through Collect.
const RenderFrame& RenderSystem::BuildFrame() {
  frame_.cameras.clear();
  frame_.meshes.clear();
  frame_.batches.clear();
  frame_.hasLight = false;
  frame_.shadowStrength = 0;
  static const std::vector<RendererComponent*> kNoDrawables;
  static const std::vector<Camera*> kNoCameras;
  static const std::vector<Light*> kNoLights;
  RenderLists* lists = nullptr;
  if (Engine* e = Engine::Current()) lists = &RenderLists::Of(*e);
  // Items() closes the holes first, so no entry is null. These are references to the live vectors,
  // not copies: enabling a renderer from inside Collect would grow the very vector being walked.
  const auto& drawables_ = lists ? lists->drawables.Items() : kNoDrawables;
  const auto& cameras_ = lists ? lists->cameras.Items() : kNoCameras;
  const auto& lights_ = lists ? lists->lights.Items() : kNoLights;

  Camera* mainCam = Camera::PickMain(cameras_);
  mainCamera_ = mainCam;
  for (Camera* c : cameras_) {
    CameraDraw d;
    d.view = c->view();
    d.background = c->backgroundColor;
    d.clear = c->clearFlags;
    d.cullingMask = static_cast<uint32_t>(c->cullingMask);
    d.greyscale = c->greyscale || c->hasGreyscaleEffect();
    d.depth = c->depth;
    d.main = c == mainCam;
    // Both sizes must be positive for a camera to draw into a texture; otherwise d.target stays
    // unset and it counts as a screen camera.
    if (c->targetWidth > 0 && c->targetHeight > 0) {
      d.target = c->targetTexture();
      if (!d.target) continue;  // no renderer to draw into
    }
    frame_.cameras.push_back(d);
  }
  // Without a live light only hasLight and shadowStrength are reset above; the other light fields
  // keep the values of an earlier frame, so hasLight has to be checked before reading them.
  if (!lights_.empty()) {
    Light& l = *lights_.front();
    frame_.hasLight = true;
    frame_.light.direction = l.transform().forward();
    frame_.light.color = l.color;
    frame_.light.intensity = l.intensity;
    frame_.ambient = l.ambientColor;
    // Unset hemisphere colours come from the ambient: a bluer sky, a warmer, darker ground.
    const Color& a = l.ambientColor;
    // Alpha 0 marks a colour as unset. An ambient of (0.4, 0.4, 0.4) then gives a sky of about
    // (0.41, 0.44, 0.5) and a ground of about (0.32, 0.29, 0.25).
    frame_.skyAmbient =
        l.skyColor.a > 0 ? l.skyColor : Color{a.r * 1.02f, a.g * 1.1f, a.b * 1.25f, 1};
    frame_.groundAmbient =
        l.groundColor.a > 0 ? l.groundColor : Color{a.r * 0.8f, a.g * 0.72f, a.b * 0.62f, 1};
    frame_.shadowStrength = Clamp01(l.shadowStrength);
  }

  // The glyph page goes up only once some text is shown.
  const bool anyText = std::any_of(drawables_.begin(), drawables_.end(),
                                   [](RendererComponent* d) { return d->usesFont(); });
  // Must come before the collector is filled, because out.fontTexture takes a copy of the id.
  if (anyText) EnsureFontTexture();
  // Made once, and again whenever the current renderer does not know the id, as after a change of
  // renderer.
  if (renderer_ && (!particleTexture_ || !renderer_->TextureExists(particleTexture_))) {
    constexpr int kSize = 32;
    // Colour stays white throughout and only alpha is shaped, so the dot itself adds no tint.
    std::vector<uint8_t> dot(kSize * kSize * 4, 255);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        // Maps texel centres to -1..1 and fades by distance from the middle, smoothed with
        // a*a*(3-2a). Halfway out a is 0.5 and alpha 127; texel (15, 15) gets 253, and the
        // corners, more than 1 away, are clamped to 0.
        float dx = (x + 0.5f) / kSize * 2 - 1, dy = (y + 0.5f) / kSize * 2 - 1;
        float a = Clamp01(1 - std::sqrt(dx * dx + dy * dy));
        dot[(y * kSize + x) * 4 + 3] = static_cast<uint8_t>(a * a * (3 - 2 * a) * 255);
      }
    particleTexture_ = renderer_->CreateTexture(kSize, kSize, dot.data());
  }
  // The collector holds a pointer to this view, so it has to live as long as out does. With no
  // camera at all, out.facing is left as constructed.
  CameraView facingView;
  DrawCollector out;
  out.frame = &frame_;
  out.renderer = renderer_;
  out.fontTexture = fontTexture_;
  out.particleTexture = particleTexture_;
  if (mainCam || !cameras_.empty()) {
    facingView = (mainCam ? mainCam : cameras_.front())->view();
    out.facing = &facingView;
  }
  GlyphAtlas& glyphs = WorldGlyphs();
  // Read before the first Collect, so that any change to the atlas made by collecting shows up as
  // a different number.
  uint32_t generation = glyphs.generation();
  for (RendererComponent* d : drawables_) d->Collect(out);
  // The generation is stored before collecting again, so a pass that changes the atlas itself
  // causes another. Eight passes at most keep a frame from looping without end when the texts keep
  // changing the page.
  for (int pass = 0; pass < 8 && anyText && glyphs.generation() != generation; ++pass) {
    generation = glyphs.generation();
    // The page grew or started over while texts were collected: earlier ones point at the
    // old page, so collect once more.
    frame_.meshes.clear();
    // Cameras and light do not depend on the glyph page, so only the collected draws are thrown
    // away.
    frame_.batches.clear();
    EnsureFontTexture();
    out.fontTexture = fontTexture_;
    for (RendererComponent* d : drawables_) d->Collect(out);
  }
  // Sends just the rows touched since the last upload. With dirty rows 10 to 12 and a page 512
  // wide, y0 is 10, rows is 3 and the data starts at byte 10 * 512 * 4 = 20480.
  if (anyText && renderer_ && fontTexture_ && glyphs.dirty()) {
    const int y0 = glyphs.dirtyMinRow(), rows = glyphs.dirtyMaxRow() - y0 + 1;
    renderer_->UpdateTexture(fontTexture_, 0, y0, glyphs.width(), rows,
                             glyphs.pixels().data() + size_t(y0) * glyphs.width() * 4);
    glyphs.ClearDirty();
  }
  return frame_;
}

// Keeps the texture while it exists and its height matches the atlas; glyphs added at the same
// height go up through the dirty rows in BuildFrame. A new height means a new texture and id, so
// copies of the old id must be refreshed.
void RenderSystem::EnsureFontTexture() {
  if (!renderer_) return;
  GlyphAtlas& glyphs = WorldGlyphs();
  if (fontTexture_ && renderer_->TextureExists(fontTexture_) &&
      fontTextureHeight_ == glyphs.height())
    return;
  if (fontTexture_ && renderer_->TextureExists(fontTexture_))
    renderer_->DestroyTexture(fontTexture_);
  fontTexture_ = renderer_->CreateTexture(glyphs.width(), glyphs.height(), glyphs.pixels().data());
  fontTextureHeight_ = glyphs.height();
  // The whole page was just uploaded, so no rows are left to send.
  glyphs.ClearDirty();
}

// With drawing off the frame is not even built, so no Collect runs and the main camera pick is not
// renewed.
void RenderSystem::Draw() {
  if (!renderer_ || !drawing) return;
  BuildFrame();
  renderer_->Render(frame_);
}

// ---- registration

namespace {
// "material": a library name or a JSON description. Copies share the shared material and
// take their own copy of an instanced one.
template <class T>
void AddMaterialField(ComponentRegistry& r) {
  // Looks up the type already in the registry, so call it after Register<T>. A type that has a
  // "material" field keeps it, which makes a repeated call harmless.
  ComponentType& t = r.TypeOf<T>();
  if (t.FindField("material")) return;
  FieldInfo f;
  f.name = "material";
  f.kind = FieldKind::String;
  f.typeName = "material";
  // A description that gives no material fails the read and leaves the component's present
  // material alone. The cast needs T to derive from RendererComponent.
  f.read = [](Component& c, FileValue j, LoadContext&, std::string& err) {
    MaterialPtr m = MaterialFromJson(FileValueAccess::Json(j), err);
    if (!m) return false;
    static_cast<RendererComponent&>(c).SetSharedMaterial(std::move(m));
    return true;
  };
  f.copy = [](const Component& src, Component& dst) {
    const auto& s = static_cast<const RendererComponent&>(src);
    auto& d = static_cast<RendererComponent&>(dst);
    d.SetSharedMaterial(s.sharedMaterial());
    if (s.hasMaterialInstance()) d.material() = s.activeMaterial();
  };
  t.fields.push_back(std::move(f));
}

// sortingOrder belongs to the base class, so a plain &T::sortingOrder has the base's member type.
// The cast gives Field a member pointer of T, like the other fields.
template <class T>
int T::*SortingOrder() {
  return static_cast<int T::*>(&RendererComponent::sortingOrder);
}
}  // namespace

// The strings are the names under which data and callers reach these members, so renaming one
// breaks whatever uses the old name.
void RegisterRenderComponents(ComponentRegistry& r) {
  r.Register<MeshRenderer>("MeshRenderer")
      .Enum("mesh", &MeshRenderer::meshType,
            {{"Box", PrimitiveType::Box},
             {"Sphere", PrimitiveType::Sphere},
             {"Capsule", PrimitiveType::Capsule},
             {"Cylinder", PrimitiveType::Cylinder},
             {"Plane", PrimitiveType::Plane},
             {"Quad", PrimitiveType::Quad}})
      .Field("sortingOrder", SortingOrder<MeshRenderer>());
  AddMaterialField<MeshRenderer>(r);

  r.Register<LineRenderer>("LineRenderer")
      .Field("positions", &LineRenderer::positions)
      .Field("useWorldSpace", &LineRenderer::useWorldSpace)
      .Field("startWidth", &LineRenderer::startWidth)
      .Field("endWidth", &LineRenderer::endWidth)
      .Field("startColor", &LineRenderer::startColor)
      .Field("endColor", &LineRenderer::endColor)
      .Enum("textureMode", &LineRenderer::textureMode,
            {{"Stretch", LineTextureMode::Stretch}, {"Tile", LineTextureMode::Tile}})
      .Field("loop", &LineRenderer::loop)
      .Field("sortingOrder", SortingOrder<LineRenderer>());
  AddMaterialField<LineRenderer>(r);

  r.Register<TrailRenderer>("TrailRenderer")
      .Field("time", &TrailRenderer::time)
      .Field("startWidth", &TrailRenderer::startWidth)
      .Field("endWidth", &TrailRenderer::endWidth)
      .Field("startColor", &TrailRenderer::startColor)
      .Field("endColor", &TrailRenderer::endColor)
      .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
      .Field("emitting", &TrailRenderer::emitting)
      .Field("sortingOrder", SortingOrder<TrailRenderer>())
      .Operation("Clear", &TrailRenderer::Clear);
  AddMaterialField<TrailRenderer>(r);

  r.Register<ParticleSystem>("ParticleSystem")
      .Field("duration", &ParticleSystem::duration)
      .Field("looping", &ParticleSystem::looping)
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("startLifetime", &ParticleSystem::startLifetime)
      .Field("startSpeed", &ParticleSystem::startSpeed)
      .Field("startSize", &ParticleSystem::startSize)
      .Field("endSize", &ParticleSystem::endSize)
      .Field("startColor", &ParticleSystem::startColor)
      .Field("endColor", &ParticleSystem::endColor)
      .Field("gravityModifier", &ParticleSystem::gravityModifier)
      .Field("rateOverTime", &ParticleSystem::rateOverTime)
      .Field("burstCount", &ParticleSystem::burstCount)
      .Field("maxParticles", &ParticleSystem::maxParticles)
      .Field("shapeRadius", &ParticleSystem::shapeRadius)
      .Field("coneAngle", &ParticleSystem::coneAngle)
      .Field("destroyWhenFinished", &ParticleSystem::destroyWhenFinished)
      .Field("unscaledTime", &ParticleSystem::unscaledTime)
      .Field("sortingOrder", SortingOrder<ParticleSystem>())
      .Operation("Play", &ParticleSystem::Play)
      .Operation("Stop", &ParticleSystem::Stop)
      .Operation("Clear", &ParticleSystem::Clear)
      .Operation("Emit", &ParticleSystem::Emit);
  AddMaterialField<ParticleSystem>(r);

  r.Register<TextMesh>("TextMesh")
      .Field("text", &TextMesh::text)
      .Field("characterSize", &TextMesh::characterSize)
      .Field("fontSize", &TextMesh::fontSize)
      .Enum("anchor", &TextMesh::anchor, kTextAnchorNames)
      .Field("color", &TextMesh::color)
      .Field("faceCamera", &TextMesh::faceCamera)
      .Field("sortingOrder", SortingOrder<TextMesh>())
      .Operation("SetText", &TextMesh::SetText);
  AddMaterialField<TextMesh>(r);

  // Lights and cameras join lists of their own and are not collected as drawables, so they get no
  // sortingOrder or material.
  r.Register<Light>("Light")
      .Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Field("ambientColor", &Light::ambientColor)
      .Field("skyColor", &Light::skyColor)
      .Field("groundColor", &Light::groundColor)
      .Field("shadowStrength", &Light::shadowStrength);

  r.Register<Camera>("Camera")
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Enum("clearFlags", &Camera::clearFlags,
            {{"SolidColor", ClearFlags::SolidColor},
             {"DepthOnly", ClearFlags::DepthOnly},
             {"Nothing", ClearFlags::Nothing}})
      .Field("depth", &Camera::depth)
      .Field("cullingMask", &Camera::cullingMask)
      .Field("greyscale", &Camera::greyscale)
      .Field("targetWidth", &Camera::targetWidth)
      .Field("targetHeight", &Camera::targetHeight)
      .Operation("SetGreyscale", &Camera::SetGreyscale);

  // Has no fields: being enabled is its whole effect, through the camera's count.
  r.Register<GreyscaleEffect>("GreyscaleEffect");
  r.Register<MeshOutline>("MeshOutline")
      .Field("color", &MeshOutline::color)
      .Field("width", &MeshOutline::width);
  r.Register<CurveDeformer>("CurveDeformer")
      .Field("maxDeviation", &CurveDeformer::maxDeviation)
      .Field("direction", &CurveDeformer::direction);
}

}  // namespace sr
