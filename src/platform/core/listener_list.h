// Listeners of an interface that one module calls and many components implement (the
// screens and sounds hearing the match). An implementer joins while it is live and leaves
// when it stops being so, so a broadcast visits only them: no walk of the scene, no cast.
// Include "platform/core/core.h", not this file.
#pragma once

#include <cstddef>
#include <type_traits>
#include <vector>

#include "platform/core/engine.h"

namespace sr {

// One list per interface, emptied when a new Engine starts.
//   void OnEnable() override { ListenerList<ScreenListener>::Join(this); }
//   void OnDisable() override { ListenerList<ScreenListener>::Leave(this); }
//   ListenerList<ScreenListener>::ForEach([](ScreenListener& l) { l.ShowResults(true); });
template <class I>
class ListenerList {
 public:
  // Joining twice is harmless: the listener is called once.
  static void Join(I* l) {
    State& s = *state_;
    for (I* x : s.items)
      if (x == l) return;
    s.items.push_back(l);
  }
  // A listener that leaves during a broadcast is not called after it left.
  static void Leave(I* l) {
    State& s = *state_;
    for (I*& x : s.items)
      if (x == l) {
        x = nullptr;
        ++s.holes;
      }
    Compact(s);
  }
  // In the order they joined; one that joins during the broadcast hears the next one.
  template <class Fn>
  static void ForEach(Fn&& fn) {
    State& s = *state_;
    const size_t n = s.items.size();
    ++s.depth;
    for (size_t i = 0; i < n; ++i)
      if (I* l = s.items[i]) fn(*l);
    --s.depth;
    Compact(s);
  }
  // Whether any listener answers true; stops at the first.
  template <class Fn>
  static bool Any(Fn&& fn) {
    State& s = *state_;
    const size_t n = s.items.size();
    bool found = false;
    ++s.depth;
    for (size_t i = 0; i < n && !found; ++i)
      if (I* l = s.items[i]) found = fn(*l);
    --s.depth;
    Compact(s);
    return found;
  }
  static size_t Count() {
    size_t n = 0;
    for (I* x : state_->items) n += x != nullptr;
    return n;
  }

 private:
  struct State {
    std::vector<I*> items;
    size_t holes = 0;
    int depth = 0;
  };
  static void Compact(State& s) {
    if (s.depth > 0 || s.holes == 0) return;
    std::erase(s.items, nullptr);
    s.holes = 0;
  }
  static inline SessionValue<State> state_{};
};

// Joins or leaves the lists of several interfaces at once.
template <class... I, class T>
void JoinListeners(T* self) {
  (ListenerList<I>::Join(self), ...);
}
template <class... I, class T>
void LeaveListeners(T* self) {
  (ListenerList<I>::Leave(self), ...);
}

namespace detail {
template <class M>
struct ListenerParam;
template <class C, class R, class A>
struct ListenerParam<R (C::*)(A&) const> {
  using type = std::remove_const_t<A>;
};
template <class C, class R, class A>
struct ListenerParam<R (C::*)(A&)> {
  using type = std::remove_const_t<A>;
};
}  // namespace detail

// The interface a broadcast's lambda takes: Tell([](ScreenListener& l) { ... }).
template <class Fn>
using ListenerOf = typename detail::ListenerParam<decltype(&std::decay_t<Fn>::operator())>::type;

// Calls fn on every listener of the interface fn takes; BroadcastAny stops at the first
// that answers true.
template <class Fn>
void Broadcast(Fn&& fn) {
  ListenerList<ListenerOf<Fn>>::ForEach(fn);
}
template <class Fn>
bool BroadcastAny(Fn&& fn) {
  return ListenerList<ListenerOf<Fn>>::Any(fn);
}

}  // namespace sr
