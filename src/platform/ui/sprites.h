// Procedural sprites drawn in code (shapes and an icon set) in one RGBA atlas page.
// Include "platform/ui/ui.h", not this file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/math/math.h"

namespace sr {

struct Sprite {
  std::string name;
  Rect uv;      // in the page, (0,0) bottom-left
  Vec2 size;    // pixels
  Vec4 border;  // slice borders in pixels: left, bottom, right, top (0: not sliceable)
  bool hasBorder() const { return border.x + border.y + border.z + border.w > 0; }
};

class SpriteAtlas {
 public:
  static constexpr int kSize = 1024;
  SpriteAtlas();  // draws every sprite
  const Sprite* Find(std::string_view name) const;
  const std::vector<Sprite>& sprites() const { return sprites_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }  // top row first

 private:
  std::vector<Sprite> sprites_;
  std::vector<uint8_t> pixels_;
};

// The names SpriteAtlas draws, in order.
const std::vector<std::string>& ProceduralSpriteNames();

}  // namespace sr
