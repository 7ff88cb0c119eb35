/*
 * Runs the game: owns the object trees, drives their lifecycle callbacks and advances time one
 * frame per Step. A frame starts waiting components, runs fixed steps, updates, sequences and
 * tweens, then does the end-of-frame work, where queued destroys and scene loads take effect
 * before drawing. Callbacks may create, switch or destroy things in the middle of a pass, so loops
 * over components and children go by index, flags are set before the callback they guard, and
 * removal from the phase lists is put off. The phase lists, queues and type index live in Impl and
 * are shared by these steps.
 */
#include "platform/core/engine.h"

#include <algorithm>
#include <cmath>

#include "platform/core/core.h"
#include "platform/core/engine_impl.h"
#include "platform/fs/fs.h"
#include "platform/log/log.h"

namespace sr {

namespace {
Engine* g_engine = nullptr;
// At 1/120 s a step this covers about 67 ms of game time; a longer frame slows the game down
// instead of piling up steps.
constexpr int kMaxFixedStepsPerFrame = 8;

// By index: a hook may add a system (tweens and physics make themselves on first use),
// which grows the list under the loop. The newcomer gets the rest of this pass.
template <class F>
void EachSystem(const std::vector<std::unique_ptr<EngineSystem>>& systems, F&& hook) {
  for (size_t i = 0; i < systems.size(); ++i) hook(*systems[i]);
}
}  // namespace

void RegisterCoreComponents(ComponentRegistry&) {}

// The effects generator gets the seed XORed with a constant, so both generators follow from one
// configured seed but start from different values.
Engine::Engine(EngineConfig config)
    : config_(std::move(config)),
      rng_(config_.seed),
      effectsRng_(config_.seed ^ 0x9E3779B97F4A7C15ull),
      impl_(std::make_unique<Impl>()) {
  if (g_engine) LogError("A second Engine was created while one is live; the new one takes over");
  g_engine = this;
  assetDir_ = config_.assetDir.empty() ? fs::AssetDir() : config_.assetDir;
  clock_.frameSeconds = config_.frameSeconds;
  SessionValueBase::ResetAll();
}

Engine::~Engine() {
  // Objects first (their OnDestroy may still talk to the modules), then the modules.
  // An OnDestroy may still make objects (an effect); they go too.
  while (!roots_.empty()) {
    std::vector<GameObject*> roots = std::move(roots_);
    roots_.clear();
    // No detaching: the roots were moved out of roots_ above, so there is no entry left to remove.
    for (GameObject* r : roots) DestroyNow(*r, false);
  }
  for (auto& [name, t] : impl_->templates) delete t;
  impl_->templates.clear();
  DiscardBuilt(impl_->asyncStaged);
  DestroyAllSequences(*impl_);
  // In order; a look-up from a system's destructor sees only the ones still there.
  for (auto& s : systems_) {
    systemSlots_.clear();
    s.reset();
  }
  systemSlots_.clear();
  systems_.clear();
  // An engine created later may have taken over as the current one, and it must stay current.
  if (g_engine == this) g_engine = nullptr;
}

void Engine::ReportContentFault(const std::string& what) {
  LogError("{}", what);
  // Keeps the first fault, since later ones often follow from it; the log has them all.
  if (contentFault_.empty()) contentFault_ = what;
}

// For code that cannot go on without an engine. Code that may run after the engine has gone, such
// as a component's destructor, uses Current and tests for null.
Engine& Engine::Get() {
  if (!g_engine) {
    LogError("No Engine is running");
    std::abort();
  }
  return *g_engine;
}
Engine* Engine::Current() {
  return g_engine;
}

void Engine::AddSystem(std::unique_ptr<EngineSystem> s) {
  systems_.push_back(std::move(s));
  systemSlots_.clear();  // a look-up that found nothing may find the newcomer
}

// ---------------------------------------------------------------- lifecycle

void Engine::OnAttached(Component& c) {
  GameObject& o = c.gameObject();
  if (!o.activeInHierarchy()) return;
  c.awoken_ = true;
  c.Awake();
  // Awake may have enabled the component itself, switched the object off or asked for the
  // component's destruction, so each of these is looked at again before OnEnable.
  if (c.enabled_ && !c.live_ && o.activeInHierarchy() && !c.destroying_) ComponentEnable(c);
}

// Stops at a child that is switched off itself, which leaves everything below that child inactive
// too.
void Engine::MarkActive(GameObject& o) {
  o.activeInHierarchy_ = true;
  for (Transform* ch : o.transform_.children())
    if (ch->gameObject().activeSelf_) MarkActive(ch->gameObject());
}

void Engine::RunActivation(GameObject& o) {
  // Awake and OnEnable may add components, so the size is read anew on each round and no iterator
  // is held.
  for (size_t i = 0; i < o.components_.size(); ++i) {
    // A callback switched the object off; Deactivate has already disabled what was live, so going
    // on would enable components on an inactive object.
    if (!o.activeInHierarchy_) return;
    Component& c = *o.components_[i];
    if (!c.awoken_) {
      // Set before the call, so an activation set off from inside Awake does not run Awake a
      // second time.
      c.awoken_ = true;
      c.Awake();
      if (!o.activeInHierarchy_) return;
    }
    if (c.enabled_ && !c.live_) ComponentEnable(c);
  }
  o.awakeDone_ = true;
  for (size_t i = 0; i < o.transform_.children().size(); ++i) {
    if (!o.activeInHierarchy_) return;
    GameObject& ch = o.transform_.children()[i]->gameObject();
    if (ch.activeInHierarchy_) RunActivation(ch);
  }
}

// All of the tree is marked active before any callback, so an Awake can find the
// objects below it and beside it.
void Engine::Activate(GameObject& root) {
  MarkActive(root);
  RunActivation(root);
}

// Clears the flag first, so OnDisable already sees the object as inactive. activeSelf_ is left
// alone on the children, which lets a later activation bring back the same ones.
void Engine::Deactivate(GameObject& o) {
  o.activeInHierarchy_ = false;
  for (size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    if (c.live_) ComponentDisable(c);
    // ComponentDisable leaves sequences running, so they are stopped here, also for components
    // that were not live.
    StopOwnerSequences(*impl_, c);
  }
  for (size_t i = 0; i < o.transform_.children().size(); ++i) {
    GameObject& ch = o.transform_.children()[i]->gameObject();
    if (ch.activeInHierarchy_) Deactivate(ch);
  }
}

// Bit p of mask stands for phase p, and slots remembers the place in each list so that
// ComponentDisable can clear it without a search. A mask of 6 joins lists 1 and 2, Update and
// LateUpdate.
static void AddToPhases(Engine::Impl& impl, Component& c, uint32_t mask, uint32_t* slots) {
  for (int p = 0; p < 4; ++p)
    if (mask & (1u << p)) {
      slots[p] = static_cast<uint32_t>(impl.phase[p].size());
      impl.phase[p].push_back(&c);
    }
}

// live_ is set before OnEnable so that a SetEnabled(false) inside the callback takes effect; the
// check after it then keeps the component out of the lists. A component that has started rejoins
// its phases at once, while a new one waits in the start queue.
void Engine::ComponentEnable(Component& c) {
  c.live_ = true;
  c.OnEnable();
  if (!c.live_) return;
  if (c.started_) {
    AddToPhases(*impl_, c, c.phaseMask_, c.phaseSlot_);
  } else if (!c.startQueued_) {
    c.startQueued_ = true;
    impl_->startQueue.push_back(Ref<Component>(&c));
  }
}

void Engine::ComponentDisable(Component& c) {
  c.live_ = false;
  for (int p = 0; p < 4; ++p)
    if (c.phaseSlot_[p] != UINT32_MAX) {
      // The entry is blanked, not erased, because RunPhase may be walking this list and other
      // components hold their index in it. RunPhase closes the holes after its walk.
      impl_->phase[p][c.phaseSlot_[p]] = nullptr;
      ++impl_->holes[p];
      c.phaseSlot_[p] = UINT32_MAX;
    }
  c.OnDisable();
}

void Engine::FlushStarts() {
  auto& q = impl_->startQueue;
  for (size_t i = 0; i < q.size(); ++i) {  // Start may enable more components
    // The queue holds Refs, as a component can be gone before its turn.
    Component* c = q[i].Get();
    if (!c) continue;
    c->startQueued_ = false;
    // A component disabled while waiting loses its place here. With startQueued_ cleared above,
    // its next enable queues it again.
    if (!c->live_ || c->started_) continue;
    c->started_ = true;
    c->Start();
    // One that switched itself off in Start stays out of the phase lists until it is enabled
    // again.
    if (c->live_) AddToPhases(*impl_, *c, c->phaseMask_, c->phaseSlot_);
  }
  q.clear();
}

void Engine::RunPhase(int p) {
  auto& list = impl_->phase[p];
  size_t n = list.size();  // components joining now start next frame
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (!c) continue;
    switch (p) {
      case 0:
        c->FixedUpdate();
        break;
      case 1:
        c->Update();
        break;
      case 2:
        c->LateUpdate();
        break;
      default:
        c->AfterAllUpdates();
        break;
    }
  }
  // Closes the gaps in one pass, keeping the order and correcting the stored slots: [A, null, B]
  // becomes [A, B] and B's slot goes from 2 to 1. It covers the whole list, including components
  // that joined during the walk.
  if (impl_->holes[p]) {
    size_t w = 0;
    for (size_t r = 0; r < list.size(); ++r)
      if (list[r]) {
        list[r]->phaseSlot_[p] = static_cast<uint32_t>(w);
        list[w++] = list[r];
      }
    list.resize(w);
    impl_->holes[p] = 0;
  }
}

