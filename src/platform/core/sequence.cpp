/*
 * Runs coroutines from a slot table: starting one takes a slot, links it into its owner's list,
 * appends it to the run order and resumes it up to its first wait. Later passes walk that order
 * and resume the sequences whose recorded wait is over. Slots are reused, so handles, run-order
 * entries and child waits pair an index with a serial and read a mismatch as ended. Stopping a
 * sequence while its body executes sets a flag that takes effect once it suspends.
 */
#include "platform/core/sequence.h"

#include <exception>

#include "platform/core/core.h"
#include "platform/core/engine_impl.h"
#include "platform/log/log.h"

namespace sr {

namespace {
uint32_t g_seqSerial = 1;  // never reused, across engines too

void Free(Engine::Impl& impl, uint32_t index) {
  SeqSlot& s = impl.seqs[index];
  Sequence::Handle h = s.h;
  // Unlink from the owner's list.
  if (s.owner) {
    if (s.prev != UINT32_MAX)
      impl.seqs[s.prev].next = s.next;
    else
      s.owner->sequenceListHead() = s.next;
    if (s.next != UINT32_MAX) impl.seqs[s.next].prev = s.prev;
  }
  // The slot is reset and on the free list before the frame is destroyed, because destructors of
  // its locals may start or stop sequences and must find the table and the owner's list
  // consistent.
  s = SeqSlot{};
  s.nextFree = impl.seqFree;
  impl.seqFree = index;
  if (h) h.destroy();  // may run destructors of the sequence's locals
}

void Resume(Engine::Impl& impl, uint32_t index) {
  Sequence::Handle h = impl.seqs[index].h;
  impl.seqs[index].running = true;
  h.promise().wait = WaitKind::None;
  h.resume();
  // The slot table may have grown while the sequence ran.
  impl.seqs[index].running = false;
  // The final suspend keeps a finished frame alive, so done() can still be asked here and Free has
  // to release it.
  if (h.done() || impl.seqs[index].stop) Free(impl, index);
}

bool Ready(const Sequence::promise_type& p, const Clock& k) {
  switch (p.wait) {
    case WaitKind::NextFrame:
      return k.frameCount > p.waitFrame;
    case WaitKind::GameSeconds:
      // A wait of 0.5 set in frame 100 at time 10.0 gives until = 10.5; it ends in frame 101 at
      // the earliest, once time reaches 10.5 less a small tolerance for rounding. Even a wait of 0
      // therefore lasts until a later frame.
      return k.frameCount > p.waitFrame && k.time + 1e-6 >= p.until;
    case WaitKind::RealSeconds:
      return k.frameCount > p.waitFrame && k.unscaledTime + 1e-6 >= p.until;
    case WaitKind::Until:
      return k.frameCount > p.waitFrame && p.condition && p.condition();
    case WaitKind::While:
      // With an empty condition While ends in the next frame, whereas Until above never becomes
      // ready.
      return k.frameCount > p.waitFrame && !(p.condition && p.condition());
    case WaitKind::Child:
      // A child enters the run order behind its outer sequence, so when it finishes during a pass
      // the outer one notices in a later pass.
      return !SequenceHandle(p.childIndex, p.childSerial).IsRunning();
    default:
      return false;
  }
}

bool GuardsHold(const Sequence::promise_type& p) {
  for (auto& g : p.guards)
    if (!g) return false;
  return true;
}
}  // namespace

void Sequence::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    LogError("Sequence ended by an exception: {}", e.what());
  } catch (...) {
    LogError("Sequence ended by an exception");
  }
}

Sequence& Sequence::operator=(Sequence&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    h_ = o.h_;
    o.h_ = {};
  }
  return *this;
}

Sequence::~Sequence() {
  if (h_) h_.destroy();
}

// Returning false lets the outer sequence continue without suspending. That happens when it has no
// owner to start the child on, and when the child has already ended inside StartSequence because
// it never had to wait.
bool Sequence::await_suspend(Handle outer) {
  Engine::Impl& impl = Engine::Get().impl();
  uint32_t slot = outer.promise().slot;
  Component* owner = slot < impl.seqs.size() ? impl.seqs[slot].owner : nullptr;
  if (!owner) return false;
  SequenceHandle child = owner->StartSequence(std::move(*this));
  if (!child.IsRunning()) return false;
  outer.promise().wait = WaitKind::Child;
  outer.promise().childIndex = child.rawIndex();
  outer.promise().childSerial = child.rawSerial();
  return true;
}

