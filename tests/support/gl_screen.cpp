#include "tests/support/gl_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace sr::test {

bool GlScreen::Open(bool hidden, int width, int height) {
  // Without a display SDL would hunt for other video drivers; ctest runs screen tests on Xvfb.
  if (std::getenv("DISPLAY")) {
    WindowSettings ws;
    ws.hidden = hidden;
    ws.vsync = false;
    window = Window::Create(ws);
    if (window) renderer = Renderer::CreateGL(width, height);
    why = !window ? "no OpenGL 3.3 window" : !renderer ? "no OpenGL 3.3 renderer" : "";
  } else {
    why = "no display (ctest runs screen tests on Xvfb)";
  }
  if (renderer) {
    window->AttachRenderer(renderer.get());
    return true;
  }
  // Under the Xvfb wrapper a skip would hide a broken window or GL set-up.
  if (std::getenv("SR_SCREEN_REQUIRED")) ADD_FAILURE() << why;
  return false;
}

Rgb PixelAt(const Renderer& renderer, const std::vector<uint8_t>& px, Vec2 screen) {
  int w = renderer.ScreenWidth(), h = renderer.ScreenHeight();
  int x = std::clamp(static_cast<int>(screen.x), 0, w - 1);
  int y = std::clamp(static_cast<int>(screen.y), 0, h - 1);
  const uint8_t* p = &px[(static_cast<size_t>(h - 1 - y) * w + x) * 4];  // rows top first
  return {p[0], p[1], p[2]};
}

void ExpectNear(Rgb got, Rgb want, const char* what, int tolerance) {
  EXPECT_NEAR(got.r, want.r, tolerance) << what;
  EXPECT_NEAR(got.g, want.g, tolerance) << what;
  EXPECT_NEAR(got.b, want.b, tolerance) << what;
}

std::string ScreenshotPath(const char* name) {
  const char* dir = std::getenv("SR_SCREENSHOT_DIR");
  return (std::filesystem::path(dir ? dir : ".") / name).string();
}

}  // namespace sr::test
