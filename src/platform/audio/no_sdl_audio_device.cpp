#include "platform/audio/audio.h"

namespace sr {

// Builds without SDL play silently.
std::unique_ptr<AudioDevice> CreateSdlAudioDevice() {
  return nullptr;
}

}  // namespace sr
