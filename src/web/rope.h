// The rope-wrapping component and the scene-rope helpers around it: Rope (a rope between
// two ends that reports what it wraps), RopeGroup, RopeIgnoreLayerResetter.
// Include "web/web.h", not this file.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/core.h"
#include "platform/math/math.h"
#include "platform/tween/tween.h"

namespace sr {

class GameObject;
class MeshRenderer;

// What a wrap tells its listeners; setting cancel stops the wrap.
struct RopeWrapArgs {
  std::vector<Vec3> wrapPoints;
  GameObject* wrapped = nullptr;
  bool cancel = false;
};

// A rope between two ends. Each frame it looks along the straight part from its last wrap
// point to the end; an obstacle there raises objectWrap, and unless cancelled the rope
// bends around it (the wrap point sits `wrapOffset` outside the obstacle).
class Rope : public Component {
 public:
  Ref<GameObject> startEnd;
  Ref<GameObject> endEnd;
  int wrapMask = static_cast<int>(~(1u << 2));
  float wrapOffset = 0.15f;
  // Code listeners: (sender, args).
  std::vector<std::function<void(Rope&, RopeWrapArgs&)>> objectWrap;
  std::vector<Vec3> wrapPoints;

  void LateUpdate() override;
  void AddWrapListener(std::function<void(Rope&, RopeWrapArgs&)> fn) {
    objectWrap.push_back(std::move(fn));
  }
};

// A scene rope that reacts once when something wraps it: flashes red, plays its sound and
// goes away after destroyTime real seconds.
class RopeGroup : public Component {
 public:
  static inline SessionValue<int> nRope{0};

  Ref<Rope> rope;
  Ref<MeshRenderer> ropeMat;  // the renderer whose shared material flashes
  float destroyTime = 2;
  bool gotHit = false;
  bool canBeActivated = false;
  bool canPlaySound = true;
  int ignoringLayerMask = 0;
  int currentRope = 0;
  Ref<GameObject> wholeRope;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnRopeWrap(Rope& sender, RopeWrapArgs& args);

  Sequence DelayedEnable(Ref<RopeGroup> self, int frames);
  Sequence DelayedDeactivation();
  Sequence UnblockSound();
};

// Moves its object to the layer casts ignore.
class RopeIgnoreLayerResetter : public Component {
 public:
  void Start() override;
};

}  // namespace sr
