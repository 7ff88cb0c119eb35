#include "platform/core/core.h"
#include "services/services.h"

namespace sr {

void RegisterServicesComponents(ComponentRegistry& r) {
  r.Register<VardoAdsManager>("VardoAdsManager")
      .Field("loadingOverlay", &VardoAdsManager::loadingOverlay)
      .Field("rewardDelay", &VardoAdsManager::rewardDelay)
      .Field("devInstantRewards", &VardoAdsManager::devInstantRewards)
      .Operation("ShowVideoForTurboReward", &VardoAdsManager::ShowVideoForTurboReward)
      .Operation("ShowProgressbarVideo", &VardoAdsManager::ShowProgressbarVideo)
      .Operation("SkipLevelVideo", &VardoAdsManager::SkipLevelVideo);
  r.Register<AutoAdjustByAds>("AutoAdjustByAds")
      .Field("setCustomDistance", &AutoAdjustByAds::setCustomDistance)
      .Field("customDistance", &AutoAdjustByAds::customDistance);
}

}  // namespace sr
