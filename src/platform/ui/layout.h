// UI layout maths with no engine objects: rect transforms, canvas scaling, 2D transforms,
// hit targets and paged scrolling. Include "platform/ui/ui.h", not this file.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "platform/math/math.h"

namespace sr {

// Canvas units: the reference resolution's pixels, y up, origin at an element's pivot.

// Where a rect sits in its parent: anchors (fractions of the parent rect), the pivot (fraction
// of its own rect), the pivot's offset from the anchor reference point, and the size added to
// the anchors' span (the plain size when both anchors coincide).
struct RectLayout {
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};
};

// The result of placing a RectLayout in a parent rect: the pivot's position in the parent's
// space and the rect in the element's own space (its pivot at the origin).
struct PlacedRect {
  Vec2 localPosition;
  Rect rect;
};
PlacedRect PlaceRect(const RectLayout& layout, const Rect& parentRect);

// A 2D affine map: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  Affine2 operator*(const Affine2& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  Affine2 Inverse() const;
  // Translate, then rotate by degrees about z, then scale (applied to points right to left).
  static Affine2 TRS(Vec2 t, float degrees, Vec2 s);
  // The uniform-ish scale along x, for sizing text and effects.
  float ScaleX() const { return std::sqrt(a * a + b * b); }
  float ScaleY() const { return std::sqrt(c * c + d * d); }
  bool AxisAligned() const { return std::fabs(b) < 1e-6f && std::fabs(c) < 1e-6f; }
};

// Canvas scaling from the reference resolution to the screen.
enum class CanvasScaleMode {
  // Keep the whole reference area visible: the smaller of the two ratios (default; portrait
  // phones match width, wide windows match height).
  Expand,
  // Blend between width (0) and height (1) in log space.
  MatchWidthOrHeight,
  ConstantPixelSize,
};
struct CanvasScaler {
  Vec2 referenceResolution{1080, 1920};
  CanvasScaleMode mode = CanvasScaleMode::Expand;
  float matchWidthOrHeight = 0;
  float scaleFactor = 1;  // ConstantPixelSize only
  float ScaleFor(Vec2 screen) const;
};

// One element that can take a pointer: its rect in its own space, its map to the screen, the
// clip rects of masking ancestors (screen pixels) and what it belongs to.
struct HitTarget {
  Rect rect;
  Affine2 toScreen;
  bool clipped = false;
  Rect clip;
  uint32_t owner = 0;  // caller's id (the engine stores the object's slot here)
  uint32_t ownerSerial = 0;
  bool Contains(Vec2 screen) const;
};
// The topmost target (the last one in drawing order) under the point, or -1.
int HitTestTopmost(const std::vector<HitTarget>& targets, Vec2 screen);

// Paged scrolling: content offset 0 shows page 0; page i sits at offset -i * pageWidth.
struct PageSnap {
  float pageWidth = 1;
  int pageCount = 1;
  // A release faster than this (units per second) turns one page in the fling's direction.
  float flingVelocity = 800;
};
// The page to settle on when the drag that began on `startPage` is released at `offset`
// moving at `velocity` (units per second, positive = content moving right = earlier pages).
int SnapPageOnRelease(const PageSnap& snap, int startPage, float offset, float velocity);
// The page nearest an offset, clamped to the pages.
int NearestPage(const PageSnap& snap, float offset);
inline float PageOffset(const PageSnap& snap, int page) {
  return -float(page) * snap.pageWidth;
}

}  // namespace sr
