// Drawing: textures, 2D quads for the UI, materials, primitive meshes, camera maths and the
// renderer with its two back ends (null: keeps everything as data; GL: draws it).
//
// Coordinates: world space is left-handed, y up, cameras look along +z. Screen points are in
// pixels of the game area with the origin at the bottom-left and y up; viewport points run
// 0..1 over the same area. Texture coordinates have (0, 0) at the bottom-left of the image.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/core.h"
#include "platform/math/math.h"

namespace sr {

// ---------------------------------------------------------------------------------------------
// Textures

// A texture owned by the renderer. 0 is "no texture" (draws as plain white).
struct TextureId {
  uint32_t value = 0;
  explicit operator bool() const { return value != 0; }
  bool operator==(const TextureId&) const = default;
};

enum class TextureFilter { Linear, Nearest };

// ---------------------------------------------------------------------------------------------
// 2D quads (the UI draws through these; drawn after every 3D camera, in screen pixels)

struct Quad2D {
  // Corners in screen pixels, counter-clockwise from the bottom-left: bl, br, tr, tl.
  Vec2 pos[4];
  // Texture coordinates of the same corners ((0,0) bottom-left of the image).
  Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  Color color = Color::White();  // multiplies the texture
  TextureId texture;             // empty: plain colour
  // Pixels outside the clip rectangle (screen pixels) are not drawn, when `clipped` is set.
  bool clipped = false;
  Rect clip;
  // Lower orders are drawn first; equal orders keep submission order.
  int sortOrder = 0;

  // An axis-aligned quad over `rect` showing the part `uvRect` of the texture.
  static Quad2D FromRect(const Rect& rect, Color color = Color::White(), TextureId texture = {},
                         const Rect& uvRect = {0, 0, 1, 1});
};

// ---------------------------------------------------------------------------------------------
// Materials: named properties, shared by renderers or instanced per renderer.

enum class ShaderKind {
  Lit,          // directional light + ambient
  Unlit,        // colour x texture
  Transparent,  // lit, alpha blended, no depth writes
  UnlitTransparent,
  Additive,  // unlit, added to what is behind (particles, glows)
};

class Material {
 public:
  Material() = default;
  explicit Material(std::string name, ShaderKind shader = ShaderKind::Lit);

  std::string name;
  ShaderKind shader = ShaderKind::Lit;
  int renderQueue = 0;  // transparent draws: lower first

  // The colour the shaders use: "_Color", else "_MainColor", else "_TintColor" (white when none).
  // "_LightTint" (when set) tints the lit part.
  void SetColor(std::string_view property, Color c);
  Color GetColor(std::string_view property) const;  // white (and one logged warning) when unset
  bool HasColor(std::string_view property) const;
  void SetFloat(std::string_view property, float v);
  float GetFloat(std::string_view property) const;  // 0 when unset
  bool HasFloat(std::string_view property) const;
  void SetTexture(std::string_view property, TextureId t);
  TextureId GetTexture(std::string_view property) const;
  // Offset and scale of a texture property ("_MainTex").
  void SetTextureOffset(std::string_view property, Vec2 offset);
  Vec2 GetTextureOffset(std::string_view property) const;
  void SetTextureScale(std::string_view property, Vec2 scale);
  Vec2 GetTextureScale(std::string_view property) const;  // (1, 1) when unset

  // Shorthands for "_Color" and "_MainTex".
  Color color() const { return GetColor("_Color"); }
  void set_color(Color c) { SetColor("_Color", c); }
  TextureId mainTexture() const { return GetTexture("_MainTex"); }

  // What the shaders read, resolved from the properties above.
  Color ShaderColor() const;
  Color LightTint() const;