// ---------------------------------------------------------------- frame

void Engine::Step() {
  Step(clock_.frameSeconds);
}

void Engine::Step(float realSeconds) {
  if (stepping_) {
    LogError("Engine::Step called from inside a frame; ignored");
    return;
  }
  stepping_ = true;
  Clock& k = clock_;
  k.unscaledDeltaTime = realSeconds;
  k.deltaTime = realSeconds * k.timeScale;
  // Multiplied in double, because time and the accumulator add this up over many frames and would
  // gather float rounding.
  double scaled = double(realSeconds) * double(k.timeScale);
  k.time += scaled;
  k.unscaledTime += realSeconds;
  ++k.frameCount;

  EachSystem(systems_, [&](EngineSystem& s) { s.BeginFrame(); });
  FlushStarts();

  // Fixed steps of 1/120 s of game time, as many as the scaled time calls for.
  // The tolerance absorbs float rounding of the frame and step lengths (a microsecond
  // against steps of 8 ms), so 60 frames at 0.7 give exactly 84 steps.
  k.accumulator += scaled;
  int steps = 0;
  while (k.accumulator + 1e-6 >= k.fixedDeltaTime && steps < kMaxFixedStepsPerFrame) {
    k.accumulator -= k.fixedDeltaTime;
    // The tolerance can let a step begin up to a microsecond early, which leaves a tiny negative
    // rest.
    if (k.accumulator < 0) k.accumulator = 0;
    ++k.fixedStepCount;
    k.fixedTime += k.fixedDeltaTime;
    k.inFixedStep = true;
    RunPhase(0);
    EachSystem(systems_, [&](EngineSystem& s) { s.FixedStep(k.fixedDeltaTime); });
    RunSequencePass(*impl_, WaitKind::FixedStep, k);
    k.inFixedStep = false;
    ++steps;
    // Components enabled during this step get their Start before the next fixed step or the Update
    // that follows.
    FlushStarts();
  }
  // Drops the backlog when the cap was reached, keeping one step at most. A frame of 1 s at normal
  // speed asks for 120 steps, runs 8 and carries over 1/120 s, so the next frames do not have to
  // catch up.
  if (steps == kMaxFixedStepsPerFrame)
    k.accumulator = std::min(k.accumulator, double(k.fixedDeltaTime));

  RunPhase(1);
  RunSequencePass(*impl_, WaitKind::None, k);
  EachSystem(systems_, [&](EngineSystem& s) { s.TweenUpdate(); });
  RunPhase(2);
  RunPhase(3);
  EachSystem(systems_, [&](EngineSystem& s) { s.AfterUpdates(); });
  // Destroys and scene changes come before the systems' own end of frame and Draw, so what is
  // drawn is the state after them.
  EndOfFrame();
  EachSystem(systems_, [&](EngineSystem& s) { s.EndOfFrame(); });
  EachSystem(systems_, [&](EngineSystem& s) { s.Draw(); });
  stepping_ = false;
}