bool SequenceHandle::IsRunning() const {
  Engine* e = Engine::Current();
  if (!e || serial_ == 0) return false;
  auto& seqs = e->impl().seqs;
  return index_ < seqs.size() && seqs[index_].serial == serial_ && !seqs[index_].stop;
}

void SequenceHandle::Stop() {
  if (IsRunning()) StopSequenceSlot(Engine::Get().impl(), index_);
}

namespace detail {
void SetWait(Sequence::promise_type& p, WaitKind kind, double amount) {
  const Clock& k = Engine::Get().clock();
  p.wait = kind;
  p.waitFrame = kind == WaitKind::FixedStep ? k.fixedStepCount : k.frameCount;
  if (kind == WaitKind::GameSeconds) p.until = k.time + amount;
  if (kind == WaitKind::RealSeconds) p.until = k.unscaledTime + amount;
}
}  // namespace detail

SequenceHandle StartSequenceOn(Engine::Impl& impl, Component& owner, Sequence seq) {
  Sequence::Handle h = seq.Release();
  if (!h) return {};
  uint32_t index;
  if (impl.seqFree != UINT32_MAX) {
    index = impl.seqFree;
    impl.seqFree = impl.seqs[index].nextFree;
  } else {
    index = static_cast<uint32_t>(impl.seqs.size());
    impl.seqs.emplace_back();
  }
  SeqSlot& s = impl.seqs[index];
  s.h = h;
  s.serial = g_seqSerial++;
  if (g_seqSerial == 0) g_seqSerial = 1;
  s.owner = &owner;
  s.next = owner.sequenceListHead();
  s.prev = UINT32_MAX;
  if (s.next != UINT32_MAX) impl.seqs[s.next].prev = index;
  owner.sequenceListHead() = index;
  h.promise().slot = index;
  // Copied before Resume, which may free this slot or grow the table, so s must not be used after
  // it.
  uint32_t serial = s.serial;
  impl.seqOrder.emplace_back(index, serial);
  Resume(impl, index);  // synchronously up to the first wait
  return SequenceHandle(index, serial);
}

void StopSequenceSlot(Engine::Impl& impl, uint32_t index) {
  SeqSlot& s = impl.seqs[index];
  if (s.running)
    s.stop = true;  // freed once it reaches its next wait
  else
    Free(impl, index);
}

void StopOwnerSequences(Engine::Impl& impl, Component& owner) {
  uint32_t i = owner.sequenceListHead();
  while (i != UINT32_MAX) {
    // Read first, because freeing the slot clears its links.
    uint32_t next = impl.seqs[i].next;
    StopSequenceSlot(impl, i);
    i = next;
  }
}

void RunSequencePass(Engine::Impl& impl, WaitKind pass, const Clock& k) {
  auto& order = impl.seqOrder;
  size_t n = order.size();  // sequences started during the pass wait for the next one
  bool stale = false;
  for (size_t i = 0; i < n; ++i) {
    // Copied out of the entry, since a resumed sequence can start others and make the order vector
    // reallocate.
    auto [index, serial] = order[i];
    if (impl.seqs[index].serial != serial) {
      stale = true;
      continue;
    }
    SeqSlot& s = impl.seqs[index];
    if (s.running || s.stop) continue;
    auto& p = s.h.promise();
    bool ready;
    if (pass == WaitKind::FixedStep)
      ready = p.wait == WaitKind::FixedStep && k.fixedStepCount > p.waitFrame;
    else if (pass == WaitKind::EndOfFrame)
      ready = p.wait == WaitKind::EndOfFrame;
    else
      ready = Ready(p, k);
    if (!ready) continue;
    // Guards are tested after the wait is over and before the body runs again, so the body never
    // resumes with an empty guard.
    if (!GuardsHold(p)) {
      Free(impl, index);
      stale = true;
      continue;
    }
    Resume(impl, index);
    if (impl.seqs[index].serial != serial) stale = true;
  }
  // Entries of ended sequences are dropped after the loop so that indices stay valid during it.
  // The size test catches many short sequences started within one pass: with n = 100 it triggers
  // above 264 entries.
  if (stale || order.size() > 2 * n + 64) {
    std::erase_if(order, [&](const auto& e) { return impl.seqs[e.first].serial != e.second; });
  }
}

void DestroyAllSequences(Engine::Impl& impl) {
  for (uint32_t i = 0; i < impl.seqs.size(); ++i)
    if (impl.seqs[i].serial) {
      impl.seqs[i].running = false;
      Free(impl, i);
    }
  impl.seqOrder.clear();
}

}  // namespace sr
