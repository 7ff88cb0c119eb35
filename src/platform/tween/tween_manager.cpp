/*
 * Keeps every tween in a numbered slot and moves it forward once per Update: wait out the delay,
 * settle start value and duration, then write the eased value until the last loop finishes.
 * Handles hold a slot number and a generation, and a kill raises the generation, so old handles
 * stop matching at once. Callbacks may kill or create tweens in the middle of a step. For this
 * reason busy_ counts the work in progress, killed slots wait in pendingFree_, and FlushFreed
 * empties them for reuse only when the count is back at zero. Code that runs a callback must check
 * the generation again before it goes on with the slot.
 */
#include "platform/tween/tween_manager.h"

#include <cmath>
#include <random>

#include "platform/log/log.h"

namespace sr {

// Fields read on every step come first, so that a step touches few cache lines.
struct TweenManager::Slot {
  // Raised by each kill and kept when the slot is emptied, so that a handle to an earlier tween
  // never matches a later one in the same slot.
  uint32_t generation = 1;
  bool alive = false;
  // captured outlives a restart, while started does not: the start value is read once, but the
  // delay and on-start run again.
  bool captured = false, started = false, paused = false, finished = false;
  bool relative = false, speedBased = false, realTime = false, autoKill = true;
  bool completing = false;
  Ease ease = kDefaultEase;
  float delay = 0;
  float duration = 0;  // a speed until started, when speed-based
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  int currentLoop = 0;
  double delayElapsed = 0;
  double loopTime = 0;  // seconds into the current loop
  std::unique_ptr<TweenValue> value;
  std::shared_ptr<const EaseCurve> curve;
  // The update in which the tween was created, or 0 when created outside one. Update counts from
  // 1, so 0 never holds a tween back.
  uint64_t bornInUpdate = 0;
  TweenTarget target;
  std::function<void()> onUpdate, onStart, onComplete, onKill;
  std::string id;
};

TweenManager::TweenManager() {
  // Shared, because copies of a std::function copy what it captures: all copies of the source draw
  // from one sequence instead of each repeating it.
  auto engine = std::make_shared<std::mt19937>(20240601u);
  random_ = [engine] {
    // Rounding can make the distribution return exactly 1.0f; the factor, just below 1, keeps the
    // result inside [0, 1).
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(*engine) * 0.99999994f;
  };
}

TweenManager::~TweenManager() = default;

void TweenManager::SetRandomSource(RandomSource random) {
  if (random) random_ = std::move(random);
}

// Null for a slot that is out of range, dead, or used by a later tween. This is the one test
// behind all handle calls.
TweenManager::Slot* TweenManager::Get(uint32_t index, uint32_t generation) const {
  if (index >= slots_.size()) return nullptr;
  Slot* s = slots_[index].get();
  return s->alive && s->generation == generation ? s : nullptr;
}

bool TweenManager::SameTween(uint32_t index, uint32_t generation) const {
  return Get(index, generation) != nullptr;
}

Tween TweenManager::Add(std::unique_ptr<TweenValue> value, float duration) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    // Each slot is allocated on its own, so growing the vector in a callback leaves the Slot
    // references held by Step and Finish valid.
    slots_.push_back(std::make_unique<Slot>());
  }
  Slot& s = *slots_[index];
  s.alive = true;
  s.value = value ? std::move(value) : std::make_unique<NullValue>();
  // NaN, infinite and negative durations become 0, which finishes the tween on its first step
  // after the delay.
  if (!std::isfinite(duration) || duration < 0) {
    LogError("Tween: bad duration {}, using 0", duration);
    duration = 0;
  }
  s.duration = duration;
  s.bornInUpdate = busy_ > 0 ? updateCount_ : 0;
  ++activeCount_;
  return Tween(this, index, s.generation);
}

Tween TweenManager::ToRotation(std::function<Quat()> get, std::function<void(Quat)> set, Quat end,
                               float duration) {
  return Add(std::make_unique<QuatValue>(std::move(get), std::move(set), end), duration);
}

Tween TweenManager::Spin(std::function<Quat()> get, std::function<void(Quat)> set, Vec3 eulerDelta,
                         float duration, bool world) {
  return Add(std::make_unique<SpinValue>(std::move(get), std::move(set), eulerDelta, world),
             duration);
}

