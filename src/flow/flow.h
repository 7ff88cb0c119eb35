// Level and game flow: the level arithmetic, phase blocks, the game manager and the small
// scene components that end phases and levels. docs/flow.md describes the seams.
#pragma once

#include "flow/delayed_action.h"
#include "flow/end_phase_trigger.h"
#include "flow/game_manager.h"
#include "flow/haptic_pulse.h"
#include "flow/level_math.h"
#include "flow/level_view.h"
#include "flow/phase_colliders.h"
#include "flow/score_manager.h"
#include "flow/seams.h"
#include "flow/simple_end_game.h"

namespace sr {

class ComponentRegistry;

// Registers GameManager, LevelView, EndPhaseTrigger, SimpleEndGame, DelayedAction and
// ScoreManager with their settings and the operations scene events call.
void RegisterFlowComponents(ComponentRegistry& r);

}  // namespace sr
