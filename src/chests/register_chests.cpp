/*
 * Makes the three chest-related components known to the registry under text names, each with the
 * members that can be set by name and the methods that can be called by name. The calls chain on
 * the result of Register, and a pointer to member ties each name to its place in the class.
 */
#include "chests/chests.h"
#include "platform/ui/ui.h"
#include "screens/screens.h"

namespace sr {

// The names are plain strings that the compiler does not compare with the members beside them.
// Renaming a member therefore leaves its string unchanged, and data that uses the string goes on
// working.
void RegisterChestsComponents(ComponentRegistry& r) {
  using C = ChestSystem;
  // Besides object references this list holds tuning values such as the heartbeat sizes, periods
  // and eases, so they can be adjusted without touching code.
  r.Register<C>("ChestSystem")
      .Field("chestScreen", &C::chestScreen)
      .Field("chestGridTransform", &C::chestGridTransform)
      .Field("chestPrefab", &C::chestPrefab)
      .Field("chestCellSize", &C::chestCellSize)
      .Field("currentKeysText", &C::currentKeysText)
      .Field("keysPanel", &C::keysPanel)
      .Field("keyImages", &C::keyImages)
      .Field("targetOriginalColor", &C::targetOriginalColor)
      .Field("targetLockedColor", &C::targetLockedColor)
      .Field("rvButton", &C::rvButton)
      .Field("noThanksButton", &C::noThanksButton)
      .Field("noThanksText", &C::noThanksText)
      .Field("closePanelAlternativePosition", &C::closePanelAlternativePosition)
      .Field("bestPrizeIcon", &C::bestPrizeIcon)
      .Field("bestPrizeQuantityText", &C::bestPrizeQuantityText)
      .Field("bestPrizeCoin", &C::bestPrizeCoin)
      .Field("coinsText", &C::coinsText)
      .Field("previewPanel", &C::previewPanel)
      .Field("previewImage", &C::previewImage)
      .Field("previewCoins", &C::previewCoins)
      .Field("previewSeconds", &C::previewSeconds)
      .Field("buttonStates", &C::buttonStates)
      .Field("heartBeatPeriod", &C::heartBeatPeriod)
      .Field("maxHeartBeatSize", &C::maxHeartBeatSize)
      .Field("middleHeartBeatSize", &C::middleHeartBeatSize)
      .Field("heartBeatPartDuration", &C::heartBeatPartDuration)
      .Field("heartPartEase", &C::heartPartEase)
      .Field("apparitionEase", &C::apparitionEase)
      .Field("debugOpenAtStart", &C::debugOpenAtStart)
      .Operation("OpenPanel", &C::OpenPanel)
      .Operation("ClosePanel", &C::ClosePanel)
      .Operation("OnGetMoreKeysPress", &C::OnGetMoreKeysPress)
      .Operation("HidePreview", &C::HidePreview);
  // The press handler is the one operation here; the rest are the parts of a chest's display.
  r.Register<ChestItem>("ChestItem")
      .Field("backgroundBG", &ChestItem::backgroundBG)
      .Field("chestImage", &ChestItem::chestImage)
      .Field("rewardContent", &ChestItem::rewardContent)
      .Field("coinsPanel", &ChestItem::coinsPanel)
      .Field("coinsAmountText", &ChestItem::coinsAmountText)
      .Field("skinPanel", &ChestItem::skinPanel)
      .Field("skinIcon", &ChestItem::skinIcon)
      .Field("coinExplosion", &ChestItem::coinExplosion)
      .Field("button", &ChestItem::button)
      .Operation("OnChestPress", &ChestItem::OnChestPress);
  using P = ProgressUnlockManager;
  // Covers the scene settings and the four button handlers. Running state such as currentFillIndex
  // and closeCallback is left out, because ShowUnlockProgressBar sets it at each showing. The
  // video callbacks are absent too: they arrive through the VideoRewardListener interface. A value
  // given for timeBeforeContinue holds unless Awake finds a usable remote one.
  r.Register<P>("ProgressUnlockManager")
      .Field("mainPanel", &P::mainPanel)
      .Field("progressFill", &P::progressFill)
      .Field("unlockPreview", &P::unlockPreview)
      .Field("fillText", &P::fillText)
      .Field("equipButton", &P::equipButton)
      .Field("loseButton", &P::loseButton)
      .Field("accelerateButton", &P::accelerateButton)
      .Field("continueButton", &P::continueButton)
      .Field("continueText", &P::continueText)
      .Field("timeBeforeContinue", &P::timeBeforeContinue)
      .Operation("OnGetGiftButtonPress", &P::OnGetGiftButtonPress)
      .Operation("OnLoseGiftPress", &P::OnLoseGiftPress)
      .Operation("OnAccelerateButtonPress", &P::OnAccelerateButtonPress)
      .Operation("OnCloseAcceleratePress", &P::OnCloseAcceleratePress);
}

}  // namespace sr
