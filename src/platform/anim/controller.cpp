// State machine descriptions: JSON reading and the built-in controllers.
#include <nlohmann/json.hpp>

#include <map>
#include <mutex>

#include "platform/anim/anim.h"
#include "platform/anim/controller_json.h"
#include "platform/fs/fs.h"
#include "platform/log/log.h"

namespace sr {
namespace {

// People: the parameters the game sets, one state per pose.
const char* kPersonController = R"({
  "name": "Person",
  "defaultState": "Idle",
  "parameters": [
    {"name": "Running", "type": "Bool"}, {"name": "Walking", "type": "Bool"},
    {"name": "Terrified", "type": "Bool"}, {"name": "Sitting", "type": "Bool"},
    {"name": "Aiming", "type": "Bool"}, {"name": "Happy idle", "type": "Bool"},
    {"name": "Jumping", "type": "Bool"}, {"name": "Captured", "type": "Bool"},
    {"name": "Suspend", "type": "Trigger"}, {"name": "ExitTriggers", "type": "Trigger"},
    {"name": "StandUp", "type": "Trigger"}, {"name": "Safe", "type": "Trigger"},
    {"name": "DanceIndex", "type": "Int"}
  ],
  "states": [
    {"name": "Idle", "length": 2}, {"name": "Walk", "length": 1}, {"name": "Run", "length": 0.5},
    {"name": "Terrified", "length": 0.4}, {"name": "Sitting", "length": 2},
    {"name": "Aiming", "length": 1}, {"name": "HappyIdle", "length": 0.8},
    {"name": "Jump", "length": 0.6}, {"name": "Captured", "length": 0.6},
    {"name": "Hanging", "length": 1.2}, {"name": "Falling", "length": 0.5},
    {"name": "StandUp", "length": 0.6, "loop": false}, {"name": "Dance", "length": 1}
  ],
  "transitions": [
    {"from": "Any", "to": "Hanging", "conditions": [{"param": "Suspend"}], "duration": 0.1},
    {"from": "Any", "to": "StandUp", "conditions": [{"param": "StandUp"}]},
    {"from": "Any", "to": "Dance", "conditions": [{"param": "Safe"}]},
    {"from": "Hanging", "to": "Idle", "conditions": [{"param": "ExitTriggers"}]},
    {"from": "Falling", "to": "Idle", "conditions": [{"param": "ExitTriggers"}]},
    {"from": "StandUp", "to": "Idle", "exitTime": 1},
    {"from": "Idle", "to": "Captured", "conditions": [{"param": "Captured"}]},
    {"from": "Idle", "to": "Terrified", "conditions": [{"param": "Terrified"}]},
    {"from": "Idle", "to": "Run", "conditions": [{"param": "Running"}]},
    {"from": "Idle", "to": "Walk", "conditions": [{"param": "Walking"}]},
    {"from": "Idle", "to": "Sitting", "conditions": [{"param": "Sitting"}]},
    {"from": "Idle", "to": "Aiming", "conditions": [{"param": "Aiming"}]},
    {"from": "Idle", "to": "HappyIdle", "conditions": [{"param": "Happy idle"}]},
    {"from": "Idle", "to": "Jump", "conditions": [{"param": "Jumping"}]},
    {"from": "Walk", "to": "Run", "conditions": [{"param": "Running"}]},
    {"from": "Walk", "to": "Terrified", "conditions": [{"param": "Terrified"}]},
    {"from": "Run", "to": "Terrified", "conditions": [{"param": "Terrified"}]},
    {"from": "Captured", "to": "Idle", "conditions": [{"param": "Captured", "op": "false"}]},
    {"from": "Terrified", "to": "Idle", "conditions": [{"param": "Terrified", "op": "false"}]},
    {"from": "Run", "to": "Idle", "conditions": [{"param": "Running", "op": "false"}]},
    {"from": "Walk", "to": "Idle", "conditions": [{"param": "Walking", "op": "false"}]},
    {"from": "Sitting", "to": "Idle", "conditions": [{"param": "Sitting", "op": "false"}]},
    {"from": "Aiming", "to": "Idle", "conditions": [{"param": "Aiming", "op": "false"}]},
    {"from": "HappyIdle", "to": "Idle", "conditions": [{"param": "Happy idle", "op": "false"}]},
    {"from": "Jump", "to": "Idle", "conditions": [{"param": "Jumping", "op": "false"}]}
  ]
})";