void Engine::StepFrames(int n) {
  for (int i = 0; i < n; ++i) Step();
}

// Tests the condition before each frame and once more after the last one, so a condition met by
// the final step counts. With maxFrames 0 nothing is stepped.
bool Engine::StepUntil(const std::function<bool()>& cond, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (cond()) return true;
    Step();
  }
  return cond();
}

void Engine::EndOfFrame() {
  RunSequencePass(*impl_, WaitKind::EndOfFrame, clock_);

  auto& delayed = impl_->delayedDestroys;
  for (size_t i = 0; i < delayed.size();) {
    if (!delayed[i].obj) {
      delayed.erase(delayed.begin() + static_cast<std::ptrdiff_t>(i));
    } else if (clock_.time >= delayed[i].at) {
      // This queues the object, and the loop below takes it in the same frame.
      Destroy(delayed[i].obj.Get());
      delayed.erase(delayed.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }

  // OnDestroy may destroy more; keep going until both queues are empty.
  while (!impl_->componentDestroyQueue.empty() || !impl_->destroyQueue.empty()) {
    // Moved out before the walk, so a Destroy called from an OnDestroy lands in the emptied queue
    // and is handled on the next round instead of growing the list being walked.
    auto comps = std::move(impl_->componentDestroyQueue);
    impl_->componentDestroyQueue.clear();
    for (auto& r : comps)
      if (Component* c = r.Get()) DestroyComponentNow(*c);
    auto objs = std::move(impl_->destroyQueue);
    impl_->destroyQueue.clear();
    // A child queued together with its parent may already have gone with it; its Ref is then null
    // and is skipped.
    for (auto& r : objs)
      if (GameObject* o = r.Get()) DestroyNow(*o);
  }

  if (impl_->pendingLoad >= 0) {
    int index = impl_->pendingLoad;
    // Cleared before loading, so a LoadScene called by the new scene's Awake is kept for the end
    // of the next frame.
    impl_->pendingLoad = -1;
    DoLoad(index);
  }
  if (auto op = impl_->async) {
    // Stage 0: read and build (progress 0.9); then wait for the gate.
    if (op->stage_ == 0) {
      op->stage_ = 1;
      op->progress_ = 0.3f;
    } else if (op->stage_ == 1) {
      const SceneEntry& e = buildList_[static_cast<size_t>(op->index_)];
      if (!BuildSceneEntry(e, op->index_, impl_->asyncStaged)) {
        // done_ is set along with failed_, so code waiting for the load to finish is released as
        // well.
        op->failed_ = op->done_ = true;
        impl_->async.reset();
        return;
      }
      op->stage_ = 2;
      op->progress_ = 0.9f;
    }
    // Not an else branch: with the gate open, the scene goes live in the same pass that built it,
    // the second one after the request. With the gate closed, the built objects wait in
    // asyncStaged.
    if (op->stage_ == 2 && op->allowSceneActivation) {
      UnloadScene();
      activeScene_ = op->index_;
      const SceneEntry& e = buildList_[static_cast<size_t>(op->index_)];
      if (e.build) e.build();
      PlaceBuilt(impl_->asyncStaged);
      // PlaceBuilt hands the objects to roots_ but leaves the vector filled, so it is emptied to
      // keep them from being discarded later.
      impl_->asyncStaged.clear();
      op->progress_ = 1;
      op->done_ = true;
      impl_->async.reset();
      EachSystem(systems_, [&](EngineSystem& s) { s.SceneLoaded(activeScene_); });
    }
  }
}

// ---------------------------------------------------------------- objects

void Engine::AddRoot(GameObject& o) {
  o.rootIndex_ = static_cast<uint32_t>(roots_.size());
  roots_.push_back(&o);
}

// Erases in place to keep the order of the roots. Those after the gap now hold an outdated
// rootIndex_, which ComponentIndex::Key notices and renumbers.
void Engine::RemoveRoot(GameObject& o) {
  auto it = std::find(roots_.begin(), roots_.end(), &o);
  if (it != roots_.end()) roots_.erase(it);
}

// The object is owned through roots_ or its parent's child list until DestroyNow deletes it. A
// child takes over its parent's home, so one made under a kept object is kept as well.
GameObject& Engine::CreateObject(std::string name, Transform* parent) {
  auto* o = new GameObject(std::move(name));
  if (parent) {
    o->transform_.parent_ = parent;
    parent->children_.push_back(&o->transform_);
    o->home_ = parent->gameObject().home();
  } else {
    AddRoot(*o);
  }
  o->RefreshActive();
  return *o;
}

// Copies structure and basic settings, parent before children, and leaves the registered fields to
// CloneDetached. It notes each copy on its source as the clone target and records the component
// pairs for that second pass. A component whose type has no create function is logged and left
// out.
GameObject* Engine::CloneTree(const GameObject& src,
                              std::vector<std::pair<const Component*, Component*>>& pairs) {
  auto* o = new GameObject(src.name_);
  o->tag_ = src.tag_;
  o->layer_ = src.layer_;
  o->activeSelf_ = src.activeSelf_;
  o->home_ = ObjectHome::Template;
  o->transform_.localPosition_ = src.transform_.localPosition_;
  o->transform_.localRotation_ = src.transform_.localRotation_;
  o->transform_.localScale_ = src.transform_.localScale_;
  const_cast<GameObject&>(src).SetCloneTarget(o);
  o->components_.reserve(src.components_.size());
  for (auto& c : src.components_) {
    const ComponentType* t = c->type_;
    if (!t || !t->create) {
      LogError("Instantiate: component {} on '{}' cannot be copied", t ? t->name : "?", src.Path());
      continue;
    }
    Component* n = t->create();
    n->type_ = t;
    n->owner_ = o;
    n->enabled_ = c->enabled_;
    n->phaseMask_ = t->phaseMask;
    c->SetCloneTarget(n);
    o->components_.emplace_back(n);
    // Copies of templates are indexed too; Key turns them away when a look-up meets them.
    ComponentIndex::Add(*impl_, *n);
    pairs.emplace_back(c.get(), n);
  }
  for (Transform* ch : src.transform_.children()) {
    GameObject* cc = CloneTree(ch->gameObject(), pairs);
    cc->transform_.parent_ = &o->transform_;
    o->transform_.children_.push_back(&cc->transform_);
  }
  return o;
}

void Engine::ClearCloneTargets(const GameObject& o) {
  const_cast<GameObject&>(o).SetCloneTarget(nullptr);
  for (size_t i = 0; i < o.componentCount(); ++i) o.componentAt(i).SetCloneTarget(nullptr);
  for (Transform* ch : o.transform().children()) ClearCloneTargets(ch->gameObject());
}

// The copy, placed under parent (or as a scene root) but not yet awake.
// A copy with its settings, detached and inactive (home Template).
GameObject* Engine::CloneDetached(const GameObject& original) {
  std::vector<std::pair<const Component*, Component*>> pairs;
  pairs.reserve(16);
  GameObject* o = CloneTree(original, pairs);
  // Fields are copied after the whole tree exists, when the sources already have their clone
  // targets, including objects further down the tree.
  for (auto& [s, d] : pairs)
    for (const FieldInfo& f : s->type_->fields) f.copy(*s, *d);
  // The targets are valid for this one copy, so they are wiped before the source can be cloned
  // again.
  ClearCloneTargets(original);
  return o;
}

GameObject* Engine::CopyTree(const GameObject& original, Transform* parent) {
  GameObject* o = CloneDetached(original);
  if (parent) {
    o->transform_.parent_ = parent;
    parent->children_.push_back(&o->transform_);
    o->SetHomeRecursive(parent->gameObject().home());
  } else {
    o->SetHomeRecursive(ObjectHome::Scene);
    AddRoot(*o);
  }
  return o;
}

GameObject* Engine::Instantiate(const GameObject& original, Transform* parent) {
  GameObject* o = CopyTree(original, parent);
  o->transform_.Changed(true);
  o->RefreshActive();
  return o;
}

GameObject* Engine::Instantiate(const GameObject& original, const Vec3& position,
                                const Quat& rotation, Transform* parent) {
  // Placed before it wakes, so Awake and OnEnable see the final pose.
  GameObject* o = CopyTree(original, parent);
  o->transform_.SetPositionAndRotation(position, rotation);
  o->RefreshActive();
  return o;
}

void Engine::Destroy(GameObject* obj, float delaySeconds) {
  if (!obj) return;
  if (obj->isTemplate()) {
    LogError("Destroy: '{}' belongs to a stored template and stays", obj->Path());
    return;
  }
  if (delaySeconds > 0) {
    // The deadline is in scaled game time, so a time scale of 0 holds it back. destroying_ stays
    // unset, so an immediate Destroy can still come first; EndOfFrame then drops this entry.
    impl_->delayedDestroys.push_back({Ref<GameObject>(obj), clock_.time + delaySeconds});
    return;
  }
  // A second call in the same frame does nothing, which keeps the object in the queue once.
  if (obj->destroying_) return;
  obj->destroying_ = true;
  impl_->destroyQueue.push_back(Ref<GameObject>(obj));
}

void Engine::Destroy(Component* c) {
  if (!c || c->destroying_) return;
  c->destroying_ = true;
  impl_->componentDestroyQueue.push_back(Ref<Component>(c));
}

// Runs over the whole tree while it is still intact, components before children, so an OnDestroy
// can still reach the other objects in it.
void Engine::CallOnDestroy(GameObject& o) {
  for (size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    StopOwnerSequences(*impl_, c);
    if (c.awoken_) {
      c.awoken_ = false;  // once
      c.OnDestroy();
    }
  }
  for (size_t i = 0; i < o.transform_.children().size(); ++i)
    CallOnDestroy(o.transform_.children()[i]->gameObject());
}

// Goes in a fixed order: disable, forbid reactivation, OnDestroy throughout the tree, unlink,
// delete. Callers that have already taken the object out of roots_ pass false for detach.
void Engine::DestroyNow(GameObject& o, bool detach) {
  o.destroying_ = true;
  if (o.activeInHierarchy_) Deactivate(o);
  o.dying_ = true;  // an OnDestroy below cannot bring it back
  CallOnDestroy(o);
  if (detach) {
    if (o.transform_.parent_) {
      auto& list = o.transform_.parent_->children_;
      list.erase(std::find(list.begin(), list.end(), &o.transform_));
      o.transform_.parent_ = nullptr;
    } else if (o.home_ != ObjectHome::Template) {
      RemoveRoot(o);
    }
  }
  // Anything its components left behind goes with it.
  for (auto& c : o.components_) StopOwnerSequences(*impl_, *c);
  delete &o;
}

void Engine::DestroyComponentNow(Component& c) {
  if (c.live_) ComponentDisable(c);
  // From here SetEnabled returns at once, so an OnDestroy cannot switch the component on again.
  c.dying_ = true;
  StopOwnerSequences(*impl_, c);
  if (c.awoken_) {
    c.awoken_ = false;
    c.OnDestroy();
  }
  // A second time, for sequences that OnDestroy has started.
  StopOwnerSequences(*impl_, c);
  auto& list = c.owner_->components_;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; });
  // The list owns the component, so this deletes it, and its destructor takes it out of the type
  // index. c must not be used afterwards.
  if (it != list.end()) list.erase(it);
}

