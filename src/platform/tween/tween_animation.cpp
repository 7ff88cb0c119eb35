/*
 * Plays one tween described by a component's fields. The tween is created lazily on the first play
 * or restart, then kept after it finishes so that later calls can replay it. Creation picks the
 * helper for the animation type, then lays the shared settings over the result: target, ease,
 * delay, loops and callbacks. Registration at the end exposes the same fields and the playback
 * calls by name.
 */
#include "platform/tween/tween_animation.h"

#include "platform/log/log.h"
#include "platform/tween/transform_tweens.h"

namespace sr {

// Leaves a tween alone if OnEnable or a caller has already started one, so it isn't created twice.
void TweenAnimation::Start() {
  if (autoPlay && !tween_.IsActive()) Play();
}

// Starts over from the beginning on every enable, instead of resuming where the tween stood.
void TweenAnimation::OnEnable() {
  if (playOnEnable) Restart();
}

// Auto-kill is switched off in Create, so finishing doesn't release the tween; the component does
// it here.
void TweenAnimation::OnDestroy() {
  tween_.Kill();
}

// Does nothing while already playing, resumes when paused, replays when finished, and creates a
// tween when none is active.
void TweenAnimation::Play() {
  if (tween_.IsActive()) {
    if (tween_.IsPlaying()) return;
    // Paused, or kept at its end after finishing.
    if (tween_.IsComplete())
      tween_.Restart();
    else
      tween_.Play();
    return;
  }
  tween_ = Create();
}

// An active tween is reused with the values it was created with. Changes to fields such as
// duration or endValue show only once that tween has been killed and a new one is created.
void TweenAnimation::Restart() {
  if (tween_.IsActive()) {
    tween_.Restart();
  } else {
    tween_ = Create();
  }
}

void TweenAnimation::Pause() {
  tween_.Pause();
}
void TweenAnimation::Kill() {
  tween_.Kill();
}
void TweenAnimation::Complete() {
  tween_.Complete();
}

// Restarts every match, not just the first, and returns how many there were. An empty id matches
// the components whose id is empty.
int TweenAnimation::RestartById(GameObject& object, std::string_view id) {
  std::vector<TweenAnimation*> list;
  object.GetComponents(list);
  int count = 0;
  for (TweenAnimation* a : list) {
    if (a->id != id) continue;
    a->Restart();
    ++count;
  }
  return count;
}

Tween TweenAnimation::Create() {
  GameObject* o = target.Get();
  // An unset target, or one that has been destroyed, falls back to the component's own object.
  if (!o) o = &gameObject();
  Transform& t = o->transform();
  ShakeSettings shake{.duration = duration,
                      .strength = strength,
                      .vibrato = vibrato,
                      .randomness = randomness,
                      .snapping = snapping,
                      .fadeOut = fadeOut};
  // A relative rotation is a turn by endValue, not a move to an orientation, so 360 degrees is a
  // full turn. Both rotation types then use RotateBy with its default local axes.
  bool rotateBy = isRelative && (animationType == TweenAnimationType::Rotate ||
                                 animationType == TweenAnimationType::LocalRotate);
  // Depends on enum order: a new type placed after ShakePosition is treated as a shake or punch.
  bool offsets = animationType >= TweenAnimationType::ShakePosition;  // shakes and punches
  Tween tw;
  switch (animationType) {
    case TweenAnimationType::Move:
      tw = sr::Move(t, endValue, duration);
      break;
    case TweenAnimationType::LocalMove:
      tw = MoveLocal(t, endValue, duration);
      break;
    case TweenAnimationType::Rotate:
      tw = rotateBy ? RotateBy(t, endValue, duration) : sr::Rotate(t, endValue, duration);
      break;
    case TweenAnimationType::LocalRotate:
      tw = rotateBy ? RotateBy(t, endValue, duration) : RotateLocal(t, endValue, duration);
      break;
    case TweenAnimationType::Scale:
      tw = sr::Scale(t, endValue, duration);
      break;
    case TweenAnimationType::ShakePosition:
      tw = sr::ShakePosition(t, shake);
      break;
    case TweenAnimationType::ShakeRotation:
      tw = sr::ShakeRotation(t, shake);
      break;
    case TweenAnimationType::ShakeScale:
      tw = ShakeScale(t, shake);
      break;
    case TweenAnimationType::PunchPosition:
      tw = sr::PunchPosition(t, endValue, duration, vibrato, elasticity);
      break;
    case TweenAnimationType::PunchRotation:
      tw = sr::PunchRotation(t, endValue, duration, vibrato, elasticity);
      break;
    case TweenAnimationType::PunchScale:
      tw = sr::PunchScale(t, endValue, duration, vibrato, elasticity);
      break;
  }
  // Dies with this component as well as with the animated object.
  TweenTarget mine = TargetOf(*this);
  TweenTarget theirs = TargetOf(*o);
  // Replaces the target set by the helper. The id is that of the animated object, so KillTweens
  // must be given that object, not this component's, when the two differ.
  tw.SetTarget({theirs.id, [a = mine.alive, b = theirs.alive] { return a() && b(); }});

  if (!ease.empty()) {
    // A misspelt name is logged and the tween still plays; an empty one keeps the default
    // silently.
    if (auto e = EaseFromName(ease)) {
      tw.SetEase(*e);
    } else {
      LogError("TweenAnimation on '{}': unknown ease '{}', using the default", gameObject().Path(),
               ease);
    }
  }
  tw.SetDelay(delay).SetLoops(loops, loopType).SetRealTime(ignoreTimeScale).SetId(id);
  tw.SetAutoKill(false);  // kept at its end so that Restart can replay it
  // Shakes, punches and relative turns already start from the current value, so isFrom and
  // isRelative are not applied to them here.
  if (!offsets && !rotateBy) {
    if (isFrom)
      tw.From(isRelative);
    else
      tw.SetRelative(isRelative);
  }
  if (isSpeedBased) tw.SetSpeedBased();
  // The callbacks are stored in the tween and may outlive this component, so they hold a handle
  // and check it before invoking the events. The events are looked up when they fire, so listeners
  // added after creation are included.
  Ref<TweenAnimation> self(this);
  tw.OnStart([self] {
    if (TweenAnimation* a = self.Get()) a->onStart.Invoke();
  });
  tw.OnComplete([self] {
    if (TweenAnimation* a = self.Get()) a->onComplete.Invoke();
  });
  return tw;
}

// Each string is the public name of a member and is independent of the C++ identifier, so renaming
// a member need not change its string. A new animation type needs an entry in this table as well
// as a case in Create.
void RegisterTweenComponents(ComponentRegistry& r) {
  r.Register<TweenAnimation>("TweenAnimation")
      .Enum("animationType", &TweenAnimation::animationType,
            {{"Move", TweenAnimationType::Move},
             {"LocalMove", TweenAnimationType::LocalMove},
             {"Rotate", TweenAnimationType::Rotate},
             {"LocalRotate", TweenAnimationType::LocalRotate},
             {"Scale", TweenAnimationType::Scale},
             {"ShakePosition", TweenAnimationType::ShakePosition},
             {"ShakeRotation", TweenAnimationType::ShakeRotation},
             {"ShakeScale", TweenAnimationType::ShakeScale},
             {"PunchPosition", TweenAnimationType::PunchPosition},
             {"PunchRotation", TweenAnimationType::PunchRotation},
             {"PunchScale", TweenAnimationType::PunchScale}})
      .Field("target", &TweenAnimation::target)
      .Field("endValue", &TweenAnimation::endValue)
      .Field("duration", &TweenAnimation::duration)
      .Field("delay", &TweenAnimation::delay)
      .Field("ease", &TweenAnimation::ease)
      .Field("loops", &TweenAnimation::loops)
      .Enum("loopType", &TweenAnimation::loopType,
            {{"Restart", LoopType::Restart},
             {"Yoyo", LoopType::Yoyo},
             {"Incremental", LoopType::Incremental}})
      .Field("isRelative", &TweenAnimation::isRelative)
      .Field("isFrom", &TweenAnimation::isFrom)
      .Field("isSpeedBased", &TweenAnimation::isSpeedBased)
      .Field("ignoreTimeScale", &TweenAnimation::ignoreTimeScale)
      .Field("autoPlay", &TweenAnimation::autoPlay)
      .Field("playOnEnable", &TweenAnimation::playOnEnable)
      .Field("id", &TweenAnimation::id)
      .Field("strength", &TweenAnimation::strength)
      .Field("vibrato", &TweenAnimation::vibrato)
      .Field("randomness", &TweenAnimation::randomness)
      .Field("snapping", &TweenAnimation::snapping)
      .Field("fadeOut", &TweenAnimation::fadeOut)
      .Field("elasticity", &TweenAnimation::elasticity)
      .Field("onStart", &TweenAnimation::onStart)
      .Field("onComplete", &TweenAnimation::onComplete)
      .Operation("Play", &TweenAnimation::Play)
      .Operation("Restart", &TweenAnimation::Restart)
      .Operation("Pause", &TweenAnimation::Pause)
      .Operation("Kill", &TweenAnimation::Kill)
      .Operation("Complete", &TweenAnimation::Complete);
}

}  // namespace sr