// Matches the exact spelling, case included. On false *t is left as it was, so the caller has to
// reject the input.
bool ParseType(const std::string& s, AnimParamType* t) {
  static const std::pair<const char*, AnimParamType> kTypes[] = {
      {"Bool", AnimParamType::Bool},
      {"Int", AnimParamType::Int},
      {"Float", AnimParamType::Float},
      {"Trigger", AnimParamType::Trigger}};
  for (auto& [n, v] : kTypes)
    if (s == n) {
      *t = v;
      return true;
    }
  return false;
}

bool ParseOp(const std::string& s, AnimConditionOp* op) {
  static const std::pair<const char*, AnimConditionOp> kOps[] = {
      {"true", AnimConditionOp::True},       {"false", AnimConditionOp::False},
      {"greater", AnimConditionOp::Greater}, {"less", AnimConditionOp::Less},
      {"equals", AnimConditionOp::Equals},   {"notEqual", AnimConditionOp::NotEqual}};
  for (auto& [n, v] : kOps)
    if (s == n) {
      *op = v;
      return true;
    }
  return false;
}

// Copies one JSON field into *out. An absent optional key counts as success and leaves *out alone,
// so whatever the caller put there beforehand is the default. err is written only on failure: a
// required key is absent, or the conversion throws.
template <class T>
bool Get(const nlohmann::json& j, const char* key, T* out, std::string& err, bool required) {
  // find gives end() for a value that is not an object, so a stray number in the list of states
  // ends as a missing "name" and not as an exception.
  auto it = j.find(key);
  if (it == j.end()) {
    if (required) err = std::string("missing \"") + key + "\"";
    return !required;
  }
  // The library converts between number kinds, so "length": 2 fills a float, while text in its
  // place throws and is reported below.
  try {
    *out = it->template get<T>();
    return true;
  } catch (const nlohmann::json::exception&) {
    err = std::string("\"") + key + "\" has the wrong type";
    return false;
  }
}

}  // namespace

// Linear search over exact names; among duplicates the first wins. The pointer reaches into
// states, so it lasts only as long as the controller does and that vector stays unchanged.
const AnimState* AnimatorController::FindState(std::string_view n) const {
  for (const AnimState& s : states)
    if (s.name == n) return &s;
  return nullptr;
}

