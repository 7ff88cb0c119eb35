// The reward types of rewarded videos and their placement names.
// Include "services/services.h", not this file.
#pragma once

#include <string>

namespace sr {

enum class VideoRewardType {
  PROGRESSION = 0,
  MULTIPLY_CLAIM = 1,
  SHOP_MONEY = 2,
  PAST_SKIN = 3,
  LANDING_MONEY = 4,
  LANDING_TURBO = 5,
  SKIP_LEVEL = 6,
  KEYS = 7,
  LEGENDARY_SKIN = 8,
  CHALLENGE_SKIP = 9,
};

// The placement a video of this type is shown under; an acceleration video of the
// progression bar uses "Accelerate_Prize". Empty for a value outside the enumeration.
std::string PlacementFor(VideoRewardType type, bool acceleratorVideo = false);
// "MULTIPLY_CLAIM", ... (log lines); "UNKNOWN" outside the enumeration.
const char* VideoRewardTypeName(VideoRewardType type);

}  // namespace sr
