/*
 * StartCountdown rounds the time up, shows the number and starts Loop, which steps once per real
 * second and raises the two events. Stopping or hiding only sets flags; Loop reads them between
 * steps, so the sequence stays alive and can go on once countdownStopped is cleared.
 */
#include "screens/countdown_controller.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/tween/tween.h"
#include "platform/ui/ui.h"

namespace sr {

void CountdownController::Awake() {
  if (Text* t = countdownNumber.Get()) numberScale_ = t->transform().localScale();
  if (GameObject* c = countdownCanvas.Get()) c->SetActive(false);
}

void CountdownController::StartCountdown(float time) {
  // One loop at a time, counting whole seconds: 2.5 counts 3, 2, 1, 0, never below 0.
  loop_.Stop();
  // The small subtraction absorbs float error: 3.00005 counts from 3, not 4. A time of 0 skips the
  // loop and raises OnCountdownEnd without waiting.
  countdownTime = std::max(0.0f, std::ceil(time - 1e-4f));
  countdownHiden = false;
  countdownStopped = false;
  SetText(countdownTime);
  ShowCountdown();
  loop_ = StartSequence(Loop());
}

Sequence CountdownController::Loop() {
  float elapsed = 0;
  while (elapsed < countdownTime) {
    // Seconds as the player reads them: real time.
    co_await WaitRealSeconds(1);
    elapsed += 1;
    const float remaining = countdownTime - elapsed;
    SetText(remaining);
    // Counting from 3 with eventAt 1, this fires after two seconds. The tolerance allows for float
    // error, and a hidden countdown stays silent.
    if (std::abs(remaining - eventAt) < 1e-4f && !countdownHiden) OnEventSecondReached.Invoke();
    // A stop takes effect after the running second has been counted. It also holds at 0, which
    // delays OnCountdownEnd.
    co_await WaitWhile([this] { return countdownStopped; });
  }
  OnCountdownEnd.Invoke();
}

void CountdownController::ShowCountdown() {
  if (GameObject* c = countdownCanvas.Get()) {
    c->SetActive(true);
    c->transform().SetLocalScale(Vec3::One());
  }
  if (Text* t = countdownNumber.Get()) {
    t->transform().SetLocalScale(Vec3::Zero());
    Scale(t->transform(), numberScale_, animationTime).SetEase(Ease::InOutSine).SetRealTime();
  }
}

void CountdownController::HideCountdown() {
  countdownHiden = true;
  // Hiding parks Loop as well, so the end isn't raised behind a hidden display.
  countdownStopped = true;
  GameObject* c = countdownCanvas.Get();
  if (Text* t = countdownNumber.Get())
    Scale(t->transform(), 0.0f, animationTime).SetEase(Ease::InOutSine).SetRealTime();
  if (!c) return;
  Ref<GameObject> ref(c);
  Scale(c->transform(), 0.0f, animationTime)
      .SetEase(Ease::InOutSine)
      .SetRealTime()
      .OnComplete([ref] {
        if (GameObject* g = ref.Get()) g->SetActive(false);
      });
}

void CountdownController::SetText(float time) {
  if (Text* t = countdownNumber.Get())
    t->SetText(std::to_string(static_cast<int>(std::max(0.0f, std::round(time)))));
}

}  // namespace sr