Tween TweenManager::ToAlpha(std::function<Color()> get, std::function<void(Color)> set, float alpha,
                            float duration) {
  auto getAlpha = [get] { return get().a; };
  // Reads the whole colour again at each write, so changes made elsewhere to red, green or blue
  // during the fade are kept.
  auto setAlpha = [get, set](float a) {
    Color c = get();
    c.a = a;
    set(c);
  };
  return To<float>(getAlpha, setAlpha, alpha, duration);
}

namespace {

OffsetValue<Vec3>::Builder ShakeBuilder(const ShakeSettings& s, RandomSource random) {
  return [s, random = std::move(random)](OffsetPath& p) { p.BuildShake(s, random); };
}

OffsetValue<Vec3>::Builder PunchBuilder(const Vec3& punch, int vibrato, float elasticity) {
  return [=](OffsetPath& p) { p.BuildPunch(punch, vibrato, elasticity); };
}

}  // namespace

Tween TweenManager::Shake(std::function<Vec3()> get, std::function<void(Vec3)> set,
                          const ShakeSettings& settings, RandomSource random) {
  // The source is copied into the builder here, so a later SetRandomSource does not change shakes
  // that already exist.
  auto build = ShakeBuilder(settings, random ? std::move(random) : random_);
  return Add(std::make_unique<OffsetValue<Vec3>>(std::move(get), std::move(set), std::move(build),
                                                 settings.snapping),
             settings.duration)
      .SetEase(Ease::Linear);
}

Tween TweenManager::ShakeRotation(std::function<Quat()> get, std::function<void(Quat)> set,
                                  const ShakeSettings& settings, RandomSource random) {
  auto build = ShakeBuilder(settings, random ? std::move(random) : random_);
  return Add(std::make_unique<OffsetValue<Quat>>(std::move(get), std::move(set), std::move(build),
                                                 settings.snapping),
             settings.duration)
      .SetEase(Ease::Linear);
}

Tween TweenManager::Punch(std::function<Vec3()> get, std::function<void(Vec3)> set,
                          const Vec3& punch, float duration, int vibrato, float elasticity) {
  return Add(std::make_unique<OffsetValue<Vec3>>(std::move(get), std::move(set),
                                                 PunchBuilder(punch, vibrato, elasticity), false),
             duration)
      .SetEase(Ease::OutQuad);
}

Tween TweenManager::PunchRotation(std::function<Quat()> get, std::function<void(Quat)> set,
                                  const Vec3& punchDegrees, float duration, int vibrato,
                                  float elasticity) {
  return Add(std::make_unique<OffsetValue<Quat>>(std::move(get), std::move(set),
                                                 PunchBuilder(punchDegrees, vibrato, elasticity),
                                                 false),
             duration)
      .SetEase(Ease::OutQuad);
}

// Zero, negative or NaN seconds still wait for an update; the callback is not run from inside this
// call.
Tween TweenManager::DelayedCall(float seconds, std::function<void()> callback) {
  return Add(nullptr, std::max(0.0f, seconds))
      .SetEase(Ease::Linear)
      .OnComplete(std::move(callback));
}

void TweenManager::Update(float gameDelta, float realDelta) {
  ++busy_;
  ++updateCount_;
  // Tweens created during this update take their first step next frame.
  size_t n = slots_.size();
  // The fixed count leaves out slots appended by callbacks; the bornInUpdate test catches new
  // tweens placed in reused slots below it.
  for (size_t i = 0; i < n; ++i) {
    Slot& s = *slots_[i];
    if (!s.alive || s.bornInUpdate == updateCount_) continue;
    Step(s, static_cast<uint32_t>(i), s.realTime ? realDelta : gameDelta);
  }
  --busy_;
  FlushFreed();
}

bool TweenManager::TargetAlive(const Slot& s) const {
  return !s.target.alive || s.target.alive();
}

