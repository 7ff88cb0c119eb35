#include "platform/haptics/haptics.h"
#include "platform/log/log.h"

#ifdef SR_HAVE_SDL
#include <SDL.h>
#endif

namespace sr {

const char* HapticPulseName(HapticPulse pulse) {
  switch (pulse) {
    case HapticPulse::LightImpact:
      return "light impact";
    case HapticPulse::HeavyImpact:
      return "heavy impact";
    case HapticPulse::Success:
      return "success";
    case HapticPulse::Failure:
      return "failure";
  }
  return "unknown";
}

namespace {

// Strengths of the low and high frequency motors, from 0 to 0xFFFF, and the duration in
// milliseconds.
struct RumblePattern {
  unsigned short low;
  unsigned short high;
  unsigned int ms;
};

// Short and soft for taps, longer and stronger for outcomes.
RumblePattern PatternFor(HapticPulse pulse) {
  switch (pulse) {
    case HapticPulse::LightImpact:
      return {0x3000, 0x3000, 25};
    case HapticPulse::HeavyImpact:
      return {0xC000, 0xFFFF, 60};
    case HapticPulse::Success:
      return {0x6000, 0x8000, 90};
    case HapticPulse::Failure:
      return {0xFFFF, 0xFFFF, 160};
  }
  return {0, 0, 0};
}

}  // namespace

#ifdef SR_HAVE_SDL
struct LocalHaptics::Controller {
  bool initialised = false;
  bool initFailed = false;
  SDL_GameController* pad = nullptr;

  // The pad must be closed before the subsystem it came from is shut down.
  ~Controller() {
    if (pad) SDL_GameControllerClose(pad);
    if (initialised) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }

  SDL_GameController* Find() {
    if (initFailed) return nullptr;
    if (!initialised) {
      // Opened on the first pulse, so a game that never pulses never touches the pads.
      if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        LogDebug("Haptics: no game controller support ({})", SDL_GetError());
        // Remembered, so later pulses do not repeat a failed start.
        initFailed = true;
        return nullptr;
      }
      initialised = true;
    }
    // A pad that was unplugged is closed here, and the search below may pick another within the
    // same pulse.
    if (pad && !SDL_GameControllerGetAttached(pad)) {
      SDL_GameControllerClose(pad);
      pad = nullptr;
    }
    if (!pad) {
      for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        // The index runs over joysticks of all kinds, so plain ones are skipped; a pad that fails
        // to open leaves pad null and the search goes on.
        if (SDL_IsGameController(i) && (pad = SDL_GameControllerOpen(i))) break;
      }
    }
    return pad;
  }

  bool Rumble(const RumblePattern& p) {
    SDL_GameController* c = Find();
    return c && SDL_GameControllerRumble(c, p.low, p.high, p.ms) == 0;
  }
};
#else
struct LocalHaptics::Controller {
  bool Rumble(const RumblePattern&) { return false; }
};
#endif

LocalHaptics::LocalHaptics(bool useController) : useController_(useController) {}
// Defined here because unique_ptr needs the complete Controller to delete it, and the header only
// declares that type.
LocalHaptics::~LocalHaptics() = default;

void LocalHaptics::Play(HapticPulse pulse) {
  lastRumbled_ = false;
  if (useController_) {
    if (!controller_) controller_ = std::make_unique<Controller>();
    lastRumbled_ = controller_->Rumble(PatternFor(pulse));
  }
  if (!lastRumbled_) LogDebug("Haptic pulse: {}", HapticPulseName(pulse));
}

}  // namespace sr
