/*
 * Shows, updates and hides the counters of the time and shoot rules. Panels grow from nothing when
 * shown and shrink before anything is switched off, in real time, so a paused or slowed game does
 * not hold them up. A scene that lacks a panel, text or manager simply skips that part.
 */
#include "challenges/challenge_huds.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

#include "platform/tween/tween.h"
#include "platform/ui/ui.h"

namespace sr {
namespace {

void PopIn(GameObject& panel) {
  panel.SetActive(true);
  // Stops a PopOut still running, whose end would switch the panel off again.
  KillTweens(panel);
  panel.transform().SetLocalScale(Vec3(0, 0, 0));
  Scale(panel.transform(), 1.0f, 0.3f).SetRealTime();
}

void PopOut(GameObject& panel, GameObject* deactivate) {
  if (!panel.activeSelf()) return;
  KillTweens(panel);
  // Held as a Ref and read again at the end, as the object may be gone by then.
  Ref<GameObject> off(deactivate ? deactivate : &panel);
  Scale(panel.transform(), 0.0f, 0.3f).SetRealTime().OnComplete([off] {
    if (GameObject* o = off.Get()) o->SetActive(false);
  });
}

}  // namespace

std::string TimeChallengeHudManager::Format(float seconds) {
  // The cast cuts the fraction off: 9.9 shows as 9s.
  return fmt::format("{}s", static_cast<int>(std::max(0.0f, seconds)));
}

void TimeChallengeHudManager::ShowTimer(float seconds) {
  if (GameObject* p = timerPanel.Get()) PopIn(*p);
  UpdateTimer(seconds);
}

void TimeChallengeHudManager::UpdateTimer(float seconds) {
  if (Text* t = timerText.Get()) t->SetText(Format(seconds));
}

void TimeChallengeHudManager::HideTimer() {
  if (GameObject* p = timerPanel.Get()) PopOut(*p, nullptr);
}

std::string ShootChallengeHudManager::Format(float seconds) {
  return fmt::format("{:.2f}s", std::max(0.0f, seconds));
}

void ShootChallengeHudManager::ShowCounter(float initial, float maximum) {
  maxTime = maximum;
  if (GameObject* p = shootPanel.Get()) PopIn(*p);
  if (Text* t = maxCounterText.Get()) t->SetText(Format(maximum));
  UpdateCurrentCounter(initial);
  if (GameObject* c = counterPanel.Get()) c->SetActive(true);
}

void ShootChallengeHudManager::UpdateCurrentCounter(float value) {
  if (Text* t = counterText.Get()) t->SetText(Format(value));
}

void ShootChallengeHudManager::RewardCurrentCounter() {
  Text* t = counterText.Get();
  if (!t) return;
  KillTweens(t->gameObject(), true);
  // 0.05 s out and 0.05 s back: from scale 1 to 1.7 and back to 1.
  Scale(t->transform(), Vec3(0.7f, 0.7f, 0.7f), 0.05f).SetRelative().SetLoops(2, LoopType::Yoyo);
  Ref<Text> ref(t);
  To<Color>(
      *t, [ref] { return ref.Get() ? ref.Get()->color : Color::White(); },
      [ref](Color c) {
        if (Text* x = ref.Get()) x->color = c;
      },
      Color{0.2f, 0.85f, 0.3f, 1}, 0.05f)
      .SetLoops(2, LoopType::Yoyo);
}

void ShootChallengeHudManager::HideCounter() {
  GameObject* p = shootPanel.Get();
  // The panel that shrinks is not the one switched off here, so ShowCounter has to switch
  // counterPanel on again.
  if (p) PopOut(*p, counterPanel.Get() ? counterPanel.Get() : p);
}

void HideChallengeHuds() {
  if (auto* t = TimeChallengeHudManager::get()) t->HideTimer();
  if (auto* s = ShootChallengeHudManager::get()) s->HideCounter();
}

}  // namespace sr
