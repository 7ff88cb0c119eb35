// The engine: objects, the frame, time, random numbers, scenes, templates, and the hooks
// through which the other engine modules join the frame.
// Include "platform/core/core.h", not this file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/math/math.h"

namespace sr {

// A module that joins the frame (physics, render, input, audio, ui, sdk, tweens).
// Calls, in frame order (see docs/engine.md):
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void BeginFrame() {}        // first: read input
  virtual void FixedStep(float) {}    // each fixed step, after components' FixedUpdate:
                                      // step the world, then deliver contacts/triggers
  virtual void TweenUpdate() {}       // after the sequences, before LateUpdate
  virtual void AfterUpdates() {}      // after AfterAllUpdates, before the end of frame
  virtual void EndOfFrame() {}        // after destroys and scene loads
  virtual void Draw() {}              // last
  virtual void SceneUnloaded(int) {}  // the old scene's objects are gone
  virtual void SceneLoaded(int) {}    // the new scene's objects are awake
};

// Game time and real time. Headless, every frame is exactly frameSeconds of real time.
struct Clock {
  float frameSeconds = 1.0f / 60.0f;
  float timeScale = 1;
  float deltaTime = 0;          // scaled
  float unscaledDeltaTime = 0;  // real
  float fixedDeltaTime = 1.0f / 120.0f;
  double time = 0;          // game seconds since start
  double unscaledTime = 0;  // real seconds since start
  double fixedTime = 0;     // game time of the last fixed step
  double accumulator = 0;   // game time not yet covered by fixed steps
  int64_t frameCount = 0;
  int64_t fixedStepCount = 0;
  bool inFixedStep = false;
};

// Game code reads time through these (the current engine's clock).
struct Time {
  static float DeltaTime();  // fixedDeltaTime inside FixedUpdate/physics
  static float UnscaledDeltaTime();
  static float FixedDeltaTime();
  static float TimeScale();
  static void SetTimeScale(float s);  // 0 pauses; negative counts as 0
  static double GameTime();
  static double RealTime();
  static int64_t FrameCount();
};

// One seeded generator (xoshiro128**); same seed, same numbers on every machine.
class Rng {
 public:
  explicit Rng(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);
  uint32_t NextU32();
  int Range(int minInclusive, int maxExclusive);  // min when max <= min
  float Range(float minInclusive, float maxInclusive);
  float Value();  // 0..1, both ends included
  Vec2 InsideUnitCircle();
  Vec3 InsideUnitSphere();
  Vec3 OnUnitSphere();
  Quat Rotation();

 private:
  uint32_t s_[4];
};

// Game code draws random numbers through these (the current engine's generator).
struct Random {
  static void InitState(uint64_t seed);
  static int Range(int minInclusive, int maxExclusive);
  static float Range(float minInclusive, float maxInclusive);
  static float Value();
  static Vec2 InsideUnitCircle();
  static Vec3 InsideUnitSphere();
  static Vec3 OnUnitSphere();
  static Quat Rotation();
};

// Named layers; layer 2 is ignored by ray casts.
struct LayerMask {
  static constexpr int kIgnoreRaycast = 2;
  static constexpr uint32_t kAll = ~0u;
  static constexpr uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycast);
  static int NameToLayer(std::string_view name);  // -1 when unknown
  static std::string LayerToName(int layer);      // "" when unnamed
  static uint32_t GetMask(std::initializer_list<std::string_view> names);
  static void SetLayerName(int layer, std::string name);
};

// Class-wide values that survive scene loads (a game mode, a retry flag). Every value
// returns to its default when a new Engine starts, so tests never see each other's.
//   static inline SessionValue<GameMode> currentGameMode{GameMode::NORMAL};
class SessionValueBase {
 public:
  SessionValueBase(const SessionValueBase&) = delete;
  SessionValueBase& operator=(const SessionValueBase&) = delete;
  static void ResetAll();

 protected:
  SessionValueBase();
  virtual ~SessionValueBase();
  virtual void Reset() = 0;
};

template <class T>
class SessionValue : public SessionValueBase {
 public:
  explicit SessionValue(T def = T{}) : default_(def), value_(std::move(def)) {}
  T& operator*() { return value_; }
  const T& operator*() const { return value_; }
  T* operator->() { return &value_; }
  SessionValue& operator=(T v) {
    value_ = std::move(v);
    return *this;
  }
  const T& get() const { return value_; }
  operator const T&() const { return value_; }  // NOLINT

 private:
  void Reset() override { value_ = default_; }
  T default_;
  T value_;
};

// Outcome of loading a scene or template file; errors name file, object path and key.
struct LoadResult {
  bool ok = true;
  std::vector<std::string> errors;
};

