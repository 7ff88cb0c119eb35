// The texture of a web line: a small pattern drawn once per renderer and tiled along the
// line. Include "web/web.h", not this file.
#pragma once

#include <string>
#include <vector>

#include "platform/core/core.h"

namespace sr {

class WebLook : public Component {
 public:
  // "Plain", "Strand", "Braided", "Dotted", "Dashed" or "Glow".
  std::string pattern = "Plain";
  float tiling = 0.25f;  // world units per repeat along the line

  void Awake() override;

  // The pattern's pixels (RGBA, top row first), kWidth x kHeight; empty for "Plain" or an
  // unknown name.
  static constexpr int kWidth = 32, kHeight = 8;
  static std::vector<unsigned char> PatternPixels(const std::string& name);
};

}  // namespace sr
