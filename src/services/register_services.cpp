/*
 * Registers the service components under string names, along with the fields and operations that
 * can be reached by name. Each string is written out separately from the C++ member it is bound
 * to, so renaming a member does not rename its entry here.
 */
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
  // The order of levelConfigs matters: SetupLevelConfigFromKelmir uses the merged configuration
  // number as an index into it, and number 0 means no replacement.
  r.Register<ServicesManager>("ServicesManager")
      .Field("adsManager", &ServicesManager::adsManager)
      .Field("levelConfigs", &ServicesManager::levelConfigs)
      .Field("outOfSpacePopup", &ServicesManager::outOfSpacePopup)
      .Field("debugRemoteExperiments", &ServicesManager::debugRemoteExperiments)
      .Field("timingResultsButtonKey", &ServicesManager::timingResultsButtonKey)
      .Field("exportTableToJson", &ServicesManager::exportTableToJson)
      .Field("levelConfig", &ServicesManager::levelConfig)
      .Field("bypassSeconds", &ServicesManager::bypassSeconds)
      .Operation("ShowOutOfSpacePopup", &ServicesManager::ShowOutOfSpacePopup);
  r.Register<LoadServicesManagerOnStart>("LoadServicesManagerOnStart")
      .Field("loadingBar", &LoadServicesManagerOnStart::loadingBar);
  // ShowTimedLoader takes its length in seconds as an argument; ShowLoader uses the defaultSeconds
  // field instead.
  r.Register<LoaderHelper>("LoaderHelper")
      .Field("panel", &LoaderHelper::panel)
      .Field("defaultSeconds", &LoaderHelper::defaultSeconds)
      .Operation("ShowLoader", &LoaderHelper::ShowLoader)
      .Operation("ShowTimedLoader", &LoaderHelper::ShowTimedLoader)
      .Operation("HideLoader", &LoaderHelper::HideLoader);
  r.Register<LoadingManager>("LoadingManager").Field("delay", &LoadingManager::delay);
  // customDistance has an effect only while setCustomDistance is on.
  r.Register<AutoAdjustByAds>("AutoAdjustByAds")
      .Field("setCustomDistance", &AutoAdjustByAds::setCustomDistance)
      .Field("customDistance", &AutoAdjustByAds::customDistance);
}

}  // namespace sr