// A scene of the build list: a JSON file (relative to the scene folder), or a function
// that builds the scene in code (tests, demos).
struct SceneEntry {
  std::string name;
  std::string file;
  std::function<void()> build;
};

// A background scene load. Progress stops at 0.9 until allowSceneActivation is set; the
// scene then replaces the active one at the end of that frame (progress 1, done). A load
// that fails (missing or refused file) ends done with failed() set and changes nothing.
class AsyncLoad {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool failed() const { return failed_; }
  int buildIndex() const { return index_; }
  bool allowSceneActivation = true;

 private:
  friend class Engine;
  int index_ = -1;
  int stage_ = 0;
  float progress_ = 0;
  bool done_ = false;
  bool failed_ = false;
};

struct SceneManager {
  static void LoadScene(int buildIndex);  // at the end of this frame
  static std::shared_ptr<AsyncLoad> LoadSceneAsync(int buildIndex);
  static void ReloadActiveScene();
  static int ActiveSceneIndex();  // -1 before the first load
  static std::string ActiveSceneName();
  static int SceneCountInBuildList();
};

struct EngineConfig {
  float frameSeconds = 1.0f / 60.0f;
  uint64_t seed = 1;
  std::filesystem::path assetDir;  // empty: fs::AssetDir()
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The live engine (one at a time).
  static Engine& Get();
  static Engine* Current();

  // --- the frame
  void Step();                   // one headless frame of frameSeconds
  void Step(float realSeconds);  // one frame of measured real time (windowed)
  void StepFrames(int n);
  // Steps until cond() holds (checked before each frame); false after maxFrames.
  bool StepUntil(const std::function<bool()>& cond, int maxFrames);
  Clock& clock() { return clock_; }
  Rng& random() { return rng_; }
  // A second stream, from the same seed, for what only shows (particles): an effect added
  // or changed never shifts the numbers play draws.
  Rng& effectsRandom() { return effectsRng_; }

  // Content the game cannot be played without (a phase template or a scene that does not
  // load): logged once as an error; the first one is kept, and the app stops the run on it.
  void ReportContentFault(const std::string& what);
  const std::string& contentFault() const { return contentFault_; }
  ComponentRegistry& registry() { return registry_; }

  // --- modules
  template <class T, class... Args>
  T& AddSystem(Args&&... args) {
    auto p = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *p;
    AddSystem(std::move(p));
    return ref;
  }
  void AddSystem(std::unique_ptr<EngineSystem> s);
  // The first system that is a T. Each T has a slot, filled on the first look-up after a
  // system joins, so the usual look-up is an index, not a cast per system.
  template <class T>
  T* GetSystem() const {
    const size_t slot = SystemSlotOf<T>();
    if (slot < systemSlots_.size() && systemSlots_[slot].known)
      return static_cast<T*>(systemSlots_[slot].system);
    void* found = nullptr;
    for (auto& s : systems_)
      if (auto* t = dynamic_cast<T*>(s.get())) {
        found = t;
        break;
      }
    if (slot >= systemSlots_.size()) systemSlots_.resize(slot + 1);
    systemSlots_[slot] = {found, true};
    return static_cast<T*>(found);
  }

