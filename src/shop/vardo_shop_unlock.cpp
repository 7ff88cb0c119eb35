// How skins become owned: coins (random or chosen web skin), rewarded videos (video and
// passed progress skins, the coin video) and the celebration that every unlock ends in.
#include <fmt/format.h>

#include "data/settings_keys.h"
#include "data/vardo_utilities.h"
#include "economy/economy.h"
#include "flow/flow.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"
#include "presentation/presentation.h"
#include "screens/screens.h"
#include "shop/shop.h"

namespace sr {

std::string VardoShop::GetSkinIcon(const Skins& skin) const {
  return skin.iconName;
}

std::vector<const Skins*> VardoShop::GetAvaliableSkins() {
  DbManager* d = db();
  return d ? catalogue::AvailableSkins(d->skins()) : std::vector<const Skins*>{};
}

const Skins* VardoShop::GetRandomAvaliableSkin() {
  DbManager* d = db();
  return d ? catalogue::RandomAvailableSkin(d->skins()) : nullptr;
}

// Each way of getting a skin in these methods ends here. An overrideprice below 0 means the
// current random price (the random purchase passes -1), 0 is free (videos and passed skins), and a
// positive value is charged as given. The balance is not checked here, so a caller that charges
// must compare it first.
void VardoShop::UnlockSkin(Skins* skin, int overrideprice) {
  DbManager* d = db();
  if (!skin || !d) return;
  // The flag is set on the database's own row, found by id, so the save is right whatever object
  // the caller passed.
  Skins* row = catalogue::FindById(d->skins(), skin->id);
  if (!row) return;
  if (row->unlocked) {
    // An owned skin is never charged again.
    LogWarning("Shop: {} is owned already; nothing is charged", row->name);
    return;
  }
  const int price = overrideprice < 0 ? d->GetCurrentMarketRandomPrice() : overrideprice;
  if (price > 0) {
    // The currency manager takes the coins when there is one; otherwise the stored amount is
    // changed and saved directly.
    if (CurrencyManager* cm = CurrencyManager::get()) {
      cm->SubstractCoins(price);
    } else {
      d->coins().amount -= price;
      d->coins().Save();
    }
  }
  row->unlocked = true;
  row->Save();
  passedSkinsBuilt = false;  // a passed progress skin may just have been unlocked
  // These run after the row is marked as owned, so the purchase button goes away when this was the
  // last available skin.
  RefreshUnlockButtonState();
  RefreshUnlockSpecificButtonState();
  CheckVideoButton();
  // The celebration.
  if (GameObject* panel = unlockPanel.Get()) {
    // The panel opens at 0.3 of full size and grows to 1 in half a second of real time.
    panel->transform().SetLocalScale(Vec3{0.3f, 0.3f, 0.3f});
    panel->SetActive(true);
    Scale(panel->transform(), 1.f, 0.5f).SetRealTime();
    celebrationAge_ = 0;
  }
  if (GameObject* p = unlockParticles.Get()) p->SetActive(true);
  if (Image* icon = iconUnlockPanel.Get()) icon->SetSprite(GetSkinIcon(*row));
  // By now the skin is owned and saved; only the grid is left to follow. The press is forced
  // because the cell may already be selected, as it is after a specific purchase.
  if (VardoShopItem* cell = ItemFor(row->id)) {
    cell->Unlock();
    cell->OnItemPressed(true);
    cell->ShowBorder();
    if (PagedScrollView* s = magScroller.Get()) s->ScrollTo(cell->assignedPage);
    UpdateSkinsCounter();
  }
}

// The balance is checked before the pick, so too few coins only flash the price.
void VardoShop::UnlockRandomSkin() {
  if (SoundManager* s = Sounds()) s->PlayButtonPress();
  DbManager* d = db();
  if (!d) return;
  if (balance() < d->GetCurrentMarketRandomPrice()) {
    HighightLackOfMoney(false);
    return;
  }
  const Skins* pick = GetRandomAvaliableSkin();
  if (!pick) return;  // nothing to give: no sound, no event, no coins
  UnlockSkin(const_cast<Skins*>(pick), -1);
  // UnlockSkin can return without unlocking, so the flag is read again before the sound and the
  // event.
  if (!pick->unlocked) return;
  if (SoundManager* s = Sounds()) s->PlayUnlockedSkin();
  DesignEvent(
      fmt::format("RandomSkinBought:Level_{:03d}", Get(d->prefs(), keys::CurrentFakeLevel)));
  // The price is asked for again after paying. With 700 coins and a price that stays at 500, 200
  // are left, so the exclamation mark goes out.
  if (balance() < d->GetCurrentMarketRandomPrice())
    if (UIManager* ui = UIManager::get())
      if (GameObject* b = ui->shopExclamationWebSkins.Get()) b->SetActive(false);
}

// Buys the skin of the last selected cell at the fixed price. No selection, an empty cell and an
// owned skin all end it without a sound.
void VardoShop::UnlockSpecificSkin() {
  DbManager* d = db();
  VardoShopItem* cell = lastItemSelected.Get();
  Skins* skin = cell ? cell->relatedSkin() : nullptr;
  if (!d || !skin || skin->unlocked) return;
  if (SoundManager* s = Sounds()) s->PlayButtonPress();
  // Read once, so the amount compared with the balance is the amount charged.
  const int price = d->GetCurrentMarketFixedPrice();
  if (balance() < price) {
    HighightLackOfMoney(true);
    return;
  }
  UnlockSkin(skin, price);
  if (!skin->unlocked) return;
  if (SoundManager* s = Sounds()) s->PlayUnlockedSkin();
  DesignEvent("SpecificSkinBought:Skin_" + skin->name);
}

// Lets one animation run at a time; LackOfMoney clears the flag on both of its exits. A second run
// started midway would read the reddened, stretched label as its normal look and leave it that
// way.
void VardoShop::HighightLackOfMoney(bool specific) {
  if (highlightLackOfMoneyAnimation) return;
  highlightLackOfMoneyAnimation = true;
  StartSequence(LackOfMoney(specific));
}

// Turns the price red and taller in 0.1 s, then brings it back in 0.5 s while the video button
// pulses. The waits add up to 0.1 + 0.05 + 0.45 = 0.6 s, the same as the two halves, so the flag
// clears when the label is back to normal.
Sequence VardoShop::LackOfMoney(bool specific) {
  Text* t = (specific ? specificTextPrice : textPrice).Get();
  if (!t) {
    highlightLackOfMoneyAnimation = false;
    co_return;
  }
  Ref<Text> text(t);
  // Both are read before the first tween because the second half returns to them.
  const Color color = t->color;
  const float yScale = t->transform().localScale().y;
  // The label can go away during the waits, so each access tests the Ref again.
  auto get = [text] { return text ? text->color : Color{}; };
  auto set = [text](Color c) {
    if (Text* x = text.Get()) x->color = c;
  };
  To<Color>(*t, get, set, Color{1, 0, 0, 1}, 0.1f).SetEase(Ease::OutExpo).SetRealTime();
  // Relative, so a label with a y scale of 1 grows to 1.45.
  ScaleAxis(t->transform(), TweenAxis::Y, 0.45f, 0.1f)
      .SetRelative()
      .SetEase(Ease::OutExpo)
      .SetRealTime();
  co_await WaitRealSeconds(0.1f);
  if (Text* x = text.Get()) {
    To<Color>(*x, get, set, color, 0.5f).SetEase(Ease::Linear).SetRealTime();
    ScaleAxis(x->transform(), TweenAxis::Y, yScale, 0.5f).SetEase(Ease::Linear).SetRealTime();
  }
  co_await WaitRealSeconds(0.05f);
  // Four yoyo loops go out and back twice, so the button ends at the size it began with, after 0.4
  // s.
  if (GameObject* v = videoRewardButton.Get())
    Scale(v->transform(), Vec3{0.2f, 0.2f, 0.2f}, 0.1f)
        .SetRelative()
        .SetLoops(4, LoopType::Yoyo)
        .SetEase(Ease::Linear)
        .SetRealTime();
  co_await WaitRealSeconds(0.45f);
  highlightLackOfMoneyAnimation = false;
}

// ---------------------------------------------------------------- button states

void VardoShop::InitializeRandomUnlockButton() {
  DbManager* d = db();
  if (!d) return;
  RefreshUnlockButtonState();
  RefreshUnlockSpecificButtonState();
}

void VardoShop::RefreshUnlockButtonState() {
  DbManager* d = db();
  if (!d) return;
  // The same rule as the pick: a button that is shown always unlocks something.
  if (GameObject* b = unlockButton.Get())
    b->SetActive(!catalogue::AvailableSkins(d->skins()).empty());
  if (Text* t = textPrice.Get()) t->SetText(std::to_string(d->GetCurrentMarketRandomPrice()));
}

// Gives the button its enabled look whatever the balance is; a press with too few coins is
// answered by HighightLackOfMoney instead.
void VardoShop::RefreshUnlockSpecificButtonState() {
  for (auto* r : {&specificUnlockButton, &specificUnlockButtonBG})
    if (GameObject* o = r->Get())
      if (Button* b = o->GetComponent<Button>()) b->SetInteractable(true);
  if (GameObject* o = specificUnlockButtonBG.Get())
    if (Image* i = o->GetComponent<Image>()) i->color = buttonColor;
  if (GameObject* o = specificUnlockButton.Get())
    if (Image* i = o->GetComponent<Image>()) i->color = buttonColorForeground;
  if (Text* t = specificTextButton.Get()) t->color = Color::White();
  if (Text* t = specificTextPrice.Get()) t->color = Color::White();
  if (Image* i = specificDiamond.Get(); i && !diamondSprites.empty())
    i->SetSprite(diamondSprites.front());
}

// ---------------------------------------------------------------- coin video

void VardoShop::ViewVideoForReward() {
  if (SoundManager* s = Sounds()) s->PlayButtonPress();
  VardoAdsManager* ads = VardoAdsManager::get();
  DbManager* d = db();
  if (!ads || !d) return;
  // The amount only names the offer on the video; GiveVideoReward pays the current reward.
  ads->ShowRewardedVideo(d->GetCurrentVideoReward(), true,
                         !gameObject().activeInHierarchy() || !isOpen());
}

// Pays only for a video that succeeded, through the currency manager or straight into the stored
// coins as in UnlockSkin.
void VardoShop::GiveVideoReward(bool success) {
  DbManager* d = db();
  if (!success || !d) return;
  if (CurrencyManager* cm = CurrencyManager::get()) {
    cm->AddCoins(d->GetCurrentVideoReward(), false);
    // Saved now: a scene reload right after must not lose coins the player saw arrive.
    cm->SaveEarnedCoins();
  } else {
    d->coins().amount += d->GetCurrentVideoReward();
    d->coins().Save();
  }
  for (auto* r : {&coinExplosion, &superCoinBlast})
    if (GameObject* o = r->Get()) {
      // Switching off and on restarts an effect that is still active from an earlier reward.
      o->SetActive(false);
      o->SetActive(true);
      if (auto* ps = o->GetComponent<ParticleSystem>()) ps->Play();
    }
  if (GameObject* v = videoButton.Get())
    if (auto* ps = v->GetComponentInChildren<ParticleSystem>()) ps->Play();
  RefreshUnlockButtonState();
  RefreshUnlockSpecificButtonState();
  CheckVideoButton();
}

// The running check is stopped before a new one starts, so repeated calls leave only the latest.
// An inactive shop starts none.
void VardoShop::CheckVideoButton() {
  if (!gameObject().activeInHierarchy()) return;
  videoCheck_.Stop();
  videoCheck_ = StartSequence(VideoButtonCheck());
}

// Straight-line waits: clang 14 (the browser build's) crashes splitting this coroutine with
// its two waits in one loop.
Sequence VardoShop::VideoButtonCheck() {
  // Looks on the next frame and once more a second later, so a video that loads in between is
  // noticed. A false result means there is nothing to refresh, so the second look is skipped.
  co_await NextFrame();
  if (!RefreshVideoButtons()) co_return;
  co_await WaitRealSeconds(1);
  RefreshVideoButtons();
}

// Returns false when the button or the database is missing; it does not tell whether a video is
// loaded.
bool VardoShop::RefreshVideoButtons() {
  GameObject* v = videoButton.Get();
  DbManager* d = db();
  if (!v || !d) return false;
  VardoAdsManager* ads = VardoAdsManager::get();
  const bool loaded = ads && ads->IsRewardLoaded(VideoRewardType::SHOP_MONEY);
  SetButtonState(v->transform(), loaded);
  // A greyed button still says what it will give once a video loads, not the scene's "+0".
  if (Text* t = videoWinDiamondsText.Get())
    t->SetText("+" + std::to_string(d->GetCurrentVideoReward()));
  // The cells' video buttons follow the video's availability too.
  for (auto& r : allItems)
    if (VardoShopItem* c = r.Get()) c->RefreshVideoButton();
  return true;
}

// ---------------------------------------------------------------- video skins

bool VardoShop::IsPassedAndLockedSkin(const Skins& skin) {
  DbManager* d = db();
  if (!d) return false;
  // Built again after every unlock and every opening, so a skin just passed or just owned
  // counts as it is now.
  if (!passedSkinsBuilt) {
    GameManager* gm = GameManager::get();
    // The running game's level comes before the stored one. Level index 7 with 2 acceleration
    // bonuses gives 7 + 2 + 1 = 10 as the level reached.
    const int fake = gm ? gm->currentFakeLevelIndex : Get(d->prefs(), keys::CurrentFakeLevel);
    passedLockedSkins = catalogue::PassedLockedSkins(
        d->progressionUnlock(), d->skins(), fake + d->currentState().accelerationBonuses + 1);
    passedSkinsBuilt = true;
  }
  return std::find(passedLockedSkins.begin(), passedLockedSkins.end(), skin.name) !=
         passedLockedSkins.end();
}

// Builds its own list from the stored level on each call, so it neither reads nor changes the list
// kept for IsPassedAndLockedSkin. Null means that no passed skin is still locked.
const Skins* VardoShop::FirstPassedSkin() {
  DbManager* d = db();
  if (!d) return nullptr;
  const int reached =
      Get(d->prefs(), keys::CurrentFakeLevel) + d->currentState().accelerationBonuses + 1;
  const std::vector<std::string> passed =
      catalogue::PassedLockedSkins(d->progressionUnlock(), d->skins(), reached);
  return passed.empty() ? nullptr : catalogue::FindByName(d->skins(), passed.front());
}

bool VardoShop::IsPastSkinAvaliable() {
  return FirstPassedSkin() != nullptr;
}

void VardoShop::UnlockPastSkin() {
  const Skins* skin = FirstPassedSkin();
  if (!skin) return;
  if (SoundManager* s = Sounds()) s->PlayUnlockedSkin();
  UnlockSkin(const_cast<Skins*>(skin), 0);
}

// Counts one watched video and gives the skin for free once enough are counted. With
// videosToUnlock at 3 and viewedVideos at 2, this call makes it 3 and unlocks. The count is saved
// before the test, so progress towards a skin that needs more videos is kept. A skin that is
// already owned counts nothing.
void VardoShop::OnSkinVideo(VardoShopItem& cell) {
  Skins* skin = cell.relatedSkin();
  if (!skin || skin->unlocked) return;
  if (ToUpper(skin->rarity) == "LEGENDARY") DesignEvent("ViewLegendarySkinVideo:" + skin->name);
  ++skin->viewedVideos;
  skin->Save();
  if (skin->viewedVideos >= skin->videosToUnlock) {
    UnlockSkin(skin, 0);
    if (SoundManager* s = Sounds()) s->PlayUnlockedSkin();
    cell.OnItemPressed(true);
  }
  // Needed in both cases: the label shows the new number of videos left, or the button hides
  // because the skin is now owned.
  cell.RefreshVideoButton();
  UpdateSelectedItemInfo(&cell, false);
  CheckVideoButton();
}

}  // namespace sr
