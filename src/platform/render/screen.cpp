#include "platform/render/render.h"

namespace sr {
namespace {
// Screen size of runs without a renderer (a setting, the same for the whole run).
int g_defaultWidth = 540, g_defaultHeight = 960;
}  // namespace

int Screen::width() {
  Renderer* r = Renderer::Current();
  return r ? r->ScreenWidth() : g_defaultWidth;
}

int Screen::height() {
  Renderer* r = Renderer::Current();
  return r ? r->ScreenHeight() : g_defaultHeight;
}

Rect Screen::safeArea() {
  Renderer* r = Renderer::Current();
  if (r) return r->SafeArea();
  return {0, 0, static_cast<float>(g_defaultWidth), static_cast<float>(g_defaultHeight)};
}

void Screen::SetDefaultSize(int w, int h) {
  g_defaultWidth = std::max(1, w);
  g_defaultHeight = std::max(1, h);
}

}  // namespace sr
