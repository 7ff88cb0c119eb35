// What the coins draw and where the screen's corners are in the world. Internal to the
// economy module.
#pragma once

#include <string>

#include "platform/core/core.h"

namespace sr {

namespace coinview {
// The world point under a screen point given as a fraction of the screen (0..1), at the
// depth of the gameplay plane. False without a main camera.
bool ScreenFractionToWorld(float fx, float fy, Vec3* out);
// A small yellow sphere on the coin object.
void DressPlainCoin(GameObject& coin);
}  // namespace coinview

}  // namespace sr
