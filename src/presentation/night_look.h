// How scenery looks at night: darker, bluer shades, lit windows and lamps that glow, the sun
// gone and the night's own pieces shown. The follow camera switches every enabled look when
// the level says day or night; a look that wakes later takes the current state.
// Include "presentation/presentation.h", not this file.
#pragma once

#include <utility>
#include <vector>

#include "platform/core/core.h"
#include "platform/math/math.h"

namespace sr {

class MeshRenderer;

class NightLook : public Component {
 public:
  // Every mesh below (except those with a look of their own) takes its day colour times
  // `shade` at night.
  bool shadeChildren = false;
  Color shade{0.34f, 0.38f, 0.6f, 1};
  // This object's own mesh: its colour at night; with `glow`, drawn unlit (a light source).
  bool hasNightColor = false;
  Color nightColor{1, 0.86f, 0.45f, 1};
  bool glow = false;
  bool dayOnly = false;    // hidden at night (the sun)
  bool nightOnly = false;  // shown at night only (a lamp's halo)

  // The scene's state, set by the follow camera once per level.
  static void SetNight(bool night);
  static bool IsNight() { return night_.get(); }

  void OnEnable() override;
  void OnDisable() override;
  void Apply(bool night);

 private:
  struct DayLook {
    Ref<MeshRenderer> renderer;
    Color color;
    int shader = 0;
  };
  std::vector<DayLook> day_;
  bool remembered_ = false;
  bool applied_ = false, appliedNight_ = false;
  void Remember();
  static inline SessionValue<bool> night_{false};
  static std::vector<NightLook*>& Enabled();
};

// A flame's flicker: the object's scale and its mesh's or particles' brightness wobble
// from game time (no random numbers taken, so replays stay frame-exact).
class Flicker : public Component {
 public:
  float amount = 0.18f;  // scale wobble, a fraction of the rest scale
  float speed = 11;      // wobbles per second, roughly
  float phase = 0;       // offset so neighbouring flames differ

  void Start() override;
  void Update() override;

 private:
  Vec3 rest_{1, 1, 1};
};

}  // namespace sr
