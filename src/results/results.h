// After a won level: the final scene with its cash count, the win panel with the plain
// claim and the multiplied rewards, and two small HUD bars. docs/results.md describes them.
#pragma once

#include "results/countdown_end_game.h"
#include "results/final_scene_manager.h"
#include "results/level_distance_bar.h"
#include "results/level_progress_bar.h"
#include "results/no_thanks_controller.h"
#include "results/reward_multiplier_controller.h"
#include "results/skin_models.h"
#include "results/timing_results_button_controller.h"
#include "results/win_results.h"

namespace sr {

class ComponentRegistry;
class Engine;

// Loads the results screen templates (assets/screens/results/*.json) so scenes and code can
// copy them by name ("Results_WinPanel"). False when a file was refused (logged).
bool LoadResultsScreens(Engine& engine);

// Registers every results component with its settings and the operations scene events call.
void RegisterResultsComponents(ComponentRegistry& r);

}  // namespace sr
