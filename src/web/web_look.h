// How a web reads on screen: a ribbon with a darker edge in the skin's colour (a small
// pattern drawn once per renderer and tiled along the line), never thinner than a few
// pixels, and a splat where the web sticks. Include "web/web.h", not this file.
#pragma once

#include <string>
#include <vector>

#include "platform/core/core.h"

namespace sr {

class WebLook : public Component {
 public:
  // "Plain", "Strand", "Braided", "Dotted", "Dashed" or "Glow": the ribbon's core.
  std::string pattern = "Plain";
  float tiling = 0.25f;  // world units per repeat along the line
  // Narrowest drawn width in world units: about 6 px at 540x960 on the play plane.
  float minWidth = 0.065f;
  // Brightness of the ribbon's edge and the splat's rim against the core (1: no edge).
  float edgeShade = 0.45f;
  // Diameter of the splat where the web sticks (0: none).
  float splatSize = 0.22f;

  void Awake() override;
  void LateUpdate() override;
  void OnDisable() override;

  // The ribbon's pixels (RGBA, top row first), kWidth x kHeight, rows across the line: the
  // outer rows are the edge. An unknown name gives the plain ribbon.
  static constexpr int kWidth = 32, kHeight = 16;
  static std::vector<unsigned char> PatternPixels(const std::string& name, float edgeShade);
  // The splat: spokes and a ring round a blob, rimmed with the edge shade; kSplat square.
  static constexpr int kSplat = 48;
  static std::vector<unsigned char> SplatPixels(float edgeShade);
  static bool KnownPattern(const std::string& name);

  GameObject* splat() const { return splat_.Get(); }

 private:
  Ref<GameObject> splat_;
  void MakeSplat();
};

}  // namespace sr
