// Frame time of the demo scene at 540x960 with 300 primitives, 40 lines and 4 particle
// systems: drawn by the GL back end (run under xvfb-run with Mesa's software renderer), and
// the headless frame (components to draw lists, null back end).
#include <benchmark/benchmark.h>

#include "platform/anim/anim.h"
#include "platform/window/window.h"
#include "tests/render/demo_scene.h"

namespace sr {
namespace {

constexpr DemoOptions kLoad{280, 39, 3, true};

int CountPrimitives() {
  std::vector<MeshRenderer*> all;
  FindObjectsOfType(all);
  return static_cast<int>(all.size());
}

void SetUpEngine(Engine& engine, Renderer* renderer) {
  RegisterRenderComponents(engine.registry());
  RegisterAnimComponents(engine.registry());
  engine.AddSystem<RenderSystem>(renderer);
}

void BM_DemoFrameGL(benchmark::State& state) {
  WindowSettings ws;
  ws.vsync = false;
  auto window = Window::Create(ws);
  if (!window) {
    state.SkipWithError("no display: run under xvfb-run");
    return;
  }
  auto renderer = Renderer::CreateGL(540, 960);
  if (!renderer) {
    state.SkipWithError("no OpenGL 3.3 context");
    return;
  }
  window->AttachRenderer(renderer.get());
  Engine engine;
  SetUpEngine(engine, renderer.get());
  BuildDemoScene(renderer.get(), kLoad);
  for (int i = 0; i < 10; ++i) {  // warm up: uploads, the particle bursts
    engine.Step();
    window->Present();
  }
  for (auto _ : state) {
    window->PollEvents(nullptr);
    engine.Step();
    window->Present();
  }
  state.counters["primitives"] = CountPrimitives();
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DemoFrameGL)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

void BM_DemoFrameHeadless(benchmark::State& state) {
  auto renderer = Renderer::CreateNull(540, 960);
  Engine engine;
  SetUpEngine(engine, renderer.get());
  BuildDemoScene(renderer.get(), kLoad);
  engine.StepFrames(10);
  for (auto _ : state) engine.Step();
  state.counters["primitives"] = CountPrimitives();
}
BENCHMARK(BM_DemoFrameHeadless)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sr