void TweenManager::Step(Slot& s, uint32_t index, float dt) {
  uint32_t gen = s.generation;
  // Tested before anything else, so that a setter is not called on a target that is gone, even for
  // a paused tween.
  if (!TargetAlive(s)) {
    KillSlot(s, index, false);
    return;
  }
  if (s.paused || s.finished) return;
  if (!(dt > 0)) dt = 0;  // negative or NaN deltas never run a tween backwards
  if (!s.started) {
    s.delayElapsed += dt;
    if (s.delayElapsed < s.delay) return;
    // Time beyond the delay goes into the first loop: with a delay of 0.5, 0.48 already waited and
    // a step of 0.05, the tween starts 0.03 seconds in.
    dt = static_cast<float>(s.delayElapsed - s.delay);
    s.started = true;
    Settle(s);
    if (s.onStart) Fire(index, &Slot::onStart);
    // On-start may have killed, paused or completed the tween, so its state is read again before
    // the value is written.
    if (!SameTween(index, gen) || s.paused || s.finished) return;
  }
  // Time within the loop, so that a step divides only when a loop ends.
  s.loopTime += dt;
  int loop = s.currentLoop;
  // Avoids dividing by a zero length. Settle has already limited an endless zero-length tween to
  // one play, so it normally goes on to Finish.
  if (s.duration <= 0) {
    loop = s.loops;
  } else if (s.loopTime >= s.duration) {
    // A long step may pass several loops: with a duration of 0.5 and 1.2 seconds in the loop,
    // whole is 2 and 0.2 seconds remain. The cap keeps the sum within the range of int.
    double whole = std::floor(s.loopTime / s.duration);
    loop = static_cast<int>(std::min(loop + whole, 2e9));
    s.loopTime -= whole * s.duration;
  }
  if (s.loops >= 0 && loop >= s.loops) {
    Finish(s, index);
    return;
  }
  if (loop != s.currentLoop) {
    s.currentLoop = loop;
    // Called once even when several loops were passed, and before ApplyAt, so that a shake writes
    // from its new path.
    s.value->OnLoopStart(loop);
  }
  ApplyAt(s, loop, static_cast<float>(s.loopTime) / s.duration);
  if (s.onUpdate) Fire(index, &Slot::onUpdate);
}

// Reads the start value (once) and turns a speed into a duration.
void TweenManager::Settle(Slot& s) {
  // A tween made with From is captured already; reading again here would overwrite its swapped
  // start and end.
  if (!s.captured) {
    s.value->Capture(s.relative);
    s.captured = true;
  }
  if (s.speedBased) {
    float speed = s.duration;
    if (speed > 0 && std::isfinite(speed)) {
      // A distance of 10 at speed 4 gives 2.5 seconds. The flag is then cleared, so a restart
      // keeps this duration instead of taking it for a speed.
      s.duration = s.value->Distance() / speed;
    } else {
      LogError("Tween: speed-based tween with speed {}, finishing at once", speed);
      s.duration = 0;
    }
    s.speedBased = false;
  }
  if (s.duration <= 0 && s.loops < 0) {
    LogWarning("Tween: endless loops of a zero-length tween, playing it once");
    s.loops = 1;
  }
}

void TweenManager::ApplyAt(Slot& s, int loop, float local) {
  // Mirrors the time before easing, so the way back retraces the way out: a quarter into an odd
  // loop gives t = 0.75.
  float t = (s.loopType == LoopType::Yoyo && (loop & 1)) ? 1 - local : local;
  float e = s.curve ? s.curve->Evaluate(t) : EaseValue(s.ease, t);
  // Loop 2 of an incremental tween adds two whole changes to the interpolated value.
  s.value->Apply(e, s.loopType == LoopType::Incremental ? loop : 0);
}

// Callers must check SameTween afterwards, since the callback may kill the tween.
void TweenManager::Fire(uint32_t index, std::function<void()> Slot::*which) {
  Slot& s = *slots_[index];
  uint32_t gen = s.generation;
  // Moved out while it runs, so that it may replace itself or kill its tween safely.
  std::function<void()> f = std::move(s.*which);
  s.*which = nullptr;
  // While this is raised, a kill inside the callback cannot empty the slot that s refers to.
  ++busy_;
  f();
  --busy_;
  // Put back for the next call, unless the callback set a new one or the tween is dead. On-kill
  // fires on a dead slot, so it is not put back.
  if (SameTween(index, gen) && !(s.*which)) s.*which = std::move(f);
}

// Writes the end value and calls back; then the tween goes (or waits, when kept).
void TweenManager::Finish(Slot& s, uint32_t index) {
  if (s.completing) return;
  uint32_t gen = s.generation;
  // Completed during its delay: start and end must be settled before the end value can be written.
  // On-start is not called on this path.
  if (!s.started) {
    s.started = true;
    s.delayElapsed = s.delay;
    Settle(s);
  }
  // The number of the last loop decides where the tween ends. A yoyo of 2 loops ends in loop 1,
  // which is odd, so progress 1 is mirrored to 0 and the value is back at the start.
  int last = s.loops >= 0 ? std::max(0, s.loops - 1) : s.currentLoop;
  ApplyAt(s, last, 1.0f);
  s.currentLoop = last;
  // Makes Elapsed report the full time: 3 loops of 0.5 give 2 * 0.5 + 0.5 = 1.5.
  s.loopTime = s.duration;
  // Set before the callbacks, so that Complete called from one of them does not finish the tween a
  // second time.
  s.finished = true;
  s.completing = true;
  if (s.onUpdate) Fire(index, &Slot::onUpdate);
  if (SameTween(index, gen) && s.onComplete) Fire(index, &Slot::onComplete);
  if (!SameTween(index, gen)) return;
  s.completing = false;
  if (s.autoKill) KillSlot(s, index, false);
}

