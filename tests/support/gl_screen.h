// What the screen tests share: a window with the GL renderer, pixel reads and where the
// pictures go.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/render/render.h"
#include "platform/window/window.h"

namespace sr::test {

struct Rgb {
  int r, g, b;
};

// A window (hidden unless asked) with a GL renderer of the game size that follows it.
//   if (!gl.Open()) GTEST_SKIP() << gl.why;
// Declare it after the Engine, so the renderer goes before the engine that used it, as
// the app does.
struct GlScreen {
  bool Open(bool hidden = true, int width = 540, int height = 960);

  std::unique_ptr<Window> window;
  std::unique_ptr<Renderer> renderer;
  std::string why;  // why Open failed
};

// The pixel at a screen point (bottom-left origin) of ReadPixels() output, clamped to the
// screen.
Rgb PixelAt(const Renderer& renderer, const std::vector<uint8_t>& px, Vec2 screen);
void ExpectNear(Rgb got, Rgb want, const char* what, int tolerance = 16);

// `name` in $SR_SCREENSHOT_DIR (the test's build folder under ctest), else here.
std::string ScreenshotPath(const char* name);

}  // namespace sr::test
