/*
 * Runs a state machine over named parameters: callers set parameters, and Update advances the
 * clocks and takes at most one transition whose conditions hold. Parameters live in one list keyed
 * by the hash of their name and hold a float whatever their type, so setters, getters and
 * conditions meet there. Enter is where the current state changes; it keeps the outgoing state and
 * its time so that a reader can blend the two. A controller has to be set, by SetController or by
 * Awake from controllerName, before Update or Play can move the state.
 */
#include <nlohmann/json.hpp>

#include "platform/anim/anim.h"
#include "platform/log/log.h"

namespace sr {

int Animator::StringToHash(std::string_view name) {
  uint32_t h = 2166136261u;  // FNV-1a
  for (char c : name) {
    // The cast keeps bytes above 127 from being sign-extended where char is signed, which would
    // change the upper bits of the hash.
    h ^= static_cast<uint8_t>(c);
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

void Animator::SetController(std::shared_ptr<const AnimatorController> c) {
  controller_ = std::move(c);
  // Parameters of the controller take their defaults; values set before stay.
  if (controller_) {
    for (const AnimParameter& p : controller_->parameters)
      if (!FindParam(p.hash)) params_.push_back(p);
    Enter(controller_->defaultState, 0);
    // Enter has just copied the old state into previous_, so the clear must follow it; otherwise
    // previous_ could name a state of the former controller.
    previous_.clear();
  }
}

void Animator::Awake() {
  if (!controller_ && !controllerName.empty())
    SetController(AnimatorController::Find(controllerName));
}

const AnimParameter* Animator::FindParam(int hash) const {
  for (const AnimParameter& p : params_)
    if (p.hash == hash) return &p;
  return nullptr;
}

// Finds or creates, so the result is never null. It points into params_, which a later push_back
// can move, so use it at once. A type clash only warns: the caller still writes the value, and the
// first type stays.
AnimParameter* Animator::Param(int hash, AnimParamType type, std::string_view name) {
  for (AnimParameter& p : params_)
    if (p.hash == hash) {
      if (p.type != type)
        LogWarning("Animator '{}': parameter '{}' has another type", this->name(), p.name);
      return &p;
    }
  // Unknown to the controller: kept anyway so game code and tests can read it back.
  if (controller_)
    LogDebug("Animator '{}': parameter '{}' is not in controller '{}'", this->name(), name,
             controller_->name);
  AnimParameter p;
  p.name = std::string(name);
  p.hash = hash;
  p.type = type;
  params_.push_back(p);
  return &params_.back();
}

void Animator::SetBool(std::string_view n, bool v) {
  Param(StringToHash(n), AnimParamType::Bool, n)->value = v ? 1.0f : 0.0f;
}
void Animator::SetBool(int hash, bool v) {
  Param(hash, AnimParamType::Bool, "#" + std::to_string(hash))->value = v ? 1.0f : 0.0f;
}
bool Animator::GetBool(std::string_view n) const {
  return GetBool(StringToHash(n));
}
bool Animator::GetBool(int hash) const {
  const AnimParameter* p = FindParam(hash);
  return p && p->value != 0;
}
void Animator::SetInteger(std::string_view n, int v) {
  Param(StringToHash(n), AnimParamType::Int, n)->value = static_cast<float>(v);
}
int Animator::GetInteger(std::string_view n) const {
  const AnimParameter* p = FindParam(StringToHash(n));
  return p ? static_cast<int>(p->value) : 0;
}
void Animator::SetFloat(std::string_view n, float v) {
  Param(StringToHash(n), AnimParamType::Float, n)->value = v;
}
float Animator::GetFloat(std::string_view n) const {
  const AnimParameter* p = FindParam(StringToHash(n));
  return p ? p->value : 0.0f;
}
void Animator::SetTrigger(std::string_view n) {
  Param(StringToHash(n), AnimParamType::Trigger, n)->value = 1;
}
void Animator::ResetTrigger(std::string_view n) {
  Param(StringToHash(n), AnimParamType::Trigger, n)->value = 0;
}
bool Animator::GetTrigger(std::string_view n) const {
  return GetBool(StringToHash(n));
}
bool Animator::HasParameter(std::string_view n) const {
  return FindParam(StringToHash(n)) != nullptr;
}

void Animator::Play(const std::string& state) {
  if (!controller_ || !controller_->FindState(state)) {
    LogError("Animator '{}': no state '{}'", name(), state);
    return;
  }
  Enter(state, 0);
}

void Animator::Enter(const std::string& state, float duration) {
  // The old state and its clock have to be saved before the lines below overwrite them.
  previous_ = state_;
  previousTime_ = stateTime_;
  state_ = state;
  stateTime_ = 0;
  blendTime_ = 0;
  blendDuration_ = duration;
}

const AnimState* Animator::currentStateInfo() const {
  return controller_ ? controller_->FindState(state_) : nullptr;
}

float Animator::normalizedTime() const {
  const AnimState* s = currentStateInfo();
  return s ? stateTime_ / s->length : 0.0f;
}

float Animator::blend() const {
  return blendDuration_ > 0 ? Clamp01(blendTime_ / blendDuration_) : 1.0f;
}

bool Animator::Holds(const AnimCondition& c) const {
  const AnimParameter* p = FindParam(StringToHash(c.param));
  float v = p ? p->value : 0;
  switch (c.op) {
    case AnimConditionOp::True:
      return v != 0;
    case AnimConditionOp::False:
      return v == 0;
    case AnimConditionOp::Greater:
      return v > c.value;
    case AnimConditionOp::Less:
      return v < c.value;
    case AnimConditionOp::Equals:
      return v == c.value;
    case AnimConditionOp::NotEqual:
      return v != c.value;
  }
  return false;
}

void Animator::Update() {
  if (!controller_) return;
  float dt = (unscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime()) * speed;
  const AnimState* cur = currentStateInfo();
  stateTime_ += dt * (cur ? cur->speed : 1);
  previousTime_ += dt;
  blendTime_ += dt;
  float norm = normalizedTime();
  // List order is priority: the first transition that passes every test is taken and the loop
  // ends.
  for (const AnimTransition& t : controller_->transitions) {
    bool any = t.from == "Any";
    if (!any && t.from != state_) continue;
    if (any && t.to == state_ && !t.canTransitionToSelf) continue;
    // A negative exitTime means no time limit. The time is not wrapped at the state's end, so with
    // a length of 0.6 an exitTime of 1 passes from 0.6 seconds on.
    if (t.exitTime >= 0 && norm < t.exitTime) continue;
    bool ok = true;
    for (const AnimCondition& c : t.conditions) ok = ok && Holds(c);
    if (!ok) continue;
    // Triggers are cleared only when a transition is taken, so one that matches nothing now stays
    // set for a later update.
    for (const AnimCondition& c : t.conditions) {
      auto* p = const_cast<AnimParameter*>(FindParam(StringToHash(c.param)));
      if (p && p->type == AnimParamType::Trigger) p->value = 0;  // used up
    }
    Enter(t.to, t.duration);
    break;
  }
}

}  // namespace sr
