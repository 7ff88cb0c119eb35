/*
 * Connects the game scene's buttons and panels to the game manager: Start sets what is visible,
 * button handlers call into the game, and the game calls back to show pause, results, messages and
 * hints. Static session values carry fail counts, notification flags and the last seen map loop
 * across scene loads. Pause and result panels share one flag, checked through ActOnce, so a single
 * showing leads to a single action. Timed effects run as sequences or tweens, and several of them
 * hold a Ref so that they can check their target again when they finish.
 */
#include "screens/ui_manager.h"

#include <fmt/format.h>
#include <algorithm>
#include <cctype>

#include "data/auto_localized_text.h"
#include "data/data.h"
#include "data/settings_keys.h"
#include "data/vardo_utilities.h"
#include "platform/render/render.h"
#include "platform/sdk/sdk.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"
#include "presentation/presentation.h"
#include "presentation/scene_db.h"
#include "screens/map_manager.h"

namespace sr {
namespace {

// Capitals for every script of the text table (Cyrillic too), by the one text rule.
std::string Upper(const std::string& s) {
  return ToUpper(s);
}

// Without a database the key itself is returned, so something readable still appears.
std::string Localized(const std::string& key) {
  DbManager* db = SceneDb();
  return db ? db->Localize(key) : key;
}

void PlayButton00() {
  if (SoundManager* s = Sounds()) s->PlayButton00();
}
void PlayButton02() {
  if (SoundManager* s = Sounds()) s->PlayButton02();
}

// The scene-configured animations of a hint sit on it or on its children.
void RestartTweens(GameObject& o, std::string_view id) {
  std::vector<TweenAnimation*> anims;
  o.GetComponentsInChildren(anims, true);
  for (TweenAnimation* a : anims)
    if (a->id == id) a->Restart();
}

Prefs* ScenePrefs() {
  DbManager* db = SceneDb();
  return db ? &db->prefs() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- creation

void UIManager::Awake() {
  SceneSingleton<UIManager>::Register(this);
  // The scene's reference wins, then a setter already on this object, and only then is a new one
  // added.
  if (!buttonStates) buttonStates = gameObject().GetComponent<ButtonStateSetter>();
  if (!buttonStates) buttonStates = &gameObject().AddComponent<ButtonStateSetter>();
}

void UIManager::OnDestroy() {
  SceneSingleton<UIManager>::Unregister(this);
}

// Accepts null, so callers can pass unset references directly. Labels are refreshed only when the
// object was not visible in the hierarchy before the call, which spares panels that are already
// open.
void UIManager::Shown(GameObject* o, bool on) {
  if (!o) return;
  const bool was = o->activeInHierarchy();
  o->SetActive(on);
  if (on && !was) LocalizeTree(*o);
}

void UIManager::LocalizeTree(GameObject& root) {
  DbManager* db = SceneDb();
  if (!db) return;
  std::vector<AutoLocalizedText*> labels;
  root.GetComponentsInChildren(labels);
  for (AutoLocalizedText* l : labels) l->Refresh(*db);
}

void UIManager::Start() {
  GameManager* gm = GameManager::get();
  DbManager* db = SceneDb();
  // Every shown label in the player's language, also without a DbManager object in the
  // scene (the game manager's database then serves); panels do it when they open.
  LocalizeTree(gameObject());
  if (!mainCamera) mainCamera = Camera::main();
  Shown(skipButton.Get(), true);
  // The first Start of a session that has a game manager adopts the current map loop as already
  // seen. Without this the loop comparison further down could open the map although nothing had
  // advanced during the session.
  if (!firstloopAsigned.get() && gm) {
    lastMapLoop = gm->mapLevelLoop;
    firstloopAsigned = true;
  }
  const bool crossPromo = db && db->IsRemoteOne(keys::CrosspromoEnabled);
  // In challenge mode the square is left in whatever state the scene gave it.
  if (!(gm && gm->IsChallengeMode())) Shown(crossPromoSquare.Get(), crossPromo);
  Services* services = ActiveServices();
  if (crossPromo && VardoAdsManager::remoteValuesRetrieved.get() && services && services->crashes)
    services->crashes->SetCustomKey("CrossPromoState", "DisplayingCrossPromo");
  Shown(debugPanel.Get(), !hiddenDevPanel.get());
  const int fake = gm ? gm->currentFakeLevelIndex : 0;
  // Entry buttons of screens that are not in the scene stay hidden.
  Shown(shopButton.Get(), fake > 1 && shopScreen);
  // The index is zero-based, so "> 1" means from the third shown level on.
  Shown(skinShopButton.Get(), fake > 1 && shopScreen);
  Shown(mapButton.Get(), gm && fake >= gm->mapLoopInterval && mapScreen);
  Shown(settingsButton.Get(), static_cast<bool>(settingsScreen));
  CheckShopNotifications();
  Prefs* prefs = ScenePrefs();
  // The map opens by itself when the loop has moved since it was last seen and MapChecked is "No".
  // OpenMap then stores "Yes" and the new loop, so the next Start takes the else branch and rearms
  // the notification sound.
  if (gm && prefs && gm->mapLevelLoop != lastMapLoop.get() &&
      Get(*prefs, keys::MapChecked) == "No" && mapScreen) {
    Shown(mapExclamation.Get(), true);
    OpenMap();
    if (!mapNotificationAlreadyPlayed.get()) {
      if (SoundManager* s = Sounds()) s->PlayNotification();
      mapNotificationAlreadyPlayed = true;
    }
  } else {
    mapNotificationAlreadyPlayed = false;
  }
  ServicesManager* servicesObject = ServicesManager::get();
  // All conditions must hold. The start level is compared with the shown number: a remote value of
  // 5 is first met at index 4.
  const bool challenges = challengesScreen && prefs && servicesObject &&
                          servicesObject->dailyChallengeEnabled &&
                          Get(*prefs, keys::AllChalengesCompleted) == "No" && db &&
                          fake + 1 >= db->GetRemoteInt(keys::ChallengeStartLevel);
  Shown(dailyChallengeButton.Get(), challenges);
  Shown(pauseButton.Get(), false);
  Shown(pausePanel.Get(), false);
  Shown(loseResults.Get(), false);
  Shown(winResults.Get(), false);
  // The fade starts fully transparent and inactive; ShowResults activates it and raises its alpha.
  if (Image* fade = resultsFade.Get()) {
    fade->color.a = 0;
    fade->gameObject().SetActive(false);
  }
  Shown(landingPanel.Get(), !(gm && gm->IsChallengeMode()));
  Shown(hud.Get(), true);
  // Coins fly to the HUD's coin icon unless the scene points them elsewhere.
  if (CurrencyManager* cm = CurrencyManager::get(); cm && !cm->currencyImage)
    cm->currencyImage = coinIcon;
  RefreshHud();
}

void UIManager::Update() {
  RefreshHud();
}

// Runs every frame through Update, so each label is rewritten only when its number has changed.
void UIManager::RefreshHud() {
  GameManager* gm = GameManager::get();
  if (Text* t = levelText.Get()) {
    if (auto* loc = t->gameObject().GetComponent<AutoLocalizedText>()) {
      const int shown = gm ? gm->currentFakeLevelIndex + 1 : 1;
      // The label's own first argument serves as the memory of the last shown level. With no
      // database nothing is formatted, and the next frame tries again.
      if (loc->args.empty() || loc->args[0] != TextArg(shown)) {
        if (DbManager* db = SceneDb()) loc->Format(*db, {shown});
      }
    }
  }
  if (Text* t = coinsText.Get()) {
    int coins = 0;
    // The effects manager's displayed count takes precedence; the currency manager's balance is
    // used only when there is no effects manager.
    if (FxManager* fx = FxManager::get())
      coins = fx->DisplayedCoins();
    else if (CurrencyManager* cm = CurrencyManager::get())
      coins = cm->currentCoins();
    // shownCoins_ starts at -1, so a balance of 0 is also written the first time.
    if (coins != shownCoins_) {
      shownCoins_ = coins;
      t->SetText(std::to_string(coins));
    }
  }
}

// ---------------------------------------------------------------- notifications

void UIManager::CheckShopNotifications() {
  Prefs* prefs = ScenePrefs();
  if (!prefs) return;
  // The first badge plays the sound and sets the flag, so further badges in the same check stay
  // silent.
  auto badge = [this](Ref<GameObject>& b) {
    Shown(b.Get(), true);
    if (!shopNotificationAlreadyPlayed.get())
      if (SoundManager* s = Sounds()) s->PlayNotification();
    shopNotificationAlreadyPlayed = true;
  };
  if (Get(*prefs, keys::NewWebSkinAvailable) == 1) badge(shopExclamationWebSkins);
  if (Get(*prefs, keys::NewHeroSkinAvailable) == 1) badge(shopExclamationHeroSkins);
  DbManager* db = SceneDb();
  CurrencyManager* cm = CurrencyManager::get();
  bool affordable = false;
  // One locked skin obtained with "Diamonds" is enough, provided the balance covers the current
  // random price.
  if (db && cm && cm->currentCoins() >= db->GetCurrentMarketRandomPrice()) {
    for (const Skins& s : db->skins())
      if (!s.unlocked && s.obtainType == "Diamonds") affordable = true;
  }
  if (affordable) {
    badge(shopExclamationWebSkins);
  } else {
    shopNotificationAlreadyPlayed = false;
  }
}

// ---------------------------------------------------------------- start

std::string UIManager::LevelPrefixPadded() const {
  Prefs* prefs = ScenePrefs();
  if (!prefs) return "000_r0";
  // A stored fake level of 7 and level of 3 give "007_r3". Numbers above 999 simply take more
  // digits.
  return fmt::format("{:03d}_r{}", Get(*prefs, keys::CurrentFakeLevel),
                     Get(*prefs, keys::CurrentLevel));
}

void UIManager::OnStartGamePress() {
  GameManager* gm = GameManager::get();
  // A press is ignored while a level is running or already decided, so a double tap cannot start
  // the game twice.
  if (!gm || gm->areWePlaying || gm->levelDecided) return;
  PlayButton00();
  Shown(crossPromoSquare.Get(), false);
  Shown(landingPanel.Get(), false);
  gm->StartGame();
  Shown(pauseButton.Get(), true);
  Shown(pauseButtonPlayIcon.Get(), false);
  Shown(pauseButtonPauseIcon.Get(), true);
  Shown(settingsButton.Get(), false);
  Shown(dailyChallengeButton.Get(), false);
  LevelView* phase = gm->currentPhase.Get();
  // The phase's tutorial text is shown only on the first pass through the levels, when levelLoop
  // is 0.
  if (phase && !phase->tutorialText.empty() && gm->levelLoop == 0)
    StartSequence(TutorialTextSequence(phase->tutorialText, phase->tutorialTextDontDisappear,
                                       phase->isConnectionLevel));
  if (!gm->currentDBLevel.type.empty())
    SetSpecialLevelText(Upper(gm->currentDBLevel.type) + " LEVEL");
  if (Services* s = ActiveServices(); s && s->publisher)
    s->publisher->TrackEvent("GameStart", "", "", "");
  if (Prefs* prefs = ScenePrefs()) {
    // LastLevel remembers just the latest started index, so starting the same level again sends no
    // second event, while coming back after another level does.
    if (gm->currentLevelIndex != Get(*prefs, keys::LastLevel)) {
      gm->DesignEvent("UniqueStart_Level_" + LevelPrefixPadded());
      Set(*prefs, keys::LastLevel, gm->currentLevelIndex);
    }
  }
}

void UIManager::SetSpecialLevelText(const std::string& specialText) {
  Text* t = specialLevelText.Get();
  if (!t) return;
  // "BOSS LEVEL" is the text key BOSS_LEVEL when there is one.
  std::string key = Upper(specialText);
  std::replace(key.begin(), key.end(), ' ', '_');
  DbManager* db = SceneDb();
  // When the table has no such key, the given text is shown as it is.
  ShowKeyOrText(*t, db && db->GetTextByKey(key) ? key : specialText, true);
  GameObject& o = t->gameObject();
  o.transform().SetLocalScale(Vec3::Zero());
  o.SetActive(true);
  Scale(o.transform(), 1.0f, 0.25f).SetEase(Ease::InOutQuad);
  // Both tweens act on the same scale, so the second waits for the first: growth ends at 0.25 s,
  // the text holds for 0.75 s, and shrinking runs from 1.0 s to 1.15 s. The object stays active at
  // zero scale.
  Scale(o.transform(), 0.0f, 0.15f).SetEase(Ease::InOutQuad).SetDelay(0.25f + 0.75f);
}

// ---------------------------------------------------------------- tutorial

Sequence UIManager::TutorialTextSequence(std::string text, bool dontDisappear,
                                         bool afterConnector) {
  // The text parameter is taken by value because the coroutine lives on after its caller has
  // returned; a reference could dangle during the waits.
  if (afterConnector) co_await WaitSeconds(1.75f);
  Text* t = tutorialText.Get();
  if (!t) co_return;
  ShowKeyOrText(*t, text);
  GameObject& o = t->gameObject();
  o.SetActive(true);
  o.transform().SetLocalScale(Vec3::Zero());
  Scale(o.transform(), 1.0f, 0.2f);
  // The wait includes the 0.2 s of growth, so the text stands at full size for about 1.3 s before
  // it shrinks.
  co_await WaitSeconds(1.5f);
  if (dontDisappear) co_return;
  ScaleHide(&o, 0.2f);
}

// Shrinks first and deactivates only when the tween completes. The callback holds a Ref and checks
// it, since the object may be gone by then.
void UIManager::ScaleHide(GameObject* o, float duration) {
  if (!o) return;
  Ref<GameObject> ref(o);
  Scale(o->transform(), 0.0f, duration).OnComplete([ref] {
    if (GameObject* g = ref.Get()) g->SetActive(false);
  });
}

// Shows a message at any moment of play, with the same connector delay as the text started with
// the level.
void UIManager::ShowTutoMessage(const std::string& text, bool dontDisappear) {
  GameManager* gm = GameManager::get();
  LevelView* phase = gm ? gm->currentPhase.Get() : nullptr;
  StartSequence(TutorialTextSequence(text, dontDisappear, phase && phase->isConnectionLevel));
}

// Texts not marked as permanent are left alone, because their own sequence hides them.
void UIManager::HideTutoIfPermanent() {
  GameManager* gm = GameManager::get();
  LevelView* phase = gm ? gm->currentPhase.Get() : nullptr;
  if (phase && phase->tutorialTextDontDisappear) HideTutorialTextSequence();
}

void UIManager::HideTutorialTextSequence() {
  if (Text* t = tutorialText.Get()) ScaleHide(&t->gameObject(), 0.2f);
}

// ---------------------------------------------------------------- pause

void UIManager::OnPauseButtonPress() {
  GameManager* gm = GameManager::get();
  // This only asks the game manager to pause; icons, pause card and greyscale are changed in
  // SetPauseState.
  if (!gm || !gm->areWePlaying) return;
  gm->PauseGame();
}

void UIManager::SetPauseState(bool isPaused) {
  PlayButton02();
  // The world behind the pause card goes grey as well as dark, people included.
  if (Camera* cam = mainCamera ? mainCamera.Get() : Camera::main()) {
    // The camera's earlier greyscale is saved only on the change into pause. A repeated pause call
    // would otherwise read back the grey set here, and resuming would leave the world grey.
    if (isPaused && !pauseGreyed_) greyBeforePause_ = cam->greyscale;
    cam->SetGreyscale(isPaused || greyBeforePause_);
    pauseGreyed_ = isPaused;
  }
  Shown(pauseButtonPlayIcon.Get(), isPaused);
  Shown(pauseButtonPauseIcon.Get(), !isPaused);
  Shown(pausePanel.Get(), isPaused);
  // Each showing of the pause card allows one new button action.
  if (isPaused) panelActed_ = false;
}

// Returns true for the first press and false for later ones, whichever button they come from. The
// flag is cleared when the pause card or the results appear and when a skip video cannot run or is
// not rewarded.
bool UIManager::ActOnce() {
  if (panelActed_) return false;
  panelActed_ = true;
  return true;
}

// ---------------------------------------------------------------- retry, restart, skip, next

void UIManager::OnRetryGamePress() {
  if (!ActOnce()) return;
  GameManager* gm = GameManager::get();
  if (!gm) return;
  // The lose panel stops time, so normal speed has to be restored before play resumes.
  Time::SetTimeScale(gm->normalTimeScale);
  PlayButton02();
  // Set before RestartGame so that the restart can already see it.
  GameManager::retryingLevel = true;
  gm->DesignEvent("LevelRetry:Level_" + LevelPrefixPadded() + "_Phase_" +
                  std::to_string(gm->currentPhaseIndex));
  gm->RestartGame();
}

void UIManager::OnRestartGamePress() {
  if (!ActOnce()) return;
  GameManager* gm = GameManager::get();
  if (!gm) return;
  PlayButton02();
  Prefs* prefs = ScenePrefs();
  // Unlike a retry, a restart also clears the current keys.
  if (prefs) Set(*prefs, keys::CurrentKeys, 0);
  gm->RestartGame();
  Time::SetTimeScale(gm->normalTimeScale);
  // The level is not padded here: 7 and 3 give "7_r3", where LevelPrefixPadded gives "007_r3".
  const std::string level = prefs ? fmt::format("{}_r{}", Get(*prefs, keys::CurrentFakeLevel),
                                                Get(*prefs, keys::CurrentLevel))
                                  : "0_r0";
  gm->DesignEvent("PhaseRestart:Level_" + level + "_Phase_" +
                  std::to_string(gm->currentPhaseIndex));
}

void UIManager::SkipLevel() {
  GameManager* gm = GameManager::get();
  DbManager* db = SceneDb();
  // ActOnce comes last on purpose of order: a press refused by an earlier condition must not use
  // up the panel's single action.
  if (!gm || !db || !skipOffered_ || !ActOnce()) return;
  PlayButton02();
  // The event name is built now and kept, because level and phase may have changed by the time the
  // video reports back.
  skipEvent_ =
      "LevelSkip:Level_" + LevelPrefixPadded() + "_Phase_" + std::to_string(gm->currentPhaseIndex);
  // A free skip takes effect at once: time runs again, the fail count is cleared and the next
  // level is requested.
  if (!db->isPremiumSkipLevel()) {
    Time::SetTimeScale(gm->normalTimeScale);
    timesFail = 0;
    gm->DesignEvent(skipEvent_);
    gm->GoToNextLevel(1);
    return;
  }
  VardoAdsManager* ads = VardoAdsManager::get();
  if (!ads) {
    // With no ads manager the skip cannot go on, so the other buttons of the panel are released
    // again.
    panelActed_ = false;
    return;
  }
  // Nothing changes until the video has paid (the ads manager then moves to the next
  // level); closed early, the panel stays as it was.
  skipVideoPending_ = true;
  ads->SkipLevelVideo();
}

// Reacts only to a skip video that SkipLevel started. The pending flag is cleared first, so a
// second report for the same video has no effect.
void UIManager::OnRewardedVideoFinished(VideoRewardType type, bool rewarded) {
  if (type != VideoRewardType::SKIP_LEVEL || !skipVideoPending_) return;
  skipVideoPending_ = false;
  if (!rewarded) {
    panelActed_ = false;
    return;
  }
  GameManager* gm = GameManager::get();
  if (!gm) return;
  Time::SetTimeScale(gm->normalTimeScale);
  timesFail = 0;
  gm->DesignEvent(skipEvent_);
}

void UIManager::OnClaimPress() {
  if (!ActOnce()) return;
  PlayButton02();
  if (GameManager* gm = GameManager::get()) gm->RestartGame();
}

Sequence UIManager::DelayedRestart(float seconds) {
  // Waits in real time, so the restart does not depend on the time scale.
  co_await WaitRealSeconds(seconds);
  if (GameManager* gm = GameManager::get()) gm->RestartGame();
}

void UIManager::OnNextGamePress() {
  // The check also keeps a double tap from repeating the coin burst and queuing two restarts.
  if (!ActOnce()) return;
  if (FxManager* fx = FxManager::get()) fx->CoinsExplosion();
  StartSequence(DelayedRestart(0.3f));
  timesFail = 0;
}

// ---------------------------------------------------------------- results

void UIManager::ShowResults(bool win) {
  GameManager* gm = GameManager::get();
  LevelView* phase = gm ? gm->currentPhase.Get() : nullptr;
  if (!win && phase && phase->tutorialTextDontDisappear) HideTutorialTextSequence();
  HideAfkMessage();
  if (CurrencyManager* cm = CurrencyManager::get()) cm->SaveEarnedCoins();
  if (Image* fade = resultsFade.Get()) {
    fade->gameObject().SetActive(true);
    // Fades to an alpha of 0.65 over 0.25 s in real time; on a loss the time scale drops to 0
    // right after, and a scaled tween would stand still.
    To<float>(
        *fade, [fade] { return fade->color.a; }, [fade](float a) { fade->color.a = a; }, 0.65f,
        0.25f)
        .SetRealTime();
  }
  if (gm) gm->StopPlaying();
  Shown(pauseButton.Get(), false);
  Shown(pausePanel.Get(), false);
  // The pause card may have used up the action, so the results panel starts with a fresh one.
  panelActed_ = false;
  if (win) {
    std::vector<UnlockProgressBar*> bars;
    FindObjectsOfType(bars, true);
    // The bar may call open much later, so the lambda holds a Ref and gives up if this manager no
    // longer exists.
    Ref<UIManager> self(this);
    auto open = [self] {
      UIManager* ui = self.Get();
      if (!ui) return;
      timesFail = 0;
      ui->Shown(ui->winResults.Get(), true);
    };
    if (bars.empty()) {
      open();
    } else {
      // Only the first bar found is used, and the win panel waits until it calls back.
      bars.front()->ShowUnlockProgressBar(open);
    }
    return;
  }
  ShowLosePanel();
}

void UIManager::ShowLosePanel() {
  // The count rises before the skip rule is evaluated, so the current loss is included. A win, the
  // next button or a completed skip sets it back to 0.
  timesFail = timesFail.get() + 1;
  Shown(loseResults.Get(), true);
  DbManager* db = SceneDb();
  const bool premium = db && db->isPremiumSkipLevel();
  if (Image* icon = skipLevelIcon.Get())
    icon->SetSprite(premium ? premiumSkipSprite : freeSkipSprite);
  Shown(skipVideoBadge.Get(), premium);
  VardoAdsManager* videos = VardoAdsManager::get();
  // A premium skip needs a loaded reward video. A free one needs more than two fails: after the
  // second loss 2 > 2 is false, and the third loss offers it.
  skipOffered_ = premium ? (timesFail.get() >= 1 && videos &&
                            videos->IsRewardLoaded(VideoRewardType::SKIP_LEVEL))
                         : timesFail.get() > 2;
  if (GameObject* skip = skipButton.Get()) {
    // A premium skip needs the ads manager; without one the button is not shown at all.
    skip->SetActive(!premium || videos != nullptr);
    if (ButtonStateSetter* states = buttonStates.Get())
      states->SetButtonState(skip->transform(), skipOffered_);
  }
  // The world freezes behind the lose panel; retry, restart and both kinds of skip restore
  // normalTimeScale.
  Time::SetTimeScale(0);
}

// ---------------------------------------------------------------- floating texts

void UIManager::MakeFloatTingScore(const Vec3& worldPosition, int points, bool isCoin) {
  GameObject* templ = floatingScoreTemplate.Get();
  GameObject* container = floatingScoreContainer.Get();
  Camera* cam = mainCamera.Get();
  if (!cam) cam = Camera::main();
  if (!templ || !container || !cam) return;
  // The point is raised by 0.2 world units before projection, so the number starts slightly above
  // the position given.
  const Vec3 sp = cam->WorldToScreenPoint(worldPosition + Vec3::Up() * 0.2f);
  GameObject* copy = Instantiate(*templ, &container->transform());
  if (!copy) return;
  copy->SetActive(true);
  if (auto* rt = copy->GetComponent<RectTransform>()) PlaceAt(*rt, {sp.x, sp.y});
  Text* text = copy->GetComponentInChildren<Text>();
  if (text) {
    text->SetText("+ " + std::to_string(points));
    // Coin scores keep the template's colour.
    if (!isCoin) text->color = Color::White();
    Text* tp = text;
    // The fade ends at 0.3 + 0.55 = 0.85 s, before the copy is destroyed at 0.9 s. The lambdas
    // hold a raw pointer to the text, so keep the lifetime longer than the tween.
    To<float>(
        *text, [tp] { return tp->color.a; }, [tp](float a) { tp->color.a = a; }, 0.0f, 0.55f)
        .SetDelay(0.3f);
  }
  MoveLocal(copy->transform(), {0, 50, 0}, 0.4f).SetRelative();
  Destroy(copy, 0.9f);
}

void UIManager::CompletePhaseMessage() {
  // A connector where nobody was caught was only a passage: nothing to celebrate.
  GameManager* gm = GameManager::get();
  LevelView* finished = gm ? gm->currentPhase.Get() : nullptr;
  // gm needs no check of its own here, since finished is null without it.
  if (finished && finished->isConnectionLevel && gm->securedObjects == 0) return;
  CompletePhaseMessageAt(Localized("PHASE_COMPLETED"));
}

void UIManager::CompletePhaseMessageAt(const std::string& text) {
  // The sound plays even when the templates are unset and no message can be shown.
  if (SoundManager* s = Sounds()) s->PlayPhaseCompleted();
  GameObject* templ = floatingMessageTemplate.Get();
  GameObject* container = floatingScoreContainer.Get();
  if (!templ || !container) return;
  GameObject* copy = Instantiate(*templ, &container->transform());
  if (!copy) return;
  copy->SetActive(true);
  if (auto* rt = copy->GetComponent<RectTransform>())
    PlaceAt(*rt, {Screen::width() * 0.5f, Screen::height() * 0.5f});
  if (Text* t = copy->GetComponentInChildren<Text>()) {
    t->SetText(text);
    // Fading ends at 1.0 s and the copy goes at 1.05 s, so the raw text pointer stays valid
    // throughout; change these times together.
    To<float>(
        *t, [t] { return t->color.a; }, [t](float a) { t->color.a = a; }, 0.0f, 0.8f)
        .SetDelay(0.2f);
  }
  MoveLocal(copy->transform(), {0, 70, 0}, 0.8f).SetRelative();
  Scale(copy->transform(), copy->transform().localScale() * 1.25f, 0.8f);
  Destroy(copy, 1.05f);
}

// ---------------------------------------------------------------- hints

void UIManager::ShowAfkMessage() {
  GameManager* gm = GameManager::get();
  LevelView* phase = gm ? gm->currentPhase.Get() : nullptr;
  GameObject* o = afkMessageText.Get();
  // A permanent tutorial text suppresses this message, and so does a phase that does not ask for
  // it.
  if (!o || !phase || !phase->showAfkMessage || phase->tutorialTextDontDisappear) return;
  Shown(o, true);
  // ScaleHide leaves the object at zero scale, so showing it again has to scale it back up.
  Scale(o->transform(), 1.0f, 0.1f);
}

void UIManager::HideAfkMessage() {
  GameObject* o = afkMessageText.Get();
  if (o && o->activeSelf()) ScaleHide(o, 0.1f);
}

void UIManager::ShowTurboWebHold() {
  // fadeInAnimationActivate stays true from the show until 0.4 s after the hide begins;
  // turboWebHoldActivated is true only between fade-in and hide. With a show at 0 s and a hide at
  // 0.1 s, the hide runs at 0.4 s and the cycle ends at 0.8 s.
  if (fadeInAnimationActivate) {
    // Shown again while a hide waits for the fade-in: the hint stays.
    hidePending_ = false;
    return;
  }
  fadeInAnimationActivate = true;
  if (GameObject* o = turboWebHold.Get()) {
    Shown(o, true);
    RestartTweens(*o, "FadeIn");
  }
  StartSequence(TurboShowSequence());
}

Sequence UIManager::TurboShowSequence() {
  co_await WaitSeconds(0.4f);
  turboWebHoldActivated = true;
  // A hide that came during the fade-in runs now instead of being lost.
  if (hidePending_) DoHideTurboWebHold();
}

// A fully shown hint hides now; during the fade-in the request is kept for TurboShowSequence, so
// the two animations do not overlap.
void UIManager::HideTurboWebHold() {
  if (turboWebHoldActivated) {
    DoHideTurboWebHold();
  } else if (fadeInAnimationActivate) {
    hidePending_ = true;
  }
}

void UIManager::DoHideTurboWebHold() {
  hidePending_ = false;
  if (GameObject* o = turboWebHold.Get()) RestartTweens(*o, "FadeScaled");
  turboWebHoldActivated = false;
  StartSequence(TurboHideSequence());
}

Sequence UIManager::TurboHideSequence() {
  co_await WaitSeconds(0.4f);
  fadeInAnimationActivate = false;
}

void UIManager::ShowTurboWebFeedback() {
  GameObject* o = turboWebText.Get();
  if (!o) return;
  Shown(o, true);
  // The particles are in the world: in front of the camera, behind the text.
  Camera* cam = mainCamera ? mainCamera.Get() : Camera::main();
  auto* rt = o->GetComponent<RectTransform>();
  if (turboWebParticles && turboWebParticles.Get() && cam && rt) {
    const Vec2 sp = rt->ScreenPosition();
    // The text's screen position is projected to a depth of 8 in front of the camera, which places
    // the particles in line with it.
    const Vec3 at = cam->ScreenToWorldPoint({sp.x, sp.y, 8});
    if (GameObject* fx = Instantiate(turboWebParticles, at, Quat::Identity())) {
      fx->SetActive(true);
      Destroy(fx, 2.0f);
    }
  }
  Ref<GameObject> ref(o);
  // The text disappears after 1.25 s, while the particles live for 2 s on their own timer.
  DelayedCall(*this, 1.25f, [ref] {
    if (GameObject* g = ref.Get()) g->SetActive(false);
  });
}

void UIManager::ShowTurboRewardPopup() {
  Shown(turboRewardPopup.Get(), true);
}

void UIManager::HideChallengeButton() {
  Shown(dailyChallengeButton.Get(), false);
}

// ---------------------------------------------------------------- other screens

void UIManager::OpenMap() {
  GameObject* map = mapScreen.Get();
  if (!map) return;
  map->SetActive(true);
  GameManager* gm = GameManager::get();
  // This comparison has to come before lastMapLoop is updated below, or the advance animation
  // would never play.
  if (gm && gm->mapLevelLoop != lastMapLoop.get()) {
    if (Prefs* prefs = ScenePrefs()) Set(*prefs, keys::MapChecked, std::string_view("Yes"));
    if (MapManager* m = MapManager::get()) m->MakeAdvanceAnimation();
  }
  Shown(mapExclamation.Get(), false);
  if (gm) lastMapLoop = gm->mapLevelLoop;
  // CloseMap ignores presses until MapCloseGate reopens it after half a real second.
  canCloseMap = false;
  StartSequence(MapCloseGate());
}

Sequence UIManager::MapCloseGate() {
  co_await WaitRealSeconds(0.5f);
  canCloseMap = true;
}

void UIManager::CloseMap() {
  if (!canCloseMap) return;
  Shown(mapScreen.Get(), false);
  Shown(mapExclamation.Get(), false);
  // Storing "No" lets Start open the map by itself again once the loop moves on.
  if (Prefs* prefs = ScenePrefs()) Set(*prefs, keys::MapChecked, std::string_view("No"));
  if (GameManager* gm = GameManager::get()) lastMapLoop = gm->mapLevelLoop;
}

void UIManager::OpenShop() {
  PlayButton00();
  // The screen is shown directly only when nothing is bound to the event; otherwise opening it is
  // left to the listeners.
  if (onOpenShop.bindings.empty() && onOpenShop.listenerCount() == 0) Shown(shopScreen.Get(), true);
  onOpenShop.Invoke(true);
}
void UIManager::OpenSkinShop() {
  PlayButton00();
  if (onOpenShop.bindings.empty() && onOpenShop.listenerCount() == 0) Shown(shopScreen.Get(), true);
  onOpenShop.Invoke(false);
}
void UIManager::OpenSettings() {
  PlayButton00();
  Shown(settingsScreen.Get(), true);
}
void UIManager::OpenChallenges() {
  PlayButton00();
  Shown(challengesScreen.Get(), true);
}

void UIManager::HideDevPanel() {
  // Despite the name this toggles the panel. The flag is a session value, so the choice holds
  // across scene loads, and true means hidden.
  hiddenDevPanel = !hiddenDevPanel.get();
  Shown(debugPanel.Get(), !hiddenDevPanel.get());
}

}  // namespace sr
