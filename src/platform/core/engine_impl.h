// Engine internals shared by the core's source files (not part of the public header).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/core.h"

namespace sr {

struct SeqSlot {
  Sequence::Handle h;
  uint32_t serial = 0;
  Component* owner = nullptr;
  uint32_t prev = UINT32_MAX, next = UINT32_MAX;  // the owner's list
  uint32_t nextFree = UINT32_MAX;
  bool running = false;
  bool stop = false;
};

struct DelayedDestroy {
  Ref<GameObject> obj;
  double at = 0;
};

struct Engine::Impl {
  // Components taking part in each per-frame phase, in enable order. Removal leaves a
  // hole that the next pass over the list closes.
  std::vector<Component*> phase[4];
  uint32_t holes[4] = {0, 0, 0, 0};
  std::vector<Ref<Component>> startQueue;

  std::vector<Ref<GameObject>> destroyQueue;
  std::vector<Ref<Component>> componentDestroyQueue;
  std::vector<DelayedDestroy> delayedDestroys;

  // Sequences.
  std::vector<SeqSlot> seqs;
  uint32_t seqFree = UINT32_MAX;
  std::vector<std::pair<uint32_t, uint32_t>> seqOrder;  // (slot, serial) in start order

  // Every component on an object (of the scene, kept, a template or a staged load), by
  // exact type: a look-up by type visits only the types that match, never the tree.
  std::unordered_map<const ComponentType*, uint32_t> typeIds;
  std::vector<std::vector<Component*>> byType;
  std::vector<uint32_t> keyScratch;  // hierarchy-order keys of a look-up

  // Scenes.
  int pendingLoad = -1;
  std::shared_ptr<AsyncLoad> async;
  std::vector<GameObject*> asyncStaged;  // built, waiting for activation
  std::string asyncText;

  // Templates: name -> file, name -> stored root.
  bool templatesIndexed = false;
  std::map<std::string, std::filesystem::path, std::less<>> templateFiles;
  std::map<std::string, GameObject*, std::less<>> templates;
  std::vector<std::string> refusedTemplates;  // logged once
  std::vector<std::string> loadingTemplates;  // being read now (nested copies)
};

// The engine's index of components by type (engine.cpp).
struct ComponentIndex {
  static void Add(Engine::Impl& impl, Component& c);
  static void Remove(Engine::Impl& impl, Component& c);
  // c's place in hierarchy order, appended to keys (see engine.cpp); false when a walk of
  // the scene and kept objects would not meet it.
  static bool Key(Engine& e, bool& rootsFresh, Component& c, bool includeInactive,
                  std::vector<uint32_t>& keys);
};

// The engine's sequence scheduler (sequence.cpp).
SequenceHandle StartSequenceOn(Engine::Impl& impl, Component& owner, Sequence seq);
void StopSequenceSlot(Engine::Impl& impl, uint32_t index);
void StopOwnerSequences(Engine::Impl& impl, Component& owner);
void RunSequencePass(Engine::Impl& impl, WaitKind pass, const Clock& clock);
void DestroyAllSequences(Engine::Impl& impl);

// Scene and template files (loader.cpp). Build objects from a file's JSON text; the
// roots come back inactive (home Template) for the caller to place.
LoadResult BuildFromJson(const std::string& text, const std::string& fileLabel, bool isTemplate,
                         std::vector<GameObject*>& rootsOut);
// Deletes objects built by BuildFromJson without any callbacks (refused files).
void DiscardBuilt(std::vector<GameObject*>& roots);

}  // namespace sr
