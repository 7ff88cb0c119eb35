/*
 * Lets a scene rope react to its first wrap, once a short start-up wait has passed. Awake starts
 * the wait, Start hooks OnRopeWrap to the rope's event, and OnRopeWrap cancels that wrap and
 * starts the timed shutdown.
 */
#include "flow/flow.h"
#include "platform/render/render.h"
#include "platform/tween/tween.h"
#include "web/rope.h"
#include "web/web_seams.h"

namespace sr {

void RopeGroup::Awake() {
  // Ropes waking in turn wait 2, 1 and 0 frames; a fourth gets -1, which the loop in DelayedEnable
  // treats as no wait.
  currentRope = 2 - *nRope;
  ++*nRope;
  // On the game manager: the wait outlives this object's own deactivation.
  GameManager* gm = GameManager::get();
  Component* owner = gm ? static_cast<Component*>(gm) : this;
  owner->StartSequence(DelayedEnable(Ref<RopeGroup>(this), currentRope));
}

Sequence RopeGroup::DelayedEnable(Ref<RopeGroup> self, int frames) {
  // The sequence may run on the game manager, so it is tied to self before self is used.
  co_await StopWhenGone(self);
  if (GameObject* whole = self->wholeRope.Get()) whole->SetActive(true);
  for (int i = 0; i < frames; ++i) co_await NextFrame();
  self->canBeActivated = true;
}

void RopeGroup::Start() {
  if (Rope* r = rope.Get()) {
    Ref<RopeGroup> self(this);
    r->AddWrapListener([self](Rope& sender, RopeWrapArgs& args) {
      if (RopeGroup* g = self.Get()) g->OnRopeWrap(sender, args);
    });
  }
}

void RopeGroup::OnDestroy() {
  *nRope = 0;
}

void RopeGroup::OnRopeWrap(Rope&, RopeWrapArgs& args) {
  if (gotHit || !canBeActivated) return;
  gotHit = true;
  StartSequence(DelayedDeactivation());
  if (MeshRenderer* r = ropeMat.Get()) {
    MaterialPtr m = r->sharedMaterial();
    const char* property = m->HasColor("_Color") ? "_Color" : "_TintColor";
    // Ten yoyo legs of 0.1 s last one second and, being an even number, end on the starting
    // colour.
    ColorTo(*this, *m, property, Color::Red(), 0.1f).SetLoops(10, LoopType::Yoyo);
  }
  if (canPlaySound) {
    TellWebListeners([](WebListener& l) { l.PlayRope(); });
    canPlaySound = false;
    StartSequence(UnblockSound());
  }
  args.cancel = true;
}

Sequence RopeGroup::DelayedDeactivation() {
  co_await WaitRealSeconds(destroyTime);
  gameObject().SetActive(false);
}

Sequence RopeGroup::UnblockSound() {
  co_await NextFrame();
  canPlaySound = true;
}

void RopeIgnoreLayerResetter::Start() {
  gameObject().SetLayer(LayerMask::kIgnoreRaycast);
}

}  // namespace sr
