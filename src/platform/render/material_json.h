// Materials read from scene and template files (the module's own business: no public
// header names a JSON type).
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

#include "platform/render/render.h"

namespace sr {

// A material from a JSON object: {"name", "shader": "Lit"|"Unlit"|"Transparent"|
// "UnlitTransparent"|"Additive", "color": "#RRGGBB[AA]", "renderQueue", any "_Property":
// colour text, number, or {"offset": [x, y], "scale": [x, y]} for textures}, or a name of a
// library material. Null with err set when it does not parse.
MaterialPtr MaterialFromJson(const nlohmann::json& j, std::string& err);

}  // namespace sr