 private:
  struct TexSlot {
    TextureId id;
    Vec2 offset{0, 0};
    Vec2 scale{1, 1};
  };
  std::map<std::string, Color, std::less<>> colors_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, TexSlot, std::less<>> textures_;
};

using MaterialPtr = std::shared_ptr<Material>;

// ---------------------------------------------------------------------------------------------
// Meshes

enum class PrimitiveType { Box, Sphere, Capsule, Cylinder, Plane, Quad };

// Parses "Box", "Sphere", "Capsule", "Cylinder", "Plane", "Quad"; false when unknown.
bool ParsePrimitiveType(std::string_view name, PrimitiveType* out);
const char* PrimitiveTypeName(PrimitiveType type);

// Triangle mesh in local space. Sizes of the primitives: box 1 x 1 x 1, sphere diameter 1,
// capsule and cylinder height 2 and diameter 1 along y, plane 10 x 10 on xz facing up,
// quad 1 x 1 on xy facing the camera (-z). All centred on the origin.
class Mesh {
 public:
  std::string name;
  std::vector<Vec3> vertices;
  std::vector<Vec3> normals;
  std::vector<Vec2> uvs;
  std::vector<uint32_t> indices;  // triangles

  Bounds bounds() const { return bounds_; }
  // Call after changing the vertices: refreshes the bounds and tells the GPU copy to update.
  void RecalculateBounds();
  void RecalculateNormals();
  void MarkChanged() { ++version_; }
  uint64_t version() const { return version_; }
  uint64_t id() const { return id_; }  // unique for the run (GPU caches key on it)

  Mesh();
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh& other);

 private:
  Bounds bounds_;
  uint64_t version_ = 1;
  uint64_t id_;
};

using MeshPtr = std::shared_ptr<Mesh>;

// The shared, read-only primitive (one per type, built on first use). Copy it to deform it.
MeshPtr PrimitiveMesh(PrimitiveType type);

// Bounds of a local box under a world matrix (the axis-aligned box around the 8 corners).
Bounds TransformBounds(const Bounds& local, const Mat4& localToWorld);

// ---------------------------------------------------------------------------------------------
// Camera maths (works without any drawing; the render components call these)

// The portrait frame the game is composed for (width / height).
constexpr float kPortraitAspect = 9.0f / 16.0f;

struct CameraView {
  Vec3 position;
  Quat rotation;
  float fieldOfView = 60;  // vertical, degrees
  // A view narrower than this keeps this aspect's width and sees more above and below (a tall
  // phone), instead of losing the sides; 0: the field of view stays as it is.
  float keepWidthBelowAspect = 0;
  float nearClip = 0.3f;
  float farClip = 1000;
  Rect pixelRect{0, 0, 540, 960};  // where it draws, screen pixels

  float aspect() const { return pixelRect.height > 0 ? pixelRect.width / pixelRect.height : 1; }
  float FocalLength() const;      // 1 / tan(half the vertical field), widened as above
  Mat4 ViewMatrix() const;        // world -> camera
  Mat4 ProjectionMatrix() const;  // camera -> clip (OpenGL depth -1..1)
  Mat4 ViewProjection() const { return ProjectionMatrix() * ViewMatrix(); }

  // Screen point: x, y in pixels, z = distance in front of the camera (world units).
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;
  // Viewport point: x, y in 0..1 of the pixel rect, z = distance in front of the camera.
  Vec3 WorldToViewportPoint(const Vec3& world) const;
  Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
  Vec3 ViewportToScreenPoint(const Vec3& viewport) const;
  Vec3 ScreenToViewportPoint(const Vec3& screen) const;
  Ray ScreenPointToRay(Vec2 screen) const;
  // True when any part of the box is inside the view volume.
  bool IsVisible(const Bounds& worldBounds) const;
};

// ---------------------------------------------------------------------------------------------
// What a frame draws (filled by the render system from the components, or by hand in tests)

enum class ClearFlags { SolidColor, DepthOnly, Nothing };

struct MeshDraw {
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;
  Mat4 model;
  int layer = 0;
  Color outline{0, 0, 0, 0};  // alpha 0: none (see MeshOutline)
  float outlineWidth = 0;     // pixels at 540 wide
};

// Camera-facing strips (lines, trails) and quads (particles, text) come as ready triangles.
struct Vertex3D {
  Vec3 pos;
  Vec2 uv;
  Color color;
};

struct TriangleBatch {
  const Material* material = nullptr;  // decides shader, blending and texture
  TextureId texture;                   // overrides the material's "_MainTex" when set
  std::vector<Vertex3D> vertices;      // three per triangle
  int sortOrder = 0;
};

