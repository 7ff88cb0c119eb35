// One thrown web (HookPack), the turbo-web item marker and the feedback activator.
// Include "web/web.h", not this file.
#pragma once

#include <string>

#include "objects/objects.h"
#include "platform/core/core.h"

namespace sr {

class HookBehaviour;
class Rope;

// The root of a web-pack template: one per throw.
class HookPack : public Component {
 public:
  Ref<HookBehaviour> hook;     // the flying web end
  Ref<Rope> rope;              // the pack's rope component (nothing listens to it)
  Ref<GameObject> hookOrigin;  // the anchor at the screen edge; carries the joint
  std::string webSound;        // sound played when the pack is thrown
};

// Marker on the turbo-web item. ShowFeedback is for scene events on the item's
// ObjectiveEvents.
class TurboItem : public Component, public HookItem {
 public:
  bool IsTurboItem() const override { return true; }
  void ShowFeedback(HookingObject* obj);
};

// Marks the turbo feedback panel; no behaviour of its own.
class TurboWebFeedbackActivator : public Component {};

}  // namespace sr
