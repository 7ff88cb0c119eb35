/*
 * Raises a UI rectangle once, 0.1 s after it starts and provided a game manager exists, by a
 * distance that is larger on tall iPhones.
 */
#include "flow/flow.h"
#include "platform/sdk/sdk.h"
#include "platform/ui/ui.h"
#include "services/vardo_ads_manager.h"

namespace sr {

// A custom distance of 100 gives 140 on a tall iPhone and 100 elsewhere; without one the results
// are 210 and 140.
float AutoAdjustByAds::Distance(bool setCustomDistance, float customDistance, bool tallIphone) {
  if (tallIphone) return setCustomDistance ? customDistance + 40 : 210;
  return setCustomDistance ? customDistance : 140;
}

void AutoAdjustByAds::Start() {
  StartSequence(Adjust());
}

Sequence AutoAdjustByAds::Adjust() {
  co_await WaitRealSeconds(0.1);
  if (!GameManager::get()) co_return;
  bool tallIphone = false;
  if (Services* s = ActiveServices(); s && s->device) {
    tallIphone =
        s->device->Model().find("iPhone") != std::string::npos && s->device->Screen().height > 2100;
  }
  if (auto* rect = gameObject().GetComponent<RectTransform>()) {
    Vec2 p = rect->anchoredPosition;
    p.y += Distance(setCustomDistance, customDistance, tallIphone);
    rect->SetAnchoredPosition(p);
    adjusted = true;
  }
}

}  // namespace sr