// Callers hold busy_ while this runs and flush afterwards; s is still used after callbacks, so the
// slot must not be emptied in between.
void TweenManager::KillSlot(Slot& s, uint32_t index, bool complete) {
  if (!s.alive) return;
  uint32_t gen = s.generation;
  // A tween whose target is gone just goes: its setter must not run any more.
  if (complete && !s.finished && TargetAlive(s)) {
    Finish(s, index);
    // With autoKill, Finish has already removed the tween. A kept one is still alive here and is
    // removed below.
    if (!SameTween(index, gen) || s.autoKill) return;
  }
  // Marked dead before on-kill fires, so the callback sees an inactive handle and a lowered count,
  // and killing again does nothing.
  s.alive = false;
  ++s.generation;
  --activeCount_;
  pendingFree_.push_back(index);
  if (s.onKill) Fire(index, &Slot::onKill);
}

void TweenManager::FlushFreed() {
  if (busy_ > 0) return;
  for (uint32_t index : pendingFree_) {
    Slot& s = *slots_[index];
    if (s.alive) continue;
    uint32_t gen = s.generation;
    // Releases the value, the callbacks and all they captured. Only the generation is carried
    // over.
    s = Slot{};
    s.generation = gen;
    free_.push_back(index);
  }
  pendingFree_.clear();
}

void TweenManager::Restart(Slot& s) {
  // A tween that never read its start has nothing to write back. One that did keeps its start and
  // end, and a shake replays its last path until a new loop begins.
  if (s.captured && TargetAlive(s)) ApplyAt(s, 0, 0.0f);
  s.delayElapsed = 0;
  s.loopTime = 0;
  s.currentLoop = 0;
  s.started = false;
  s.finished = false;
  s.completing = false;
  s.paused = false;
}

template <class Pred>
int TweenManager::KillWhere(Pred pred, bool complete) {
  int count = 0;
  // Held over the whole walk, so that a slot freed by one kill is not handed out again before the
  // walk ends.
  ++busy_;
  size_t n = slots_.size();  // not the tweens that completing ones create
  for (size_t i = 0; i < n; ++i) {
    Slot& s = *slots_[i];
    if (s.alive && pred(s)) {
      KillSlot(s, static_cast<uint32_t>(i), complete);
      ++count;
    }
  }
  --busy_;
  FlushFreed();
  return count;
}

int TweenManager::KillTarget(uint64_t targetId, bool complete) {
  // 0 marks tweens without a target; without this test they would all match.
  if (targetId == 0) return 0;
  return KillWhere([targetId](const Slot& s) { return s.target.id == targetId; }, complete);
}

int TweenManager::KillId(std::string_view id, bool complete) {
  return KillWhere([id](const Slot& s) { return s.id == id; }, complete);
}

int TweenManager::KillAll(bool complete) {
  return KillWhere([](const Slot&) { return true; }, complete);
}

// Paused tweens play again too, as Restart clears the pause.
int TweenManager::RestartId(std::string_view id) {
  int count = 0;
  for (auto& p : slots_) {
    if (p->alive && p->id == id) {
      Restart(*p);
      ++count;
    }
  }
  return count;
}

bool TweenManager::IsTweening(uint64_t targetId) const {
  if (targetId == 0) return false;
  for (const auto& p : slots_)
    if (p->alive && !p->finished && p->target.id == targetId) return true;
  return false;
}

// ---- Tween handle ----

#define SR_TWEEN_SLOT(ret)                                           \
  auto* s = manager_ ? manager_->Get(index_, generation_) : nullptr; \
  if (!s) return ret

// On a stale or empty handle the edit is skipped, and the handle is still returned so that the
// chain goes on.
template <class F>
Tween& Tween::Edit(F&& edit) {
  if (auto* s = manager_ ? manager_->Get(index_, generation_) : nullptr) edit(*s);
  return *this;
}

bool Tween::IsActive() const {
  SR_TWEEN_SLOT(false);
  return true;
}

