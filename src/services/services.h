// Services of the run: rewarded videos (VardoAdsManager, VideoRewardType) and the layout
// helper AutoAdjustByAds. docs/results.md describes them.
#pragma once

#include "services/vardo_ads_manager.h"
#include "services/video_reward_type.h"

namespace sr {

class ComponentRegistry;

// Registers VardoAdsManager and AutoAdjustByAds with their settings and operations.
void RegisterServicesComponents(ComponentRegistry& r);

}  // namespace sr
