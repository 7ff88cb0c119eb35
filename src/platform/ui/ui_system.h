// The UI engine system: layout, pointer handling and drawing of every canvas.
// Include "platform/ui/ui.h", not this file.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/render/render.h"
#include "platform/ui/components.h"
#include "platform/ui/sprites.h"

namespace sr {

class Input;

// What a graphic draws into: quads in screen pixels, mapped from the element's own space.
struct UiDrawContext {
  UiSystem* ui = nullptr;
  std::vector<Quad2D>* out = nullptr;
  Affine2 toScreen;
  float pixelScale = 1;  // screen pixels per canvas unit of this element
  bool clipped = false;
  Rect clip;
  int sortOrder = 0;
  TextureId spriteTexture, glyphTexture;
  bool drawing = true;  // false in layout-only passes: graphics skip their quads

  void AddQuad(const Rect& local, const Rect& uv, Color color, TextureId texture);
  void AddTriangle(const Vec2 local[3], const Vec2 uv[3], Color color, TextureId texture);

 private:
  void Push(Quad2D& q, Color color, TextureId texture);
};

// A texture shown in the UI (a camera's render texture, a preview picture).
class RawImage : public Graphic {
 public:
  TextureId texture;
  Rect uvRect{0, 0, 1, 1};
  void Emit(UiDrawContext& ctx, const Rect& rect, Color tint) override;
};

// Add to the engine after the input and before the render system:
//   engine.AddSystem<UiSystem>(renderer, input);
// Both may be null: then Renderer::Current() and Input::Current() are used when they exist.
// Headless without a renderer the UI still lays out and takes pointers (screen size from
// SetScreenSize, else 540 x 960).
class UiSystem : public EngineSystem {
 public:
  explicit UiSystem(Renderer* renderer = nullptr, Input* input = nullptr);
  ~UiSystem() override;

  // The UiSystem of the current engine, or null.
  static UiSystem* Current();

  void BeginFrame() override;  // pointers: presses, clicks, drags, focus, typed keys
  void SceneUnloaded(int) override;

  Vec2 screenSize() const;
  void SetScreenSize(Vec2 size) { screenOverride_ = size; }

  // Recomputes every canvas's rects now (hit tests and drawing call it themselves).
  void Layout();
  // Is a pointer at this screen point over a UI element that blocks it (any raycast target
  // of an active canvas, under no canvas group that lets pointers through)?
  bool IsPointerOverUI(Vec2 screen);
  // Did this finger's current (or last) touch begin over the UI? Stays answered through the
  // frame the finger lifts in, so a button that hides itself on click still owns its tap.
  bool TouchBeganOverUI(int finger) const;
  // The object of the topmost raycast target under the point, or null.
  GameObject* RaycastTopmost(Vec2 screen);

  // Text typed into the focused input field. The frame's `Input::inputString()` (what the
  // window's text events put there) arrives through this by itself.
  void SubmitText(std::string_view utf8);
  InputField* focusedField() const { return focused_.Get(); }
  // Moves the focus (null: none); the field that loses it ends its edit.
  void Focus(InputField* f);

  // Quads for the current UI, in drawing order (what the overlay hook submits).
  std::vector<Quad2D> BuildQuads();

  GlyphAtlas& glyphs() { return *glyphs_; }
  const SpriteAtlas& sprites() const { return *sprites_; }
  // A sprite by name: a procedural one, one added here, or else the picture
  // assets/sprites/<name>.png, loaded on first use. Null (logged once) when there is none.
  const Sprite* FindSprite(const std::string& name);
  // Adds a picture (RGBA, top row first) to the sprite page.
  bool AddSprite(const std::string& name, int width, int height, const uint8_t* rgba,
                 Vec4 border = {});
  // Loads a PNG (or any format stb_image reads) as a sprite.
  bool LoadSprite(const std::string& name, const std::filesystem::path& file, Vec4 border = {});

  // Logs a missing sprite name once.
  void WarnMissingSprite(const std::string& name);

  // The registry records of the UI types, to sort an object's components without casts.
  struct Types {
    const ComponentType *rect = nullptr, *group = nullptr, *scroll = nullptr, *mask = nullptr,
                        *button = nullptr, *image = nullptr, *text = nullptr, *raw = nullptr,
                        *shadow = nullptr, *outline = nullptr, *exit = nullptr;
  };

  // Panels that just left (ExitMotion): their last picture, drawn fading until it ends.
  void AddGhost(ExitMotion& m);
  void DropGhost(const GameObject& o);

  // Canvas registration (Canvas::OnEnable/OnDisable).
  void AddCanvas(Canvas* c);
  void RemoveCanvas(Canvas* c);

 private:
  struct Pointer {
    int finger = 0;
    Ref<Button> button;
    Ref<InputField> field;
    Ref<PagedScrollView> scroll;
    Vec2 start, last;
    float velocity = 0;  // canvas units per second along x
    float scale = 1;
    bool dragging = false;
  };
  struct Ghost {
    Ref<GameObject> object;
    std::vector<Quad2D> quads;
    size_t shrinkFrom = 0, shrinkTo = 0;
    Vec2 centre;
    double start = 0;
    float duration = 0, scale = 1;
    uint32_t glyphGeneration = 0;
  };
  struct Visit;
  void Pass(std::vector<Quad2D>* out);
  void AppendGhosts(std::vector<Quad2D>& out);
  void VisitObject(GameObject& o, Visit& v);
  void EnsureTextures();
  void OnPointerDown(int finger, Vec2 pos);
  void OnPointerMove(int finger, Vec2 pos, float dt);
  void OnPointerUp(int finger, Vec2 pos);

  Renderer* renderer_;
  Input* input_;
  int overlayHook_ = -1;
  Vec2 screenOverride_;
  std::unique_ptr<GlyphAtlas> glyphs_;
  std::unique_ptr<SpriteAtlas> sprites_;
  TextureId spriteTexture_, glyphTexture_;
  int glyphTextureHeight_ = 0;
  uint32_t spritesUploaded_ = 0;
  std::vector<Ref<Canvas>> canvases_;
  std::vector<Ghost> ghosts_;
  std::vector<HitTarget> targets_;
  std::vector<Ref<GameObject>> targetObjects_;
  std::vector<Pointer> pointers_;
  std::vector<std::pair<int, bool>> beganOverUi_;  // finger, began over the UI
  Ref<InputField> focused_;
  int lastInputFrame_ = -1;
  std::vector<std::string> missingSprites_;
  Types types_;
};

}  // namespace sr
