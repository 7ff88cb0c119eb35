/*
 * Keeps textures and queued 2D quads on the CPU side and passes them, with each frame, to a
 * RenderBackend that does the drawing. Texture ids are handed out here and shared with the
 * backend, while a record per id answers questions about size and pixels without asking it. Quads
 * gather through SubmitQuad, also from overlay hooks, until Render sorts them, draws and empties
 * the queue. The screen size goes along with each Render and read-back; the output rectangle is
 * set separately.
 */
#include <algorithm>

#include "platform/log/log.h"
#include "platform/render/backend.h"

namespace sr {

namespace {
Renderer* g_current = nullptr;  // the engine-wide renderer; lives across scene loads
}

// For a render target pixels stays empty, since its content exists only in the backend.
struct Renderer::TextureRecord {
  int width = 0, height = 0;
  bool renderTarget = false;
  std::vector<uint8_t> pixels;
};

// Corners go round the rectangle, and uv uses the same order. A rect at (10, 20) sized 30 by 40
// gives (10, 20), (40, 20), (40, 60), (10, 60).
Quad2D Quad2D::FromRect(const Rect& r, Color color, TextureId texture, const Rect& uvRect) {
  Quad2D q;
  q.pos[0] = {r.x, r.y};
  q.pos[1] = {r.x + r.width, r.y};
  q.pos[2] = {r.x + r.width, r.y + r.height};
  q.pos[3] = {r.x, r.y + r.height};
  q.uv[0] = {uvRect.x, uvRect.y};
  q.uv[1] = {uvRect.x + uvRect.width, uvRect.y};
  q.uv[2] = {uvRect.x + uvRect.width, uvRect.y + uvRect.height};
  q.uv[3] = {uvRect.x, uvRect.y + uvRect.height};
  q.color = color;
  q.texture = texture;
  return q;
}

Renderer::Renderer(std::unique_ptr<RenderBackend> backend, int width, int height)
    : backend_(std::move(backend)), width_(std::max(1, width)), height_(std::max(1, height)) {
  backend_->SetOutput(0, 0, width_, height_, width_, height_);
  g_current = this;
}

Renderer::~Renderer() {
  // The newest renderer is the current one, so an older one destroyed later must not clear it.
  if (g_current == this) g_current = nullptr;
}

std::unique_ptr<Renderer> Renderer::CreateNull(int w, int h) {
  return std::unique_ptr<Renderer>(new Renderer(MakeNullBackend(), w, h));
}

std::unique_ptr<Renderer> Renderer::CreateGL(int w, int h) {
  auto backend = MakeGLBackend();
  // Null means no GL backend could be made; callers have to check.
  if (!backend) return nullptr;
  return std::unique_ptr<Renderer>(new Renderer(std::move(backend), w, h));
}

Renderer* Renderer::Current() {
  return g_current;
}

bool Renderer::IsHeadless() const {
  return backend_->Headless();
}

void Renderer::SetScreenSize(int w, int h) {
  width_ = std::max(1, w);
  height_ = std::max(1, h);
}

// Follows the screen size until SetSafeArea is called; from then on the given area stays, even
// after a resize.
Rect Renderer::SafeArea() const {
  if (safeAreaSet_) return safeArea_;
  return {0, 0, static_cast<float>(width_), static_cast<float>(height_)};
}

void Renderer::SetSafeArea(const Rect& area) {
  safeArea_ = area;
  safeAreaSet_ = true;
}

void Renderer::SetOutputRect(int x, int y, int w, int h, int dw, int dh) {
  backend_->SetOutput(x, y, w, h, dw, dh);
}

TextureId Renderer::CreateTexture(int w, int h, const uint8_t* rgba, TextureFilter filter) {
  if (w <= 0 || h <= 0 || w > 8192 || h > 8192) {
    LogError("Texture: bad size {}x{}", w, h);
    return {};
  }
  auto rec = std::make_unique<TextureRecord>();
  rec->width = w;
  rec->height = h;
  size_t bytes = static_cast<size_t>(w) * h * 4;
  // Null pixels give a fully transparent black texture.
  if (rgba)
    rec->pixels.assign(rgba, rgba + bytes);
  else
    rec->pixels.assign(bytes, 0);
  // Ids count up and are not handed out again after a destroy, so a stale id finds nothing rather
  // than someone else's texture.
  TextureId id{nextTexture_++};
  backend_->CreateTexture(id.value, w, h, rec->pixels.data(), filter);
  textures_[id.value] = std::move(rec);
  return id;
}

bool Renderer::UpdateTexture(TextureId id, int x, int y, int w, int h, const uint8_t* rgba) {
  auto it = textures_.find(id.value);
  if (it == textures_.end() || it->second->renderTarget || !rgba) return false;
  TextureRecord& t = *it->second;
  // The patch must lie wholly inside the texture; otherwise neither the copy here nor the backend
  // changes.
  if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > t.width || y + h > t.height) return false;
  // The source rows are tightly packed but the texture may be wider, so each row is copied alone.
  // For a patch at (1, 3) in a texture 8 wide, the first row lands at byte (3 * 8 + 1) * 4 = 100.
  for (int row = 0; row < h; ++row) {
    std::copy_n(rgba + static_cast<size_t>(row) * w * 4, static_cast<size_t>(w) * 4,
                t.pixels.begin() + (static_cast<size_t>(y + row) * t.width + x) * 4);
  }
  backend_->UpdateTexture(id.value, x, y, w, h, rgba);
  return true;
}

