// The drawn web line: wobbles after the throw, then straight through its bend points.
// Include "web/web.h", not this file.
#pragma once

#include <vector>

#include "platform/core/core.h"
#include "platform/math/math.h"
#include "platform/tween/tween.h"

namespace sr {

class LineRenderer;

class HookWobbleEffect : public Component {
 public:
  Ref<GameObject> origin;          // the line's start (the pack's origin anchor)
  Ref<LineRenderer> lineRenderer;  // empty: the one on this object
  float nPoints = 8;               // segments of the wobbling line (at least 1)
  // Sideways offset along the line: (t, value) keys joined by straight lines, t in 0..1.
  std::vector<Vec2> curve{{0, 0}, {0.5f, 0.3f}, {1, 0}};
  float curveAmount = 1;
  float currentCurve = 0;
  float wobbleSpeed = 10;
  std::vector<Vec3> points;
  float lerpStep = 0;
  std::vector<Vec3> wrappedPositions;
  bool straightMode = false;

  void Awake() override;
  void Update() override;

  void SetStraightLine();
  void AddWrapPosition(const Vec3& newPos);
  void FadeOut() {}
  // Builds the points for the current game time and hands them to the line.
  void Refresh();
  float SampleCurve(float t) const;

 private:
  int Segments() const;
  Tween straighten_;
};

}  // namespace sr