// UnloadScene decides by the home of the root, so the whole tree is kept even when obj is deep
// inside it.
void Engine::KeepAcrossLoads(GameObject& obj) {
  GameObject& root = obj.transform_.root()->gameObject();
  if (root.home_ == ObjectHome::Template) return;
  root.SetHomeRecursive(ObjectHome::Kept);
}

// ---------------------------------------------------------------- look-ups by type

void ComponentIndex::Add(Engine::Impl& impl, Component& c) {
  if (c.typeSlot_ != UINT32_MAX || !c.type_) return;
  // Types are numbered in the order they first appear, and the number is also the index into
  // byType: the first type gets 0, the next 1.
  auto [it, fresh] = impl.typeIds.try_emplace(c.type_, static_cast<uint32_t>(impl.byType.size()));
  if (fresh) impl.byType.emplace_back();
  c.typeId_ = it->second;
  auto& list = impl.byType[c.typeId_];
  c.typeSlot_ = static_cast<uint32_t>(list.size());
  list.push_back(&c);
}

void ComponentIndex::Remove(Engine::Impl& impl, Component& c) {
  if (c.typeId_ >= impl.byType.size()) return;
  auto& list = impl.byType[c.typeId_];
  // A component of an engine that is no longer the current one is not in this index.
  if (c.typeSlot_ >= list.size() || list[c.typeSlot_] != &c) return;
  // Fills the gap with the last entry, so removal needs no search or shifting: taking A out of [A,
  // B, C] leaves [C, B] with C in slot 0. The lists therefore have no meaningful order, and
  // CollectComponents sorts its results.
  list[c.typeSlot_] = list.back();
  list[c.typeSlot_]->typeSlot_ = c.typeSlot_;
  list.pop_back();
  c.typeSlot_ = UINT32_MAX;
}

