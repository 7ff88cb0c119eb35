// Services of the run: the services object (start-up gate, remote settings, level sets),
// rewarded videos (VardoAdsManager, VideoRewardType) and the layout helper AutoAdjustByAds.
// docs/services.md and docs/results.md describe them.
#pragma once

#include "services/level_bundle.h"
#include "services/loader_helper.h"
#include "services/services_manager.h"
#include "services/vardo_ads_manager.h"
#include "services/video_reward_type.h"

namespace sr {

class ComponentRegistry;

// Registers VardoAdsManager and AutoAdjustByAds with their settings and operations.
void RegisterServicesComponents(ComponentRegistry& r);

}  // namespace sr
