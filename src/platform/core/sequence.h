// Timed sequences: C++20 coroutines owned by a component.
// Include "platform/core/core.h", not this file.
//
//   Sequence Blink(float every) {            // a member of some Component
//     while (true) {
//       co_await WaitSeconds(every);         // game time: stretched by the time scale
//       lamp->SetActive(!lamp->activeSelf());
//     }
//   }
//   SequenceHandle h = StartSequence(Blink(0.5f));   // runs at once up to the first wait
//
// A sequence stops when its owner's object is deactivated or destroyed, through its
// handle, or with StopAllSequences() on the owner (disabling the component alone does not
// stop it). A sequence that must outlive the object it works on runs on a long-lived
// owner (the game manager) and says which handles it depends on:
//
//   gm->StartSequence(Countdown(Ref<Bomb>(this)));
//   Sequence Countdown(Ref<Bomb> bomb) {
//     co_await StopWhenGone(bomb);   // checked after every wait: an empty handle ends it
//     co_await WaitSeconds(3);
//     bomb->Explode();               // safe: the sequence would have ended otherwise
//   }
#pragma once

#include <cstdint>
#include <functional>
#include <vector>
#include "platform/core/coroutine_compat.h"

#include "platform/core/object.h"

namespace sr {

class Component;

enum class WaitKind : uint8_t {
  None,
  NextFrame,
  GameSeconds,
  RealSeconds,
  FixedStep,
  Until,
  While,
  EndOfFrame,
  Child,
};

class Sequence {
 public:
  struct promise_type {
    Sequence get_return_object() {
      return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    WaitKind wait = WaitKind::None;
    int64_t waitFrame = 0;  // frame (or fixed step) in which the wait was set
    double until = 0;       // for the timed waits
    std::function<bool()> condition;
    uint32_t childIndex = 0, childSerial = 0;
    uint32_t slot = UINT32_MAX;
    std::vector<Ref<EngineObject>> guards;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence(Sequence&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Sequence& operator=(Sequence&& o) noexcept;
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence();

  // co_await on a sequence inside another sequence starts it on the same owner and
  // resumes the outer one when it has finished.
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Handle outer);
  void await_resume() const noexcept {}

  Handle Release() {
    Handle h = h_;
    h_ = {};
    return h;
  }

 private:
  explicit Sequence(Handle h) : h_(h) {}
  Handle h_;
};

// Refers to a started sequence; reads as not running once it has ended or was stopped.
class SequenceHandle {
 public:
  SequenceHandle() = default;
  SequenceHandle(uint32_t index, uint32_t serial) : index_(index), serial_(serial) {}
  bool IsRunning() const;
  explicit operator bool() const { return IsRunning(); }
  void Stop();
  uint32_t rawIndex() const { return index_; }
  uint32_t rawSerial() const { return serial_; }

 private:
  uint32_t index_ = 0;
  uint32_t serial_ = 0;
};

namespace detail {
// Records the wait in the promise; implemented by the engine's scheduler.
void SetWait(Sequence::promise_type& p, WaitKind kind, double amount);
}  // namespace detail

// Base of the waits below.
struct SequenceWait {
  bool await_ready() const noexcept { return false; }
  void await_resume() const noexcept {}
};

// Game seconds: scaled by the time scale, never elapsing while it is 0.
struct WaitSeconds : SequenceWait {
  explicit WaitSeconds(float s) : seconds(s) {}
  void await_suspend(Sequence::Handle h) {
    detail::SetWait(h.promise(), WaitKind::GameSeconds, seconds);
  }
  float seconds;
};
// Real seconds: unaffected by the time scale.
struct WaitRealSeconds : SequenceWait {
  explicit WaitRealSeconds(float s) : seconds(s) {}
  void await_suspend(Sequence::Handle h) {
    detail::SetWait(h.promise(), WaitKind::RealSeconds, seconds);
  }
  float seconds;
};
// Resumes in the next frame's sequence pass.
struct NextFrame : SequenceWait {
  void await_suspend(Sequence::Handle h) { detail::SetWait(h.promise(), WaitKind::NextFrame, 0); }
};
// Resumes after the next physics step (in the fixed-step phase).
struct WaitFixedStep : SequenceWait {
  void await_suspend(Sequence::Handle h) { detail::SetWait(h.promise(), WaitKind::FixedStep, 0); }
};
// Resumes at the end of this frame (before destroys and scene loads).
struct WaitEndOfFrame : SequenceWait {
  void await_suspend(Sequence::Handle h) { detail::SetWait(h.promise(), WaitKind::EndOfFrame, 0); }
};
// Checked once per frame from the next frame on; resumes when the condition holds.
struct WaitUntil : SequenceWait {
  explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
  void await_suspend(Sequence::Handle h) {
    h.promise().condition = std::move(condition);
    detail::SetWait(h.promise(), WaitKind::Until, 0);
  }
  std::function<bool()> condition;
};
// Resumes when the condition stops holding.
struct WaitWhile : SequenceWait {
  explicit WaitWhile(std::function<bool()> c) : condition(std::move(c)) {}
  void await_suspend(Sequence::Handle h) {
    h.promise().condition = std::move(condition);
    detail::SetWait(h.promise(), WaitKind::While, 0);
  }
  std::function<bool()> condition;
};

// Ends the sequence, after any later wait, once this handle reads as empty.
template <class T>
struct StopWhenGone {
  explicit StopWhenGone(Ref<T> r) : ref(r) {}
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Sequence::Handle h) {
    h.promise().guards.push_back(Ref<EngineObject>(ref));
    return false;  // continue at once
  }
  void await_resume() const noexcept {}
  Ref<T> ref;
};
template <class T>
StopWhenGone(Ref<T>) -> StopWhenGone<T>;

}  // namespace sr
