// The UI panel of the render demo. The UI module builds its panel (a button and a filled bar)
// here, so the screen test's picture shows it over the 3D scene; empty until then.
#include "tests/render/demo_scene.h"

namespace sr {

void AddDemoUi(Renderer*) {}

}  // namespace sr