bool Tween::IsComplete() const {
  SR_TWEEN_SLOT(false);
  return s->finished;
}

bool Tween::IsPlaying() const {
  SR_TWEEN_SLOT(false);
  return !s->paused && !s->finished;
}

Tween& Tween::SetEase(Ease ease) {
  return Edit([&](auto& s) {
    s.ease = ease;
    // ApplyAt prefers a curve to a named ease, so an old curve would hide the new setting.
    s.curve.reset();
  });
}

Tween& Tween::SetEase(EaseCurve curve) {
  return SetEase(std::make_shared<const EaseCurve>(std::move(curve)));
}

Tween& Tween::SetEase(std::shared_ptr<const EaseCurve> curve) {
  // A null curve brings back the named ease.
  return Edit([&](auto& s) { s.curve = std::move(curve); });
}

Tween& Tween::SetDelay(float seconds) {
  return Edit([&](auto& s) { s.delay = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f; });
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  return Edit([&](auto& s) {
    // Any negative count means endless, and 0 is raised to 1.
    s.loops = loops < 0 ? -1 : std::max(1, loops);
    s.loopType = type;
  });
}

Tween& Tween::SetRelative(bool relative) {
  return Edit([&](auto& s) { s.relative = relative; });
}

Tween& Tween::SetSpeedBased(bool speedBased) {
  return Edit([&](auto& s) {
    // Settle converts speeds only at the start; set later, the flag would mark a real duration as
    // a speed.
    if (!s.started) s.speedBased = speedBased;
  });
}

Tween& Tween::SetRealTime(bool realTime) {
  return Edit([&](auto& s) { s.realTime = realTime; });
}

Tween& Tween::From(bool relative) {
  return Edit([&](auto& s) {
    // Works once, and only before the start value is read. A later SetRelative has no effect on
    // the values chosen here.
    if (s.captured) return;
    s.relative = relative;
    s.captured = true;
    s.value->MakeFrom(relative);
  });
}

Tween& Tween::SetId(std::string id) {
  return Edit([&](auto& s) { s.id = std::move(id); });
}

Tween& Tween::SetTarget(TweenTarget target) {
  return Edit([&](auto& s) { s.target = std::move(target); });
}

Tween& Tween::SetAutoKill(bool autoKill) {
  return Edit([&](auto& s) { s.autoKill = autoKill; });
}

Tween& Tween::OnStart(std::function<void()> callback) {
  return Edit([&](auto& s) { s.onStart = std::move(callback); });
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
  return Edit([&](auto& s) { s.onUpdate = std::move(callback); });
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  return Edit([&](auto& s) { s.onComplete = std::move(callback); });
}

Tween& Tween::OnKill(std::function<void()> callback) {
  return Edit([&](auto& s) { s.onKill = std::move(callback); });
}

void Tween::Kill(bool complete) {
  SR_TWEEN_SLOT();
  // Keeps the slot intact through the callbacks. When called from inside an update, the flush
  // below does nothing and the update's own flush frees the slot.
  ++manager_->busy_;
  manager_->KillSlot(*s, index_, complete);
  --manager_->busy_;
  manager_->FlushFreed();
}

void Tween::Pause() {
  SR_TWEEN_SLOT();
  s->paused = true;
}

// Does not revive a kept tween that has finished; that takes Restart.
void Tween::Play() {
  SR_TWEEN_SLOT();
  s->paused = false;
}

void Tween::Restart() {
  SR_TWEEN_SLOT();
  manager_->Restart(*s);
}

float Tween::Duration() const {
  SR_TWEEN_SLOT(0.0f);
  // Until the tween starts, the field holds a speed, which must not be reported as seconds.
  return s->speedBased ? 0.0f : s->duration;
}

float Tween::Elapsed() const {
  SR_TWEEN_SLOT(0.0f);
  // In loop 2 of a 0.5 second tween, 0.2 seconds in: 2 * 0.5 + 0.2 = 1.2.
  return static_cast<float>(s->currentLoop * static_cast<double>(s->duration) + s->loopTime);
}

int Tween::CompletedLoops() const {
  SR_TWEEN_SLOT(0);
  // Finish leaves currentLoop at the last loop, counted from 0, so an endless tween completed in
  // loop 3 has played 4.
  if (s->finished) return s->loops >= 0 ? s->loops : s->currentLoop + 1;
  return s->currentLoop;
}

#undef SR_TWEEN_SLOT

}  // namespace sr
