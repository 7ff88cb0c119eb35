/*
 * Polls the button on its own object each frame and turns the start and end of a press into a grow
 * and a return tween. The animated flag stays set from the start of growing until the return
 * completes, so a new press in between starts nothing. Both tweens aim at values based on the
 * scale noted in Awake, so repeated presses never add up.
 */
#include "screens/button_animation.h"

#include "platform/tween/tween.h"
#include "platform/ui/ui.h"

namespace sr {

void ButtonAnimation::Awake() {
  if (Transform* t = Scaled()) initialScale_ = t->localScale();
}

Transform* ButtonAnimation::Scaled() {
  GameObject* o = button.Get();
  return o ? &o->transform() : &transform();
}

Button* ButtonAnimation::OwnButton() const {
  return gameObject().GetComponent<Button>();
}

bool ButtonAnimation::Blocked() const {
  Button* b = OwnButton();
  return b && !b->IsInteractable();
}

void ButtonAnimation::Update() {
  Button* b = OwnButton();
  const bool pressed = b && b->isPressed();
  if (pressed && !wasPressed_) OnPointerEnter();
  if (!pressed && wasPressed_) OnPointerExit();
  wasPressed_ = pressed;
}

void ButtonAnimation::OnPointerEnter() {
  if (Blocked() || isDisabled || animated) return;
  animated = true;
  tween_.Kill();
  Ref<ButtonAnimation> self(this);
  // Buttons work on the pause and results panels too: real time.
  tween_ = Scale(*Scaled(), initialScale_ + Vec3{grow, grow, grow}, duration)
               .SetRealTime()
               .OnComplete([self] {
                 ButtonAnimation* a = self.Get();
                 // With instantDisable the button shrinks back as soon as it is full size, even
                 // while still held.
                 if (a && a->instantDisable) a->ReturnToInitial();
               });
  if (Image* i = bg.Get()) i->color = finalColor;
}

void ButtonAnimation::OnPointerExit() {
  if (!Blocked()) ReturnToInitial();
}

void ButtonAnimation::ReturnToInitial() {
  if (isDisabled || !animated) return;
  tween_.Kill();
  Ref<ButtonAnimation> self(this);
  tween_ = Scale(*Scaled(), initialScale_, duration).SetRealTime().OnComplete([self] {
    if (ButtonAnimation* a = self.Get()) a->animated = false;
  });
  if (Image* i = bg.Get()) i->color = initialColor;
}

void ButtonAnimation::EnableAnimation(bool enable, bool animate) {
  if (Blocked()) return;
  isDisabled = !enable;
  if (!animate) return;
  // The return is started here directly because ReturnToInitial does nothing once isDisabled is
  // set.
  tween_.Kill();
  Ref<ButtonAnimation> self(this);
  tween_ = Scale(*Scaled(), initialScale_, duration).SetRealTime().OnComplete([self] {
    if (ButtonAnimation* a = self.Get()) a->animated = false;
  });
}

}  // namespace sr
