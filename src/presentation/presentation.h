// Camera, effects and sound: the follow camera, the effects pool with its coin flights,
// the sound board, the blob shadow, and how scenery looks at night and burns.
// docs/screens.md shows how the game scene wires them.
#pragma once

#include "platform/core/core.h"
#include "presentation/follow_camera.h"
#include "presentation/fx_manager.h"
#include "presentation/night_look.h"
#include "presentation/shadow_manager.h"
#include "presentation/sound_manager.h"

namespace sr {

void RegisterPresentationComponents(ComponentRegistry& r);

}  // namespace sr
