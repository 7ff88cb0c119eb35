// Animator controllers read from their JSON description (the module's own business: no
// public header names a JSON type).
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "platform/anim/anim.h"

namespace sr {

// Null with err set when the description does not hold together (unknown states or
// parameters in transitions, bad types).
std::shared_ptr<const AnimatorController> AnimatorControllerFromJson(const nlohmann::json& j,
                                                                     std::string& err);

}  // namespace sr
