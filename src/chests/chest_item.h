// One chest of the chest screen: closed, shaking, then showing its coins or skin.
// Include "chests/chests.h", not this file.
#pragma once

#include <string>

#include "platform/core/core.h"
#include "presentation/presentation.h"

namespace sr {

class Button;
class ChestSystem;
class Image;
class Text;

class ChestItem : public Component, public ICoinsButton {
 public:
  // ---- scene settings
  Ref<GameObject> backgroundBG, chestImage;  // the closed chest
  Ref<GameObject> rewardContent;             // what an opened chest shows
  Ref<GameObject> coinsPanel;
  Ref<Text> coinsAmountText;
  Ref<GameObject> skinPanel;
  Ref<Image> skinIcon;
  Ref<GameObject> coinExplosion;
  Ref<Button> button;

  // ---- state
  bool chestOpened = false;
  Ref<ChestSystem> chestSystem;  // set by the screen that made the chest

  // The chest's button.
  void OnChestPress();
  // The opened chest's content.
  void ShowCoins(int amount);
  void ShowSkin(const std::string& icon);
  void Reveal();

  Transform* GetCoinPosition() override;
};

}  // namespace sr
