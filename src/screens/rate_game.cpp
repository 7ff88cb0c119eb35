/*
 * Decides from the level count whether to ask the player for a rating, then runs the star panel
 * through to the store, a thank-you animation or a feedback mail. Init reads the stored flags and
 * calls AskForPrompt, which opens the panel or turns to the publisher SDK and stores that the
 * question was asked. On the panel, RateApplication keeps the chosen stars in ratedApp and
 * AcceptRating branches on it. An accepted rating and a sent mail both end in ThanksSequence,
 * which closes the window.
 */
#include "screens/rate_game.h"

#include <cmath>

#include "data/data.h"
#include "data/settings_keys.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/sdk/sdk.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"
#include "presentation/presentation.h"
#include "presentation/scene_db.h"
#include "screens/build_identity.h"

namespace sr {
namespace {

// Null when the scene has no database, so callers test the result before they read or write.
Prefs* ScenePrefs() {
  DbManager* db = SceneDb();
  return db ? &db->prefs() : nullptr;
}

void PlayButton02() {
  if (SoundManager* s = Sounds()) s->PlayButton02();
}

// Switches the children only; the object itself keeps its state, so a star without its filled look
// stays in place.
void ShowChildren(GameObject* o, bool on) {
  if (!o) return;
  for (Transform* c : o->transform().children()) c->gameObject().SetActive(on);
}

}  // namespace

void RateGame::Awake() {
  if (GameObject* w = window.Get()) w->SetActive(false);
}

void RateGame::LateUpdate() {
  // The prompt may open while the scene is still being built, before the main screen
  // shows its landing panel.
  GameObject* w = window.Get();
  GameObject* l = hideWhileOpen.Get();
  if (w && l && w->activeSelf() && l->activeSelf()) l->SetActive(false);
}

// ---------------------------------------------------------------- the prompt

void RateGame::Init(int gameOpenCounter) {
  // 1.
  currentLevel = gameOpenCounter;
  Prefs* prefs = ScenePrefs();
  // AskForPrompt stores this flag as soon as it asks, so while it stays set, a player who put the
  // prompt off is not asked again either.
  if (!prefs || Get(*prefs, keys::IsAppRated) == 1) return;
  // 2.
  timesTryRated = Get(*prefs, keys::TimesRatingTry);
  const int last = Get(*prefs, keys::LastLevelRated);
  // 3. A player first seen past the prompt's level is noticed once, for good: the delay
  // counts from that level across scene loads.
  isOldUser = Get(*prefs, keys::RatingOldUser) == 1;
  oldUserLevelDetection = Get(*prefs, keys::RatingOldUserLevel);
  // With firstAppearance at 8, a player first seen at 12 with no prompt recorded is stored with
  // detection level 12. The stored old-user flag keeps later calls from moving that level.
  if (Get(*prefs, keys::RatingAppeared) != 1 && gameOpenCounter > firstAppearance && !isOldUser) {
    isOldUser = true;
    oldUserLevelDetection = gameOpenCounter;
    Set(*prefs, keys::RatingOldUser, 1);
    Set(*prefs, keys::RatingOldUserLevel, gameOpenCounter);
  }
  // 4.
  const float due = oldUserFirstAppearance + static_cast<float>(oldUserLevelDetection);
  // Detection at 12 plus a delay of 3 makes 15 the level that asks. The sum is a float, hence the
  // tolerance instead of an equality test; a count on either side of 15 does not match.
  if (isOldUser && gameOpenCounter != last &&
      std::abs(due - static_cast<float>(gameOpenCounter)) < 1e-3f) {
    AskForPrompt();
    return;
  }
  // 5.
  if (gameOpenCounter != last && gameOpenCounter == firstAppearance) AskForPrompt();
}

// Stores the flags at the moment of asking, not of answering. Init must have set currentLevel
// first, since it is saved as the last level rated.
void RateGame::AskForPrompt() {
  if (useStarPanel) {
    OpenWindow();
  } else if (Services* s = ActiveServices(); s && s->publisher) {
    s->publisher->RequestRateUs();
  }
  if (Prefs* prefs = ScenePrefs()) {
    Set(*prefs, keys::IsAppRated, 1);
    Set(*prefs, keys::LastLevelRated, currentLevel);
    Set(*prefs, keys::RatingAppeared, 1);
  }
}

void RateGame::OpenWindow() {
  ratedApp = 0;
  if (GameObject* w = window.Get()) w->SetActive(true);
  ShowOnly(mainPanel.Get());
  // ShrinkAndHide leaves a panel at scale zero, so the scale is restored before the panel is seen
  // again.
  if (GameObject* m = mainPanel.Get()) m->transform().SetLocalScale(Vec3::One());
  RateApplication(0);
  // RateApplication only ever enables this button, so the reset to zero stars has to disable it
  // here. It stays off until a star is chosen.
  if (Button* b = acceptButton ? acceptButton->GetComponent<Button>() : nullptr)
    b->SetInteractable(false);
  // The prompt is modal: the landing screen waits under it.
  if (GameObject* l = hideWhileOpen.Get()) l->SetActive(false);
}

// A null panel matches none of the four, so all of them are hidden.
void RateGame::ShowOnly(GameObject* panel) {
  for (Ref<GameObject>* p : {&mainPanel, &ratingMarketPanel, &feedBackPanel, &thanksPanel})
    if (GameObject* o = p->Get()) o->SetActive(o == panel);
}

// ---------------------------------------------------------------- the star panel

void RateGame::RateApplication(int rate) {
  ratedApp = rate;
  if (rate > 0)
    if (Button* b = acceptButton ? acceptButton->GetComponent<Button>() : nullptr)
      b->SetInteractable(true);
  // A rate of 3 fills the stars at index 0, 1 and 2 and empties those at 3 and 4; a rate of 0
  // empties the whole row.
  for (size_t i = 0; i < starButton.size(); ++i)
    ShowChildren(starButton[i].Get(), static_cast<int>(i) < rate);
}

void RateGame::AcceptRating() {
  PlayButton02();
  // One to three stars store the reminder value and one more try, without opening the store; four
  // or more go to RateMarket. Both ways end with the thanks.
  if (ratedApp < 4) {
    if (Prefs* prefs = ScenePrefs()) {
      Set(*prefs, keys::RemindRating, badReviewReaparition);
      ++timesTryRated;
      Set(*prefs, keys::TimesRatingTry, timesTryRated);
    }
  } else {
    RateMarket();
  }
  StartSequence(ThanksSequence());
}

// Runs about one second in real time, so a stopped game clock does not hold it: 0.3 s for the open
// panels to shrink, 0.3 s for the thanks to grow, then 0.4 s that cover the 0.1 s delay and 0.3 s
// shrink. Change a tween's length together with the wait after it.
Sequence RateGame::ThanksSequence() {
  for (Ref<GameObject>* p : {&mainPanel, &feedBackPanel})
    if (GameObject* o = p->Get(); o && o->activeSelf()) ShrinkAndHide(o, 0.2f, 0);
  co_await WaitRealSeconds(0.3f);
  if (GameObject* t = thanksPanel.Get()) {
    t->SetActive(true);
    t->transform().SetLocalScale(Vec3::Zero());
    Scale(t->transform(), 1.0f, 0.3f).SetRealTime();
    co_await WaitRealSeconds(0.3f);
    ShrinkAndHide(t, 0.3f, 0.1f);
    co_await WaitRealSeconds(0.4f);
  }
  CloseWindow(false);
}

void RateGame::ShrinkAndHide(GameObject* o, float duration, float delay) {
  // The tween may outlast the object, so the completion holds a Ref and looks it up again instead
  // of keeping the raw pointer.
  Ref<GameObject> ref(o);
  Scale(o->transform(), 0.0f, duration).SetDelay(delay).SetRealTime().OnComplete([ref] {
    if (GameObject* g = ref.Get()) g->SetActive(false);
  });
}

void RateGame::RateMarket() {
  Services* s = ActiveServices();
  if (build::OnAndroid()) {
    if (androidLink.empty()) {
      LogWarning("RateGame: no store link (androidLink) is set");
    } else if (s && s->urls) {
      s->urls->OpenUrl(androidLink);
    }
  } else if (s && s->storeRating) {
    s->storeRating->ShowStoreRatingPrompt(build::IsChinaEdition() ? chinaAppId : globalAppId);
  }
  // Stored on either platform branch, whether or not a store page or prompt could be opened.
  if (Prefs* prefs = ScenePrefs()) Set(*prefs, keys::IsAppRated, 1);
}

void RateGame::RateLater() {
  PlayButton02();
  if (Prefs* prefs = ScenePrefs()) Set(*prefs, keys::RemindRating, laterReaparition);
  if (GameObject* m = mainPanel.Get(); m && m->activeSelf()) ShrinkAndHide(m, 0.2f, 0);
  Ref<RateGame> self(this);
  // The delay equals the panel's 0.2 s shrink, so the window is not switched off in the middle of
  // it.
  DelayedCall(*this, 0.2f, [self] {
    if (RateGame* r = self.Get()) r->CloseWindow(false);
  }).SetRealTime();
}

void RateGame::ShowFeedBack() {
  PlayButton02();
  ShowOnly(feedBackPanel.Get());
  // ThanksSequence may have shrunk this panel to zero after an earlier mail.
  if (GameObject* f = feedBackPanel.Get()) f->transform().SetLocalScale(Vec3::One());
  Status("");
}

void RateGame::ShowRateMarket() {
  PlayButton02();
  ShowOnly(ratingMarketPanel.Get());
}

void RateGame::CloseWindow(bool isRated) {
  if (isRated)
    if (Prefs* prefs = ScenePrefs()) Set(*prefs, keys::IsAppRated, 1);
  if (GameObject* w = window.Get()) w->SetActive(false);
  GameManager* gm = GameManager::get();
  // The landing screen returns only when no match is being played or already decided; without a
  // game manager it returns as well.
  if (GameObject* l = hideWhileOpen.Get(); l && !(gm && (gm->areWePlaying || gm->levelDecided)))
    l->SetActive(true);
}

// ---------------------------------------------------------------- feedback mail

void RateGame::Status(const std::string& textKey) {
  // An empty key clears the line, and so does a missing database.
  Text* t = mailStatus.Get();
  if (!t) return;
  DbManager* db = SceneDb();
  t->SetText(textKey.empty() || !db ? std::string() : db->Localize(textKey));
}

// Missing services or database leave their values blank rather than dropping the line, so the
// layout stays the same. Each entry ends with a line break.
std::string RateGame::FeedbackBody(const std::string& mail, const std::string& message) const {
  const std::string rule(58, '-');
  Services* s = ActiveServices();
  DbManager* db = SceneDb();
  const std::string platform = s && s->device ? s->device->OperatingSystem() : "";
  const std::string language = db ? db->userSettings().language() : "";
  std::string b;
  for (const std::string& line :
       {std::string("Hi"),
        std::string("This is a feedback message sent from your application."),
        std::string(),
        std::string("Feedback Data:"),
        rule,
        "User mail: " + mail,
        "Company Name: " + build::CompanyName(),
        "Product Name: " + build::ProductName(),
        "Bundle Identifier: " + build::BundleIdentifier(),
        "Application Build Version: " + DbManager::ApplicationVersion(),
        "Runtime Version: " + DbManager::ApplicationVersion(),
        "Device System Language: " + language,
        "Platform: " + platform,
        "User Rate: " + std::to_string(ratedApp),
        rule,
        std::string(),
        std::string("Feedback Message:"),
        rule,
        message,
        rule})
    b += line + "\n";
  return b;
}

void RateGame::SendMail() {
  if (sendingMail) return;
  PlayButton02();
  Services* s = ActiveServices();
  Mailer* mailer = s ? s->mailer.get() : nullptr;
  if (!mailer || !mailer->enabled()) {
    LogWarning("{}", mailer ? mailer->disabledReason() : std::string("No mail service"));
    Status("FEEDBACK_UNAVAILABLE");
    return;
  }
  const std::string mail = userMail ? userMail->text : std::string();
  const std::string message = userMessage ? userMessage->text : std::string();
  if (message.empty()) {
    Status("FEEDBACK_EMPTY");
    return;
  }
  // Set only after the checks above, so a refused attempt does not block the next press. The
  // callback clears it.
  sendingMail = true;
  Status("FEEDBACK_SENDING");
  // The player's words go into the body only; the mail service sends off the main loop
  // and answers on it.
  Ref<RateGame> self(this);
  mailer->Send(kFeedbackSubject, FeedbackBody(mail, message), [self](MailResult r) {
    // The prompt may be destroyed before the answer arrives; the Ref then gives null and nothing
    // is touched.
    RateGame* g = self.Get();
    if (!g) return;
    g->sendingMail = false;
    // On failure the message stays in its field so the player can send it again; only a sent mail
    // empties it.
    if (!r.sent) {
      g->Status("FEEDBACK_FAILED");
      return;
    }
    if (InputField* f = g->userMessage.Get()) f->SetText("");
    g->Status("");
    g->StartSequence(g->ThanksSequence());
  });
}

}  // namespace sr
