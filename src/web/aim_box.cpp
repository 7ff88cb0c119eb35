/*
 * Picks the point a touch goes to, with a box test in x and y first and the full distance, z
 * included, second.
 */
#include "web/aim_box.h"

#include <cmath>

namespace sr {

int NearestInBox(const std::vector<Vec3>& points, const Vec3& aimed, float halfX, float halfY,
                 bool inclusive) {
  int best = -1;
  float bestDistance = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    const float dx = std::fabs(points[i].x - aimed.x), dy = std::fabs(points[i].y - aimed.y);
    const bool inside = inclusive ? dx <= halfX && dy <= halfY : dx < halfX && dy < halfY;
    if (!inside) continue;
    const float d = Vec3::Distance(points[i], aimed);
    // The first point inside the box is taken whatever its distance.
    if (best < 0 || d < bestDistance) {
      best = static_cast<int>(i);
      bestDistance = d;
    }
  }
  return best;
}

}  // namespace sr
