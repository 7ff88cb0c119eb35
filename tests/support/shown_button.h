// Buttons as a player meets them, for tests that play the real game through taps.
#pragma once

#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"

namespace sr::test {

// The button named `name` as a player sees it: shown, interactable, with a rect on screen
// (and, with fullSize, not shrunk away by an animation). Null when there is none.
inline Button* ShownButton(const std::string& name, bool fullSize = true) {
  std::vector<Button*> all;
  FindObjectsOfType(all);
  for (Button* b : all) {
    if (b->gameObject().name() != name || !b->IsInteractable()) continue;
    RectTransform* rt = b->gameObject().GetComponent<RectTransform>();
    if (!rt || rt->ScreenBounds().width <= 0) continue;
    if (fullSize && rt->transform().localScale().x <= 0.5f) continue;
    return b;
  }
  return nullptr;
}

// A tap at the middle of the button, in the next frame.
inline void TapOn(Input& input, const Button& b) {
  const Rect r = b.gameObject().GetComponent<RectTransform>()->ScreenBounds();
  input.ScheduleTap(input.frameCount() + 1, {r.x + r.width / 2, r.y + r.height / 2}, 1);
}

}  // namespace sr::test