struct CameraDraw {
  CameraView view;
  Color background{0.19f, 0.3f, 0.47f, 1};
  ClearFlags clear = ClearFlags::SolidColor;
  uint32_t cullingMask = 0xffffffffu;  // layers drawn (bit per layer)
  TextureId target;                    // render texture, or empty for the screen
  bool greyscale = false;
  float depth = 0;    // screen cameras draw in ascending depth
  bool main = false;  // the shadow map is fitted to this camera's view
};

struct DirectionalLight {
  Vec3 direction{0.3f, -1, 0.5f};  // the way the light travels
  Color color = Color::White();
  float intensity = 1;
};

struct RenderFrame {
  std::vector<CameraDraw> cameras;
  std::vector<MeshDraw> meshes;
  std::vector<TriangleBatch> batches;
  DirectionalLight light;
  bool hasLight = false;
  Color ambient{0.45f, 0.45f, 0.5f, 1};
  // Hemisphere ambient: faces turned up get the sky's colour, faces turned down the ground's.
  Color skyAmbient{0.45f, 0.45f, 0.5f, 1};
  Color groundAmbient{0.45f, 0.45f, 0.5f, 1};
  float shadowStrength = 0;  // 0: no shadow map; 1: shadowed faces get ambient light only
};

// ---------------------------------------------------------------------------------------------
// The renderer

class RenderBackend;  // internal

class Renderer {
 public:
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Headless: draws nothing, keeps everything as data, screenshots are filled with the
  // background colour of the first screen camera.
  static std::unique_ptr<Renderer> CreateNull(int screenWidth = 540, int screenHeight = 960);
  // OpenGL 3.3 core; needs a current GL context (see platform/window). Null when the GL
  // back end is not built or the context is unusable (logged).
  static std::unique_ptr<Renderer> CreateGL(int screenWidth, int screenHeight);

  // The renderer that was created last and still lives (engine-wide service), or null.
  static Renderer* Current();

  bool IsHeadless() const;

  // Screen: the game area in pixels (the window adds bars around it to keep its aspect).
  int ScreenWidth() const { return width_; }
  int ScreenHeight() const { return height_; }
  void SetScreenSize(int width, int height);
  // Safe area in screen pixels (the whole screen unless a device says otherwise).
  Rect SafeArea() const;
  void SetSafeArea(const Rect& area);
  // Where the game area sits in the window's drawable (pixels, bottom-left origin); the window
  // sets it on resize. Headless: the screen itself.
  void SetOutputRect(int x, int y, int width, int height, int drawableWidth, int drawableHeight);

  // Textures from RGBA8 pixels, top row first (as images and font rasterisers produce them).
  TextureId CreateTexture(int width, int height, const uint8_t* rgba,
                          TextureFilter filter = TextureFilter::Linear);
  // Replaces a sub-rectangle (x, y from the top-left, rows top first). False when out of range.
  bool UpdateTexture(TextureId id, int x, int y, int width, int height, const uint8_t* rgba);
  // A texture a camera renders into (CameraDraw::target); usable in quads like any texture.
  TextureId CreateRenderTexture(int width, int height);
  void DestroyTexture(TextureId id);
  bool TextureExists(TextureId id) const;
  Vec2 TextureSize(TextureId id) const;  // (0, 0) when unknown
  // The CPU copy of a texture made from pixels (top row first); empty for render textures.
  const std::vector<uint8_t>& TexturePixels(TextureId id) const;
  // A 1x1 white texture, handy for plain quads.
  TextureId WhiteTexture();

  // 2D quads for this frame. Submitted quads are drawn at the next Render() after every 3D
  // camera, then dropped. Overlay hooks run at the start of each Render(): the UI submits there.
  void SubmitQuad(const Quad2D& quad);
  int AddOverlayHook(std::function<void(Renderer&)> hook);
  void RemoveOverlayHook(int id);
  // Quads of the last rendered frame, in drawing order (kept for tests and headless checks).
  const std::vector<Quad2D>& LastQuads() const { return lastQuads_; }

