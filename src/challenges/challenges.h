// Daily challenges and challenge rules: the track panel and its cards, the challenge result
// screens, the time / distance / shoot rules of challenge blocks and their HUD counters.
// docs/challenges.md describes them.
#pragma once

#include "challenges/challenge_clock.h"
#include "challenges/challenge_huds.h"
#include "challenges/challenge_manager.h"
#include "challenges/challenge_results.h"
#include "challenges/challenge_schedule.h"
#include "challenges/daily_challenge_manager.h"
#include "challenges/daily_challenge_view.h"
#include "platform/core/core.h"

namespace sr {

void RegisterChallengesComponents(ComponentRegistry& registry);

}  // namespace sr