TextureId Renderer::CreateRenderTexture(int w, int h) {
  if (w <= 0 || h <= 0 || w > 8192 || h > 8192) {
    LogError("Render texture: bad size {}x{}", w, h);
    return {};
  }
  auto rec = std::make_unique<TextureRecord>();
  rec->width = w;
  rec->height = h;
  rec->renderTarget = true;
  TextureId id{nextTexture_++};
  backend_->CreateRenderTexture(id.value, w, h);
  textures_[id.value] = std::move(rec);
  return id;
}

void Renderer::DestroyTexture(TextureId id) {
  if (textures_.erase(id.value)) backend_->DestroyTexture(id.value);
  // Forgetting the id lets WhiteTexture make a new one on its next call.
  if (id == white_) white_ = {};
}

bool Renderer::TextureExists(TextureId id) const {
  return textures_.count(id.value) != 0;
}

Vec2 Renderer::TextureSize(TextureId id) const {
  auto it = textures_.find(id.value);
  if (it == textures_.end()) return {0, 0};
  return {static_cast<float>(it->second->width), static_cast<float>(it->second->height)};
}

// Unknown ids and render targets give an empty vector. The reference is good only until the
// texture is destroyed.
const std::vector<uint8_t>& Renderer::TexturePixels(TextureId id) const {
  static const std::vector<uint8_t> kEmpty;
  auto it = textures_.find(id.value);
  return it == textures_.end() ? kEmpty : it->second->pixels;
}

TextureId Renderer::WhiteTexture() {
  if (!white_) {
    const uint8_t px[4] = {255, 255, 255, 255};
    white_ = CreateTexture(1, 1, px, TextureFilter::Nearest);
  }
  return white_;
}

void Renderer::SubmitQuad(const Quad2D& quad) {
  quads_.push_back(quad);
}

int Renderer::AddOverlayHook(std::function<void(Renderer&)> hook) {
  hooks_.emplace_back(nextHook_, std::move(hook));
  return nextHook_++;
}

void Renderer::RemoveOverlayHook(int id) {
  std::erase_if(hooks_, [id](const auto& h) { return h.first == id; });
}

void Renderer::Render(const RenderFrame& frame) {
  // Hooks may add or remove hooks; run over a copy.
  auto hooks = hooks_;
  // Runs before the sort so that quads submitted by hooks still make this frame. Because of the
  // copy, a hook removed by another one still runs this time, and an added one first runs next
  // time.
  for (auto& [id, hook] : hooks) hook(*this);
  // Stable, so quads of equal sortOrder keep the order they were submitted in.
  std::stable_sort(quads_.begin(), quads_.end(),
                   [](const Quad2D& a, const Quad2D& b) { return a.sortOrder < b.sortOrder; });
  RenderFrame sorted = frame;
  // Render-texture cameras first, then screen cameras by depth.
  std::stable_sort(sorted.cameras.begin(), sorted.cameras.end(),
                   [](const CameraDraw& a, const CameraDraw& b) {
                     bool at = static_cast<bool>(a.target), bt = static_cast<bool>(b.target);
                     // A target camera at depth 5 thus comes before a screen camera at depth -1,
                     // and its texture is filled before the screen cameras draw.
                     if (at != bt) return at;
                     return a.depth < b.depth;
                   });
  // A target may have been destroyed since the frame was built, for instance by a hook.
  std::erase_if(sorted.cameras,
                [this](const CameraDraw& c) { return c.target && !TextureExists(c.target); });
  backend_->Render(sorted, quads_, width_, height_);
  lastFrame_ = std::move(sorted);
  lastQuads_ = std::move(quads_);
  // A moved-from vector has no promised content, so it is emptied explicitly for the next frame.
  quads_.clear();
  ++framesRendered_;
  // Taken after the backend has drawn, so the picture shows this frame.
  if (!pendingShot_.empty()) {
    lastShotOk_ = WriteScreenshot(pendingShot_);
    pendingShot_.clear();
  }
}

std::vector<uint8_t> Renderer::ReadPixels() {
  return backend_->ReadPixels(width_, height_);
}

bool Renderer::WriteScreenshot(const std::string& path) {
  return WritePng(path, width_, height_, ReadPixels());
}

}  // namespace sr
