// The render demo: floor, boxes, two posed people, a web line, particles, a text, a preview
// camera shown as a picture; used by the screen test and the benchmark.
#pragma once

#include "platform/render/render.h"

namespace sr {

struct DemoOptions {
  int extraBoxes = 0;      // a field of small boxes behind the scene (benchmark load)
  int extraLines = 0;      // more web lines
  int extraParticles = 0;  // more particle systems
  bool previewCamera = true;
};

struct DemoScene {
  Camera* camera = nullptr;
  Camera* preview = nullptr;
  Rect previewRect;  // where the preview picture is drawn, screen pixels
  int overlayHook = 0;
  // World points of known colours, for pixel checks.
  Vec3 redBox, blueBox, floorPoint, skyPoint, textCentre, particleOrigin;
  Color redColor{0.85f, 0.15f, 0.12f, 1}, blueColor{0.15f, 0.3f, 0.85f, 1};
  Color floorColor{0.35f, 0.62f, 0.35f, 1}, skyColor{0.55f, 0.78f, 0.97f, 1};
};

// Builds the scene into the current engine (render and anim components registered).
DemoScene BuildDemoScene(Renderer* renderer, const DemoOptions& options = {});

// The demo's UI panel (a button and a filled bar): the UI module adds it in demo_ui.cpp.
void AddDemoUi(Renderer* renderer);

}  // namespace sr
