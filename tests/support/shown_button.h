// Buttons as a player meets them, for tests that play the real game through taps.
#pragma once

#include <functional>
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

// "Parent/Child/Object" from the scene root, for messages about one object.
inline std::string ObjectPath(const GameObject& o) {
  std::string p = o.name();
  for (const Transform* t = o.transform().parent(); t; t = t->parent())
    p = t->gameObject().name() + "/" + p;
  return p;
}

// Steps the game's frames until `done` holds (true) or `frames` have run (done() then).
template <class Session>
bool FramesUntil(Session& session, const std::function<bool()>& done, int frames) {
  for (int i = 0; i < frames; ++i) {
    if (done()) return true;
    session.Frame();
  }
  return done();
}

// A tap at the middle of the button, in the next frame.
inline void TapOn(Input& input, const Button& b) {
  const Rect r = b.gameObject().GetComponent<RectTransform>()->ScreenBounds();
  input.ScheduleTap(input.frameCount() + 1, {r.x + r.width / 2, r.y + r.height / 2}, 1);
}

}  // namespace sr::test
