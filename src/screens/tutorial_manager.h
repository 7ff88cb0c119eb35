// The spotlight tutorial: the screen darkened but for a hole around what to shoot, a finger
// showing the touch and a short text; the body concerned waits, frozen, until the game
// reports the expected action. Include "screens/screens.h", not this file.
#pragma once

#include <string>
#include <vector>

#include "flow/flow.h"
#include "platform/core/core.h"
#include "platform/math/math.h"

namespace sr {

class Rigidbody;
class RectTransform;
class Text;

class TutorialManager : public Component, public ScreenListener, public TutorialListener {
 public:
  static TutorialManager* get() { return SceneSingleton<TutorialManager>::Get(); }

  // ---- scene references and settings
  Ref<GameObject> fadePanel;             // the darkening overlay; its parts hang on the mask
  Ref<GameObject> mask;                  // the spotlight hole (a RectTransform)
  std::vector<Ref<GameObject>> fingers;  // one animated finger per tutorial kind
  Ref<Text> tutoText;
  Vec3 crimMaskPosition{0, 0.5f, 0};  // the follow-up's spotlight, from the criminal
  // Spotlight size: a mask scale of 1 is a hole this many world units across.
  float holeUnitsPerScale = 10;
  float followUpDelay = 0.5f;  // game seconds before the criminal follow-up

  // ---- run-time
  bool showingTutorial = false;
  Ref<Rigidbody> stoppedRb;
  bool pendingSecondTutorial = false;
  Ref<GameObject> criminalTransform;
  int currentTutorialIndex = 0;
  bool fadePanelNear = false;

  void Awake() override;
  // Hears the match while live.
  void OnEnable() override { JoinListeners<ScreenListener, TutorialListener>(this); }
  void OnDisable() override { LeaveListeners<ScreenListener, TutorialListener>(this); }
  void Start() override;
  void OnDestroy() override;
  void LateUpdate() override;

  // Shows the spotlight on a world point. rbToStop (optional) is frozen where it is until
  // the tutorial ends; isCriminalTutorial follows up on `criminal` once it does.
  void ActivateTutorial(Vec3 position, Rigidbody* rbToStop, const std::string& tutorialText,
                        int tutorialIndex, float maskScale, bool isCriminalTutorial,
                        GameObject* criminal);
  // Ends the shown tutorial (nothing when none shows): the body is released.
  void DesactivateTutorial() override;
  bool IsShowingTutorial() const override { return showingTutorial; }
  // The world point the finger touches (by default the spotlight's centre).
  void SetFingerPosition(Vec3 fingerPosition);
  // The overlay is drawn over the whole world already; kept for the scenes that call it.
  void FadePanelNearer();
  // A level decided while a tutorial shows takes the overlay away.
  void ShowResults(bool win) override;

  Vec3 spotlightWorld() const { return spot_; }
  float spotlightScale() const { return maskScale_; }

 private:
  void Hide();
  void Place();
  Sequence FollowUp();
  Vec3 spot_;
  Vec3 fingerWorld_;
  bool fingerSet_ = false;
  float maskScale_ = 0.1f;
};

}  // namespace sr
