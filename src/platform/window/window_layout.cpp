// The game area inside a window or a page, and where a window point lands in it: one rule
// that the desktop and the browser back ends share.
#include <algorithm>
#include <cmath>

#include "platform/render/render.h"
#include "platform/window/window.h"

namespace sr {

WindowLayout WindowLayout::Fit(int windowWidth, int windowHeight, int drawableWidth,
                               int drawableHeight, float widest, float narrowest) {
  WindowLayout l;
  l.windowWidth = std::max(1, windowWidth);
  l.windowHeight = std::max(1, windowHeight);
  l.drawableWidth = std::max(1, drawableWidth);
  l.drawableHeight = std::max(1, drawableHeight);
  if (!(widest > 0)) widest = kPortraitAspect;  // the renderer's frame
  narrowest = std::clamp(narrowest > 0 ? narrowest : widest, 0.0f, widest);
  const float w = static_cast<float>(l.drawableWidth), h = static_cast<float>(l.drawableHeight);
  // The whole drawable while its aspect lies between the two; else the nearest of them, as
  // large as fits, centred (bars at the sides of a wide window, above and below a very tall one).
  const float aspect = std::clamp(w / h, narrowest, widest);
  float gw = w, gh = w / aspect;
  if (gh > h) {
    gh = h;
    gw = h * aspect;
  }
  gw = std::min(w, std::round(gw));
  gh = std::min(h, std::round(gh));
  l.gameArea = {std::floor((w - gw) / 2), std::floor((h - gh) / 2), gw, gh};
  return l;
}

Vec2 WindowLayout::ToGamePoint(float wx, float wy) const {
  const float scaleX = static_cast<float>(drawableWidth) / static_cast<float>(windowWidth);
  const float scaleY = static_cast<float>(drawableHeight) / static_cast<float>(windowHeight);
  const float dx = wx * scaleX, dy = (static_cast<float>(windowHeight) - wy) * scaleY;  // y up
  return {dx - gameArea.x, dy - gameArea.y};
}

void Window::ApplyLayout(const WindowLayout& layout) {
  layout_ = layout;
  if (!renderer_) return;
  const Rect& a = layout_.gameArea;
  renderer_->SetScreenSize(static_cast<int>(a.width), static_cast<int>(a.height));
  renderer_->SetOutputRect(static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(a.width),
                           static_cast<int>(a.height), layout_.drawableWidth,
                           layout_.drawableHeight);
}

void Window::AttachRenderer(Renderer* renderer) {
  renderer_ = renderer;
  UpdateLayout();
}

Vec2 Window::ToGamePoint(float windowX, float windowY) const {
  return layout_.ToGamePoint(windowX, windowY);
}

}  // namespace sr