  // --- objects
  // A new active object: a root of the active scene, or a child of parent.
  GameObject& CreateObject(std::string name, Transform* parent = nullptr);
  // Deep copy of original (a template or any object): components with their registered
  // settings, event bindings and references inside the tree re-pointed to the copy. The
  // copy is awake and enabled before this returns when it ends up active.
  GameObject* Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                          Transform* parent = nullptr);
  GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
  // Deferred to the end of the frame; destroys children and components with it.
  void Destroy(GameObject* obj, float delaySeconds = 0);
  void Destroy(Component* c);
  // Moves obj's root out of the scene so scene loads keep it.
  void KeepAcrossLoads(GameObject& obj);
  // Scene and kept roots, in creation order (templates are not included).
  const std::vector<GameObject*>& roots() const { return roots_; }

  // --- scenes
  void SetBuildList(std::vector<SceneEntry> scenes);
  // Reads <assetDir>/scenes/build.json ({"scenes": ["Startup", "Game"]}).
  bool LoadBuildList();
  void LoadScene(int buildIndex);
  std::shared_ptr<AsyncLoad> LoadSceneAsync(int buildIndex);
  void ReloadActiveScene() { LoadScene(activeScene_); }
  int activeSceneIndex() const { return activeScene_; }
  std::string activeSceneName() const;
  int sceneCount() const { return static_cast<int>(buildList_.size()); }
  // Builds a scene file's objects into the active scene now (tools, tests).
  LoadResult LoadSceneFileNow(const std::filesystem::path& file);

  // --- templates (<assetDir>/templates/**.json, named by file name without ".json")
  // The stored, inactive template; loaded on first use. nullptr (with one error logged)
  // when there is no such template or its file is refused.
  GameObject* GetTemplate(std::string_view name);
  LoadResult LoadTemplateFile(const std::filesystem::path& file);
  std::vector<std::string> TemplateNames();
  const std::filesystem::path& assetDir() const { return assetDir_; }

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;
  friend class SequenceHandle;
  friend class Sequence;
  friend class LoadContext;
  friend class SceneBuilder;
  friend void detail::SetWait(Sequence::promise_type&, WaitKind, double);

 public:
  struct Impl;  // internal state (engine_impl.h)
  Impl& impl() { return *impl_; }

 private:
  // Lifecycle plumbing (engine.cpp, lifecycle.cpp).
  void OnAttached(Component& c);
  void Activate(GameObject& root);
  void MarkActive(GameObject& o);
  void RunActivation(GameObject& o);
  void PlaceBuilt(std::vector<GameObject*>& built);
  void UnloadScene();
  void DoLoad(int index);
  bool BuildSceneEntry(const SceneEntry& e, int index, std::vector<GameObject*>& built);
  GameObject* CopyTree(const GameObject& original, Transform* parent);
  static void ClearCloneTargets(const GameObject& o);
  GameObject* CloneDetached(const GameObject& original);
  GameObject* CloneTree(const GameObject& src,
                        std::vector<std::pair<const Component*, Component*>>& pairs);
  void Deactivate(GameObject& root);
  void ComponentEnable(Component& c);
  void ComponentDisable(Component& c);
  void AddRoot(GameObject& o);
  void RemoveRoot(GameObject& o);
  void FlushStarts();
  void RunPhase(int phase);
  void EndOfFrame();
  void DestroyNow(GameObject& o, bool detach = true);
  void CallOnDestroy(GameObject& o);
  void DestroyComponentNow(Component& c);

  static size_t NextSystemSlot() {
    static size_t next = 0;
    return next++;
  }
  template <class T>
  static size_t SystemSlotOf() {
    static const size_t slot = NextSystemSlot();
    return slot;
  }
  struct SystemSlot {
    void* system = nullptr;  // a T*, as found
    bool known = false;
  };

  EngineConfig config_;
  std::filesystem::path assetDir_;
  Clock clock_;
  Rng rng_;
  Rng effectsRng_;
  std::string contentFault_;
  ComponentRegistry registry_;
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  mutable std::vector<SystemSlot> systemSlots_;  // by SystemSlotOf<T>; cleared when one joins
  std::vector<GameObject*> roots_;
  std::vector<SceneEntry> buildList_;
  int activeScene_ = -1;
  bool stepping_ = false;
  std::unique_ptr<Impl> impl_;
};

// --- shorthands on the current engine, for game code
GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                        Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject* Instantiate(const TemplateRef& t, const Vec3& position, const Quat& rotation,
                        Transform* parent = nullptr);
// Copies the object holding c and returns the copy's matching component.
template <class T>
T* Instantiate(const T& c, const Vec3& position, const Quat& rotation, Transform* parent = nullptr);
void Destroy(GameObject* obj, float delaySeconds = 0);
void Destroy(Component* c);
void KeepAcrossLoads(GameObject& obj);
GameObject* LoadTemplate(std::string_view name);

// Look-ups in the loaded scene and the kept objects, in hierarchy order. Inactive
// objects only with includeInactive.
template <class T>
T* FindObjectOfType(bool includeInactive = false);
template <class T>
void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false);
// An active object by name, or by path "Root/Child".
GameObject* FindGameObject(std::string_view nameOrPath);
GameObject* FindGameObjectWithTag(std::string_view tag);
void FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out);

// Scene singletons: Get() is the registered instance, or else the first active one in
// the loaded scene (which then becomes the registered one).
//   static GameManager* get() { return SceneSingleton<GameManager>::Get(); }
//   void Awake() override { SceneSingleton<GameManager>::Register(this); }
template <class T>
class SceneSingleton {
 public:
  static T* Get() {
    if (T* p = instance_.Get()) return p;
    T* f = FindObjectOfType<T>();
    if (f) instance_ = f;
    return f;
  }
  static void Register(T* p) { instance_ = p; }
  static void Unregister(T* p) {
    if (instance_.Get() == p) instance_.Reset();
  }

 private:
  static inline Ref<T> instance_;
};

}  // namespace sr
