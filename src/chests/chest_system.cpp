/*
 * Runs the chest screen from opening to leaving. OpenPanel picks the prize row, loads the keys and
 * shows the screen; TryOpen spends a key, credits the next prize at once and starts Open, which
 * reveals the chest after its shake. When the keys are gone and no chest is still shaking,
 * OutOfKeys offers the video and the way out, and OnGetKeysSuccess resets that offer for another
 * round. The flags chestsOpened and closed_ are set once and not cleared here, so an instance
 * opens and closes a single time. Waits and tweens run in real time.
 */
#include "chests/chest_system.h"

#include <algorithm>

#include "chests/chest_item.h"
#include "chests/chest_prizes.h"
#include "data/auto_localized_text.h"
#include "data/data.h"
#include "data/settings_keys.h"
#include "data/vardo_utilities.h"
#include "economy/economy.h"
#include "platform/log/log.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"
#include "presentation/presentation.h"
#include "screens/screens.h"
#include "services/services.h"
#include "shop/shop.h"

namespace sr {

namespace {

void Show(GameObject* o, bool on) {
  if (o) o->SetActive(on);
}

// Grows an element from nothing (real time: the level behind is over).
Tween GrowIn(GameObject& o, float seconds, Ease ease) {
  // Ends tweens already on the object first, since they would go on writing the same scale.
  KillTweens(o);
  o.transform().SetLocalScale(Vec3::Zero());
  return Scale(o.transform(), 1.0f, seconds).SetEase(ease).SetRealTime();
}

ShakeSettings ChestShake(float seconds, float strength) {
  ShakeSettings s;
  s.duration = seconds;
  s.strength = {0, 0, strength};  // degrees about the screen's normal
  s.vibrato = 20;
  s.randomness = 90;
  s.fadeOut = true;
  return s;
}

bool VideoAvailable() {
  VardoAdsManager* ads = VardoAdsManager::get();
  return ads && ads->IsRewardLoaded(VideoRewardType::KEYS);
}

}  // namespace

DbManager* ChestSystem::Db() const {
  return DbManager::Find();
}

void ChestSystem::Awake() {
  SceneSingleton<ChestSystem>::Register(this);
}

void ChestSystem::OnDestroy() {
  SceneSingleton<ChestSystem>::Unregister(this);
}

// The effects manager's figure comes first because it can lag behind the balance while coins are
// still flying; the stored balance is the fallback.
void ChestSystem::Update() {
  GameObject* screen = chestScreen.Get();
  Text* t = coinsText.Get();
  if (!screen || !t || !screen->activeSelf()) return;
  if (FxManager* fx = FxManager::get())
    t->SetText(std::to_string(fx->DisplayedCoins()));
  else if (CurrencyManager* cm = CurrencyManager::get())
    t->SetText(std::to_string(cm->currentCoins()));
}

void ChestSystem::Start() {
  MakeChests();
  if (debugOpenAtStart) OpenPanel();
}

// Called from both Start and OpenPanel, because the panel may be opened before Start has run; a
// filled list makes the second call do nothing.
void ChestSystem::MakeChests() {
  GameObject* grid = chestGridTransform.Get();
  GameObject* prefab = chestPrefab.Get();
  if (!grid || !prefab || !chests.empty()) return;
  for (int i = 0; i < chests::kChestCount; ++i) {
    GameObject* copy = Instantiate(*prefab, &grid->transform());
    if (!copy) continue;
    copy->SetActive(true);
    // Centres the 3 by 3 grid on its parent. With cells of 300, chest 0 sits at (-300, 300), chest
    // 5 at (300, 0) and chest 8 at (300, -300).
    if (auto* rt = copy->GetComponent<RectTransform>())
      rt->SetAnchoredPosition({(i % 3 - 1) * chestCellSize.x, (1 - i / 3) * chestCellSize.y});
    if (auto* item = copy->GetComponent<ChestItem>()) {
      item->chestSystem = this;
      chests.emplace_back(item);
    }
  }
}

// Reports trouble through contentFault and leaves the best-prize display untouched in that case;
// OpenPanel reads the fault and closes.
void ChestSystem::SetUpPrizes() {
  contentFault.clear();
  currentPrizes.clear();
  DbManager* d = Db();
  if (!d) {
    contentFault = "no database";
    return;
  }
  const std::vector<Prize>& rows = d->prizes();
  if (rows.empty()) {
    contentFault = "the Prize table is empty";
    return;
  }
  const int stored = Get(d->prefs(), keys::ChestIndex);
  // The stored index may point past the last row, and the remainder wraps it: with 5 rows, a
  // stored 5 gives row 0 and a stored 7 gives row 2.
  chestIndex = stored % static_cast<int>(rows.size());
  currentPrizes = chests::PrizesOf(rows[chestIndex], d->skins());
  contentFault = chests::PrizeListFault(currentPrizes, d->skins());
  if (!contentFault.empty()) return;

  const chests::BestPrize best = chests::FindBestPrize(currentPrizes, d->skins());
  if (best.skin) MakeSkinIcons(d->skins());
  if (Image* icon = bestPrizeIcon.Get()) {
    icon->gameObject().SetActive(best.skin != nullptr);
    if (best.skin) icon->SetSprite(best.skin->iconName);
  }
  if (Text* t = bestPrizeQuantityText.Get()) {
    t->gameObject().SetActive(!best.skin);
    t->SetText(std::to_string(best.coins));
  }
  Show(bestPrizeCoin.Get(), !best.skin);
}

void ChestSystem::RefreshKeys() {
  if (Text* t = currentKeysText.Get()) {
    if (auto* loc = t->gameObject().GetComponent<AutoLocalizedText>())
      loc->Format({TextArg(currentKeys)});
    else
      t->SetText(std::to_string(currentKeys));
  }
  // With 2 keys and three images, images 0 and 1 get the normal colour and image 2 the locked one.
  for (size_t i = 0; i < keyImages.size(); ++i)
    if (Image* img = keyImages[i].Get())
      img->SetColor(static_cast<int>(i) < currentKeys ? targetOriginalColor : targetLockedColor);
}

void ChestSystem::OpenPanel() {
  if (chestsOpened) return;
  chestsOpened = true;
  MakeChests();
  SetUpPrizes();
  if (!contentFault.empty()) {
    LogError("Chests: prize row {} cannot fill the chests ({}); the chest screen closes",
             chestIndex + 1, contentFault);
    ClosePanel();
    return;
  }
  // No null check is needed: without a database SetUpPrizes has set contentFault, and the method
  // has already returned.
  DbManager* d = Db();
  Prefs& prefs = d->prefs();
  // Written now, so a run that ends on this screen still moves on to the next row.
  Set(prefs, keys::ChestIndex, chestIndex + 1);
  // The keys collected in the levels since the last chest screen.
  currentKeys = std::clamp(Get(prefs, keys::CurrentKeys), 0, kKeySlots);
  LogInfo("Chests: row {} with {} keys", chestIndex + 1, currentKeys);
  Show(chestScreen.Get(), true);
  RefreshKeys();
  if (GameObject* k = keysPanel.Get()) {
    k->SetActive(true);
    GrowIn(*k, 0.3f, Ease::OutQuad);
  }
  SetVideoButton(false, false);
  Show(noThanksButton.Get(), false);
  if (currentKeys == 0) OutOfKeys();
}

bool ChestSystem::TryOpen(ChestItem& chest) {
  if (!chestsOpened || closed_ || chest.chestOpened) return false;
  // Out of keys or out of prizes: the chest shakes but nothing is spent.
  if (currentKeys <= 0 || openingChestIndex >= static_cast<int>(currentPrizes.size())) {
    // A shake still running is ended and the rotation reset, so that the new shake starts from
    // upright and not from a tilted angle.
    KillTweens(chest.gameObject());
    chest.transform().SetLocalRotation(Quat::Identity());
    ShakeRotation(chest.transform(), ChestShake(0.25f, 8)).SetRealTime();
    return false;
  }
  DbManager* d = Db();
  --currentKeys;
  chest.chestOpened = true;
  // Counts this chest as shaking until Open reveals it.
  ++opening_;
  if (d) Set(d->prefs(), keys::CurrentKeys, currentKeys);

  // The prize is the player's as the key turns: credited and saved now.
  const std::string prize = currentPrizes[openingChestIndex++];
  if (chests::IsSkinPrize(prize)) {
    Skins* skin = nullptr;
    // ChestSkin returns a const record, so the loop finds the same one by address in the
    // database's own list, where it can be changed and saved.
    if (d)
      for (Skins& s : d->skins())
        if (&s == chests::ChestSkin(d->skins(), prize)) skin = &s;
    if (skin) {
      skin->unlocked = true;
      if (!skin->Save()) LogError("Chests: the won skin {} could not be saved", skin->name);
      Set(d->prefs(), keys::NewHeroSkinAvailable, 1);
      Set(d->prefs(), keys::NewHeroSkin, skin->name);
      MakeSkinIcons(d->skins());
      chest.ShowSkin(skin->iconName);
      LogInfo("Chests: chest {} holds the skin {}", openingChestIndex, skin->name);
    }
  } else {
    const int coins = chests::CoinPrize(prize).value_or(0);
    chest.ShowCoins(coins);
    // The chest is passed as the coins' button, so its GetCoinPosition gives the place they start
    // from.
    if (FxManager* fx = FxManager::get()) {
      fx->ClaimCoins(&chest, nullptr, coins, 0, 1);
    } else if (CurrencyManager* cm = CurrencyManager::get()) {
      cm->AddCoins(coins, false);
      cm->SaveEarnedCoins();
    } else {
      LogError("Chests: no currency manager; the prize of {} coins is lost", coins);
    }
    LogInfo("Chests: chest {} holds {} coins", openingChestIndex, coins);
  }
  KillTweens(chest.gameObject());
  chest.transform().SetLocalRotation(Quat::Identity());
  ShakeRotation(chest.transform(), ChestShake(0.2f, 10)).SetRealTime();
  StartSequence(Open(Ref<ChestItem>(&chest)));
  return true;
}

Sequence ChestSystem::Open(Ref<ChestItem> chest) {
  // Matches the 0.2 second shake that TryOpen starts.
  co_await WaitRealSeconds(0.2f);
  --opening_;
  if (ChestItem* c = chest.Get()) OpenedChest(*c);
  RefreshKeys();
  // Keys are spent at the tap but chests are revealed later, so both counts must be 0. With three
  // quick taps the keys are gone at once, yet the first two reveals still see opening_ at 2 and 1;
  // only the third makes the offer.
  if (currentKeys == 0 && opening_ == 0) OutOfKeys();
}

void ChestSystem::OpenedChest(ChestItem& chest) {
  chest.transform().SetLocalRotation(Quat::Identity());
  chest.transform().SetLocalScale(Vec3::One());
  // Two yoyo loops make a short pop: up to 1.1 and back to 1.
  Scale(chest.transform(), 1.1f, 0.1f)
      .SetEase(Ease::InOutSine)
      .SetLoops(2, LoopType::Yoyo)
      .SetRealTime();
  if (Button* b = chest.button.Get()) b->SetInteractable(false);
  chest.Reveal();
  if (GameObject* skin = chest.skinPanel.Get(); skin && skin->activeSelf()) {
    if (Image* big = previewImage.Get())
      if (Image* small = chest.skinIcon.Get()) big->SetSprite(small->sprite);
    Show(previewCoins.Get(), false);
    if (GameObject* p = previewPanel.Get()) {
      p->SetActive(true);
      GrowIn(*p, 0.3f, Ease::OutBack);
      StartSequence(PreviewTimeout());
    }
  }
}

Sequence ChestSystem::PreviewTimeout() {
  co_await WaitRealSeconds(previewSeconds);
  HidePreview();
}

void ChestSystem::HidePreview() {
  Show(previewPanel.Get(), false);
}

// Makes the video offer while chests are left, then decides when the close button comes. After 3
// chests with a video loaded, the button shows at once as "continue"; with none loaded, it follows
// a second later through DelayedNoThanks. After 9 chests there is no offer, only the button.
void ChestSystem::OutOfKeys() {
  if (closed_) return;
  const bool video = VideoAvailable();
  const bool chestsLeft = openingChestIndex <= chests::kChestCount - 1;
  GameObject* rv = rvButton.Get();
  // An offer already on screen is left alone, so its growth and heartbeat are not started twice.
  if (chestsLeft && rv && !rv->activeSelf()) {
    Show(keysPanel.Get(), false);
    SetVideoButton(true, video);
    rvTween_ = GrowIn(*rv, 0.3f, EaseFromName(apparitionEase).value_or(Ease::OutBack));
    if (video) {
      Ref<ChestSystem> self(this);
      // The heartbeat waits for the growth to finish, because it notes the current scale as the
      // size to return to.
      rvTween_.OnComplete([self] {
        if (ChestSystem* c = self.Get(); c && !c->closed_)
          c->heartBeat_ = c->StartSequence(c->HeartBeat());
      });
    }
    showNoThanks = true;
    StartSequence(DelayedNoThanks());
  }
  // Nothing more to win here, or a video to decline: the way out at once.
  if (openingChestIndex >= 7 || video) ShowCloseButton(true);
}

Sequence ChestSystem::DelayedNoThanks() {
  co_await WaitRealSeconds(1.0f);
  // Both flags are read after the wait, since keys may have arrived or the button may have been
  // shown meanwhile.
  if (showNoThanks && !closeShown_) ShowCloseButton(false);
}

void ChestSystem::ShowCloseButton(bool asContinue) {
  GameObject* b = noThanksButton.Get();
  if (!b || closeShown_ || closed_) return;
  // Lets the button appear once per offer; OnGetKeysSuccess clears the flag for the next one.
  closeShown_ = true;
  b->SetActive(true);
  if (asContinue) {
    if (Text* t = noThanksText.Get()) {
      ShowTextKey(*t, "CONTINUE");
      t->SetColor(Color::White());
    }
    if (GameObject* alt = closePanelAlternativePosition.Get()) {
      auto* to = b->GetComponent<RectTransform>();
      auto* from = alt->GetComponent<RectTransform>();
      if (to && from) to->SetLayout(from->layout());
    }
  }
  GrowIn(*b, 0.3f, Ease::OutQuad);
}

void ChestSystem::SetVideoButton(bool shown, bool enabled) {
  GameObject* rv = rvButton.Get();
  if (!rv) return;
  rv->SetActive(shown);
  // The state setter takes precedence; without one, each Button found under the video button is
  // switched directly.
  if (ButtonStateSetter* s = buttonStates.Get()) {
    s->SetButtonState(rv->transform(), enabled);
  } else {
    std::vector<Button*> buttons;
    rv->GetComponentsInChildren(buttons, true);
    for (Button* b : buttons) b->SetInteractable(enabled);
  }
}

Sequence ChestSystem::HeartBeat() {
  GameObject* rv = rvButton.Get();
  if (!rv) co_return;
  const Ease ease = EaseFromName(heartPartEase).value_or(Ease::InOutSine);
  while (true) {
    const Vec3 noted = rv->transform().localScale();
    const float step = heartBeatPartDuration;
    // One beat is four queued steps: to the maximum, to the middle size, to the maximum and back
    // to the noted scale. At 0.2 seconds each they take 0.8, and the wait lasts the longer of that
    // and the period, so beats do not overlap.
    Scale(rv->transform(), maxHeartBeatSize, step).SetEase(ease).SetRealTime();
    Scale(rv->transform(), middleHeartBeatSize, step).SetEase(ease).SetDelay(step).SetRealTime();
    Scale(rv->transform(), maxHeartBeatSize, step).SetEase(ease).SetDelay(2 * step).SetRealTime();
    Scale(rv->transform(), noted, step).SetDelay(3 * step).SetRealTime();
    co_await WaitRealSeconds(std::max(heartBeatPeriod, 4 * step));
  }
}

void ChestSystem::OnGetMoreKeysPress() {
  // More keys can be asked for only at zero keys and with no request already running.
  if (closed_ || keysVideoPending_ || currentKeys > 0) return;
  VardoAdsManager* ads = VardoAdsManager::get();
  if (!ads || !ads->IsRewardLoaded(VideoRewardType::KEYS)) {
    LogInfo("Chests: no video for more keys");
    return;
  }
  if (SoundManager* s = Sounds()) s->PlayButtonPress();
  // Set before the video is requested, because OnGetKeysSuccess ignores a reward while the flag is
  // clear.
  keysVideoPending_ = true;
  Ref<ChestSystem> self(this);
  ads->ViewVideoForKeys(
      [self] {
        if (ChestSystem* c = self.Get()) c->OnGetKeysSuccess();
      },
      Ref<GameObject>(&gameObject()));
}

void ChestSystem::OnRewardedVideoFinished(VideoRewardType type, bool rewarded) {
  // Closed early or failed: the offer stays and may be asked again.
  if (type == VideoRewardType::KEYS && !rewarded) keysVideoPending_ = false;
}

void ChestSystem::OnGetKeysSuccess() {
  if (closed_ || !keysVideoPending_) {
    LogInfo("Chests: a key reward came after the screen closed or without a request; ignored");
    return;
  }
  keysVideoPending_ = false;
  currentKeys += kKeySlots;
  if (DbManager* d = Db()) Set(d->prefs(), keys::CurrentKeys, currentKeys);
  RefreshKeys();
  if (GameObject* k = keysPanel.Get()) {
    k->SetActive(true);
    GrowIn(*k, 0.3f, Ease::OutQuad);
  }
  // Cancels a DelayedNoThanks that is still waiting.
  showNoThanks = false;
  heartBeat_.Stop();
  rvTween_.Kill();
  // Stopping the heartbeat ends its loop but not the steps already queued, so those are killed too
  // and the scale is put back to full size.
  if (GameObject* rv = rvButton.Get()) {
    KillTweens(*rv);
    rv->transform().SetLocalScale(Vec3::One());
  }
  SetVideoButton(false, false);
  closeShown_ = false;
  Show(noThanksButton.Get(), false);
}

// Also the way out when OpenPanel finds unusable prizes. Setting closed_ first makes later taps,
// rewards and offers do nothing.
void ChestSystem::ClosePanel() {
  if (closed_) return;
  closed_ = true;
  keysVideoPending_ = false;
  heartBeat_.Stop();
  if (SoundManager* s = Sounds()) s->PlayButtonPress();
  DbManager* d = Db();
  GameManager* gm = GameManager::get();
  // The remote setting chooses the way on; a missing database counts as the setting being off.
  if (!d || !d->IsRemoteOne(keys::InterstitialsLevelEnd1)) {
    // After the win results: the next level.
    if (gm)
      gm->RestartGame();
    else
      SceneManager::ReloadActiveScene();
    return;
  }
  // Before the results: the win goes on to the final scene and the results.
  Show(chestScreen.Get(), false);
  if (gm) gm->EndGameSequence(true);
}

}  // namespace sr
