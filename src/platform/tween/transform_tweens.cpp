/*
 * Builds tweens for scene objects by pairing a getter and a setter for a transform property and
 * handing them to the engine's tween manager. Each transform helper follows the same path: choose
 * the property and space, create the tween, then attach a target that carries the object's id and
 * a liveness test. The id lets all tweens of an object be found together, while the liveness test
 * tells whether the owner still exists. A system added to the engine owns the manager and advances
 * it once per update with the frame's clock.
 */
#include "platform/tween/transform_tweens.h"

#include "platform/log/log.h"

namespace sr {

namespace {

// Getter and setter of one transform property, through a handle: a dead object reads as
// default and ignores writes.
template <class V>
struct Property {
  std::function<V()> get;
  std::function<void(V)> set;
};

// Captures a handle to the object, not the Transform reference, because the tween keeps these
// functions long after the call returns. The handle is resolved again on every read and write.
template <class V>
Property<V> Bind(Transform& t, V (Transform::*get)() const, void (Transform::*set)(const V&)) {
  Ref<GameObject> r(t.gameObject());
  return {[r, get] {
            GameObject* o = r.Get();
            return o ? (o->transform().*get)() : V{};
          },
          [r, set](V v) {
            if (GameObject* o = r.Get()) (o->transform().*set)(v);
          }};
}

// Getter and setter must come from the same space; reading a world position and writing it as a
// local one would make a parented object jump.
Property<Vec3> PositionOf(Transform& t, TweenSpace space) {
  return space == TweenSpace::World
             ? Bind(t, &Transform::position, &Transform::SetPosition)
             : Bind(t, &Transform::localPosition, &Transform::SetLocalPosition);
}

Property<Quat> RotationOf(Transform& t, TweenSpace space) {
  return space == TweenSpace::World
             ? Bind(t, &Transform::rotation, &Transform::SetRotation)
             : Bind(t, &Transform::localRotation, &Transform::SetLocalRotation);
}

Property<Vec3> ScaleOf(Transform& t) {
  return Bind(t, &Transform::localScale, &Transform::SetLocalScale);
}

// One axis of a vector property.
Property<float> AxisOf(Property<Vec3> p, TweenAxis axis) {
  // The enumerators X, Y and Z are 0, 1 and 2, which serve directly as the vector index.
  int i = static_cast<int>(axis);
  return {[get = p.get, i] { return get()[i]; },
          [p, i](float v) {
            // Rereads the whole vector on each write, so tweens on different axes can run
            // together: a MoveX step keeps the y that a MoveY step has just written.
            Vec3 cur = p.get();
            cur[i] = v;
            p.set(cur);
          }};
}

// Puts the liveness test on the tween itself; the guarded setter alone would leave it running with
// nothing to move.
Tween Tied(Transform& t, Tween tween) {
  return tween.SetTarget(TargetOf(t.gameObject()));
}

}  // namespace

TweenSystem::TweenSystem(Engine& engine) : engine_(engine) {
  // The cap keeps every draw below 1 even if the generator returns exactly 1. The lambda refers to
  // the engine, which must outlive the manager.
  manager_.SetRandomSource([&engine] { return std::min(engine.random().Value(), 0.9999999f); });
}

void TweenSystem::TweenUpdate() {
  const Clock& c = engine_.clock();
  // Scaled and unscaled time go in together, so one update can serve tweens that follow the time
  // scale and tweens that ignore it.
  manager_.Update(c.deltaTime, c.unscaledDeltaTime);
}

// Can be called repeatedly: an existing system is returned and no second manager is made.
TweenSystem& AddTweenSystem(Engine& engine) {
  if (TweenSystem* s = engine.GetSystem<TweenSystem>()) return *s;
  return engine.AddSystem<TweenSystem>(engine);
}

// Looks the system up on each call instead of caching it, so the result follows whichever engine
// is current.
TweenManager& Tweens() {
  Engine& e = Engine::Get();
  if (TweenSystem* s = e.GetSystem<TweenSystem>()) return s->manager();
  // Joining in the middle of a frame is risky (the engine may be walking its modules).
  LogWarning("Tweens: no TweenSystem was added at start-up; adding one now");
  return AddTweenSystem(e).manager();
}

// Serial in the upper 32 bits, slot in the lower: serial 3 in slot 5 gives 0x0000000300000005.
// Objects that use the same slot but differ in serial therefore get different ids.
uint64_t TweenTargetId(const GameObject& object) {
  return (static_cast<uint64_t>(object.serial()) << 32) | object.slotIndex();
}

TweenTarget TargetOf(const GameObject& object) {
  // The cast is needed only because the handle takes a non-const object; the lambda just tests
  // whether it still resolves.
  Ref<GameObject> r(const_cast<GameObject&>(object));
  return {TweenTargetId(object), [r] { return r.Get() != nullptr; }};
}

// Combines the object's id with the component's own lifetime, so removing just the component is
// enough to make the target dead.
TweenTarget TargetOf(const Component& component) {
  Ref<Component> r(const_cast<Component&>(component));
  return {TweenTargetId(component.gameObject()), [r] { return r.Get() != nullptr; }};
}

int KillTweens(const GameObject& object, bool complete) {
  return Tweens().KillTarget(TweenTargetId(object), complete);
}

// Even this query goes through Tweens(), so it can add the system if none exists.
bool IsTweening(const GameObject& object) {
  return Tweens().IsTweening(TweenTargetId(object));
}

Tween Move(Transform& t, const Vec3& position, float duration) {
  auto p = PositionOf(t, TweenSpace::World);
  return Tied(t, Tweens().To<Vec3>(p.get, p.set, position, duration));
}

Tween MoveLocal(Transform& t, const Vec3& localPosition, float duration) {
  auto p = PositionOf(t, TweenSpace::Local);
  return Tied(t, Tweens().To<Vec3>(p.get, p.set, localPosition, duration));
}

Tween MoveAxis(Transform& t, TweenAxis axis, float value, float duration, TweenSpace space) {
  auto p = AxisOf(PositionOf(t, space), axis);
  return Tied(t, Tweens().To<float>(p.get, p.set, value, duration));
}

// The angles become an orientation first, so whole turns are lost: 370 degrees ends where 10 does.
// Use RotateBy to keep them.
Tween Rotate(Transform& t, const Vec3& eulerDegrees, float duration) {
  return RotateTo(t, Quat::Euler(eulerDegrees), duration, TweenSpace::World);
}

Tween RotateLocal(Transform& t, const Vec3& eulerDegrees, float duration) {
  return RotateTo(t, Quat::Euler(eulerDegrees), duration, TweenSpace::Local);
}

Tween RotateTo(Transform& t, const Quat& rotation, float duration, TweenSpace space) {
  auto p = RotationOf(t, space);
  return Tied(t, Tweens().ToRotation(p.get, p.set, rotation, duration));
}

Tween RotateBy(Transform& t, const Vec3& eulerDegrees, float duration, TweenSpace space) {
  // About local axes the local rotation turns on its own axes; about world axes the world
  // rotation turns on the world's.
  auto p = RotationOf(t, space);
  return Tied(t, Tweens().Spin(p.get, p.set, eulerDegrees, duration, space == TweenSpace::World));
}

// Linear easing keeps the speed even across loop boundaries, where the default ease would slow
// down at the end of each loop. Incremental loops carry on from the last end: 90 degrees per loop
// reaches 90, 180, 270 and so on.
Tween Spin(Transform& t, const Vec3& eulerDegreesPerLoop, float duration, TweenSpace space) {
  return RotateBy(t, eulerDegreesPerLoop, duration, space)
      .SetEase(Ease::Linear)
      .SetLoops(-1, LoopType::Incremental);
}

// The direction is worked out once, at the call; later movement of the object or of the point is
// not followed.
Tween LookAt(Transform& t, const Vec3& worldPoint, float duration, const Vec3& up) {
  return RotateTo(t, Quat::LookRotation(worldPoint - t.position(), up), duration);
}

Tween Scale(Transform& t, const Vec3& scale, float duration) {
  auto p = ScaleOf(t);
  return Tied(t, Tweens().To<Vec3>(p.get, p.set, scale, duration));
}

Tween Scale(Transform& t, float uniformScale, float duration) {
  return Scale(t, Vec3::One() * uniformScale, duration);
}

Tween ScaleAxis(Transform& t, TweenAxis axis, float value, float duration) {
  auto p = AxisOf(ScaleOf(t), axis);
  return Tied(t, Tweens().To<float>(p.get, p.set, value, duration));
}

// Shakes and punches work on local values, so a moving parent still carries the object along.
Tween ShakePosition(Transform& t, const ShakeSettings& settings) {
  auto p = PositionOf(t, TweenSpace::Local);
  return Tied(t, Tweens().Shake(p.get, p.set, settings));
}

Tween ShakeRotation(Transform& t, const ShakeSettings& settings) {
  auto p = RotationOf(t, TweenSpace::Local);
  return Tied(t, Tweens().ShakeRotation(p.get, p.set, settings));
}

Tween ShakeScale(Transform& t, const ShakeSettings& settings) {
  auto p = ScaleOf(t);
  return Tied(t, Tweens().Shake(p.get, p.set, settings));
}

Tween PunchPosition(Transform& t, const Vec3& punch, float duration, int vibrato,
                    float elasticity) {
  auto p = PositionOf(t, TweenSpace::Local);
  return Tied(t, Tweens().Punch(p.get, p.set, punch, duration, vibrato, elasticity));
}

Tween PunchRotation(Transform& t, const Vec3& punchDegrees, float duration, int vibrato,
                    float elasticity) {
  auto p = RotationOf(t, TweenSpace::Local);
  return Tied(t, Tweens().PunchRotation(p.get, p.set, punchDegrees, duration, vibrato, elasticity));
}

Tween PunchScale(Transform& t, const Vec3& punch, float duration, int vibrato, float elasticity) {
  auto p = ScaleOf(t);
  return Tied(t, Tweens().Punch(p.get, p.set, punch, duration, vibrato, elasticity));
}

// The caller's get and set have no handle of their own, unlike the transform properties above; the
// owner's target is what ties them to a lifetime.
Tween ToAlpha(const Component& owner, std::function<Color()> get, std::function<void(Color)> set,
              float alpha, float duration) {
  return Tweens()
      .ToAlpha(std::move(get), std::move(set), alpha, duration)
      .SetTarget(TargetOf(owner));
}

Tween DelayedCall(const Component& owner, float seconds, std::function<void()> callback) {
  return Tweens().DelayedCall(seconds, std::move(callback)).SetTarget(TargetOf(owner));
}

}  // namespace sr
