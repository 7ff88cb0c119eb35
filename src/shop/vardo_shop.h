// The skin shop screen: pages of six cells for web skins or hero skins, selection and
// equipping, the 3D preview, the new-skin animations, and how skins become owned (coins,
// videos, passed progress skins). Include "shop/shop.h", not this file.
#pragma once

#include <string>
#include <vector>

#include "data/data.h"
#include "platform/core/core.h"
#include "platform/math/math.h"
#include "platform/tween/tween.h"
#include "services/services.h"

namespace sr {

class Image;
class Text;
class PagedScrollView;
class ButtonStateSetter;
class VardoShopItem;
class VardoShopPreviewSkin;
class Camera;

class VardoShop;

// One page of the grid.
class VardoShopBlock : public Component {
 public:
  enum class Rarity { Common, Rare, Legendary, Mixed };
  enum class ObtainType { Diamonds, Video, Quest, CustomOrder };
  Rarity pageRarity = Rarity::Mixed;
  ObtainType pageObtainType = ObtainType::Diamonds;
};

// The price panel of a locked skin.
class VardoShopOptionsPanel : public Component {
 public:
  Ref<GameObject> diamondsElements, questElements, videoElements;
  Ref<Text> skinPrice, questProgressText;
  void HideAll();
};

class VardoShop : public Component, public VideoRewardListener {
 public:
  using ObtainType = VardoShopBlock::ObtainType;
  using Rarity = VardoShopBlock::Rarity;

  static VardoShop* get() { return SceneSingleton<VardoShop>::Get(); }

  // ---- scene settings
  Ref<GameObject> mainPanel;
  Ref<PagedScrollView> magScroller;
  Ref<GameObject> itemBlockPrefab, shopItemPrefab;  // inactive objects copied per page/cell
  Ref<Text> getByText, buyProductText, totalSkinsInfo, coinsText;
  Ref<Image> tabInfoImage;
  Color tabColorDiamonds{0.29f, 0.42f, 0.97f, 1}, tabColorQuest{0.61f, 0.32f, 0.86f, 1};
  Ref<GameObject> randomUnlockButton, videoRewardButton;
  Ref<VardoShopOptionsPanel> skinOptionsPanel;
  Ref<GameObject> previewIcon;
  Ref<VardoShopPreviewSkin> skinPreview;
  Ref<Text> skinRarityInfo;
  Ref<Image> skinRarityBackground;
  Ref<Camera> grayScaleCamEffect;  // the preview camera, drawn grey for a locked skin
  Ref<GameObject> unlockPanel, unlockParticles, sunShines;
  Ref<Image> iconUnlockPanel;
  Ref<GameObject> unlockButton, specificUnlockButton, specificUnlockButtonBG;
  Ref<Text> textPrice, specificTextButton, specificTextPrice, videoWinDiamondsText;
  Ref<Image> specificDiamond;
  std::vector<std::string> diamondSprites{"coin"};
  Color buttonColor{0.16f, 0.55f, 0.2f, 1}, buttonColorForeground{0.23f, 0.71f, 0.29f, 1};
  Ref<GameObject> videoButton;
  Ref<GameObject> coinExplosion, superCoinBlast;
  Ref<ButtonStateSetter> buttonStates;
  int evadeFirstSelectionSounds = 2;

  // ---- run-time
  ObtainType currentPageType = ObtainType::Diamonds;
  Rarity currentPageRarity = Rarity::Mixed;
  std::vector<Ref<VardoShopItem>> allItems;
  std::vector<Ref<VardoShopBlock>> instantiatedPages;
  int nPages = -1;
  Ref<VardoShopItem> currentSelectedItemWeb, currentSelectedItemSkin, lastItemSelected;
  std::string skinIdOnEnter, skinWebIdOnEnter;
  bool loadWebsFirst = true;
  bool shopInitialized = false;
  int evadeFirstSelectionSoundsCounter = 0;
  bool randomScaleAnimation = false;
  bool highlightLackOfMoneyAnimation = false;
  bool passedSkinsBuilt = false;
  std::vector<std::string> passedLockedSkins;
  int selectionSoundsPlayed = 0;  // button02 plays of this shop (what a player hears)
  int unlockAnimationsStarted = 0;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // ---- screen (landing buttons, back button, pages)
  void Activate(bool websFirst);
  void GoBack();
  void OnPageChange(GameObject* block);
  void SelectItem(VardoShopItem& cell);
  void UpdateSelectedItemInfo(VardoShopItem* cell, bool isSameItem);
  void UpdateSkinsCounter();
  void SetButtonState(Transform& buttonParent, bool isEnabled);
  void StopScaleRandomButtonAnimation();
  bool isOpen() const;
  VardoShopItem* ItemFor(int skinId) const;

  // ---- unlocking
  void UnlockSkin(Skins* skin, int overrideprice);
  void UnlockRandomSkin();
  void UnlockSpecificSkin();
  void UnlockPastSkin();
  void ViewVideoForReward();
  void GiveVideoReward(bool success) override;
  void HighightLackOfMoney(bool specific);
  std::string GetSkinIcon(const Skins& skin) const;  // sprite name
  std::vector<const Skins*> GetAvaliableSkins();
  const Skins* GetRandomAvaliableSkin();
  bool IsPassedAndLockedSkin(const Skins& skin);
  bool IsPastSkinAvaliable();
  void InitializeRandomUnlockButton();
  void RefreshUnlockButtonState();
  void RefreshUnlockSpecificButtonState();
  void CheckVideoButton();
  // A cell's skin video was watched: counts it, unlocks at the last one.
  void OnSkinVideo(VardoShopItem& cell);

  DbManager* db() const;
  int balance() const;

 private:
  void Build(bool rebuild);
  void CreatePages();
  void RunNewSkinNotifications();
  void ClearPages();
  void SetTitle();
  void ShowBottomButtons(bool shown);
  void HideCelebration();
  const Skins* FirstPassedSkin();
  Sequence UnlockedSkinAnimation(Ref<VardoShopItem> cell);
  Sequence LockedSkinAnimation(Ref<VardoShopItem> cell);
  Sequence RandomButtonPulse();
  Sequence VideoButtonCheck();
  bool RefreshVideoButtons();  // false once the shop's button or database is gone
  Sequence LackOfMoney(bool specific);
  void DesignEvent(const std::string& name);
  std::vector<SequenceHandle> notifications_;
  SequenceHandle pulse_, videoCheck_;
  bool bottomShown_ = false;
  float celebrationAge_ = 0;
};

}  // namespace sr
