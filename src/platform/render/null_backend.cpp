// Headless back end: draws nothing. Its picture is the background of the first screen camera.
#include "platform/render/backend.h"

namespace sr {
namespace {

class NullBackend final : public RenderBackend {
 public:
  bool Headless() const override { return true; }
  void CreateTexture(uint32_t, int, int, const uint8_t*, TextureFilter) override {}
  void UpdateTexture(uint32_t, int, int, int, int, const uint8_t*) override {}
  void CreateRenderTexture(uint32_t, int, int) override {}
  void DestroyTexture(uint32_t) override {}
  void SetOutput(int, int, int, int, int, int) override {}
  void Render(const RenderFrame& frame, const std::vector<Quad2D>&, int, int) override {
    // Reset every frame, so a frame without a screen camera that clears to a solid colour reads
    // back black rather than the previous colour.
    background_ = Color::Black();
    for (const CameraDraw& cam : frame.cameras) {
      // Cameras with a render texture are passed over. The first match in list order wins; depth
      // is not compared here.
      if (!cam.target && cam.clear == ClearFlags::SolidColor) {
        background_ = cam.background;
        if (cam.greyscale) {
          // The weights add up to 1, so white stays white, while pure red becomes a grey of 0.299.
          float l = 0.299f * background_.r + 0.587f * background_.g + 0.114f * background_.b;
          background_ = {l, l, l, background_.a};
        }
        break;
      }
    }
  }
  std::vector<uint8_t> ReadPixels(int width, int height) override {
    // Adding 0.5 rounds to nearest instead of truncating: 0.5 gives 128, and 1.0 gives 255.5,
    // which truncates to 255.
    auto to8 = [](float v) { return static_cast<uint8_t>(Clamp01(v) * 255.0f + 0.5f); };
    std::vector<uint8_t> out(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < out.size(); i += 4) {
      out[i] = to8(background_.r);
      out[i + 1] = to8(background_.g);
      out[i + 2] = to8(background_.b);
      // Opaque whatever the background's alpha is.
      out[i + 3] = 255;
    }
    return out;
  }

 private:
  Color background_ = Color::Black();
};

}  // namespace

std::unique_ptr<RenderBackend> MakeNullBackend() {
  return std::make_unique<NullBackend>();
}

}  // namespace sr
