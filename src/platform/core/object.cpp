/*
 * Keeps the slot table behind object handles: freed slots form a last-in, first-out list linked
 * through nextFree, so each Add needs exactly one Remove, since a second could make a slot point
 * at itself.
 */
#include "platform/core/object.h"

namespace sr::detail {

uint32_t ObjectSlots::Add(EngineObject* obj, uint32_t* serial) {
  uint32_t index;
  if (freeHead != UINT32_MAX) {
    index = freeHead;
    freeHead = slots[index].nextFree;
  } else {
    index = static_cast<uint32_t>(slots.size());
    slots.emplace_back();
  }
  ObjectSlot& s = slots[index];
  s.ptr = obj;
  s.serial = nextSerial++;
  if (nextSerial == 0) nextSerial = 1;  // 0 means "no object"
  s.nextFree = UINT32_MAX;
  *serial = s.serial;
  return index;
}

void ObjectSlots::Remove(uint32_t index) {
  ObjectSlot& s = slots[index];
  s.ptr = nullptr;
  s.serial = 0;
  s.nextFree = freeHead;
  freeHead = index;
}

}  // namespace sr::detail
