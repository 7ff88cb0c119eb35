// A headless engine with the UI on a scripted input, and helpers to build screens in code.
#pragma once

#include <gtest/gtest.h>

#include "platform/core/core.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"

namespace sr::test {

class UiFixture : public ::testing::Test {
 protected:
  UiFixture() {
    RegisterUiComponents(engine.registry());
    ui = &engine.AddSystem<UiSystem>(nullptr, &input);
    ui->SetScreenSize({540, 960});
  }

  // One frame: the input turns pointer events into touches, then the engine runs.
  void Frame() {
    input.BeginFrame();
    engine.Step();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  void Tap(Vec2 p) {
    input.PointerDown(0, p);
    Frame();
    input.PointerUp(0, p);
    Frame();
  }

  GameObject& NewCanvas(const char* name = "Canvas") {
    GameObject& c = engine.CreateObject(name);
    c.AddComponent<RectTransform>();
    c.AddComponent<Canvas>();
    return c;
  }
  static GameObject& NewElement(GameObject& parent, const char* name, RectLayout layout) {
    GameObject& o = Engine::Get().CreateObject(name, &parent.transform());
    o.AddComponent<RectTransform>().SetLayout(layout);
    return o;
  }

  Engine engine;
  Input input;
  UiSystem* ui = nullptr;
};

}  // namespace sr::test
