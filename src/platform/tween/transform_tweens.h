// Tweens of engine objects: transforms, and values owned by components. Every tween made
// here is tied to its object: it dies with it, and KillTweens(object) finds it.
#pragma once

#include <functional>
#include <string>

#include "platform/core/core.h"
#include "platform/tween/tween_manager.h"

namespace sr {

// Drives the engine's tween manager from the frame (after the sequences, before late
// update). Shakes draw from the engine's seeded generator.
class TweenSystem final : public EngineSystem {
 public:
  explicit TweenSystem(Engine& engine);
  TweenManager& manager() { return manager_; }
  void TweenUpdate() override;

 private:
  Engine& engine_;
  TweenManager manager_;
};

// The current engine's tween manager; joins a TweenSystem to the engine on first use
// (the app adds it at start-up, so that never happens in the middle of a frame).
TweenManager& Tweens();
TweenSystem& AddTweenSystem(Engine& engine);

// Kill-by-target id of an object (unique for the run; never 0).
uint64_t TweenTargetId(const GameObject& object);
// Lives as long as the object.
TweenTarget TargetOf(const GameObject& object);
// Lives as long as the component; killed with the tweens of its object.
TweenTarget TargetOf(const Component& component);

int KillTweens(const GameObject& object, bool complete = false);
bool IsTweening(const GameObject& object);

enum class TweenAxis { X, Y, Z };
enum class TweenSpace { World, Local };

// Positions.
Tween Move(Transform& t, const Vec3& position, float duration);
Tween MoveLocal(Transform& t, const Vec3& localPosition, float duration);
Tween MoveAxis(Transform& t, TweenAxis axis, float value, float duration,
               TweenSpace space = TweenSpace::World);
inline Tween MoveX(Transform& t, float x, float d) {
  return MoveAxis(t, TweenAxis::X, x, d);
}
inline Tween MoveY(Transform& t, float y, float d) {
  return MoveAxis(t, TweenAxis::Y, y, d);
}
inline Tween MoveZ(Transform& t, float z, float d) {
  return MoveAxis(t, TweenAxis::Z, z, d);
}
inline Tween MoveLocalX(Transform& t, float x, float d) {
  return MoveAxis(t, TweenAxis::X, x, d, TweenSpace::Local);
}
inline Tween MoveLocalY(Transform& t, float y, float d) {
  return MoveAxis(t, TweenAxis::Y, y, d, TweenSpace::Local);
}
inline Tween MoveLocalZ(Transform& t, float z, float d) {
  return MoveAxis(t, TweenAxis::Z, z, d, TweenSpace::Local);
}

// Rotations. Rotate/RotateLocal go to an orientation by the shortest path; RotateBy turns
// by Euler degrees (full turns allowed) about local or world axes; Spin turns without end.
Tween Rotate(Transform& t, const Vec3& eulerDegrees, float duration);
Tween RotateLocal(Transform& t, const Vec3& eulerDegrees, float duration);
Tween RotateTo(Transform& t, const Quat& rotation, float duration,
               TweenSpace space = TweenSpace::World);
Tween RotateBy(Transform& t, const Vec3& eulerDegrees, float duration,
               TweenSpace space = TweenSpace::Local);
// eulerDegreesPerLoop every `duration` seconds, linear, incremental loops without end.
Tween Spin(Transform& t, const Vec3& eulerDegreesPerLoop, float duration,
           TweenSpace space = TweenSpace::Local);
// Turns to face a world point (forward towards it).
Tween LookAt(Transform& t, const Vec3& worldPoint, float duration, const Vec3& up = Vec3::Up());

// Local scale.
Tween Scale(Transform& t, const Vec3& scale, float duration);
Tween Scale(Transform& t, float uniformScale, float duration);
Tween ScaleAxis(Transform& t, TweenAxis axis, float value, float duration);

// Shakes of the local position, local rotation (strength in degrees) and local scale.
Tween ShakePosition(Transform& t, const ShakeSettings& settings);
Tween ShakeRotation(Transform& t, const ShakeSettings& settings);
Tween ShakeScale(Transform& t, const ShakeSettings& settings);

// Punches of the local position, local rotation (degrees) and local scale: out by `punch`
// and back, swinging `vibrato` times past the start.
Tween PunchPosition(Transform& t, const Vec3& punch, float duration, int vibrato = 10,
                    float elasticity = 1);
Tween PunchRotation(Transform& t, const Vec3& punchDegrees, float duration, int vibrato = 10,
                    float elasticity = 1);
Tween PunchScale(Transform& t, const Vec3& punch, float duration, int vibrato = 10,
                 float elasticity = 1);

// A value of a component through a getter and a setter, dying with the component:
// material colours by property name, fill amounts, texture offsets, speeds.
//   To<Color>(*this, [m] { return m->GetColor("_Color"); },
//             [m](Color c) { m->SetColor("_Color", c); }, Color::Red(), 0.1f);
template <class T>
Tween To(const Component& owner, std::type_identity_t<std::function<T()>> get,
         std::type_identity_t<std::function<void(T)>> set, T end, float duration) {
  return Tweens().To<T>(std::move(get), std::move(set), end, duration).SetTarget(TargetOf(owner));
}
Tween ToAlpha(const Component& owner, std::function<Color()> get, std::function<void(Color)> set,
              float alpha, float duration);

// Materials by property name and images by fill amount, for any type with the usual
// calls (GetColor/SetColor, GetTextureOffset/SetTextureOffset by property name; fillAmount and
// SetFillAmount). The tween dies with `owner`, which must own (or outlive) the material.
template <class M>
Tween ColorTo(const Component& owner, M& material, std::string property, Color end,
              float duration) {
  return To<Color>(
      owner, [&material, property] { return material.GetColor(property); },
      [&material, property](Color c) { material.SetColor(property, c); }, end, duration);
}
template <class M>
Tween FadeTo(const Component& owner, M& material, std::string property, float alpha,
             float duration) {
  return ToAlpha(
      owner, [&material, property] { return material.GetColor(property); },
      [&material, property](Color c) { material.SetColor(property, c); }, alpha, duration);
}
template <class M>
Tween TextureOffsetTo(const Component& owner, M& material, std::string property, Vec2 end,
                      float duration) {
  return To<Vec2>(
      owner, [&material, property] { return material.GetTextureOffset(property); },
      [&material, property](Vec2 v) { material.SetTextureOffset(property, v); }, end, duration);
}
template <class I>
Tween FillAmountTo(const Component& owner, I& image, float end, float duration) {
  return To<float>(
      owner, [&image] { return image.fillAmount; }, [&image](float f) { image.SetFillAmount(f); },
      end, duration);
}
// Calls back after a delay unless the component is gone by then.
Tween DelayedCall(const Component& owner, float seconds, std::function<void()> callback);

}  // namespace sr
