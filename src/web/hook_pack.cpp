/*
 * Passes small requests on: the turbo item's feedback goes to the web listeners, auto-aim changes
 * go to the GameManager.
 */
#include "web/hook_pack.h"

#include <algorithm>

#include "flow/flow.h"
#include "web/web.h"

namespace sr {

void TurboItem::ShowFeedback(HookingObject*) {
  TellWebListeners([](WebListener& l) { l.ShowTurboWebFeedback(); });
}

void AddToAutoAim(GameManager& gm, InteractiveObject& obj) {
  gm.AddToAutoAim(obj);
}

void RemoveFromAutoAim(GameManager& gm, InteractiveObject& obj) {
  gm.RemoveFromAutoAim(obj);
}

}  // namespace sr
