// The pure part of aiming: which of some points a touch picks. Internal to the web module.
#pragma once

#include <vector>

#include "platform/math/math.h"

namespace sr {

// Index of the point nearest `aimed` among those whose x and y lie within halfX and halfY
// of it (strictly, or also on the edge when `inclusive`); the earlier one on a tie; -1 when
// none does.
int NearestInBox(const std::vector<Vec3>& points, const Vec3& aimed, float halfX, float halfY,
                 bool inclusive);

}  // namespace sr
