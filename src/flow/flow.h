// Level and game flow as other modules use it: the game manager, phase blocks, the seams and
// listeners, haptic pulses and the score. The level arithmetic is flow/level_math.h (beside
// it in flow/PUBLIC_HEADERS). docs/flow.md describes the seams.
#pragma once

#include "flow/game_manager.h"
#include "flow/haptic_pulse.h"
#include "flow/level_view.h"
#include "flow/score_manager.h"
#include "flow/seams.h"

namespace sr {

class ComponentRegistry;

// Registers GameManager, LevelView, EndPhaseTrigger, SimpleEndGame, DelayedAction and
// ScoreManager with their settings and the operations scene events call.
void RegisterFlowComponents(ComponentRegistry& r);

}  // namespace sr
