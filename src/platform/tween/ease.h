// Easing: pure functions from normalised time (0..1) to progress, by name or by a keyframed curve.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace sr {

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

// What a tween uses when none is set.
constexpr Ease kDefaultEase = Ease::OutQuad;

// Progress at time t (clamped to 0..1). Ease(0) = 0 and Ease(1) = 1 for every kind;
// Back and Elastic overshoot in between.
float EaseValue(Ease ease, float t);

// "InOutSine" -> Ease::InOutSine; nullopt for an unknown name.
std::optional<Ease> EaseFromName(std::string_view name);
std::string_view EaseName(Ease ease);

// One key of a curve: value at time, with the slopes on either side (Hermite tangents).
struct EaseKey {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
};

// A sampled easing curve, as authored in content: Hermite segments between keys, held flat
// before the first key and after the last. An empty curve is linear.
class EaseCurve {
 public:
  EaseCurve() = default;
  explicit EaseCurve(std::vector<EaseKey> keys);
  // Keys joined by straight lines (tangents set to the slope of each segment).
  static EaseCurve Linear(std::vector<EaseKey> keys);

  float Evaluate(float t) const;
  const std::vector<EaseKey>& keys() const { return keys_; }

 private:
  std::vector<EaseKey> keys_;
};

}  // namespace sr
