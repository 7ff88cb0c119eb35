// Built without the GL back end.
#include "platform/log/log.h"
#include "platform/render/backend.h"

namespace sr {
std::unique_ptr<RenderBackend> MakeGLBackend() {
  LogError("Renderer: this build has no OpenGL back end");
  return nullptr;
}
}  // namespace sr