// The key of c in hierarchy order, appended to keys: the root's place, each child's place
// + 1 on the way down, then 0 and c's place on its object (an object's own components come
// before its children). False when c is not on a scene or kept object, or (unless
// includeInactive) when it or an ancestor is not active in the hierarchy.
bool ComponentIndex::Key(Engine& e, bool& rootsFresh, Component& c, bool includeInactive,
                         std::vector<uint32_t>& keys) {
  const size_t start = keys.size();
  const GameObject* o = &c.gameObject();
  if (o->isTemplate() || (!includeInactive && !o->activeInHierarchy())) return false;
  uint32_t own = 0;
  while (own < o->componentCount() && &o->componentAt(own) != &c) ++own;
  // Built from the component upwards and reversed at the end. Component 1 on the second child of
  // the third root pushes 1, 0, 2, 2, which becomes 2, 2, 0, 1.
  keys.push_back(own);
  keys.push_back(0);
  while (const Transform* parent = o->transform().parent()) {
    const GameObject& p = parent->gameObject();
    if (!includeInactive && !p.activeInHierarchy()) {
      // Takes back what was pushed, so a component that is turned away leaves nothing in the
      // shared key list.
      keys.resize(start);
      return false;
    }
    const auto& kids = parent->children();
    const auto at = std::find(kids.begin(), kids.end(), &o->transform());
    keys.push_back(static_cast<uint32_t>(at - kids.begin()) + 1);
    o = &p;
  }
  const auto& roots = e.roots();
  // rootIndex_ is a hint that may be outdated, so it counts as right when the root is really found
  // at that place.
  auto onRoots = [&] { return o->rootIndex_ < roots.size() && roots[o->rootIndex_] == o; };
  if (!onRoots() && !rootsFresh) {
    // Roots taken out shift the ones after them: renumber once per look-up.
    for (size_t i = 0; i < roots.size(); ++i) roots[i]->rootIndex_ = static_cast<uint32_t>(i);
    rootsFresh = true;
  }
  if (!onRoots()) {
    keys.resize(start);
    return false;
  }
  keys.push_back(o->rootIndex_);
  std::reverse(keys.begin() + static_cast<std::ptrdiff_t>(start), keys.end());
  return true;
}

