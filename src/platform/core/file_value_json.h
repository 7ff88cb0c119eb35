// The JSON behind a file value, for the modules that parse settings themselves (and link
// nlohmann-json privately, as the core does).
#pragma once

#include <nlohmann/json.hpp>

#include "platform/core/registry.h"

namespace sr {

struct FileValueAccess {
  static FileValue Of(const nlohmann::json& j) { return FileValue(&j); }
  static const nlohmann::json& Json(FileValue v) {
    return *static_cast<const nlohmann::json*>(v.node_);
  }
};

}  // namespace sr
