/*
 * Maps each reward type to the placement its video is shown under and to a name for log lines.
 * Both functions are plain switches without state, and a new reward type needs a case in each.
 */
#include "services/video_reward_type.h"

namespace sr {

std::string PlacementFor(VideoRewardType type, bool acceleratorVideo) {
  // There is no default case, so compilers that check enum switches can warn when a type is left
  // out.
  switch (type) {
    case VideoRewardType::PROGRESSION:
      // The only type with two placements; acceleratorVideo is ignored for the others.
      return acceleratorVideo ? "Accelerate_Prize" : "Unlock_Skin";
    case VideoRewardType::MULTIPLY_CLAIM:
      return "Get_2x";
    case VideoRewardType::SHOP_MONEY:
      return "Store";
    case VideoRewardType::PAST_SKIN:
      return "UnlockSkinStore";
    case VideoRewardType::LANDING_MONEY:
      return "HomepageCoin";
    case VideoRewardType::LANDING_TURBO:
      return "HomepageTurbo";
    case VideoRewardType::SKIP_LEVEL:
      // The placement differs from the type name here, so neither string can be derived from the
      // other.
      return "Revive";
    case VideoRewardType::KEYS:
      return "Chest_Keys";
    case VideoRewardType::LEGENDARY_SKIN:
      return "Legendary_Skin";
    case VideoRewardType::CHALLENGE_SKIP:
      return "Challenge_Skip";
  }
  return "";
}

const char* VideoRewardTypeName(VideoRewardType type) {
  switch (type) {
    case VideoRewardType::PROGRESSION:
      return "PROGRESSION";
    case VideoRewardType::MULTIPLY_CLAIM:
      return "MULTIPLY_CLAIM";
    case VideoRewardType::SHOP_MONEY:
      return "SHOP_MONEY";
    case VideoRewardType::PAST_SKIN:
      return "PAST_SKIN";
    case VideoRewardType::LANDING_MONEY:
      return "LANDING_MONEY";
    case VideoRewardType::LANDING_TURBO:
      return "LANDING_TURBO";
    case VideoRewardType::SKIP_LEVEL:
      return "SKIP_LEVEL";
    case VideoRewardType::KEYS:
      return "KEYS";
    case VideoRewardType::LEGENDARY_SKIN:
      return "LEGENDARY_SKIN";
    case VideoRewardType::CHALLENGE_SKIP:
      return "CHALLENGE_SKIP";
  }
  // Reached only by a value cast from outside the enumeration.
  return "UNKNOWN";
}

}  // namespace sr
