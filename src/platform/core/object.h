// Engine objects and generation-checked handles. Include "platform/core/core.h", not this file.
#pragma once

#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

namespace sr {

class EngineObject;

namespace detail {

// One slot per live engine object. A slot's serial changes when its object dies, and
// serials are never reused for the life of the process, so a handle to a dead object
// reads as empty even after its slot holds a newer object (or a newer Engine runs).
struct ObjectSlot {
  EngineObject* ptr = nullptr;
  uint32_t serial = 0;
  uint32_t nextFree = UINT32_MAX;
};

struct ObjectSlots {
  std::vector<ObjectSlot> slots;
  uint32_t freeHead = UINT32_MAX;
  uint32_t nextSerial = 1;

  uint32_t Add(EngineObject* obj, uint32_t* serial);
  void Remove(uint32_t index);
  EngineObject* Lookup(uint32_t index, uint32_t serial) const {
    if (serial == 0 || index >= slots.size()) return nullptr;
    const ObjectSlot& s = slots[index];
    return s.serial == serial ? s.ptr : nullptr;
  }
};

inline ObjectSlots g_objectSlots;

}  // namespace detail

// Base of GameObject and Component: owns a slot so that handles can find it.
class EngineObject {
 public:
  EngineObject() { slot_ = detail::g_objectSlots.Add(this, &serial_); }
  virtual ~EngineObject() { detail::g_objectSlots.Remove(slot_); }
  EngineObject(const EngineObject&) = delete;
  EngineObject& operator=(const EngineObject&) = delete;

  uint32_t slotIndex() const { return slot_; }
  uint32_t serial() const { return serial_; }

  // While a tree is being copied: the copy of this object (else null). Engine use.
  EngineObject* cloneTarget() const { return cloneTarget_; }
  void SetCloneTarget(EngineObject* t) { cloneTarget_ = t; }

 private:
  uint32_t slot_ = 0;
  uint32_t serial_ = 0;
  EngineObject* cloneTarget_ = nullptr;
};

// A handle to a GameObject or a Component (T derives from EngineObject). Reads as empty
// (nullptr) once the target is destroyed. Cheap to copy: slot index and serial.
// Keep these, never raw pointers, in anything that lives longer than one call.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) {  // NOLINT: implicit on purpose, like a pointer
    if (p) {
      index_ = p->slotIndex();
      serial_ = p->serial();
    }
  }
  Ref(T& p) : Ref(&p) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : index_(o.rawIndex()), serial_(o.rawSerial()) {}  // NOLINT

  T* Get() const {
    EngineObject* o = detail::g_objectSlots.Lookup(index_, serial_);
    return o ? static_cast<T*>(o) : nullptr;
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool IsEmpty() const { return Get() == nullptr; }
  void Reset() { index_ = serial_ = 0; }

  // The same handle (a live target is always reached through the same one). Compare
  // Get() results to ask whether two handles are both empty.
  template <class U>
  bool operator==(const Ref<U>& o) const {
    return index_ == o.rawIndex() && serial_ == o.rawSerial();
  }
  bool operator==(const T* p) const { return Get() == p; }

  uint32_t rawIndex() const { return index_; }
  uint32_t rawSerial() const { return serial_; }

  // A Ref<T> made from a Ref to a base, when the caller knows the type (no check).
  template <class U>
  static Ref<T> UncheckedFrom(const Ref<U>& o) {
    Ref<T> r;
    r.index_ = o.rawIndex();
    r.serial_ = o.rawSerial();
    return r;
  }

 private:
  uint32_t index_ = 0;
  uint32_t serial_ = 0;
};

}  // namespace sr

// Handles as keys of hashed containers (same target, same hash).
template <class T>
struct std::hash<sr::Ref<T>> {
  size_t operator()(const sr::Ref<T>& r) const noexcept {
    return std::hash<uint64_t>()((uint64_t{r.rawIndex()} << 32) | r.rawSerial());
  }
};
