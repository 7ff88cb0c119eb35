// The rating prompt: asked for once, at a fixed level count (or a few levels after a
// player who passed it unasked was noticed), and the star panel with its store link and
// feedback mail. Include "screens/screens.h", not this file.
#pragma once

#include <string>
#include <vector>

#include "flow/flow.h"
#include "platform/core/core.h"

namespace sr {

class Button;
class InputField;
class Text;

class RateGame : public Component, public ScreenListener {
 public:
  // ---- scene settings
  int firstAppearance = 8;
  float oldUserFirstAppearance = 3;
  int laterReaparition = 3;
  int badReviewReaparition = 20;
  std::string androidLink;  // the store page on Android
  std::string globalAppId;  // the store's application ids for its rating prompt
  std::string chinaAppId;
  // Ask with the game's own star panel instead of the publisher SDK's prompt (the
  // desktop's SDK prompt cannot rate).
  bool useStarPanel = false;

  Ref<GameObject> window;  // everything of the prompt; hidden by CloseWindow
  Ref<GameObject> mainPanel, ratingMarketPanel, feedBackPanel, thanksPanel;
  std::vector<Ref<GameObject>> starButton;  // five stars; their children are the "filled" look
  Ref<GameObject> acceptButton;
  Ref<InputField> userMail, userMessage;
  Ref<Text> mailStatus;           // the feedback mail's progress and result
  Ref<GameObject> hideWhileOpen;  // the landing screen under the prompt

  // ---- run-time
  int ratedApp = 0;
  int currentLevel = 0;
  int timesTryRated = 0;
  bool isOldUser = false;
  int oldUserLevelDetection = 0;
  bool sendingMail = false;

  void Awake() override;
  // Hears the match while live.
  void OnEnable() override { JoinListeners<ScreenListener>(this); }
  void OnDisable() override { LeaveListeners<ScreenListener>(this); }
  void LateUpdate() override;  // keeps the landing screen under an open prompt hidden

  void Init(int gameOpenCounter);
  void InitRatingPrompt(int shownLevel) override { Init(shownLevel); }

  // Star panel (bound in the scene).
  void RateApplication(int rate);
  void AcceptRating();
  void RateLater();
  void ShowFeedBack();
  void ShowRateMarket();
  void RateMarket();
  void SendMail();
  void CloseWindow(bool isRated);

  // The feedback mail's body: the player's words and the build's facts.
  std::string FeedbackBody(const std::string& mail, const std::string& message) const;
  static constexpr const char* kFeedbackSubject = "Feedback Mail";

 private:
  void AskForPrompt();
  void OpenWindow();
  void ShowOnly(GameObject* panel);
  void ShrinkAndHide(GameObject* o, float duration, float delay);
  void Status(const std::string& textKey);
  Sequence ThanksSequence();
};

}  // namespace sr