  // Draws one frame: every camera of `frame` (render-texture cameras first), then the quads.
  void Render(const RenderFrame& frame);
  // The last frame drawn (the null back end's record of what it would have drawn). Its mesh
  // and material pointers hold until the scene changes: read it right after the frame.
  const RenderFrame& LastFrame() const { return lastFrame_; }
  int FramesRendered() const { return framesRendered_; }

  // The last rendered frame as RGBA8, top row first, ScreenWidth() x ScreenHeight().
  std::vector<uint8_t> ReadPixels();
  // Writes the last frame now (GL: before the window's Present, which discards the picture).
  bool WriteScreenshot(const std::string& path);
  // Writes the picture of the next Render() right after drawing it, whatever the window does.
  void RequestScreenshot(const std::string& path) { pendingShot_ = path; }
  // Result of the last requested screenshot (false until one was written).
  bool lastScreenshotOk() const { return lastShotOk_; }

 private:
  explicit Renderer(std::unique_ptr<RenderBackend> backend, int width, int height);
  struct TextureRecord;

  std::unique_ptr<RenderBackend> backend_;
  int width_, height_;
  Rect safeArea_;
  bool safeAreaSet_ = false;
  std::map<uint32_t, std::unique_ptr<TextureRecord>> textures_;
  uint32_t nextTexture_ = 1;
  TextureId white_;
  std::vector<Quad2D> quads_, lastQuads_;
  std::vector<std::pair<int, std::function<void(Renderer&)>>> hooks_;
  int nextHook_ = 1;
  RenderFrame lastFrame_;
  int framesRendered_ = 0;
  std::string pendingShot_;
  bool lastShotOk_ = false;
};

// ---------------------------------------------------------------------------------------------
// Screen: the game area's size; from the renderer, or from settings when there is none.

struct Screen {
  static int width();
  static int height();
  static Rect safeArea();
  // Size used when no renderer exists (headless tools); the renderer's wins when it does.
  static void SetDefaultSize(int width, int height);
};

// ---------------------------------------------------------------------------------------------
// Named shared materials (live for the whole run). Built in: "Default" (lit white), "Unlit",
// "Transparent", "Particle" (additive), "ParticleAlpha" (unlit transparent), "Line" (unlit
// transparent), "Text" (unlit transparent).

struct MaterialLibrary {
  static MaterialPtr Find(std::string_view name);  // null when unknown
  static void Register(const std::string& name, MaterialPtr material);
};

bool ParseShaderKind(std::string_view name, ShaderKind* out);

// ---------------------------------------------------------------------------------------------
// Components (register them with RegisterRenderComponents)

class Camera;
struct DrawCollector;
class RenderLists;
template <class T>
class LiveList;

// Base of everything that draws: mesh, line, trail, particles, text.
// The shared material may be used by many renderers; material() gives this renderer its own
// copy on first use, so changing it leaves the others alone.
class RendererComponent : public Component {
 public:
  const MaterialPtr& sharedMaterial() const;  // the kind's default material when none is set
  void SetSharedMaterial(MaterialPtr m);      // also drops this renderer's own copy
  Material& material();                       // this renderer's copy
  bool hasMaterialInstance() const { return static_cast<bool>(instance_); }
  // What draws: the copy when there is one, else the shared material.
  const Material& activeMaterial() const;

  // World-space bounds from the geometry and the transform (also headless).
  virtual Bounds bounds() const = 0;
  // Any part inside the view of an enabled camera (computed now, not from drawing).
  bool isVisible() const;
  bool IsVisibleFrom(const Camera& camera) const;
  int sortingOrder = 0;  // batches (lines, particles, text): lower first
  virtual void Collect(DrawCollector& out) = 0;
  // Whether it draws glyphs of the font atlas.
  virtual bool usesFont() const { return false; }

  // Joins the frame's drawables while live. Types that override these call them.
  void OnEnable() override;
  void OnDisable() override;

 protected:
  virtual const char* defaultMaterialName() const { return "Default"; }

