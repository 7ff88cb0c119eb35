// The shop screen: building the pages, selection and equipping, titles, the counter, the
// new-skin animations and leaving. Acquiring skins is vardo_shop_unlock.cpp.
#include "shop/vardo_shop.h"

#include <algorithm>

#include "data/auto_localized_text.h"
#include "data/data.h"
#include "data/settings_keys.h"
#include "data/vardo_utilities.h"
#include "economy/economy.h"
#include "flow/flow.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"
#include "presentation/presentation.h"
#include "presentation/scene_db.h"
#include "screens/screens.h"
#include "shop/shop.h"

namespace sr {

void VardoShopOptionsPanel::HideAll() {
  for (auto* r : {&diamondsElements, &questElements, &videoElements})
    if (GameObject* o = r->Get()) o->SetActive(false);
}

DbManager* VardoShop::db() const {
  return SceneDb();
}

// The currency manager's figure comes first, then the database's, then 0 when neither exists. The
// coin text and the price checks here all go through this.
int VardoShop::balance() const {
  if (CurrencyManager* cm = CurrencyManager::get()) return cm->currentCoins();
  DbManager* d = db();
  return d ? d->coins().amount : 0;
}

bool VardoShop::isOpen() const {
  GameObject* p = mainPanel.Get();
  return p && p->activeInHierarchy();
}

void VardoShop::Awake() {
  SceneSingleton<VardoShop>::Register(this);
  // A setter assigned in the scene wins, then one on this object; otherwise one is added, so
  // SetButtonState has something to work with.
  if (!buttonStates) buttonStates = gameObject().GetComponent<ButtonStateSetter>();
  if (!buttonStates) buttonStates = &gameObject().AddComponent<ButtonStateSetter>();
}

void VardoShop::OnDestroy() {
  SceneSingleton<VardoShop>::Unregister(this);
}

void VardoShop::Start() {
  if (GameObject* v = videoButton.Get()) v->SetActive(true);
  DbManager* d = db();
  if (!d) return;
  MakeSkinIcons(d->skins());
  // Once per installation: the videos already watched for legendary skins.
  Prefs& prefs = d->prefs();
  // Sends one event for each video already viewed, so a legendary skin with 3 views sends three.
  // The flag is then set to "Yes", which keeps later starts from sending them again.
  if (Get(prefs, keys::AnalyticsBugFixed) == "No") {
    for (const Skins& s : d->skins())
      if (ToUpper(s.rarity) == "LEGENDARY")
        for (int i = 0; i < s.viewedVideos; ++i) DesignEvent("ViewLegendarySkinVideo:" + s.name);
    Set(prefs, keys::AnalyticsBugFixed, std::string_view("Yes"));
  }
}

void VardoShop::DesignEvent(const std::string& name) {
  if (GameManager* gm = GameManager::get()) gm->DesignEvent(name);
}

void VardoShop::SetButtonState(Transform& buttonParent, bool isEnabled) {
  if (ButtonStateSetter* s = buttonStates.Get()) s->SetButtonState(buttonParent, isEnabled);
}

// ---------------------------------------------------------------- opening

void VardoShop::Activate(bool websFirst) {
  // Must be set before Build: the choice of skins, the page kind and the new-skin announcements
  // all read it.
  loadWebsFirst = websFirst;
  if (GameObject* p = mainPanel.Get()) p->SetActive(true);
  HideCelebration();
  if (SoundManager* s = Sounds()) s->PlayButtonPress();
  // The first evadeFirstSelectionSounds selections after opening make no sound; with 2, the third
  // is the first one heard.
  evadeFirstSelectionSoundsCounter = 0;
  passedSkinsBuilt = false;  // the passed progress skins as they are now
  // Reopening throws the old pages away and builds them for the mode asked for now. The first
  // opening has nothing to clear and builds at the end of this method.
  if (shopInitialized) Build(true);
  if (DbManager* d = db()) {
    // Remembers the equipped names, not numbers, so that GoBack can tell whether the level needs
    // its skins changed.
    skinIdOnEnter = d->currentState().currentSkin;
    skinWebIdOnEnter = d->currentState().currentWebSkin;
  }
  CheckVideoButton();
  UpdateSkinsCounter();
  if (!shopInitialized) {
    shopInitialized = true;
    allItems.clear();
    Build(false);
  }
}

void VardoShop::ClearPages() {
  // Cells go with their pages: nothing may keep pointing at them, and an animation
  // running on one of them stops.
  for (SequenceHandle& h : notifications_) h.Stop();
  notifications_.clear();
  for (auto& page : instantiatedPages) {
    if (VardoShopBlock* b = page.Get()) {
      GameObject& o = b->gameObject();
      o.SetActive(false);
      // Detached at once, so the scroll content no longer holds the old page when the new ones are
      // added, whenever Destroy takes effect.
      o.transform().SetParent(nullptr, false);
      Destroy(&o);
    }
  }
  instantiatedPages.clear();
  allItems.clear();
  // nPages is the index of the last page, not a count: CreatePages adds one per page, so two pages
  // leave it at 1 and none at -1.
  nPages = -1;
  currentSelectedItemWeb = {};
  currentSelectedItemSkin = {};
  lastItemSelected = {};
}

// The order matters: the pages must exist before the first one is announced, and the announcements
// come last because they search the new cells and scroll to them, which a later reset to the start
// would undo.
void VardoShop::Build(bool rebuild) {
  if (rebuild) ClearPages();
  CreatePages();
  UpdateSkinsCounter();
  InitializeRandomUnlockButton();
  if (rebuild)
    if (PagedScrollView* s = magScroller.Get()) s->ResetToStart();
  // The title and the bottom buttons of the first page.
  if (!instantiatedPages.empty()) OnPageChange(&instantiatedPages.front()->gameObject());
  RunNewSkinNotifications();
}

void VardoShop::CreatePages() {
  DbManager* d = db();
  PagedScrollView* scroller = magScroller.Get();
  GameObject* pageT = itemBlockPrefab.Get();
  GameObject* cellT = shopItemPrefab.Get();
  // Without these nothing is built and instantiatedPages stays empty, which Build checks before it
  // takes the first page.
  if (!d || !scroller || !pageT || !cellT) {
    LogError("VardoShop: the pages need a database, a scroll view and the page and cell objects");
    return;
  }
  GameObject* content = scroller->content.Get();
  if (!content && scroller->transform().childCount() > 0)
    content = &scroller->transform().GetChild(0)->gameObject();
  if (!content) return;
  const std::vector<const Skins*> list = catalogue::ShopSkins(d->skins(), loadWebsFirst);
  // Hero pages mix Quest and Video skins, so they carry CustomOrder. The rest of the screen only
  // asks whether a page is Diamonds or not.
  const ObtainType kind = loadWebsFirst ? ObtainType::Diamonds : ObtainType::CustomOrder;
  const int pages = catalogue::PageCount(static_cast<int>(list.size()));
  for (int i = 0; i < pages; ++i) {
    GameObject* page = Instantiate(*pageT, &content->transform());
    if (!page) break;
    page->SetActive(true);
    VardoShopBlock* block = page->GetComponent<VardoShopBlock>();
    if (!block) block = &page->AddComponent<VardoShopBlock>();
    block->pageObtainType = kind;
    block->pageRarity = Rarity::Mixed;
    instantiatedPages.push_back(block);
    ++nPages;
    Transform* grid = page->transform().Find("Grid");
    Transform& parent = grid ? *grid : page->transform();
    // Each page gets its full grid even when the skins run out: 8 skins make 2 pages and 12 cells,
    // the last 4 set up with null.
    for (int j = 0; j < catalogue::kCellsPerPage; ++j) {
      GameObject* cellO = Instantiate(*cellT, &parent);
      if (!cellO) break;
      cellO->SetActive(true);
      cellO->SetName("Cell_" + std::to_string(j));
      if (auto* rt = cellO->GetComponent<RectTransform>()) {
        // Three columns, two rows.
        const Vec2 size = rt->sizeDelta;
        // j % 3 - 1 gives columns -1, 0 and 1 around the centre. With cells of 200 by 240, cell 0
        // lands at (-230, 135) and cell 5 at (230, -135).
        rt->SetAnchoredPosition(
            {(j % 3 - 1) * (size.x + 30), (j < 3 ? 1 : -1) * (size.y + 30) / 2});
      }
      VardoShopItem* cell = cellO->GetComponent<VardoShopItem>();
      if (!cell) continue;
      const size_t index = static_cast<size_t>(i * catalogue::kCellsPerPage + j);
      cell->assignedPage = i;
      cell->SetupItem(index < list.size() ? list[index] : nullptr, *this);
      // Empty cells are left out, so searches through allItems meet only cells that were given a
      // skin.
      if (index < list.size()) allItems.push_back(cell);
    }
  }
  // The equipped skins are selected (only the cells of this kind can match).
  const CurrentState& st = d->currentState();
  const std::string first = loadWebsFirst ? st.currentSkin : st.currentWebSkin;
  const std::string second = loadWebsFirst ? st.currentWebSkin : st.currentSkin;
  // Walks copies of the names and of the cell list, because a press can lead to code that changes
  // the equipped state or the list during the loop.
  for (const std::string& name : {first, second})
    for (auto& r : std::vector<Ref<VardoShopItem>>(allItems))
      if (VardoShopItem* c = r.Get())
        if (Skins* s = c->relatedSkin(); s && s->name == name) c->OnItemPressed(false);
}

// Finds only skins on the pages built now: asking for a hero skin while the web pages are up gives
// null.
VardoShopItem* VardoShop::ItemFor(int skinId) const {
  for (const auto& r : allItems)
    if (VardoShopItem* c = r.Get(); c && c->relatedSkinId == skinId) return c;
  return nullptr;
}

// ---------------------------------------------------------------- selection

void VardoShop::SelectItem(VardoShopItem& cell) {
  if (evadeFirstSelectionSoundsCounter < evadeFirstSelectionSounds) {
    ++evadeFirstSelectionSoundsCounter;
  } else {
    ++selectionSoundsPlayed;
    if (SoundManager* s = Sounds()) s->PlayButton02();
  }
  Skins* skin = cell.relatedSkin();
  if (!skin) return;
  // Web and hero selections have a slot each, so choosing a web leaves the chosen hero alone.
  // Pressing the selected cell again does not unselect it.
  Ref<VardoShopItem>& slot = skin->isWeb ? currentSelectedItemWeb : currentSelectedItemSkin;
  if (VardoShopItem* prev = slot.Get(); prev && prev != &cell) prev->UnselectItem();
  slot = &cell;
  if (Text* t = buyProductText.Get()) ShowTextKey(*t, skin->isWeb ? "BUY_WEBS" : "UNLOCK_SKINS");
  // The comparison with lastItemSelected has to come before the line that overwrites it, or each
  // press would count as a repeat.
  UpdateSelectedItemInfo(&cell, &cell == lastItemSelected.Get());
  lastItemSelected = &cell;
}

// Selecting an owned skin equips it at once. A locked one is only previewed, in grey, and the
// equipped skin stays as it was.
void VardoShop::UpdateSelectedItemInfo(VardoShopItem* cell, bool isSameItem) {
  Skins* skin = cell ? cell->relatedSkin() : nullptr;
  DbManager* d = db();
  if (!skin || !d) return;
  VardoShopOptionsPanel* panel = skinOptionsPanel.Get();
  if (panel) panel->HideAll();
  if (GameObject* icon = previewIcon.Get()) icon->SetActive(false);
  if (skin->unlocked) {
    if (Camera* grey = grayScaleCamEffect.Get()) grey->SetGreyscale(false);
    CurrentState& st = d->currentState();
    // A reference into the saved state, so the assignment below changes the state itself. Save is
    // skipped when the skin is already equipped.
    std::string& equipped = skin->isWeb ? st.currentWebSkin : st.currentSkin;
    if (equipped != skin->name) {
      equipped = skin->name;
      st.Save();
    }
    if (VardoShopPreviewSkin* p = skinPreview.Get()) p->SetNewSkin(skin->id);
    return;
  }
  // Pressing the same locked cell again keeps the preview as it is, while the greyscale and the
  // price are still refreshed.
  if (!isSameItem)
    if (VardoShopPreviewSkin* p = skinPreview.Get()) p->SetNewSkin(skin->id);
  if (Camera* grey = grayScaleCamEffect.Get()) grey->SetGreyscale(true);
  // Only Diamonds skins show a price; for other locked skins the panel stays as HideAll left it.
  if (panel && skin->obtainType == "Diamonds") {
    if (GameObject* e = panel->diamondsElements.Get()) e->SetActive(true);
    if (Text* price = panel->skinPrice.Get())
      price->SetText(std::to_string(d->GetCurrentMarketFixedPrice()));
  }
}

void VardoShop::OnPageChange(GameObject* block) {
  VardoShopBlock* b = block ? block->GetComponent<VardoShopBlock>() : nullptr;
  if (!b) return;
  currentPageType = b->pageObtainType;
  currentPageRarity = b->pageRarity;
  SetTitle();
  // The selected cell may be gone (a rebuild) or never set (nothing equipped of this kind).
  VardoShopItem* selected = currentPageType != ObtainType::Diamonds ? currentSelectedItemSkin.Get()
                                                                    : currentSelectedItemWeb.Get();
  // Passing false makes a locked skin's preview load too, since the preview may still show the
  // other kind.
  if (selected) UpdateSelectedItemInfo(selected, false);
}

void VardoShop::SetTitle() {
  const bool webs = currentPageType == ObtainType::Diamonds;
  // The tab reads in capitals ("WEBS", "SKINS") in every language.
  if (Text* t = getByText.Get()) ShowTextKey(*t, webs ? "WEBS" : "SKINS", true);
  if (Text* t = buyProductText.Get()) ShowTextKey(*t, webs ? "BUY_WEBS" : "UNLOCK_SKINS");
  if (Image* tab = tabInfoImage.Get()) tab->color = webs ? tabColorDiamonds : tabColorQuest;
  ShowBottomButtons(webs);
}

void VardoShop::ShowBottomButtons(bool shown) {
  for (auto* r : {&randomUnlockButton, &videoRewardButton})
    if (GameObject* o = r->Get()) {
      // An earlier show, hide or pulse tween would keep writing the scale against the new one.
      KillTweens(*o);
      Scale(o->transform(), shown ? 1.f : 0.f, 0.15f).SetRealTime();
    }
  // Has to be set before StopScaleRandomButtonAnimation runs below, as that method reads it to
  // choose the resting scale.
  bottomShown_ = shown;
  DbManager* d = db();
  if (shown && d && balance() >= d->GetCurrentMarketRandomPrice() &&
      !catalogue::AvailableSkins(d->skins()).empty()) {
    randomScaleAnimation = true;
    // Page changes can come here repeatedly; stopping the old sequence keeps two pulses from
    // running on one button.
    pulse_.Stop();
    pulse_ = StartSequence(RandomButtonPulse());
  } else if (!shown) {
    StopScaleRandomButtonAnimation();
  }
}

Sequence VardoShop::RandomButtonPulse() {
  while (randomScaleAnimation) {
    co_await WaitRealSeconds(1.15f);  // the show tween first, then the pulse's delay
    GameObject* b = randomUnlockButton.Get();
    if (!b) co_return;
    // Adds 0.2 and takes it away twice: 1, 1.2, 1, 1.2, 1. Four legs of 0.1 s fill the 0.4 s wait
    // below, and the even number brings the button back to its starting scale.
    Scale(b->transform(), Vec3{0.2f, 0.2f, 0.2f}, 0.1f)
        .SetRelative()
        .SetLoops(4, LoopType::Yoyo)
        .SetEase(Ease::Linear)
        .SetRealTime();
    co_await WaitRealSeconds(0.4f);
    DbManager* d = db();
    // Checked after each round, so the pulse ends by itself once the coins no longer cover the
    // random price or the shop is in hero mode.
    if (!d || !loadWebsFirst || balance() < d->GetCurrentMarketRandomPrice()) break;
  }
  randomScaleAnimation = false;
}

void VardoShop::StopScaleRandomButtonAnimation() {
  randomScaleAnimation = false;
  pulse_.Stop();
  if (GameObject* b = randomUnlockButton.Get()) {
    KillTweens(*b, true);
    // Ending a pulse midway could leave a scale such as 1.1, so the resting value is written
    // outright: 1 when the bottom buttons are shown, 0 when hidden.
    b->transform().SetLocalScale(bottomShown_ ? Vec3{1, 1, 1} : Vec3{0, 0, 0});
  }
}

void VardoShop::UpdateSkinsCounter() {
  DbManager* d = db();
  if (Text* t = totalSkinsInfo.Get(); t && d) t->SetText(catalogue::SkinsCounterText(d->skins()));
}

void VardoShop::Update() {
  if (Text* t = coinsText.Get()) {
    const std::string shown = std::to_string(balance());
    // The balance is read every frame, but the text is touched only when the number differs.
    if (t->text != shown) t->SetText(shown);
  }
  // The celebration: rays turn; a touch closes it.
  GameObject* panel = unlockPanel.Get();
  if (!panel || !panel->activeInHierarchy()) return;
  if (GameObject* rays = sunShines.Get())
    rays->transform().Rotate(Vec3{0, 0, 13 * Time::UnscaledDeltaTime()});
  Input* input = Input::Current();
  // A press counts only once the age has passed 0.3 s. The age grows below, only in frames where
  // the panel is active, and in unscaled time, so a paused game does not hold it up.
  if (input && input->GetMouseButtonDown(0) && celebrationAge_ > 0.3f) {
    if (SoundManager* s = Sounds()) s->PlayButtonPress();
    HideCelebration();
  }
  celebrationAge_ += Time::UnscaledDeltaTime();
}

void VardoShop::HideCelebration() {
  if (GameObject* p = unlockPanel.Get()) p->SetActive(false);
  if (GameObject* p = unlockParticles.Get()) p->SetActive(false);
}

// ---------------------------------------------------------------- new skins

void VardoShop::RunNewSkinNotifications() {
  DbManager* d = db();
  if (!d) return;
  Prefs& prefs = d->prefs();
  bool started = false;
  // Gives null when the announced skin has no cell on the pages just built. The flag then stays at
  // 1 and the announcement waits for a later build.
  auto cellNamed = [this](const std::string& name) -> VardoShopItem* {
    for (auto& r : allItems)
      if (VardoShopItem* c = r.Get())
        if (Skins* s = c->relatedSkin(); s && s->name == name) return c;
    return nullptr;
  };
  // Each kind on its own: a web announcement waiting for the web shop does not hold back
  // the hero one.
  if (Get(prefs, keys::NewWebSkinAvailable) == 1 && loadWebsFirst) {
    if (VardoShopItem* c = cellNamed(Get(prefs, keys::NewWebSkin))) {
      // Cleared before the animation starts, so the announcement is not repeated even if the
      // player leaves halfway.
      Set(prefs, keys::NewWebSkinAvailable, 0);
      notifications_.push_back(StartSequence(UnlockedSkinAnimation(c)));
      started = true;
    }
  }
  if (Get(prefs, keys::NewHeroSkinAvailable) == 1 && !loadWebsFirst) {
    if (VardoShopItem* c = cellNamed(Get(prefs, keys::NewHeroSkin))) {
      Set(prefs, keys::NewHeroSkinAvailable, 0);
      Skins* s = c->relatedSkin();
      // A new hero skin may be owned already or merely available, and the animation follows that.
      // The handle is kept so that ClearPages can stop it before its cell is destroyed.
      notifications_.push_back(
          StartSequence(s && s->unlocked ? UnlockedSkinAnimation(c) : LockedSkinAnimation(c)));
      started = true;
    }
  }
  if (started) {
    ++unlockAnimationsStarted;
    HideCelebration();
  }
}

Sequence VardoShop::UnlockedSkinAnimation(Ref<VardoShopItem> cell) {
  // The skin is owned by now, so the cell is first made to look locked. It is scrolled into view
  // after 0.2 s and opened 1.5 s later, when the player can see it.
  if (VardoShopItem* c = cell.Get()) c->FakeLock();
  co_await WaitRealSeconds(0.2f);
  // A rebuild may destroy the cell during any wait, so the reference is tested again after each
  // one.
  if (!cell) co_return;
  if (PagedScrollView* s = magScroller.Get()) s->ScrollTo(cell->assignedPage);
  co_await WaitRealSeconds(1.5f);
  VardoShopItem* c = cell.Get();
  if (!c) co_return;
  c->Unlock();
  if (Text* t = c->newUnlockedSkinText.Get()) {
    t->gameObject().SetActive(true);
    t->color.a = 1;
    // The label stays at full alpha for 1 s, then fades out over 3 s.
    ToAlpha(
        *t, [t] { return t->color; }, [t](Color v) { t->color = v; }, 0, 3)
        .SetDelay(1)
        .SetRealTime();
  }
  if (FxManager* fx = FxManager::get()) fx->LaunchNewUnlockedSkinShopParticleSystem(c->transform());
}

Sequence VardoShop::LockedSkinAnimation(Ref<VardoShopItem> cell) {
  co_await WaitRealSeconds(0.2f);
  if (!cell) co_return;
  if (PagedScrollView* s = magScroller.Get()) s->ScrollTo(cell->assignedPage);
  Text* t = cell->newLockedSkinText.Get();
  if (!t) co_return;
  // Held as a Ref across the wait below, since the text may be gone by the time it ends.
  Ref<Text> text(t);
  t->gameObject().SetActive(true);
  Tween blink = ToAlpha(
                    *t, [t] { return t->color; }, [t](Color v) { t->color = v; }, 0.75f, 1)
                    .SetLoops(-1, LoopType::Yoyo)
                    .SetEase(Ease::InOutCubic)
                    .SetRealTime();
  co_await WaitRealSeconds(2.5f);
  // The blink loops without end, so it must be killed here; otherwise it and the fade-out would
  // both write the text's alpha.
  blink.Kill();
  Text* tt = text.Get();
  if (!tt) co_return;
  ToAlpha(
      *tt, [tt] { return tt->color; }, [tt](Color v) { tt->color = v; }, 0, 0.5f)
      .SetRealTime();
  Scale(tt->transform(), Vec3{0.5f, 0.5f, 0.5f}, 1).SetRelative().SetRealTime();
  if (FxManager* fx = FxManager::get())
    fx->LaunchNewLockedSkinShopTextExplosionParticleSystem(tt->transform());
}

// ---------------------------------------------------------------- leaving

void VardoShop::GoBack() {
  if (SoundManager* s = Sounds()) s->PlayButtonPress();
  StopScaleRandomButtonAnimation();
  DbManager* d = db();
  // Compares with the names taken on entry, so trying other skins and returning to the first ones
  // counts as no change and just closes the shop.
  if (d && (d->currentState().currentSkin != skinIdOnEnter ||
            d->currentState().currentWebSkin != skinWebIdOnEnter)) {
    // The level is built again with the new skins.
    if (GameManager* gm = GameManager::get()) {
      LogInfo("Shop: the equipped skins changed; the level is built again");
      gm->RestartGame();
      // The restart replaces the normal closing steps below. Without a game manager the method
      // goes on and closes the shop as if nothing had changed.
      return;
    }
  }
  if (GameObject* p = mainPanel.Get()) p->SetActive(false);
  if (VardoShopPreviewSkin* p = skinPreview.Get()) p->HideSkinPreview();
  UIManager* ui = UIManager::get();
  if (!ui || !d) return;
  // Leaving from a hero page clears the hero badge whatever the balance. The web badge goes only
  // when a random web is out of reach: at a price of 500, a balance of 499 clears it and 500 keeps
  // it.
  if (currentPageType != ObtainType::Diamonds) {
    if (GameObject* b = ui->shopExclamationHeroSkins.Get()) b->SetActive(false);
  } else if (balance() < d->GetCurrentMarketRandomPrice()) {
    // Affordable at equality: the badge stays then.
    if (GameObject* b = ui->shopExclamationWebSkins.Get()) b->SetActive(false);
  }
}

}  // namespace sr
