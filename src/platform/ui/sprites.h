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
  // Places every procedural sprite; their pixels are drawn when first read (a headless run
  // never reads them).
  SpriteAtlas();
  const Sprite* Find(std::string_view name) const;
  const std::vector<Sprite>& sprites() const { return sprites_; }
  const std::vector<uint8_t>& pixels() const;  // top row first
  // Adds a picture (RGBA, top row first) under a name; false (logged) when the page is full
  // or the name is taken. `version` changes with every addition.
  bool Add(const std::string& name, int width, int height, const uint8_t* rgba, Vec4 border = {});
  uint32_t version() const { return version_; }

 private:
  // Reserves room for a width x height block; false when the page is full.
  bool Place(int width, int height, int* x, int* y);
  std::vector<uint8_t>& Page() const;  // the page, made (cleared) on first use
  void DrawRecipes() const;
  struct Pen {
    int x = 0, y = 0;
  };
  std::vector<Sprite> sprites_;
  std::vector<Pen> recipePens_;  // where each procedural sprite goes, in recipe order
  mutable std::vector<uint8_t> pixels_;
  mutable bool recipesDrawn_ = false;
  int penX_ = 2, penY_ = 2, rowH_ = 0;
  uint32_t version_ = 1;
};

// The names SpriteAtlas draws, in order.
const std::vector<std::string>& ProceduralSpriteNames();

}  // namespace sr
