// The plain claim button of the win panel, offered after a delay.
// Include "results/results.h", not this file.
#pragma once

#include "platform/core/core.h"
#include "platform/math/math.h"

namespace sr {

class Text;
class Button;

class NoThanksController : public Component {
 public:
  Ref<Text> moneyText;
  int totalMoney = 0;
  float fadeTime = 0.3f;
  float delayForShow = 0.4f;
  Ref<Button> button;  // found among the children at creation
  bool shown = false;

  void Awake() override;
  void OnEnable() override;

  void ShowButton();
  // The claim is held while a video for the multiplied reward is on its way.
  void SetClaimAllowed(bool allowed);
  bool claimAllowed() const { return allowed_; }

 private:
  void ApplyInteractable();
  Vec3 enabledScale_{1, 1, 1};
  bool allowed_ = true;
  bool faded_ = false;
};

}  // namespace sr
