// One cell of the shop grid: a skin's icon, its selection border, its video button, and
// the "new skin" labels. Include "shop/shop.h", not this file.
#pragma once

#include <string>

#include "data/data.h"
#include "platform/core/core.h"
#include "platform/math/math.h"

namespace sr {

class Image;
class Text;
class VardoShop;

class VardoShopItem : public Component {
 public:
  // ---- scene settings
  Ref<Image> backgroundImage, mainIconImage, selectionBorderImage;
  Ref<Text> comingSoonText, newLockedSkinText, newUnlockedSkinText, buttonVideoText;
  Ref<GameObject> videoButton;  // may be absent
  Color lockedCommonSkinIconColor{0.3f, 0.69f, 0.31f, 1};
  Color lockedRareSkinIconColor{0.13f, 0.59f, 0.95f, 1};
  Color lockedLegendarySkinIconColor{1, 0.6f, 0, 1};
  Color lockedColor{0.62f, 0.64f, 0.74f, 1};
  Color selectedSkinBGColor{1, 1, 1, 1};
  Color unselectedSkinBGColor{0.72f, 0.75f, 0.84f, 1};
  Color selectUnlockedBorder{0.23f, 0.71f, 0.29f, 1};
  Color selectLockedBorder{1, 0.79f, 0.16f, 1};

  // ---- run-time
  int relatedSkinId = 0;  // 0: an empty cell
  Ref<VardoShop> mainShop;
  int assignedPage = 0;

  // The catalogue row this cell shows (null for an empty cell or without a database).
  Skins* relatedSkin() const;
  bool isEmpty() const { return relatedSkinId == 0; }
  bool borderShown() const;

  void SetupItem(const Skins* skin, VardoShop& shop);
  void OnItemPressed(bool byPass);
  void Unlock();
  void FakeLock();
  void UnselectItem();
  void ShowBorder();
  // The cell's video button for a locked video or passed progress skin.
  void RefreshVideoButton();
  void VideoVideoToUnlockSkin();
  // A rewarded video for this cell's skin was watched.
  void OnSkinVideoRewarded();

 private:
  void SetIcon(const Skins& skin);
};

}  // namespace sr
