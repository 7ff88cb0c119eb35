/*
 * Creates the object, tags it MainCamera and places it before attaching the Camera component.
 */
#include "bench_scene.h"

#include "platform/core/core.h"
#include "platform/render/render.h"

namespace sr::bench {
void MakeCamera() {
  GameObject& cam = CreateGameObject("Main Camera");
  cam.SetTag("MainCamera");
  cam.transform().SetPosition({0, 0, -10});
  cam.AddComponent<Camera>();
}
}  // namespace sr::bench
