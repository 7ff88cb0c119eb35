/*
 * Passes a component's enable switch, sequences and removal from the type index on to the engine,
 * which holds the lists and runs the callbacks.
 */
#include "platform/core/component.h"

#include "platform/core/core.h"
#include "platform/core/engine_impl.h"
#include "platform/log/log.h"

namespace sr {

Component::~Component() {
  if (typeSlot_ != UINT32_MAX)
    if (Engine* e = Engine::Current()) ComponentIndex::Remove(*e->impl_, *this);
}

void Component::SetEnabled(bool e) {
  if (enabled_ == e || dying_) return;
  enabled_ = e;
  // On an inactive object the flag alone changes; the engine reads it when the object is next
  // activated.
  if (!owner_->activeInHierarchy()) return;
  if (e && !live_)
    Engine::Get().ComponentEnable(*this);
  else if (!e && live_)
    Engine::Get().ComponentDisable(*this);
}

SequenceHandle Component::StartSequence(Sequence seq) {
  if (!owner_->activeInHierarchy()) {
    LogWarning("Sequence not started: '{}' is inactive", owner_->Path());
    return {};
  }
  return StartSequenceOn(*Engine::Get().impl_, *this, std::move(seq));
}

void Component::StopAllSequences() {
  if (Engine* e = Engine::Current()) StopOwnerSequences(*e->impl_, *this);
}

}  // namespace sr
