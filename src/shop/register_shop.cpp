/*
 * Registers the shop's components under text names, together with the fields and operations that
 * can be reached by name. Each Register call opens a chain, and the Field and Operation calls
 * after it belong to that component. Every entry pairs a string with a member pointer, and the two
 * are written separately.
 */
#include "platform/anim/anim.h"
#include "platform/core/core.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "screens/screens.h"
#include "shop/shop.h"

namespace sr {

// The compiler checks the member pointers but not the strings. Renaming a member breaks the build
// here until its pointer is changed, while a mistyped string still compiles. Anything that looks
// an entry up by name depends on the exact spelling, so a string should change only together with
// its users.
void RegisterShopComponents(ComponentRegistry& r) {
  // Registered by name alone: the block exposes no fields or operations.
  r.Register<VardoShopBlock>("VardoShopBlock");
  // Exposes only fields; no operation of the panel can be called by name.
  r.Register<VardoShopOptionsPanel>("VardoShopOptionsPanel")
      .Field("diamondsElements", &VardoShopOptionsPanel::diamondsElements)
      .Field("questElements", &VardoShopOptionsPanel::questElements)
      .Field("videoElements", &VardoShopOptionsPanel::videoElements)
      .Field("skinPrice", &VardoShopOptionsPanel::skinPrice)
      .Field("questProgressText", &VardoShopOptionsPanel::questProgressText);
  // Colours and borders are exposed beside the element references, so the look of locked, unlocked
  // and selected items can be set as data. The two operations are registered by their member names
  // exactly as spelled, including "VideoVideoToUnlockSkin".
  r.Register<VardoShopItem>("VardoShopItem")
      .Field("backgroundImage", &VardoShopItem::backgroundImage)
      .Field("mainIconImage", &VardoShopItem::mainIconImage)
      .Field("selectionBorderImage", &VardoShopItem::selectionBorderImage)
      .Field("comingSoonText", &VardoShopItem::comingSoonText)
      .Field("newLockedSkinText", &VardoShopItem::newLockedSkinText)
      .Field("newUnlockedSkinText", &VardoShopItem::newUnlockedSkinText)
      .Field("buttonVideoText", &VardoShopItem::buttonVideoText)
      .Field("videoButton", &VardoShopItem::videoButton)
      .Field("lockedColor", &VardoShopItem::lockedColor)
      .Field("selectedSkinBGColor", &VardoShopItem::selectedSkinBGColor)
      .Field("unselectedSkinBGColor", &VardoShopItem::unselectedSkinBGColor)
      .Field("selectUnlockedBorder", &VardoShopItem::selectUnlockedBorder)
      .Field("selectLockedBorder", &VardoShopItem::selectLockedBorder)
      .Operation("VideoVideoToUnlockSkin", &VardoShopItem::VideoVideoToUnlockSkin)
      .Operation("OnItemPressed", &VardoShopItem::OnItemPressed);
  // The preview is reached through its fields alone and has no operations.
  r.Register<VardoShopPreviewSkin>("VardoShopPreviewSkin")
      .Field("previewUITexture", &VardoShopPreviewSkin::previewUITexture)
      .Field("previewCamera", &VardoShopPreviewSkin::previewCamera)
      .Field("newScale", &VardoShopPreviewSkin::newScale)
      .Field("skinIconPreview", &VardoShopPreviewSkin::skinIconPreview)
      .Field("badGuyCocoon", &VardoShopPreviewSkin::badGuyCocoon);
  // The longest entry, since the main shop object holds the panels, texts, buttons and effects
  // itself. The names are a flat list within this component, so videoButton here and videoButton
  // of VardoShopItem are separate entries that do not clash. A new field needs its own line in
  // this chain before it can be found by name.
  r.Register<VardoShop>("VardoShop")
      .Field("mainPanel", &VardoShop::mainPanel)
      .Field("magScroller", &VardoShop::magScroller)
      .Field("itemBlockPrefab", &VardoShop::itemBlockPrefab)
      .Field("shopItemPrefab", &VardoShop::shopItemPrefab)
      .Field("getByText", &VardoShop::getByText)
      .Field("buyProductText", &VardoShop::buyProductText)
      .Field("totalSkinsInfo", &VardoShop::totalSkinsInfo)
      .Field("coinsText", &VardoShop::coinsText)
      .Field("tabInfoImage", &VardoShop::tabInfoImage)
      .Field("tabColorDiamonds", &VardoShop::tabColorDiamonds)
      .Field("tabColorQuest", &VardoShop::tabColorQuest)
      .Field("randomUnlockButton", &VardoShop::randomUnlockButton)
      .Field("videoRewardButton", &VardoShop::videoRewardButton)
      .Field("skinOptionsPanel", &VardoShop::skinOptionsPanel)
      .Field("previewIcon", &VardoShop::previewIcon)
      .Field("skinPreview", &VardoShop::skinPreview)
      .Field("skinRarityInfo", &VardoShop::skinRarityInfo)
      .Field("skinRarityBackground", &VardoShop::skinRarityBackground)
      .Field("grayScaleCamEffect", &VardoShop::grayScaleCamEffect)
      .Field("unlockPanel", &VardoShop::unlockPanel)
      .Field("unlockParticles", &VardoShop::unlockParticles)
      .Field("sunShines", &VardoShop::sunShines)
      .Field("iconUnlockPanel", &VardoShop::iconUnlockPanel)
      .Field("unlockButton", &VardoShop::unlockButton)
      .Field("specificUnlockButton", &VardoShop::specificUnlockButton)
      .Field("specificUnlockButtonBG", &VardoShop::specificUnlockButtonBG)
      .Field("textPrice", &VardoShop::textPrice)
      .Field("specificTextButton", &VardoShop::specificTextButton)
      .Field("specificTextPrice", &VardoShop::specificTextPrice)
      .Field("specificDiamond", &VardoShop::specificDiamond)
      .Field("videoWinDiamondsText", &VardoShop::videoWinDiamondsText)
      .Field("videoButton", &VardoShop::videoButton)
      .Field("coinExplosion", &VardoShop::coinExplosion)
      .Field("superCoinBlast", &VardoShop::superCoinBlast)
      .Field("buttonStates", &VardoShop::buttonStates)
      .Field("evadeFirstSelectionSounds", &VardoShop::evadeFirstSelectionSounds)
      .Operation("Activate", &VardoShop::Activate)
      .Operation("GoBack", &VardoShop::GoBack)
      .Operation("OnPageChange", &VardoShop::OnPageChange)
      .Operation("UnlockRandomSkin", &VardoShop::UnlockRandomSkin)
      .Operation("UnlockSpecificSkin", &VardoShop::UnlockSpecificSkin)
      .Operation("UnlockPastSkin", &VardoShop::UnlockPastSkin)
      .Operation("ViewVideoForReward", &VardoShop::ViewVideoForReward);
  // The default skin names are exposed too, because Start falls back on them when there is no
  // database or no matching web pack.
  r.Register<AutoHeroBySkin>("AutoHeroBySkin")
      .Field("heroes", &AutoHeroBySkin::heroes)
      .Field("figures", &AutoHeroBySkin::figures)
      .Field("defaultHeroSkin", &AutoHeroBySkin::defaultHeroSkin)
      .Field("defaultWebSkin", &AutoHeroBySkin::defaultWebSkin);
  // Both the component name and "OnEffectStart" must stay as spelled. OnEffectStart is registered
  // as a field, not as an operation, although its name reads like a method.
  r.Register<SkinEfectActivator>("SkinEfectActivator")
      .Field("OnEffectStart", &SkinEfectActivator::OnEffectStart);
}

}  // namespace sr
