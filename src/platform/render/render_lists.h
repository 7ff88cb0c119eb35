// The live (enabled, on an active object) renderers, cameras and lights of one engine, so
// a frame is built without walking the scene. Internal to the render module.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/core.h"

namespace sr {

class RendererComponent;
class Camera;
class Light;

// Members in the order they became live. One that leaves leaves a hole, closed at the next
// read, so the order of the others holds (it breaks ties in drawing order).
template <class T>
class LiveList {
 public:
  void Add(T* item) {
    item->liveSlot_ = static_cast<uint32_t>(items_.size());
    items_.push_back(item);
  }
  void Remove(T* item) {
    if (item->liveSlot_ == UINT32_MAX) return;
    items_[item->liveSlot_] = nullptr;
    item->liveSlot_ = UINT32_MAX;
    ++holes_;
  }
  const std::vector<T*>& Items() {
    if (holes_ == 0) return items_;
    size_t n = 0;
    for (T* item : items_) {
      if (!item) continue;
      item->liveSlot_ = static_cast<uint32_t>(n);
      items_[n++] = item;
    }
    items_.resize(n);
    holes_ = 0;
    return items_;
  }

 private:
  std::vector<T*> items_;
  size_t holes_ = 0;
};

class RenderLists : public EngineSystem {
 public:
  // The engine's lists, made on first use.
  static RenderLists& Of(Engine& e);

  LiveList<RendererComponent> drawables;
  LiveList<Camera> cameras;
  LiveList<Light> lights;
};

// Joins and leaves the lists; called from the components' OnEnable and OnDisable.
template <class T>
void JoinRenderList(T* item, LiveList<T> RenderLists::*list) {
  item->lists_ = &RenderLists::Of(Engine::Get());
  (item->lists_->*list).Add(item);
}
template <class T>
void LeaveRenderList(T* item, LiveList<T> RenderLists::*list) {
  if (item->lists_) (item->lists_->*list).Remove(item);
}

}  // namespace sr
