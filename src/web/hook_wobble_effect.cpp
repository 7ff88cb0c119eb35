/*
 * Draws a line from the origin object to this one and rebuilds it on each Update. Refresh first
 * bends it sideways with a wave driven by game time. Once straightMode is set, it runs straight
 * through the stored bend points instead, and nothing here clears that flag again.
 */
#include "web/hook_wobble_effect.h"

#include <algorithm>
#include <cmath>

#include "platform/render/render.h"
#include "platform/tween/tween.h"

namespace sr {

namespace {

// Triangle wave for t of 0 or more: with length 1, t = 0.25 gives 0.25 and t = 1.5 gives 0.5.
float PingPong(float t, float length) {
  const float m = std::fmod(t, length * 2);
  return length - std::fabs(m - length);
}

}  // namespace

int HookWobbleEffect::Segments() const {
  return std::max(1, static_cast<int>(nPoints));
}

void HookWobbleEffect::Awake() {
  if (!lineRenderer) lineRenderer = Ref<LineRenderer>(GetComponent<LineRenderer>());
  curveAmount += Random::Range(-4.0f, 0.0f);
  // Worked out once, so changing nPoints later would leave Refresh with a step that no longer
  // fits.
  lerpStep = 1.0f / static_cast<float>(Segments());
  points.assign(static_cast<size_t>(Segments()) + 1, Vec3::Zero());
  if (LineRenderer* l = lineRenderer.Get()) l->SetPositionCount(Segments() + 1);
  Refresh();
}

void HookWobbleEffect::Update() {
  Refresh();
}

// Keys must be sorted by t. With the default keys, t = 0.25 gives 0.15.
float HookWobbleEffect::SampleCurve(float t) const {
  if (curve.empty()) return 0;
  if (t <= curve.front().x) return curve.front().y;
  for (size_t i = 1; i < curve.size(); ++i) {
    if (t <= curve[i].x) {
      const Vec2 a = curve[i - 1], b = curve[i];
      const float span = b.x - a.x;
      return span <= 0 ? b.y : a.y + (b.y - a.y) * (t - a.x) / span;
    }
  }
  return curve.back().y;
}

void HookWobbleEffect::Refresh() {
  GameObject* o = origin.Get();
  if (!o) return;
  const Vec3 start = o->transform().position();
  const Vec3 end = transform().position();
  if (straightMode) {
    points.clear();
    points.reserve(wrappedPositions.size() + 2);
    points.push_back(start);
    points.insert(points.end(), wrappedPositions.begin(), wrappedPositions.end());
    points.push_back(end);
  } else {
    const float wave = PingPong(static_cast<float>(Time::GameTime()) * wobbleSpeed, 1);
    // Maps wave 0..1 onto -curveAmount..curveAmount: amount 1 and wave 0.25 give -0.5.
    currentCurve = -curveAmount + (2 * curveAmount) * wave;
    const int n = Segments();
    points.resize(static_cast<size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) {
      const float t = std::clamp(static_cast<float>(i) * lerpStep, 0.0f, 1.0f);
      Vec3 p = Vec3::Lerp(start, end, t);
      p.x += SampleCurve(t) * currentCurve;
      points[static_cast<size_t>(i)] = p;
    }
    // At curveAmount 0 both sides are 0, so the tween started by SetStraightLine ends in straight
    // mode.
    if (currentCurve >= curveAmount) straightMode = true;
  }
  if (LineRenderer* l = lineRenderer.Get()) l->SetPositions(points);
}

void HookWobbleEffect::SetStraightLine() {
  if (straighten_.IsActive()) return;
  straighten_ = To<float>(
      *this, [this] { return curveAmount; }, [this](float v) { curveAmount = v; }, 0.0f, 0.1f);
}

void HookWobbleEffect::AddWrapPosition(const Vec3& newPos) {
  wrappedPositions.push_back(newPos);
  // The wobbling branch ignores bend points, so it has to end here.
  straightMode = true;
}

}  // namespace sr
