/*
 * Computes two RGBA images pixel by pixel from distances to simple shapes and registers each under
 * a name in the current UI system. The shapes come out as coverage values, so edges are smooth
 * without any image file. AddTutorialSprites does nothing when there is no UI system, and it can
 * be called again because names already found are skipped.
 */
#include "screens/tutorial_sprites.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/ui/ui.h"

namespace sr {
namespace {

// Signed distance to a rounded rectangle: negative inside, zero on the edge, positive outside. The
// box is shrunk by r and the distance then reduced by r, so r must not exceed half the shorter
// side. The index finger, 24 wide with r 12, gets hx 0 and therefore fully round ends.
float RoundBox(float x, float y, float x0, float y0, float x1, float y1, float r) {
  const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
  const float hx = (x1 - x0) * 0.5f - r, hy = (y1 - y0) * 0.5f - r;
  const float qx = std::abs(x - cx) - hx, qy = std::abs(y - cy) - hy;
  const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

std::vector<uint8_t> Hole(int n) {
  std::vector<uint8_t> px(static_cast<size_t>(n) * n * 4, 0);
  const float c = (n - 1) * 0.5f, r = n * 0.44f, soft = n * 0.07f;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float d = std::hypot(x - c, y - c) - r;
      // Alpha rises from 0 at soft inside the radius to 1 at the radius. For n = 128 that is clear
      // up to about 47.4 pixels from the centre and opaque from about 56.3.
      const float a = std::clamp(d / soft + 1.0f, 0.0f, 1.0f);
      uint8_t* p = &px[(static_cast<size_t>(y) * n + x) * 4];
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<uint8_t>(a * 255.0f + 0.5f);
    }
  return px;
}

// A hand pointing up: the index finger, the fist below it and the thumb, white with a
// dark outline so it reads on sky and street alike.
std::vector<uint8_t> Finger(int w, int h) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 0);
  const float outline = 5;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float fx = x + 0.5f, fy = y + 0.5f;
      float d = RoundBox(fx, fy, 22, 3, 46, 78, 12);           // index finger
      // The minimum of the distances joins the shapes into one silhouette.
      d = std::min(d, RoundBox(fx, fy, 16, 58, 86, 124, 20));  // fist
      d = std::min(d, RoundBox(fx, fy, 4, 70, 34, 100, 14));   // thumb
      d = std::min(d, RoundBox(fx, fy, 44, 50, 62, 80, 9));    // middle knuckle
      d = std::min(d, RoundBox(fx, fy, 60, 56, 76, 84, 8));    // ring knuckle
      const float a = std::clamp(0.5f - d, 0.0f, 1.0f);
      // The outline grows inward: fully dark down to 4.5 pixels deep, fully light from 5.5.
      const float line = std::clamp(d + outline + 0.5f, 0.0f, 1.0f);  // 1 in the outline band
      uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
      const auto mix = [&](float light, float dark) {
        return static_cast<uint8_t>(light + (dark - light) * line + 0.5f);
      };
      p[0] = mix(255, 43);
      p[1] = mix(240, 47);
      p[2] = mix(222, 74);
      p[3] = static_cast<uint8_t>(a * 255.0f + 0.5f);
    }
  return px;
}

}  // namespace

void AddTutorialSprites() {
  UiSystem* ui = UiSystem::Current();
  if (!ui) return;
  if (!ui->sprites().Find("spotlight_hole")) {
    const std::vector<uint8_t> hole = Hole(128);
    ui->AddSprite("spotlight_hole", 128, 128, hole.data());
  }
  if (!ui->sprites().Find("finger")) {
    const std::vector<uint8_t> finger = Finger(92, 128);
    ui->AddSprite("finger", 92, 128, finger.data());
  }
}

}  // namespace sr
