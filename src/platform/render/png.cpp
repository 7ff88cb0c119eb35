// PNG writing through stb_image_write (kept static to this file).
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include "platform/log/log.h"
#include "platform/render/render.h"

namespace sr {

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
  // The sizes are tested first, so a negative one never reaches the cast to size_t. A buffer
  // larger than needed is accepted and its tail ignored.
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
    LogError("Screenshot: no picture to write to {}", path);
    return false;
  }
  // Four channels, with rows packed at width * 4 bytes; stb returns 0 on failure.
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    LogError("Screenshot: could not write {}", path);
    return false;
  }
  return true;
}

}  // namespace sr
