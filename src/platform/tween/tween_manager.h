// Tweens: values animated over time, updated once per frame by their manager.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/math/math.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween_value.h"

namespace sr {

enum class LoopType {
  Restart,      // every loop starts again from the start value
  Yoyo,         // back and forth: odd loops play backwards
  Incremental,  // every loop continues from where the last one ended
};

// What a tween animates, for its life and for kill-by-target. A tween whose `alive` test fails
// is killed (without completing) before its next step.
struct TweenTarget {
  uint64_t id = 0;              // 0: no target
  std::function<bool()> alive;  // empty: always alive
};

class TweenManager;

// Generation-checked handle to one tween. Empty, killed and finished tweens answer false to
// IsActive; every call on such a handle is harmless and does nothing. Setters return the handle
// so a tween can be built in one expression:
//   tweens.To(get, set, 1.0f, 0.5f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
// The manager must outlive the calls made through its handles.
class Tween {
 public:
  Tween() = default;

  bool IsActive() const;    // alive: not killed, not finished (or kept with SetAutoKill(false))
  bool IsPlaying() const;   // active, not paused and not finished (true during the delay)
  bool IsComplete() const;  // reached its end (only kept tweens are still active then)
  explicit operator bool() const { return IsActive(); }

  Tween& SetEase(Ease ease);
  Tween& SetEase(EaseCurve curve);
  Tween& SetEase(std::shared_ptr<const EaseCurve> curve);
  Tween& SetDelay(float seconds);
  // loops: number of plays; -1 plays without end. Yoyo with 2 goes there and back once.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  // The end value is added to the start value (read when the tween starts).
  Tween& SetRelative(bool relative = true);
  // The duration given at creation is a speed (units, or degrees, per second).
  Tween& SetSpeedBased(bool speedBased = true);
  // Counts real time: runs at full speed whatever the time scale, and while paused.
  Tween& SetRealTime(bool realTime = true);
  // The given value becomes the start and the current value the end; the target jumps to the
  // start at once. relative: the start is the current value plus the given one.
  Tween& From(bool relative = false);
  Tween& SetId(std::string id);
  Tween& SetTarget(TweenTarget target);
  // Kept (paused at its end) when it finishes, so that it can be restarted.
  Tween& SetAutoKill(bool autoKill);
  Tween& OnStart(std::function<void()> callback);     // when the delay is over
  Tween& OnUpdate(std::function<void()> callback);    // after every step that wrote the value
  Tween& OnComplete(std::function<void()> callback);  // when it reaches its end
  Tween& OnKill(std::function<void()> callback);      // when it goes away, for whatever reason

  // complete: jump to the end value and fire on-complete first. Endless tweens complete at the
  // end of their current loop.
  void Kill(bool complete = false);
  void Complete() { Kill(true); }
  void Pause();
  void Play();
  // Back to the start value and from the beginning (delay included).
  void Restart();

  float Duration() const;  // of one loop; for speed-based tweens known once started
  float Elapsed() const;   // seconds played since the delay ended, all loops together
  int CompletedLoops() const;

  bool operator==(const Tween&) const = default;

 private:
  friend class TweenManager;
  template <class F>
  Tween& Edit(F&& edit);
  Tween(TweenManager* manager, uint32_t index, uint32_t generation)
      : manager_(manager), index_(index), generation_(generation) {}
  TweenManager* manager_ = nullptr;
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

// Owns and steps every tween. Update once per frame, after timed sequences and before late
// update; callbacks may create and kill tweens freely, also from within the update.
class TweenManager {
 public:
  TweenManager();
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // gameDelta: scaled by the time scale (0 while paused); realDelta: unscaled.
  void Update(float gameDelta, float realDelta);

  // Any value through a getter and a setter: float, Vec2, Vec3 or Color.
  template <class T>
  Tween To(std::type_identity_t<std::function<T()>> get,
           std::type_identity_t<std::function<void(T)>> set, T end, float duration) {
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> ||
                      std::is_same_v<T, Color>,
                  "tweens animate float, Vec2, Vec3 or Color");
    return Add(std::make_unique<LerpValue<T>>(std::move(get), std::move(set), end), duration);
  }
  // A rotation by the shortest path (relative: turn by `end` in local axes).
  Tween ToRotation(std::function<Quat()> get, std::function<void(Quat)> set, Quat end,
                   float duration);
  // Turns by Euler angles, full turns allowed (spins); world: about world axes.
  Tween Spin(std::function<Quat()> get, std::function<void(Quat)> set, Vec3 eulerDelta,
             float duration, bool world = false);
  // The alpha of a colour (fades), leaving red, green and blue as they are.
  Tween ToAlpha(std::function<Color()> get, std::function<void(Color)> set, float alpha,
                float duration);
  // Shakes; random: where the path draws its numbers (default: the manager's source).
  Tween Shake(std::function<Vec3()> get, std::function<void(Vec3)> set,
              const ShakeSettings& settings, RandomSource random = {});
  Tween ShakeRotation(std::function<Quat()> get, std::function<void(Quat)> set,
                      const ShakeSettings& settings, RandomSource random = {});
  // Punches: out by `punch` and back, swinging `vibrato` times past the start, each swing
  // smaller; elasticity 0..1 sets how far the back-swings go.
  Tween Punch(std::function<Vec3()> get, std::function<void(Vec3)> set, const Vec3& punch,
              float duration, int vibrato = 10, float elasticity = 1);
  Tween PunchRotation(std::function<Quat()> get, std::function<void(Quat)> set,
                      const Vec3& punchDegrees, float duration, int vibrato = 10,
                      float elasticity = 1);
  // Calls back after a delay (a tween that animates nothing).
  Tween DelayedCall(float seconds, std::function<void()> callback);
  // Builds a tween from a value kind of one's own.
  Tween Add(std::unique_ptr<TweenValue> value, float duration);

  // Kills every tween of a target, with a given id, or all; returns how many went.
  int KillTarget(uint64_t targetId, bool complete = false);
  int KillId(std::string_view id, bool complete = false);
  int KillAll(bool complete = false);
  // Restarts every tween with the given id (kept ones included); returns how many.
  int RestartId(std::string_view id);
  bool IsTweening(uint64_t targetId) const;
  int ActiveCount() const { return activeCount_; }

  // The source shakes draw from unless given their own. Default: a fixed-seed generator.
  void SetRandomSource(RandomSource random);
  const RandomSource& randomSource() const { return random_; }

 private:
  friend class Tween;
  struct Slot;

  Slot* Get(uint32_t index, uint32_t generation) const;
  void Step(Slot& s, uint32_t index, float dt);
  void Settle(Slot& s);
  void ApplyAt(Slot& s, int loop, float local);
  void Fire(uint32_t index, std::function<void()> Slot::*which);
  void Finish(Slot& s, uint32_t index);
  void KillSlot(Slot& s, uint32_t index, bool complete);
  void Restart(Slot& s);
  void FlushFreed();
  template <class Pred>
  int KillWhere(Pred pred, bool complete);
  bool SameTween(uint32_t index, uint32_t generation) const;
  bool TargetAlive(const Slot& s) const;

  std::vector<std::unique_ptr<Slot>> slots_;
  std::vector<uint32_t> free_;
  std::vector<uint32_t> pendingFree_;
  int busy_ = 0;  // > 0 while stepping or calling back: freed slots wait
  uint64_t updateCount_ = 0;
  int activeCount_ = 0;
  RandomSource random_;
};

}  // namespace sr
