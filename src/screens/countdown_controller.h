// A countdown display: the number shrinks by one each second down to 0, raising
// OnEventSecondReached at eventAt and OnCountdownEnd at 0. Include "screens/screens.h".
#pragma once

#include "platform/core/core.h"

namespace sr {

class Text;
class Image;

class CountdownController : public Component {
 public:
  Ref<GameObject> countdownCanvas;
  Ref<Text> countdownNumber;
  Ref<Image> backCircle;
  float animationTime = 0.3f;
  float countdownTime = 0;
  float eventAt = 1;
  Event<> OnCountdownEnd;
  Event<> OnEventSecondReached;
  bool countdownHiden = false;
  bool countdownStopped = false;

  void Awake() override;

  // Counts whole seconds (a fractional time is rounded up); a countdown already running
  // is replaced, never doubled.
  void StartCountdown(float time);
  void ShowCountdown();
  void HideCountdown();
  void SetText(float time);
  void SetCountdownStopped(bool s) { countdownStopped = s; }
  bool running() const { return loop_.IsRunning(); }

 private:
  Sequence Loop();
  SequenceHandle loop_;
  Vec3 numberScale_{1, 1, 1};
};

}  // namespace sr