 private:
  friend void RegisterRenderComponents(ComponentRegistry& r);
  friend class LiveList<RendererComponent>;
  template <class T>
  friend void JoinRenderList(T*, LiveList<T> RenderLists::*);
  template <class T>
  friend void LeaveRenderList(T*, LiveList<T> RenderLists::*);
  mutable MaterialPtr shared_;
  MaterialPtr instance_;
  RenderLists* lists_ = nullptr;
  uint32_t liveSlot_ = UINT32_MAX;
};

class MeshOutline;

// One mesh drawn with a material.
class MeshRenderer : public RendererComponent {
 public:
  PrimitiveType meshType = PrimitiveType::Box;  // setting "mesh"

  MeshPtr mesh() const;
  void SetMesh(MeshPtr mesh);  // a custom mesh (null: back to the primitive)
  Bounds bounds() const override;
  Bounds localBounds() const;
  void Collect(DrawCollector& out) override;
  void OnEnable() override;

 private:
  MeshPtr custom_;
  Ref<MeshOutline> outline_;            // the nearest one on this object or above
  uint32_t outlineStamp_ = UINT32_MAX;  // MeshOutline::Stamp() when outline_ was looked for
};

enum class LineTextureMode { Stretch, Tile };

// A camera-facing strip through points.
class LineRenderer : public RendererComponent {
 public:
  std::vector<Vec3> positions;
  bool useWorldSpace = true;
  float startWidth = 0.1f, endWidth = 0.1f;
  Color startColor = Color::White(), endColor = Color::White();
  LineTextureMode textureMode = LineTextureMode::Stretch;
  bool loop = false;

  int positionCount() const { return static_cast<int>(positions.size()); }
  void SetPositionCount(int n);
  void SetPosition(int index, const Vec3& p);  // ignored out of range
  Vec3 GetPosition(int index) const;           // zero out of range
  void SetPositions(const std::vector<Vec3>& points) { positions = points; }
  void SetWidth(float start, float end) {
    startWidth = start;
    endWidth = end;
  }

  Bounds bounds() const override;
  void Collect(DrawCollector& out) override;

 protected:
  const char* defaultMaterialName() const override { return "Line"; }
};

// A strip left behind by a moving object; points older than `time` seconds fade out.
class TrailRenderer : public RendererComponent {
 public:
  float time = 0.5f;
  float startWidth = 0.2f, endWidth = 0;
  Color startColor = Color::White(), endColor{1, 1, 1, 0};
  float minVertexDistance = 0.05f;
  bool emitting = true;

  void Clear();
  int positionCount() const { return static_cast<int>(points_.size()); }
  void OnEnable() override;
  void LateUpdate() override;
  Bounds bounds() const override;
  void Collect(DrawCollector& out) override;

 protected:
  const char* defaultMaterialName() const override { return "Line"; }

 private:
  friend void RegisterRenderComponents(ComponentRegistry& r);
  struct Point {
    Vec3 pos;
    double born;
  };
  std::vector<Point> points_;
};

// CPU particles drawn as camera-facing quads. Random numbers come from the engine's seeded
// generator, so runs repeat.
class ParticleSystem : public RendererComponent {
 public:
  float duration = 1;
  bool looping = false;
  bool playOnAwake = true;
  float startLifetime = 1;
  float startSpeed = 3;
  float startSize = 0.3f, endSize = 0.3f;
  Color startColor = Color::White(), endColor{1, 1, 1, 0};
  float gravityModifier = 0;  // x 9.81 downwards
  float rateOverTime = 0;     // particles per second while playing
  int burstCount = 10;        // emitted at the start of each cycle
  int maxParticles = 500;
  float shapeRadius = 0.1f;  // spawn sphere
  float coneAngle = 180;     // spread around the object's up, degrees (180: every direction)
  bool destroyWhenFinished = false;
  bool unscaledTime = false;  // simulates on real time (effects over a paused game)

