/*
 * Fills the win and lose screens of a challenge and carries out their buttons. Showing a win picks
 * the reward and rewires the claim button; claiming grants the reward, completes the challenge
 * through the manager and then ends the screen. That end closes the panel after a skipped
 * challenge, but restarts the game in normal mode after a played one. The lose screen restarts
 * either in the same mode (retry) or in normal mode (quit). Flags reset by each showing let only
 * the first press count.
 */
#include "challenges/challenge_results.h"

#include "challenges/challenge_schedule.h"
#include "challenges/daily_challenge_manager.h"
#include "data/auto_localized_text.h"
#include "data/data.h"
#include "data/settings_keys.h"
#include "economy/economy.h"
#include "platform/log/log.h"
#include "platform/sdk/sdk.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"
#include "presentation/scene_db.h"
#include "screens/screens.h"

namespace sr {
namespace {

GameObject& PanelOf(Ref<GameObject>& panel, Component& self) {
  GameObject* p = panel.Get();
  return p ? *p : self.gameObject();
}

}  // namespace

// ---------------------------------------------------------------- win

void WinChallengeResults::Show(const DailyChallenge& c, DailyChallengeManager& owner) {
  manager = Ref<DailyChallengeManager>(&owner);
  relatedChallenge = c.id;
  claimed_ = false;
  if (GameObject* b = claimButton.Get()) {
    // An earlier claim shrank the button to nothing and disabled it. A tween still running would
    // overwrite the scale restored here, so it is stopped first.
    KillTweens(*b);
    b->transform().SetLocalScale(originalClaimButtonScale);
    if (Button* btn = b->GetComponent<Button>()) {
      btn->SetInteractable(true);
      // One listener per showing: the wiring replaces what an earlier showing left.
      btn->onClick.RemoveAllListeners();
      Ref<WinChallengeResults> self(this);
      btn->onClick.AddListener([self] {
        if (WinChallengeResults* w = self.Get()) w->OnClaimReward();
      });
    }
  }
  if (GameObject* fx = coinExplosion.Get()) fx->SetActive(false);
  // Both are cleared because OnClaimReward reads both; a skin name left from an earlier showing
  // would be granted again.
  currencyReward = 0;
  skinReward.clear();
  DbManager* db = SceneDb();
  static const std::vector<Skins> none;
  // A challenge that was already completed pays its default reward when it is won again.
  const std::string& text = c.isCompleted ? c.defaultReward : c.reward;
  ChallengeReward r = ChooseReward(text, db ? db->skins() : none);
  // With no skins passed in, only an amount can match. For a reward of "Web_Fire" that is owned
  // and a default of "300", the first call finds nothing and this one gives 300 coins.
  if (!r.usable()) r = ChooseReward(c.defaultReward, none);  // every skin of it is owned
  // If neither text gave anything, this counts as a coin reward of 0, which OnClaimReward ends
  // without paying.
  isCoinReward = r.isCoinReward || r.skinName.empty();
  if (isCoinReward)
    currencyReward = r.coins;
  else
    skinReward = r.skinName;
  if (Text* t = coinsPreviewReward.Get()) {
    t->gameObject().SetActive(isCoinReward);
    t->SetText(std::to_string(currencyReward));
  }
  if (GameObject* i = coinIcon.Get()) i->SetActive(isCoinReward);
  if (Text* t = skinNameText.Get()) t->SetText(skinReward);
  if (Image* img = previewReward.Get()) {
    img->gameObject().SetActive(!isCoinReward);
  }
  if (Text* t = descriptionText.Get()) ShowTextKey(*t, c.description);
  PanelOf(panel, *this).SetActive(true);
  owner.Event("Challenge_Win:Challenge_", c.id);
}

// Falls back from the coin text's first child to the text itself, then to this object, so a caller
// gets a transform even when no text is set.
Transform* WinChallengeResults::GetCoinPosition() {
  Text* t = coinsPreviewReward.Get();
  if (!t) return &transform();
  Transform& tr = t->transform();
  return tr.childCount() > 0 ? tr.GetChild(0) : &tr;
}

// The reward is granted, and the challenge completed, in one step.
void WinChallengeResults::OnClaimReward() {
  if (claimed_) return;
  claimed_ = true;
  DailyChallengeManager* m = manager.Get();
  GameManager* gm = GameManager::get();
  const bool challengeMode = gm && gm->IsChallengeMode();
  DbManager* db = SceneDb();
  if (!skinReward.empty() && db) {
    for (Skins& s : db->skins()) {
      // Rows already unlocked are passed over, so they raise no new-skin key.
      if (s.name != skinReward || s.unlocked) continue;
      s.unlocked = true;
      s.Save();
      Prefs& prefs = Prefs::Run();
      if (s.isWeb) {
        Set(prefs, keys::NewWebSkinAvailable, 1);
        Set(prefs, keys::NewWebSkin, s.name);
      } else {
        Set(prefs, keys::NewHeroSkinAvailable, 1);
        Set(prefs, keys::NewHeroSkin, s.name);
      }
    }
  }
  if (m) {
    // The lookup is tested first because the id may have no row. IsLast compares the id with the
    // number of rows: of 30 rows, the one with id 30 is last.
    const bool last = m->schedule().FindById(relatedChallenge) &&
                      m->schedule().IsLast(*m->schedule().FindById(relatedChallenge));
    // The cards are rebuilt only outside challenge mode; in challenge mode EndAction restarts the
    // game anyway.
    m->CompleteCurrentChallenge(!challengeMode);
    if (last) {
      // Must be written before the end callback runs, since EndAction reads it to decide whether
      // the track opens again.
      Set(Prefs::Run(), keys::AllChalengesCompleted, std::string_view("Yes"));
      Services* s = ActiveServices();
      if (gm && gm->analyticsEnabled && s && s->analytics)
        s->analytics->DesignEvent("AllChallengesCompleted", gm->currentFakeLevelIndex + 1);
      if (UIManager* ui = UIManager::get()) ui->HideChallengeButton();
      m->ClosePanel();
    }
  }
  if (UIManager* ui = UIManager::get()) ui->CheckShopNotifications();
  Ref<WinChallengeResults> self(this);
  // The coin effect is handed this callback to call later, so it holds a Ref and checks that the
  // screen still exists.
  const auto end = [self] {
    if (WinChallengeResults* w = self.Get()) w->EndAction();
  };
  // Coins go through the effect when there is an effects manager, and straight to the currency
  // manager otherwise. A skin or an amount of 0 goes directly to the end.
  if (isCoinReward && currencyReward > 0) {
    // Credited and saved at once, before any restart.
    if (FxManager* fx = FxManager::get()) {
      fx->ClaimCoins(this, end, currencyReward, 0, 0.8f);
    } else if (CurrencyManager* cm = CurrencyManager::get()) {
      cm->AddCoins(currencyReward, true);
      cm->SaveEarnedCoins();
      end();
    } else {
      end();
    }
    if (GameObject* fx = coinExplosion.Get()) fx->SetActive(true);
  } else {
    end();
  }
  if (GameObject* b = claimButton.Get()) {
    if (Button* btn = b->GetComponent<Button>()) btn->SetInteractable(false);
    Scale(b->transform(), 0.0f, 0.15f).SetRealTime();
  }
}

void WinChallengeResults::EndAction() {
  GameManager* gm = GameManager::get();
  if (!(gm && gm->IsChallengeMode())) {
    PanelOf(panel, *this).SetActive(false);  // a skipped challenge: back to the track
    return;
  }
  // The mode is class-wide and outlives this screen, so it has to be reset before the restart.
  GameManager::currentGameMode = GameMode::NORMAL;
  // The manager's Start reads this flag after the restart and opens the track, unless the whole
  // track is finished.
  if (Get(Prefs::Run(), keys::AllChalengesCompleted) != "Yes")
    DailyChallengeManager::openAtStart = true;
  gm->RestartGame();
}

// ---------------------------------------------------------------- lose

void LoseChallengeResults::Show(int challengeId) {
  acted_ = false;
  // Kept for the retry event, which is sent after this call has returned.
  challengeId_ = challengeId;
  GameObject* p = panel.Get();
  (p ? *p : gameObject()).SetActive(true);
  if (DailyChallengeManager* m = DailyChallengeManager::get())
    m->Event("Challenge_Lose:Challenge_", challengeId);
}

void LoseChallengeResults::OnRetryPress() {
  if (acted_) return;
  acted_ = true;
  GameManager* gm = GameManager::get();
  if (!gm) return;
  if (DailyChallengeManager* m = DailyChallengeManager::get())
    m->Event("Challenge_Retry:Challenge_", challengeId_);
  // The mode is left as it is, so a retry in challenge mode starts another challenge run.
  Time::SetTimeScale(gm->normalTimeScale);
  gm->RestartGame();
}

void LoseChallengeResults::OnQuitPress() {
  if (acted_) return;
  acted_ = true;
  // Leaving challenge mode must come before the restart; otherwise the restart would begin another
  // challenge run.
  GameManager::currentGameMode = GameMode::NORMAL;
  if (GameManager* gm = GameManager::get()) {
    Time::SetTimeScale(gm->normalTimeScale);
    gm->RestartGame();
  }
}

}  // namespace sr
