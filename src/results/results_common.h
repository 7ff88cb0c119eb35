// Small pieces the results classes share. Internal to the module.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/core.h"
#include "platform/tween/tween.h"

namespace sr {

class DbManager;
class GameManager;

namespace results {

// The game manager's database, else the scene's.
DbManager* Db();
// The current level's completion reward (0 without a game manager).
int CompletionReward();
// 5 on a bonus level, 4 on a special level, 3 otherwise.
int FixedMultiplier();
// A remote decimal with "." whatever the locale; nullopt when missing, not a number or
// negative (the caller keeps its default).
std::optional<float> RemoteSeconds(std::string_view name);
// Plays a built-in or asset sound once on the sound board's effects channel (nothing while
// the player has sound off, or without a sound board).
void PlaySound(std::string_view clip);
// Greys out (false) or restores (true) a reward button and what is below it: its buttons
// stop or resume taking taps and the group is dimmed.
void SetButtonState(GameObject& buttonParent, bool isEnabled);
// Fades every image and text below `root` in from alpha 0 (real time).
void FadeInGraphics(GameObject& root, float duration, float delay);
// An ease by its name in content; an unknown name gives `fallback`.
Ease EaseOr(const std::string& name, Ease fallback);

}  // namespace results
}  // namespace sr