namespace detail {

void CollectComponents(TypeTest test, bool includeInactive, bool first,
                       std::vector<Component*>& out) {
  Engine& e = Engine::Get();
  Engine::Impl& impl = e.impl();
  std::vector<uint32_t>& keys = impl.keyScratch;
  keys.clear();
  struct Found {
    Component* c;
    // Offsets instead of pointers, since keys may reallocate while more are appended.
    uint32_t from, to;
  };
  std::vector<Found> found;
  bool rootsFresh = false;
  for (auto& list : impl.byType) {
    // A list holds components of one exact type, so testing its first entry answers for all of
    // them.
    if (list.empty() || !test(*list.front())) continue;
    for (Component* c : list) {
      const auto from = static_cast<uint32_t>(keys.size());
      if (ComponentIndex::Key(e, rootsFresh, *c, includeInactive, keys))
        found.push_back({c, from, static_cast<uint32_t>(keys.size())});
    }
  }
  if (found.empty()) return;
  auto before = [&](const Found& a, const Found& b) {
    // The 0 before a component's own place sorts it ahead of children, whose places start at 1: 2,
    // 0, 1 comes before 2, 1, 0, 0.
    return std::lexicographical_compare(keys.begin() + a.from, keys.begin() + a.to,
                                        keys.begin() + b.from, keys.begin() + b.to);
  };
  if (first) {
    out.push_back(std::min_element(found.begin(), found.end(), before)->c);
    return;
  }
  if (found.size() > 1) std::sort(found.begin(), found.end(), before);
  for (const Found& f : found) out.push_back(f.c);
}

// Returns false to end the whole walk. An inactive object returns true, which skips its subtree
// and goes on with its siblings.
static bool Walk(GameObject& o, bool includeInactive, const std::function<bool(GameObject&)>& fn) {
  if (!includeInactive && !o.activeInHierarchy()) return true;
  if (!fn(o)) return false;
  for (size_t i = 0; i < o.transform().childCount(); ++i)
    if (!Walk(o.transform().GetChild(i)->gameObject(), includeInactive, fn)) return false;
  return true;
}
void ForEachObject(bool includeInactive, const std::function<bool(GameObject&)>& fn) {
  const auto& roots = Engine::Get().roots();
  for (size_t i = 0; i < roots.size(); ++i)
    if (!Walk(*roots[i], includeInactive, fn)) return;
}
}  // namespace detail

