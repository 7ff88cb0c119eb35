// What webs need from the sound board, the effects pool, the screens, the people and the
// set pieces a web can trigger. Each is a small interface that the real class derives
// from (SoundManager, FxManager and UIManager from WebListener, CharacterBehaviour from
// WebPerson, TrapTrigger, WebPatcher and DroneController from the trap seams), so webs run
// and are tested before those classes exist. web/web.h includes it.
#pragma once

#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/math/math.h"

namespace sr {

class HookBehaviour;
class Material;

// Every live listener hears every call; each overrides what it handles. Implementers join
// ListenerList<WebListener> while enabled (JoinListeners in OnEnable, LeaveListeners in
// OnDisable).
class WebListener {
 public:
  virtual ~WebListener() = default;
  // Sound board.
  virtual void PlayWebThrow(const std::string& clip) { (void)clip; }
  virtual void PlayTelaranaAdherida() {}  // a web sticks
  virtual void PlayRope() {}              // a scene rope is cut
  // Effects pool: the press particle where the finger touched.
  virtual void MakePressEffects(const Vec3& worldPoint) { (void)worldPoint; }
  // Screens.
  virtual void ShowAfkMessage() {}
  virtual void HideAfkMessage() {}
  virtual void ShowTurboWebHold() {}
  virtual void HideTurboWebHold() {}
  virtual void ShowTurboWebFeedback() {}
};

template <class Fn>
void TellWebListeners(Fn&& fn) {
  ListenerList<WebListener>::ForEach(fn);
}

// The body of a person, as webs see it (beside objects' HookPerson).
class WebPerson {
 public:
  virtual ~WebPerson() = default;
  virtual void SetHooked(HookBehaviour& hook) { (void)hook; }
};

// Colliders on layer "ActivableObject": what a web that hits them triggers.
class WebTrapTarget {
 public:
  virtual ~WebTrapTarget() = default;
  virtual void ActivateTrap() {}
};
class WebPatchTarget {
 public:
  virtual ~WebPatchTarget() = default;
  bool alreadyPatched = false;
  virtual void Patch(const Vec3& position, const Color& hookColor, Material* mat) {
    (void)position, (void)hookColor, (void)mat;
  }
};
class WebDroneTarget {
 public:
  virtual ~WebDroneTarget() = default;
  virtual void RecieveHit() {}
};

// The first component deriving from T on obj or its parents (inactive ones included).
template <class T>
T* FindInParents(const GameObject& obj) {
  for (const Transform* t = &obj.transform(); t; t = t->parent())
    if (T* p = t->gameObject().GetComponent<T>()) return p;
  return nullptr;
}

}  // namespace sr