  void Play();
  void Stop(bool clear = false);  // no more emission; living particles finish
  void Clear();
  void Emit(int count);
  bool isPlaying() const { return playing_; }
  // Not playing and no particle left.
  bool isStopped() const { return !playing_ && particles_.empty(); }
  bool IsAlive() const { return !isStopped(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }

  void Start() override;
  void Update() override;
  Bounds bounds() const override;
  void Collect(DrawCollector& out) override;

  struct Particle {
    Vec3 pos, vel;
    float age = 0, life = 1;
  };
  const std::vector<Particle>& particles() const { return particles_; }

 protected:
  const char* defaultMaterialName() const override { return "Particle"; }

 private:
  friend void RegisterRenderComponents(ComponentRegistry& r);
  std::vector<Particle> particles_;
  bool playing_ = false;
  float cycleTime_ = 0, emitCarry_ = 0;
  bool burstDone_ = false;
};

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
// The anchors by the names files use.
inline constexpr std::pair<const char*, TextAnchor> kTextAnchorNames[] = {
    {"UpperLeft", TextAnchor::UpperLeft},       {"UpperCenter", TextAnchor::UpperCenter},
    {"UpperRight", TextAnchor::UpperRight},     {"MiddleLeft", TextAnchor::MiddleLeft},
    {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
    {"LowerLeft", TextAnchor::LowerLeft},       {"LowerCenter", TextAnchor::LowerCenter},
    {"LowerRight", TextAnchor::LowerRight}};

// World-space text in the display face. One line is characterSize x fontSize world units tall.
class TextMesh : public RendererComponent {
 public:
  std::string text;
  float characterSize = 0.1f;
  int fontSize = 10;
  TextAnchor anchor = TextAnchor::MiddleCenter;
  Color color = Color::White();
  bool faceCamera = false;  // turn towards the main camera when drawn

  void SetText(const std::string& t) { text = t; }
  Vec2 localSize() const;  // width and height of the text block, world units at scale 1
  Bounds bounds() const override;
  bool usesFont() const override { return true; }
  void Collect(DrawCollector& out) override;

 protected:
  const char* defaultMaterialName() const override { return "Text"; }
};

// The one directional light (the first enabled one counts) and the ambient light. The ambient
// is a hemisphere between skyColor (from above) and groundColor (from below); either one left
// transparent is made from ambientColor (a bluer sky, a warmer, darker ground).
class Light : public Component {
 public:
  Color color = Color::White();
  float intensity = 1;
  Color ambientColor{0.45f, 0.45f, 0.5f, 1};
  Color skyColor{0, 0, 0, 0};
  Color groundColor{0, 0, 0, 0};
  float shadowStrength = 0.6f;  // how much of the key light a shadow takes away (0: no shadows)

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class LiveList<Light>;
  template <class T>
  friend void JoinRenderList(T*, LiveList<T> RenderLists::*);
  template <class T>
  friend void LeaveRenderList(T*, LiveList<T> RenderLists::*);
  RenderLists* lists_ = nullptr;
  uint32_t liveSlot_ = UINT32_MAX;
};

// A perspective camera. With targetWidth/targetHeight above 0 it renders into a texture
// (targetTexture()) that the UI can show; otherwise onto the screen.
class Camera : public Component {
 public:
  float fieldOfView = 60;
  float nearClipPlane = 0.3f, farClipPlane = 1000;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
  ClearFlags clearFlags = ClearFlags::SolidColor;
  float depth = 0;
  int cullingMask = -1;    // bit per layer
  bool greyscale = false;  // the greyscale effect
  int targetWidth = 0, targetHeight = 0;

  // The enabled camera tagged "MainCamera", else the first enabled screen camera; null if none.
  static Camera* main();
  static void AllCameras(std::vector<Camera*>& out);
  // The main camera among `cams` (by the rule of main()).
  static Camera* PickMain(const std::vector<Camera*>& cams);

  CameraView view() const;
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const { return view().aspect(); }
  Vec3 WorldToScreenPoint(const Vec3& p) const { return view().WorldToScreenPoint(p); }
  Vec3 ScreenToWorldPoint(const Vec3& p) const { return view().ScreenToWorldPoint(p); }
  Vec3 WorldToViewportPoint(const Vec3& p) const { return view().WorldToViewportPoint(p); }
  Vec3 ViewportToWorldPoint(const Vec3& p) const { return view().ViewportToWorldPoint(p); }
  Vec3 ViewportToScreenPoint(const Vec3& p) const { return view().ViewportToScreenPoint(p); }
  Vec3 ScreenToViewportPoint(const Vec3& p) const { return view().ScreenToViewportPoint(p); }
  Ray ScreenPointToRay(Vec2 p) const { return view().ScreenPointToRay(p); }

  // A live GreyscaleEffect sits on this object.
  bool hasGreyscaleEffect() const { return greyscaleEffects_ > 0; }
  void SetGreyscale(bool on) { greyscale = on; }
  // The render texture (made on first use; empty without a renderer or target size).
  TextureId targetTexture();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class LiveList<Camera>;
  template <class T>
  friend void JoinRenderList(T*, LiveList<T> RenderLists::*);
  template <class T>
  friend void LeaveRenderList(T*, LiveList<T> RenderLists::*);
  TextureId target_;
  int madeW_ = 0, madeH_ = 0;
  RenderLists* lists_ = nullptr;
  friend class GreyscaleEffect;
  int greyscaleEffects_ = 0;  // live GreyscaleEffects on this object
  uint32_t liveSlot_ = UINT32_MAX;
};

// The greyscale camera effect: while enabled on a camera's object, that camera draws grey.
// It tells the camera when it comes and goes, so the frame asks nothing.
class GreyscaleEffect : public Component {
 public:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Ref<Camera> camera_;
};

// An ink line around every mesh of this object and its children (drawn by the GL back end as
// an inverted hull a few pixels wide): what a player can act on stands out from the scenery.
class MeshOutline : public Component {
 public:
  Color color{0.07f, 0.08f, 0.15f, 1};
  float width = 2.5f;  // pixels at 540 wide

  void OnEnable() override;
  void OnDisable() override;
  // Changes whenever an outline comes or goes anywhere: renderers look for theirs again.
  static uint32_t Stamp();
};

// Bends the mesh of the MeshRenderer on the same object: every vertex moves along `direction`
// by maxDeviation x (1 - u^2), u running -1..1 across the mesh's local x extent, so the middle
// sags most and the ends stay (a patch that gives under a hit). 0 leaves the mesh as it is.
class CurveDeformer : public Component {
 public:
  float maxDeviation = 0;
  Vec3 direction{0, 0, 1};  // local space

  void Start() override;
  void LateUpdate() override;
  // Applies the current value now (LateUpdate does it when the value changed).
  void Apply();

 private:
  MeshPtr rest_, bent_;
  float applied_ = 0;
  Vec3 appliedDir_;
};

// Gathers what a frame draws. The render system fills one per frame.
struct DrawCollector {
  RenderFrame* frame = nullptr;
  const CameraView* facing = nullptr;  // the camera strips and quads turn towards
  Renderer* renderer = nullptr;
  TextureId fontTexture;      // the text atlas on this renderer
  TextureId particleTexture;  // a soft round dot, for particles without a texture
  TriangleBatch& NewBatch(const Material* material, int sortOrder);
};

// Draws the scene each frame: add it to the engine with the renderer (or none headless: the
// components still work as data).
class RenderSystem : public EngineSystem {
 public:
  explicit RenderSystem(Renderer* renderer = nullptr) : renderer_(renderer) {}
  // False: frames step without drawing (a window catching up with the real clock).
  bool drawing = true;
  void Draw() override;
  void SceneUnloaded(int) override { mainCamera_.Reset(); }
  // Builds the frame from the live components (also used headless and by tests).
  const RenderFrame& BuildFrame();
  const RenderFrame& frame() const { return frame_; }
  Renderer* renderer() const { return renderer_; }
  Camera* cachedMain();

 private:
  Renderer* renderer_;
  RenderFrame frame_;
  Ref<Camera> mainCamera_;
  void EnsureFontTexture();
  TextureId fontTexture_, particleTexture_;
  int fontTextureHeight_ = 0;
};

void RegisterRenderComponents(ComponentRegistry& r);

// Writes RGBA8 pixels (top row first) as a PNG. False (logged) when it cannot.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace sr
