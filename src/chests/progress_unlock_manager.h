// The skin-unlock bar between a won level and its results: a window of seven levels per
// hero skin of "ProgressionUnlock"; a full bar offers the skin for a video, a bar not yet
// full can be advanced by one level with a video. Include "chests/chests.h", not this file.
#pragma once

#include <functional>
#include <string>

#include "platform/core/core.h"
#include "screens/screens.h"
#include "services/services.h"

namespace sr {

class DbManager;
class Image;
struct Skins;
class Text;

class ProgressUnlockManager : public Component,
                              public UnlockProgressBar,
                              public VideoRewardListener {
 public:
  // ---- scene settings
  Ref<GameObject> mainPanel;
  Ref<Image> progressFill, unlockPreview;
  Ref<Text> fillText;  // "3/7"; optional
  Ref<GameObject> equipButton, loseButton, accelerateButton, continueButton;
  Ref<Text> continueText;
  float timeBeforeContinue = 1.5f;  // replaced at creation by "Time_Before_Continue"

  // ---- state
  std::function<void()> closeCallback;
  int currentFillIndex = 0;
  bool stopDelayedContinue = false;
  int unlockingSkinIndex = 0;
  bool hasBeenAccelerated = false;

  void Awake() override;

  // UIManager on a win: `callback` shows the win results; it runs exactly once, when the
  // panel closes or at once when there is nothing to show.
  void ShowUnlockProgressBar(std::function<void()> callback) override;

  // Buttons.
  void OnGetGiftButtonPress();
  void OnLoseGiftPress();
  void OnAccelerateButtonPress();
  void OnCloseAcceleratePress();

  // The video manager: a PROGRESSION video was rewarded.
  void OnSeenRewardedVideo(bool accelerator) override;
  void OnRewardedVideoFinished(VideoRewardType type, bool rewarded) override;

  void HidePanel();

  bool closed() const { return closed_; }
  // The bar's fill as shown once its animation ends (levels of the window, 0..7).
  int shownFill() const { return currentFillIndex + (hasBeenAccelerated ? 1 : 0); }

 private:
  enum class Pending { None, Gift, Accelerate };
  void Close();
  void Announce(const Skins& skin);
  Skins* UnlockingSkin();
  Sequence CloseButtonDelay();
  Sequence AutoClose();
  void FillTo(float fill, float delay, float seconds);
  DbManager* Db() const;

  bool closed_ = true;
  Pending pending_ = Pending::None;
  SequenceHandle autoClose_, continueDelay_;
};

}  // namespace sr
