/*
 * Keeps a claim button at zero scale until ShowButton restores its size and fades it in. Taps need
 * three flags together: shown, the delay passed, and the claim allowed. ApplyInteractable is the
 * one place that combines them, so the delay and SetClaimAllowed can finish in either order.
 */
#include "results/no_thanks_controller.h"

#include "platform/tween/tween.h"
#include "platform/ui/ui.h"
#include "results/results_common.h"

namespace sr {

void NoThanksController::Awake() {
  if (!button) button = gameObject().GetComponentInChildren<Button>(true);
  ApplyInteractable();
}

void NoThanksController::OnEnable() {
  if (!shown) {
    enabledScale_ = transform().localScale();
    transform().SetLocalScale({0, 0, 0});
  }
}

void NoThanksController::ShowButton() {
  if (shown) return;
  shown = true;
  totalMoney = results::CompletionReward();
  if (Text* t = moneyText.Get()) t->SetText("+" + std::to_string(totalMoney));
  transform().SetLocalScale(enabledScale_);
  results::FadeInGraphics(gameObject(), fadeTime, delayForShow);
  Ref<NoThanksController> self(this);
  // The component may be gone when the delay ends, so the callback goes through the reference and
  // checks it.
  DelayedCall(*this, delayForShow, [self] {
    if (NoThanksController* me = self.Get()) {
      me->faded_ = true;
      me->ApplyInteractable();
    }
  }).SetRealTime();
}

void NoThanksController::SetClaimAllowed(bool allowed) {
  allowed_ = allowed;
  ApplyInteractable();
}

void NoThanksController::ApplyInteractable() {
  if (Button* b = button.Get()) b->SetInteractable(shown && faded_ && allowed_);
}

}  // namespace sr