GameObject* FindGameObject(std::string_view nameOrPath) {
  size_t slash = nameOrPath.find('/');
  GameObject* found = nullptr;
  if (slash != std::string_view::npos) {
    std::string_view rootName = nameOrPath.substr(0, slash);
    // Several roots may share the name, so the search goes on until one of them has an active
    // object at the rest of the path.
    for (GameObject* r : Engine::Get().roots())
      if (r->name() == rootName && r->activeInHierarchy())
        if (Transform* t = r->transform().Find(nameOrPath.substr(slash + 1)))
          if (t->gameObject().activeInHierarchy()) return &t->gameObject();
    return nullptr;
  }
  detail::ForEachObject(false, [&](GameObject& o) {
    if (o.name() == nameOrPath) found = &o;
    return found == nullptr;
  });
  return found;
}

GameObject* FindGameObjectWithTag(std::string_view tag) {
  GameObject* found = nullptr;
  detail::ForEachObject(false, [&](GameObject& o) {
    if (o.CompareTag(tag)) found = &o;
    return found == nullptr;
  });
  return found;
}

void FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) {
  detail::ForEachObject(false, [&](GameObject& o) {
    if (o.CompareTag(tag)) out.push_back(&o);
    return true;
  });
}

GameObject& CreateGameObject(std::string name, Transform* parent) {
  return Engine::Get().CreateObject(std::move(name), parent);
}
GameObject* Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                        Transform* parent) {
  return Engine::Get().Instantiate(original, position, rotation, parent);
}
GameObject* Instantiate(const GameObject& original, Transform* parent) {
  return Engine::Get().Instantiate(original, parent);
}
GameObject* Instantiate(const TemplateRef& t, const Vec3& position, const Quat& rotation,
                        Transform* parent) {
  GameObject* src = t.Get();
  return src ? Engine::Get().Instantiate(*src, position, rotation, parent) : nullptr;
}
void Destroy(GameObject* obj, float delaySeconds) {
  Engine::Get().Destroy(obj, delaySeconds);
}
void Destroy(Component* c) {
  Engine::Get().Destroy(c);
}
void KeepAcrossLoads(GameObject& obj) {
  Engine::Get().KeepAcrossLoads(obj);
}
GameObject* LoadTemplate(std::string_view name) {
  return Engine::Get().GetTemplate(name);
}
GameObject* TemplateRef::Get() const {
  return name.empty() ? nullptr : Engine::Get().GetTemplate(name);
}

// ---------------------------------------------------------------- scenes

void Engine::SetBuildList(std::vector<SceneEntry> scenes) {
  buildList_ = std::move(scenes);
}

std::string Engine::activeSceneName() const {
  if (activeScene_ < 0 || activeScene_ >= sceneCount()) return "";
  return buildList_[static_cast<size_t>(activeScene_)].name;
}

// Notes the request; the change happens in EndOfFrame, when no update is running. Of several calls
// in one frame the last one counts.
void Engine::LoadScene(int index) {
  if (index < 0 || index >= sceneCount()) {
    LogError("LoadScene: no scene {} in the build list ({} scenes)", index, sceneCount());
    return;
  }
  impl_->pendingLoad = index;
}

