// The shockwave of an exploding bomb (the effects pool makes one at every bomb explosion): a
// trigger sphere that grows to the blast's size in 0.1 s; people it reaches die, other
// hookable objects lose their webs and their saved state and are thrown away.
#pragma once

#include <cstdint>
#include <unordered_set>

#include "platform/core/core.h"
#include "presentation/presentation.h"

namespace sr {

class HookingObject;

class ExplosionShockwave : public Component, public ShockwaveEffect {
 public:
  float explosionForce = 1;
  float size = 0;

  void Awake() override;
  void MakeShockwave(float size) override;
  void OnTriggerEnter(Collider& other) override;
  // What the wave does to a hookable object it reaches (once per object per wave).
  void Hit(HookingObject& obj);
  bool growing() const { return growing_; }

 private:
  bool growing_ = false;
  std::unordered_set<uint64_t> hit_;
};

}  // namespace sr