// Builds the controller in dependency order: parameters and states first, then the transitions,
// whose names are checked against both. The first error ends the load with null and err filled,
// and the half-built controller is dropped, so a returned one has an existing default state and no
// transition to an unknown state.
std::shared_ptr<const AnimatorController> AnimatorControllerFromJson(const nlohmann::json& j,
                                                                       std::string& err) {
  // Needed before the value() calls below, which throw on anything that is not an object.
  if (!j.is_object()) {
    err = "an animator controller is an object";
    return nullptr;
  }
  auto c = std::make_shared<AnimatorController>();
  if (!Get(j, "name", &c->name, err, false)) return nullptr;
  for (const auto& p : j.value("parameters", nlohmann::json::array())) {
    AnimParameter ap;
    std::string type = "Bool";
    if (!Get(p, "name", &ap.name, err, true) || !Get(p, "type", &type, err, false)) return nullptr;
    if (!ParseType(type, &ap.type)) {
      err = "parameter '" + ap.name + "': unknown type '" + type + "'";
      return nullptr;
    }
    if (!Get(p, "default", &ap.value, err, false)) return nullptr;
    // Computed once here, with the same function the Animator applies to names, so that its
    // lookups by hash match.
    ap.hash = Animator::StringToHash(ap.name);
    c->parameters.push_back(ap);
  }
  for (const auto& s : j.value("states", nlohmann::json::array())) {
    AnimState st;
    if (!Get(s, "name", &st.name, err, true) || !Get(s, "pose", &st.pose, err, false) ||
        !Get(s, "length", &st.length, err, false) || !Get(s, "loop", &st.loop, err, false) ||
        !Get(s, "speed", &st.speed, err, false))
      return nullptr;
    // A state can name a pose other than itself; without one its own name serves, so the state
    // "Walk" uses the pose "Walk".
    if (st.pose.empty()) st.pose = st.name;
    // Animator::normalizedTime divides by length. A length of 0 or below becomes 0.001, which
    // keeps that division finite.
    st.length = std::max(st.length, 1e-3f);
    c->states.push_back(st);
  }
  if (c->states.empty()) {
    err = "no states";
    return nullptr;
  }
  if (!Get(j, "defaultState", &c->defaultState, err, false)) return nullptr;
  if (c->defaultState.empty()) c->defaultState = c->states.front().name;
  if (!c->FindState(c->defaultState)) {
    err = "unknown default state '" + c->defaultState + "'";
    return nullptr;
  }
  auto hasParam = [&](const std::string& n) {
    for (const auto& p : c->parameters)
      if (p.name == n) return true;
    return false;
  };
  // The order of the list is kept, and Animator::Update takes the first match. In "Person" the
  // "Any" entries lead: with Suspend and Running both set in Idle, Hanging wins over Run.
  for (const auto& t : j.value("transitions", nlohmann::json::array())) {
    AnimTransition tr;
    if (!Get(t, "from", &tr.from, err, true) || !Get(t, "to", &tr.to, err, true) ||
        !Get(t, "exitTime", &tr.exitTime, err, false) ||
        !Get(t, "duration", &tr.duration, err, false) ||
        !Get(t, "canTransitionToSelf", &tr.canTransitionToSelf, err, false))
      return nullptr;
    // "Any" is a wildcard as a source only; as a target it needs a real state of that name.
    if ((tr.from != "Any" && !c->FindState(tr.from)) || !c->FindState(tr.to)) {
      err = "transition " + tr.from + " -> " + tr.to + ": unknown state";
      return nullptr;
    }
    // Without conditions a transition depends on exitTime alone: "StandUp" to "Idle" has exitTime
    // 1 and a state length of 0.6, so at speed 1 it fires 0.6 seconds in.
    for (const auto& cj : t.value("conditions", nlohmann::json::array())) {
      AnimCondition cond;
      std::string op = "true";
      if (!Get(cj, "param", &cond.param, err, true) || !Get(cj, "op", &op, err, false) ||
          !Get(cj, "value", &cond.value, err, false))
        return nullptr;
      if (!ParseOp(op, &cond.op)) {
        err = "transition " + tr.from + " -> " + tr.to + ": unknown op '" + op + "'";
        return nullptr;
      }
      // An unknown name would read as 0 in Animator::Holds and make a "false" condition hold
      // unnoticed, so a misspelling is refused here.
      if (!hasParam(cond.param)) {
        err = "transition " + tr.from + " -> " + tr.to + ": unknown parameter '" + cond.param + "'";
        return nullptr;
      }
      tr.conditions.push_back(cond);
    }
    c->transitions.push_back(tr);
  }
  return c;
}

std::shared_ptr<const AnimatorController> AnimatorController::Find(const std::string& name) {
  // Descriptions are immutable and shared by every animator for the whole run.
  static std::mutex mu;
  static std::map<std::string, std::shared_ptr<const AnimatorController>> cache;
  // Held through the file read and the parse, so threads asking for the same name at once load it
  // a single time and share one object.
  std::lock_guard lock(mu);
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  std::string text, err;
  // The built-in text wins over a file of the same name.
  if (name == "Person") {
    text = kPersonController;
  } else {
    auto path = fs::JoinAssetPath(fs::AssetDir() / "animators", name + ".json");
    auto file = path ? fs::ReadFile(*path) : std::nullopt;
    if (!file) {
      LogError("Animator: no controller named '{}'", name);
      return nullptr;
    }
    text = *file;
  }
  // With exceptions switched off, broken text comes back as a discarded value, which the next line
  // tests before using j.
  auto j = nlohmann::json::parse(text, nullptr, false);
  auto c = j.is_discarded() ? nullptr : AnimatorControllerFromJson(j, err);
  if (!c) {
    LogError("Animator: controller '{}' does not load: {}", name,
             j.is_discarded() ? "not JSON" : err);
    return nullptr;
  }
  // Only successes are cached; a name that failed is looked up and logged anew at the next call.
  cache[name] = c;
  return c;
}

}  // namespace sr
