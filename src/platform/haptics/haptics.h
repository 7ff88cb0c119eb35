// The four haptic pulses the game asks for. Nothing pulses unless the game asks.
#pragma once

#include <memory>
#include <vector>

namespace sr {

enum class HapticPulse { LightImpact, HeavyImpact, Success, Failure };

const char* HapticPulseName(HapticPulse pulse);

class Haptics {
 public:
  virtual ~Haptics() = default;
  virtual void Play(HapticPulse pulse) = 0;
};

// Desktop: rumbles the first connected game controller when there is one (SDL),
// otherwise writes a debug log line. Headless runs pass useController = false.
class LocalHaptics : public Haptics {
 public:
  explicit LocalHaptics(bool useController = true);
  ~LocalHaptics() override;
  void Play(HapticPulse pulse) override;
  // True when the last pulse reached a controller.
  bool lastPulseRumbled() const { return lastRumbled_; }

 private:
  struct Controller;
  bool useController_;
  bool lastRumbled_ = false;
  std::unique_ptr<Controller> controller_;
};

}  // namespace sr
