/*
 * Draws one skin in the shop grid as owned, locked or coming soon, and turns presses and watched
 * videos into calls on the shop. SetupItem stores the shop and the skin's id, and the later steps
 * look the row up again from that id, so presses and videos do nothing before it has run. A press
 * goes through OnItemPressed to the shop's SelectItem. A video goes out through the ads manager
 * and comes back by OnSkinVideoRewarded to the shop's OnSkinVideo, which may unlock the skin.
 */
#include "shop/vardo_shop_item.h"

#include "data/auto_localized_text.h"
#include "data/vardo_utilities.h"
#include "platform/log/log.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"
#include "services/services.h"
#include "shop/skin_catalogue.h"
#include "shop/vardo_shop.h"

namespace sr {

namespace {
void ShowObject(const Ref<Image>& r, bool on) {
  if (Image* i = r.Get()) i->gameObject().SetActive(on);
}
void ShowText(const Ref<Text>& r, bool on) {
  if (Text* t = r.Get()) t->gameObject().SetActive(on);
}
}  // namespace

// Finds the row by id on each call instead of keeping a pointer to it. The result is null for id
// 0, a shop that is gone or a missing database, so callers must test it.
Skins* VardoShopItem::relatedSkin() const {
  if (relatedSkinId == 0) return nullptr;
  VardoShop* shop = mainShop.Get();
  DbManager* db = shop ? shop->db() : nullptr;
  return db ? catalogue::FindById(db->skins(), relatedSkinId) : nullptr;
}

bool VardoShopItem::borderShown() const {
  Image* b = selectionBorderImage.Get();
  return b && b->gameObject().activeSelf();
}

void VardoShopItem::SetIcon(const Skins& skin) {
  if (Image* icon = mainIconImage.Get()) {
    VardoShop* shop = mainShop.Get();
    icon->SetSprite(shop ? shop->GetSkinIcon(skin) : skin.iconName);
    icon->gameObject().SetActive(true);
  }
}

void VardoShopItem::SetupItem(const Skins* skin, VardoShop& shop) {
  mainShop = &shop;
  relatedSkinId = skin ? skin->id : 0;
  ShowText(newLockedSkinText, false);
  ShowText(newUnlockedSkinText, false);
  ShowObject(selectionBorderImage, false);
  if (GameObject* v = videoButton.Get()) v->SetActive(false);
  if (Button* b = gameObject().GetComponent<Button>()) {
    // The listener holds a Ref, not this, so a press that comes after the cell is gone is dropped.
    Ref<VardoShopItem> self(this);
    b->onClick.AddListener([self] {
      if (VardoShopItem* c = self.Get()) c->OnItemPressed(false);
    });
    b->SetInteractable(skin != nullptr);
  }
  if (!skin) {
    ShowText(comingSoonText, true);
    ShowObject(mainIconImage, false);
    ShowObject(selectionBorderImage, false);
    return;
  }
  ShowText(comingSoonText, false);
  SetIcon(*skin);
  if (skin->unlocked) {
    if (Image* b = selectionBorderImage.Get()) b->color = selectUnlockedBorder;
    if (Image* bg = backgroundImage.Get()) bg->color = selectedSkinBGColor;
    if (Image* icon = mainIconImage.Get()) icon->color = Color::White();
  } else {
    // Only a locked skin can offer a video; for an owned one the button stays hidden as set above.
    RefreshVideoButton();
    if (Image* icon = mainIconImage.Get()) icon->color = lockedColor;
    if (Image* b = selectionBorderImage.Get()) b->color = selectLockedBorder;
    if (Image* bg = backgroundImage.Get()) bg->color = unselectedSkinBGColor;
  }
}

void VardoShopItem::RefreshVideoButton() {
  GameObject* button = videoButton.Get();
  VardoShop* shop = mainShop.Get();
  Skins* skin = relatedSkin();
  if (!button || !shop || !skin) return;
  const int left = catalogue::VideosLeft(*skin);
  const bool offered = !skin->unlocked && left > 0 &&
                       (skin->obtainType == "Video" || shop->IsPassedAndLockedSkin(*skin));
  button->SetActive(offered);
  if (!offered) return;
  VardoAdsManager* ads = VardoAdsManager::get();
  // The rarity is compared in upper case, so "Legendary" and "LEGENDARY" both use the legendary
  // reward. VideoVideoToUnlockSkin makes the same split, so the video checked here is of the kind
  // shown there.
  const VideoRewardType type = ToUpper(skin->rarity) == "LEGENDARY"
                                   ? VideoRewardType::LEGENDARY_SKIN
                                   : VideoRewardType::PAST_SKIN;
  // An offered button stays visible while no video is loaded; only the state given to it changes.
  shop->SetButtonState(button->transform(), ads && ads->IsRewardLoaded(type));
  Text* label = buttonVideoText.Get();
  if (!label) return;
  DbManager* db = shop->db();
  label->SetText(std::to_string(left) + " " + (db ? db->Localize("SHOP_VIDEOS_LEFT") : ""));
  // The last video shows only the icon, centred.
  label->gameObject().SetActive(left != 1);
  if (Transform* parent = label->transform().parent())
    if (left == 1)
      if (auto* rt = parent->gameObject().GetComponent<RectTransform>())
        rt->SetAnchoredPosition({0, 0});
}

// A visible border means that the cell is already selected, so a second press is ignored. The
// unlock and video paths pass byPass to select it again and redo the rarity tag.
void VardoShopItem::OnItemPressed(bool byPass) {
  if (borderShown() && !byPass) return;
  VardoShop* shop = mainShop.Get();
  Skins* skin = relatedSkin();
  if (!shop || !skin) return;
  ShowBorder();
  shop->SelectItem(*this);
  // Legendary is the default: a rarity other than exactly "Common" or "Rare" gets its colour and
  // key.
  Color tag = lockedLegendarySkinIconColor;
  std::string key = "SKIN_RARITY_LEGENDARY";
  if (skin->rarity == "Common") {
    tag = lockedCommonSkinIconColor;
    key = "SKIN_RARITY_COMMON";
  } else if (skin->rarity == "Rare") {
    tag = lockedRareSkinIconColor;
    key = "SKIN_RARITY_RARE";
  }
  if (Image* bg = shop->skinRarityBackground.Get()) bg->color = tag;
  if (Text* t = shop->skinRarityInfo.Get()) ShowTextKey(*t, key);
}

void VardoShopItem::ShowBorder() {
  ShowObject(selectionBorderImage, true);
}

// Changes only the look of the cell. The shop's UnlockSkin marks the row as owned and saves it
// before it calls this.
void VardoShopItem::Unlock() {
  if (Skins* skin = relatedSkin()) SetIcon(*skin);
  if (Image* bg = backgroundImage.Get()) bg->color = selectedSkinBGColor;
  if (Image* icon = mainIconImage.Get()) icon->color = Color::White();
  if (Image* b = selectionBorderImage.Get()) b->color = selectUnlockedBorder;
  if (GameObject* v = videoButton.Get()) v->SetActive(false);
}

// Paints the locked colours without touching the row, the sprite or the video button, so even an
// owned skin can look locked until Unlock puts the owned look back.
void VardoShopItem::FakeLock() {
  if (Image* icon = mainIconImage.Get()) icon->color = lockedColor;
  if (Image* b = selectionBorderImage.Get()) b->color = selectLockedBorder;
  if (Image* bg = backgroundImage.Get()) bg->color = unselectedSkinBGColor;
}

void VardoShopItem::UnselectItem() {
  ShowObject(selectionBorderImage, false);
}

void VardoShopItem::VideoVideoToUnlockSkin() {
  VardoShop* shop = mainShop.Get();
  Skins* skin = relatedSkin();
  VardoAdsManager* ads = VardoAdsManager::get();
  if (!shop || !skin || !ads) return;
  // Selected first, with byPass, so the shop shows this skin even when its cell already had the
  // border.
  OnItemPressed(true);
  Ref<VardoShopItem> self(this);
  auto rewarded = [self] {
    if (VardoShopItem* c = self.Get()) c->OnSkinVideoRewarded();
  };
  const Ref<GameObject> owner(&gameObject());
  if (ToUpper(skin->rarity) == "LEGENDARY")
    ads->ShowUnlockLegendarySkin(rewarded, owner);
  else
    ads->ShowUnlockPastSkinVideo(rewarded, owner);
}

void VardoShopItem::OnSkinVideoRewarded() {
  if (VardoShop* shop = mainShop.Get()) shop->OnSkinVideo(*this);
}

}  // namespace sr
