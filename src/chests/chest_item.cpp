/*
 * Switches one chest between its closed look and its coin or skin content, and hands a press to
 * the ChestSystem. ChestSystem calls ShowCoins or ShowSkin as the key is spent, then Reveal once
 * the shake is over.
 */
#include "chests/chest_item.h"

#include "chests/chest_system.h"
#include "platform/ui/ui.h"

namespace sr {

// TryOpen sets chestOpened before the shake, so a second tap during it stops here.
void ChestItem::OnChestPress() {
  if (chestOpened) return;
  if (ChestSystem* s = chestSystem.Get()) s->TryOpen(*this);
}

void ChestItem::ShowCoins(int amount) {
  if (Text* t = coinsAmountText.Get()) t->SetText(std::to_string(amount));
  if (GameObject* p = coinsPanel.Get()) p->SetActive(true);
  if (GameObject* p = skinPanel.Get()) p->SetActive(false);
}

void ChestItem::ShowSkin(const std::string& icon) {
  if (Image* i = skinIcon.Get()) i->SetSprite(icon);
  if (GameObject* p = skinPanel.Get()) p->SetActive(true);
  if (GameObject* p = coinsPanel.Get()) p->SetActive(false);
}

void ChestItem::Reveal() {
  if (GameObject* o = backgroundBG.Get()) o->SetActive(false);
  if (GameObject* o = chestImage.Get()) o->SetActive(false);
  if (GameObject* o = rewardContent.Get()) o->SetActive(true);
  if (GameObject* o = coinExplosion.Get()) o->SetActive(true);
}

// The coins leave from the chest itself: its content is still hidden while they start.
Transform* ChestItem::GetCoinPosition() {
  return &transform();
}

}  // namespace sr
