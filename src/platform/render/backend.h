// The interface between the renderer and its back ends (null and GL). Internal to render.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/render.h"

namespace sr {

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual bool Headless() const = 0;
  // Pixels are RGBA8, top row first.
  virtual void CreateTexture(uint32_t id, int width, int height, const uint8_t* rgba,
                             TextureFilter filter) = 0;
  virtual void UpdateTexture(uint32_t id, int x, int y, int width, int height,
                             const uint8_t* rgba) = 0;
  virtual void CreateRenderTexture(uint32_t id, int width, int height) = 0;
  virtual void DestroyTexture(uint32_t id) = 0;
  // Game area inside the drawable, both in pixels, bottom-left origin.
  virtual void SetOutput(int x, int y, int width, int height, int drawableWidth,
                         int drawableHeight) = 0;
  virtual void Render(const RenderFrame& frame, const std::vector<Quad2D>& quads, int screenWidth,
                      int screenHeight) = 0;
  // The game area of the last frame, RGBA8, top row first.
  virtual std::vector<uint8_t> ReadPixels(int width, int height) = 0;
};

// The key light's shadow map for one camera: world -> clip of the map's own drawing, and world
// -> 0..1 (texture coordinates in x, y; depth in z) for looking it up.
struct ShadowFit {
  Mat4 clip;
  Mat4 toMap;
  float texelWorld = 0;  // one texel's size in world units
};
ShadowFit FitShadowMap(const CameraView& view, Vec3 lightDir, int mapSize);

// The coarse copy of a shared round primitive (sphere, capsule, cylinder), for parts that cover
// a few pixels; null for any other mesh.
const Mesh* CoarsePrimitive(const Mesh* mesh);

std::unique_ptr<RenderBackend> MakeNullBackend();
std::unique_ptr<RenderBackend> MakeGLBackend();  // null when not built or unusable

}  // namespace sr
