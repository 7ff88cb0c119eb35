#include "web/hook_pack.h"

#include <algorithm>

#include "flow/flow.h"
#include "web/web.h"

namespace sr {

void TurboItem::ShowFeedback(HookingObject*) {
  TellWebListeners([](WebListener& l) { l.ShowTurboWebFeedback(); });
}

void AddToAutoAim(GameManager& gm, InteractiveObject& obj) {
  auto& list = gm.objectsToAutoAim;
  if (std::find(list.begin(), list.end(), Ref<InteractiveObject>(&obj)) == list.end())
    list.push_back(Ref<InteractiveObject>(&obj));
}

void RemoveFromAutoAim(GameManager& gm, InteractiveObject& obj) {
  std::erase(gm.objectsToAutoAim, Ref<InteractiveObject>(&obj));
}

}  // namespace sr
