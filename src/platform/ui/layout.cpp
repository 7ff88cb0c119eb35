/*
 * Works out where UI rects sit, how large the canvas is drawn, which element a pointer hits and
 * which page a scroll settles on. PlaceRect gives a position in the parent's space and a rect
 * around the element's own pivot, which Affine2 maps can carry to the screen. Hit testing goes the
 * other way, through the inverse map, and scans from the end, so targets must be listed in drawing
 * order. No function keeps state between calls.
 */
#include <algorithm>
#include <cmath>

#include "platform/ui/ui.h"

namespace sr {

PlacedRect PlaceRect(const RectLayout& l, const Rect& parent) {
  Vec2 pmin{parent.x, parent.y};
  Vec2 psize{parent.width, parent.height};
  Vec2 amin{pmin.x + l.anchorMin.x * psize.x, pmin.y + l.anchorMin.y * psize.y};
  Vec2 amax{pmin.x + l.anchorMax.x * psize.x, pmin.y + l.anchorMax.y * psize.y};
  // With anchors at 0 and 1 in a parent 1000 wide, a sizeDelta of -40 gives 960.
  Vec2 size = amax - amin + l.sizeDelta;
  Vec2 reference{Lerp(amin.x, amax.x, l.pivot.x), Lerp(amin.y, amax.y, l.pivot.y)};
  PlacedRect out;
  out.localPosition = reference + l.anchoredPosition;
  out.rect = {-l.pivot.x * size.x, -l.pivot.y * size.y, size.x, size.y};
  return out;
}

Affine2 Affine2::Inverse() const {
  float det = a * d - b * c;
  if (std::fabs(det) < 1e-12f) return {0, 0, 0, 0, 0, 0};  // collapsed: maps all to origin
  float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

Affine2 Affine2::TRS(Vec2 t, float degrees, Vec2 s) {
  float r = degrees * kDeg2Rad;
  float cs = std::cos(r), sn = std::sin(r);
  if (degrees == 0) cs = 1, sn = 0;
  return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
}

float CanvasScaler::ScaleFor(Vec2 screen) const {
  if (screen.x <= 0 || screen.y <= 0) return 1;
  switch (mode) {
    case CanvasScaleMode::ConstantPixelSize:
      return scaleFactor > 0 ? scaleFactor : 1;
    case CanvasScaleMode::MatchWidthOrHeight: {
      // Ratios of 2 and 0.5 blended halfway have logs 1 and -1, giving a scale of 1, where a plain
      // average would give 1.25.
      float lw = std::log2(screen.x / referenceResolution.x);
      float lh = std::log2(screen.y / referenceResolution.y);
      return std::exp2(Lerp(lw, lh, Clamp01(matchWidthOrHeight)));
    }
    case CanvasScaleMode::Expand:
    default:
      return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
  }
}

bool HitTarget::Contains(Vec2 screen) const {
  if (clipped && !clip.Contains(screen)) return false;
  // An element scaled to nothing (a shrunk-away button) takes no pointer.
  if (std::fabs(toScreen.a * toScreen.d - toScreen.b * toScreen.c) < 1e-9f) return false;
  Vec2 local = toScreen.Inverse().Apply(screen);
  return rect.width > 0 && rect.height > 0 && rect.Contains(local);
}

int HitTestTopmost(const std::vector<HitTarget>& targets, Vec2 screen) {
  for (int i = static_cast<int>(targets.size()) - 1; i >= 0; --i)
    if (targets[i].Contains(screen)) return i;
  return -1;
}

int NearestPage(const PageSnap& snap, float offset) {
  if (snap.pageCount <= 1 || snap.pageWidth <= 0) return 0;
  // An offset of -1600 with pages 1000 wide is 1.6, which rounds to page 2.
  int page = static_cast<int>(std::lround(-offset / snap.pageWidth));
  return std::clamp(page, 0, snap.pageCount - 1);
}

int SnapPageOnRelease(const PageSnap& snap, int startPage, float offset, float velocity) {
  int nearest = NearestPage(snap, offset);
  // Once the drag itself has reached another page, the fling does not add a second turn.
  if (std::fabs(velocity) >= snap.flingVelocity && nearest == startPage) {
    // A quick swipe that did not travel half a page still turns one page.
    int dir = velocity < 0 ? 1 : -1;
    return std::clamp(startPage + dir, 0, std::max(0, snap.pageCount - 1));
  }
  return nearest;
}

}  // namespace sr