std::shared_ptr<AsyncLoad> Engine::LoadSceneAsync(int index) {
  auto op = std::make_shared<AsyncLoad>();
  op->index_ = index;
  if (index < 0 || index >= sceneCount()) {
    LogError("LoadSceneAsync: no scene {} in the build list ({} scenes)", index, sceneCount());
    op->done_ = op->failed_ = true;
    return op;
  }
  if (impl_->async) {
    LogWarning("LoadSceneAsync: a background load is already running; scene {} replaces it", index);
    DiscardBuilt(impl_->asyncStaged);
  }
  impl_->async = op;
  return op;
}

void Engine::UnloadScene() {
  std::vector<GameObject*> going;
  std::vector<GameObject*> kept;
  for (GameObject* r : roots_) (r->home_ == ObjectHome::Scene ? going : kept).push_back(r);
  // roots_ is replaced before anything is destroyed, so an OnDestroy that searches the scene finds
  // kept objects and not ones about to be deleted.
  roots_ = std::move(kept);
  for (GameObject* r : going) DestroyNow(*r, false);
  int old = activeScene_;
  EachSystem(systems_, [&](EngineSystem& s) { s.SceneUnloaded(old); });
}

// Three passes over all roots: add, mark active, then run callbacks. An Awake in the first root
// can thus find active objects in the last. The final check reads activeInHierarchy_, since an
// earlier callback may have switched a later root off.
void Engine::PlaceBuilt(std::vector<GameObject*>& built) {
  for (GameObject* r : built) {
    r->SetHomeRecursive(ObjectHome::Scene);
    AddRoot(*r);
  }
  for (GameObject* r : built)
    if (r->activeSelf_) MarkActive(*r);
  for (GameObject* r : built)
    if (r->activeInHierarchy_) RunActivation(*r);
}

// Builds the file's objects without placing them in the scene. An entry with no file succeeds with
// nothing built, as its build function runs later.
bool Engine::BuildSceneEntry(const SceneEntry& e, int index, std::vector<GameObject*>& built) {
  if (e.file.empty()) return true;  // built in code at activation
  auto path = assetDir_ / "scenes" / e.file;
  auto text = fs::ReadFile(path);
  LoadResult r;
  if (!text) {
    r.ok = false;
    r.errors.push_back(fmt::format("{}: cannot read the scene file", path.string()));
  } else {
    r = BuildFromJson(*text, path.string(), false, built);
  }
  if (r.ok) return true;
  for (auto& err : r.errors) LogError("{}", err);
  LogError("Scene {} refused; the current scene stays", index);
  return false;
}

void Engine::DoLoad(int index) {
  const SceneEntry& e = buildList_[static_cast<size_t>(index)];
  std::vector<GameObject*> built;
  // Building comes before unloading, so a file that cannot be read or is refused leaves the
  // current scene running.
  if (!BuildSceneEntry(e, index, built)) return;
  UnloadScene();
  // Set before the build function and the wake-up, so code running in them sees the new scene's
  // index.
  activeScene_ = index;
  if (e.build) e.build();
  PlaceBuilt(built);
  EachSystem(systems_, [&](EngineSystem& s) { s.SceneLoaded(activeScene_); });
}

// Adds the file's objects to what is already there: nothing is unloaded, the active scene index
// stays, and the systems get no SceneLoaded call.
LoadResult Engine::LoadSceneFileNow(const std::filesystem::path& file) {
  auto text = fs::ReadFile(file);
  if (!text) {
    LoadResult r;
    r.ok = false;
    r.errors.push_back(fmt::format("{}: cannot read the scene file", file.string()));
    LogError("{}", r.errors.back());
    return r;
  }
  std::vector<GameObject*> built;
  LoadResult r = BuildFromJson(*text, file.string(), false, built);
  if (!r.ok) {
    for (auto& err : r.errors) LogError("{}", err);
    return r;
  }
  PlaceBuilt(built);
  return r;
}

// These static calls go through Engine::Get, so they abort when no engine is running.
void SceneManager::LoadScene(int i) {
  Engine::Get().LoadScene(i);
}
std::shared_ptr<AsyncLoad> SceneManager::LoadSceneAsync(int i) {
  return Engine::Get().LoadSceneAsync(i);
}
void SceneManager::ReloadActiveScene() {
  Engine::Get().ReloadActiveScene();
}
int SceneManager::ActiveSceneIndex() {
  return Engine::Get().activeSceneIndex();
}
std::string SceneManager::ActiveSceneName() {
  return Engine::Get().activeSceneName();
}
int SceneManager::SceneCountInBuildList() {
  return Engine::Get().sceneCount();
}

}  // namespace sr
