// Materials of drawables, mesh renderers, cameras.
#include "platform/log/log.h"
#include "platform/render/render.h"
#include "platform/render/render_lists.h"

namespace sr {

// ---- RendererComponent

const MaterialPtr& RendererComponent::sharedMaterial() const {
  // The default material is looked up on first use and then kept, and a plain one is made if the
  // library has none, so callers can dereference the result. Passing null to SetSharedMaterial
  // brings this lookup back.
  if (!shared_) {
    shared_ = MaterialLibrary::Find(defaultMaterialName());
    if (!shared_) shared_ = std::make_shared<Material>("Default");
  }
  return shared_;
}

void RendererComponent::SetSharedMaterial(MaterialPtr m) {
  shared_ = std::move(m);
  // activeMaterial prefers the instance, so a leftover one would hide the new shared material. The
  // edits made to it are lost here.
  instance_.reset();
}

Material& RendererComponent::material() {
  if (!instance_) {
    // The first call copies the shared material, so edits through the returned reference stay with
    // this renderer. Code that only reads should use activeMaterial, which makes no copy.
    instance_ = std::make_shared<Material>(*sharedMaterial());
    instance_->name = sharedMaterial()->name + " (Instance)";
  }
  return *instance_;
}

const Material& RendererComponent::activeMaterial() const {
  return instance_ ? *instance_ : *sharedMaterial();
}

bool RendererComponent::IsVisibleFrom(const Camera& camera) const {
  if (!isActiveAndEnabled() || !camera.isActiveAndEnabled()) return false;
  // The mask has one bit per layer. The & 31 keeps the shift within 32 bits, so layer 33 tests the
  // same bit as layer 1, which is mask value 2.
  if (!(static_cast<uint32_t>(camera.cullingMask) & (1u << (gameObject().layer() & 31))))
    return false;
  return camera.view().IsVisible(bounds());
}

bool RendererComponent::isVisible() const {
  std::vector<Camera*> cams;
  Camera::AllCameras(cams);
  for (Camera* c : cams)
    if (IsVisibleFrom(*c)) return true;
  return false;
}

TriangleBatch& DrawCollector::NewBatch(const Material* material, int sortOrder) {
  TriangleBatch& b = frame->batches.emplace_back();
  b.material = material;
  b.sortOrder = sortOrder;
  return b;
}

// ---- MeshRenderer

MeshPtr MeshRenderer::mesh() const {
  return custom_ ? custom_ : PrimitiveMesh(meshType);
}

void MeshRenderer::SetMesh(MeshPtr m) {
  custom_ = std::move(m);
}

Bounds MeshRenderer::localBounds() const {
  return mesh()->bounds();
}

Bounds MeshRenderer::bounds() const {
  return TransformBounds(localBounds(), transform().localToWorldMatrix());
}

void MeshRenderer::Collect(DrawCollector& out) {
  MeshDraw d;
  d.mesh = mesh().get();
  d.material = &activeMaterial();
  d.model = transform().localToWorldMatrix();
  d.layer = gameObject().layer();
  // The outline is looked for again only when one came or went (never per frame).
  if (outlineStamp_ != MeshOutline::Stamp()) {
    // The search goes up the parents, so one outline can serve a whole group of renderers. The
    // result is kept until the stamp moves again.
    outline_ = gameObject().GetComponentInParent<MeshOutline>();
    outlineStamp_ = MeshOutline::Stamp();
  }
  if (const MeshOutline* o = outline_.Get(); o && o->isActiveAndEnabled()) {
    d.outline = o->color;
    d.outlineWidth = o->width;
  }
  // Keeps a custom mesh alive while the frame is drawn.
  out.frame->meshes.push_back(d);
}

void MeshRenderer::OnEnable() {
  RendererComponent::OnEnable();
  outlineStamp_ = UINT32_MAX;  // maybe moved under another parent while away
}

namespace {
// One counter serves all outlines: enabling or disabling any of them makes each renderer search
// once more at its next Collect.
uint32_t g_outlineStamp = 0;
}
uint32_t MeshOutline::Stamp() {
  return g_outlineStamp;
}
void MeshOutline::OnEnable() {
  ++g_outlineStamp;
}
void MeshOutline::OnDisable() {
  ++g_outlineStamp;
}

// ---- Camera

void Camera::AllCameras(std::vector<Camera*>& out) {
  Engine* e = Engine::Current();
  if (!e) return;
  const auto& live = RenderLists::Of(*e).cameras.Items();
  // Appends without clearing, so the caller's earlier entries stay. Without a current engine
  // nothing is added.
  out.insert(out.end(), live.begin(), live.end());
}

Camera* Camera::main() {
  Engine* e = Engine::Current();
  if (!e) return nullptr;
  if (auto* sys = e->GetSystem<RenderSystem>()) return sys->cachedMain();
  std::vector<Camera*> cams;
  AllCameras(cams);
  return PickMain(cams);
}

Camera* Camera::PickMain(const std::vector<Camera*>& cams) {
  Camera* first = nullptr;
  for (Camera* c : cams) {
    // A camera with both target sizes set draws into a texture and can't be the main one. Among
    // the rest the first tagged camera wins, wherever it stands; otherwise the first in the list
    // is taken, or null if none is left.
    if (c->targetWidth > 0 && c->targetHeight > 0) continue;
    if (c->CompareTag("MainCamera")) return c;
    if (!first) first = c;
  }
  return first;
}

CameraView Camera::view() const {
  CameraView v;
  v.position = transform().position();
  v.rotation = transform().rotation();
  v.fieldOfView = fieldOfView;
  v.nearClip = nearClipPlane;
  v.farClip = farClipPlane;
  v.pixelRect = {0, 0, static_cast<float>(pixelWidth()), static_cast<float>(pixelHeight())};
  if (targetWidth <= 0 || targetHeight <= 0) v.keepWidthBelowAspect = kPortraitAspect;
  return v;
}

int Camera::pixelWidth() const {
  // Both sizes must be positive for a target to count: 256 by 0 still gives the screen's width.
  // pixelHeight, view and targetTexture apply the same test and must agree with it.
  return targetWidth > 0 && targetHeight > 0 ? targetWidth : Screen::width();
}

int Camera::pixelHeight() const {
  return targetWidth > 0 && targetHeight > 0 ? targetHeight : Screen::height();
}

TextureId Camera::targetTexture() {
  Renderer* r = Renderer::Current();
  if (!r || targetWidth <= 0 || targetHeight <= 0) return {};
  // A new size, or a texture the renderer no longer knows, forces a new one, so ids returned
  // earlier shouldn't be kept across such a change.
  if (target_ && (madeW_ != targetWidth || madeH_ != targetHeight || !r->TextureExists(target_))) {
    r->DestroyTexture(target_);
    target_ = {};
  }
  if (!target_) {
    target_ = r->CreateRenderTexture(targetWidth, targetHeight);
    madeW_ = targetWidth;
    madeH_ = targetHeight;
  }
  return target_;
}

void Camera::OnDestroy() {
  if (Renderer* r = Renderer::Current(); r && target_) r->DestroyTexture(target_);
  target_ = {};
}

}  // namespace sr
