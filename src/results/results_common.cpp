/*
 * Gathers what several results classes need: the current level's reward and multiplier, remote
 * timings, sounds, and small effects on UI objects. The lookups cope with an absent manager by
 * returning a default or nothing, so callers need no checks of their own.
 */
#include "results/results_common.h"

#include <cmath>

#include "data/data.h"
#include "data/vardo_utilities.h"
#include "flow/flow.h"
#include "platform/log/log.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"
#include "presentation/presentation.h"

namespace sr::results {

DbManager* Db() {
  return DbManager::Find();
}

int CompletionReward() {
  GameManager* gm = GameManager::get();
  return gm ? gm->currentDBLevel.completionReward : 0;
}

int FixedMultiplier() {
  GameManager* gm = GameManager::get();
  // The bonus test comes first, so a level flagged both bonus and special gets 5.
  if (gm && gm->isBonusLevel) return 5;
  if (gm && gm->isSpecialLevel) return 4;
  return 3;
}

std::optional<float> RemoteSeconds(std::string_view name) {
  DbManager* db = Db();
  if (!db) return std::nullopt;
  const std::string text = db->GetRemoteSetting(name);
  std::optional<float> v = ParseFloat(text);
  // Zero is accepted; infinity, NaN and negative numbers are dropped so that they cannot become a
  // wait.
  if (!v || !std::isfinite(*v) || *v < 0) {
    LogWarning("Remote setting {} = \"{}\" is not a usable number of seconds; default kept", name,
               text);
    return std::nullopt;
  }
  return v;
}

void PlaySound(std::string_view clip) {
  // Through the sound board, so the player's sound setting holds; no board, no sound.
  if (SoundManager* s = Sounds()) s->PlaySFX(std::string(clip), 1);
}

void SetButtonState(GameObject& buttonParent, bool isEnabled) {
  auto* group = buttonParent.GetComponent<CanvasGroup>();
  if (!group) group = &buttonParent.AddComponent<CanvasGroup>();
  group->SetInteractable(isEnabled);
  group->SetAlpha(isEnabled ? 1.0f : 0.45f);
  std::vector<Button*> buttons;
  buttonParent.GetComponentsInChildren(buttons, true);
  // Restoring switches on each button found, including one that other code had turned off.
  for (Button* b : buttons) b->SetInteractable(isEnabled);
}

void FadeInGraphics(GameObject& root, float duration, float delay) {
  std::vector<Graphic*> graphics;
  root.GetComponentsInChildren(graphics, true);
  for (Graphic* g : graphics) {
    // The present alpha is the end value, so an image at 0.5 returns to 0.5 and not to 1. A second
    // call during the fade would take the partly faded alpha as its end.
    const float alpha = g->color.a;
    g->SetAlpha(0);
    ToAlpha(
        *g, [g] { return g->color; }, [g](Color c) { g->SetColor(c); }, alpha, duration)
        .SetDelay(delay)
        .SetRealTime();
  }
}

Ease EaseOr(const std::string& name, Ease fallback) {
  // An empty name means no choice was made and falls back without a warning.
  if (name.empty()) return fallback;
  if (std::optional<Ease> e = EaseFromName(name)) return *e;
  LogWarning("Unknown ease \"{}\"; {} used", name, EaseName(fallback));
  return fallback;
}

}  // namespace sr::results
