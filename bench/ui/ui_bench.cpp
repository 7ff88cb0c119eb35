// What the UI and sound cost per frame: layout and hit tests of a busy screen, building its
// quads, laying out text, mixing voices and synthesising the sound set.
#include <benchmark/benchmark.h>

#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"

namespace sr {
namespace {

// A shop-like screen: a panel with a 6 x 4 grid of cells per page, 3 pages, and labels.
struct BusyScreen {
  Engine engine;
  Input input;
  UiSystem* ui;
  std::unique_ptr<Renderer> renderer = Renderer::CreateNull(540, 960);
  // Counts the objects made through Add: canvas, scroll view and content, then 3 pages of 1 + 24 *
  // 3, which gives 3 + 219 = 222.
  int elements = 0;

  BusyScreen() {
    RegisterUiComponents(engine.registry());
    // The renderer exists already, because member initialisers run before the constructor's body.
    // The system gets plain pointers to it and to the input, both still owned by this struct.
    ui = &engine.AddSystem<UiSystem>(renderer.get(), &input);
    GameObject& canvas = Add(nullptr, "Canvas", {});
    canvas.AddComponent<Canvas>();
    GameObject& view = Add(&canvas, "Scroll", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-80, -600}});
    view.AddComponent<PagedScrollView>();
    GameObject& content = Add(&view, "Content", {});
    for (int p = 0; p < 3; ++p) {
      GameObject& page = Add(&content, "Page", {});
      for (int i = 0; i < 24; ++i) {
        // Four columns at x = -300, -100, 100, 300 and six rows from y = 500 down to -500: i = 23
        // lands at (300, -500). Cells are 180 wide on a pitch of 200, which leaves gaps of 20.
        Vec2 pos{-300.0f + float(i % 4) * 200, 500.0f - float(i / 4) * 200};
        GameObject& cell =
            Add(&page, "Cell", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, {180, 180}});
        Image& img = cell.AddComponent<Image>();
        img.sprite = "rounded_rect";
        img.type = ImageType::Sliced;
        cell.AddComponent<Button>();
        GameObject& icon =
            Add(&cell, "Icon", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 20}, {100, 100}});
        icon.AddComponent<Image>().sprite = "star";
        GameObject& label = Add(&cell, "Price", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {0, 50}});
        // The colour tag makes each label go through markup handling as well as plain text layout.
        label.AddComponent<Text>().text = "<color=#FFC928>250</color>";
      }
    }
  }
  // A null parent makes a root object. The object gets its RectTransform here, before the caller
  // adds Canvas, Image or other components to it.
  GameObject& Add(GameObject* parent, const char* name, RectLayout l) {
    GameObject& o = engine.CreateObject(name, parent ? &parent->transform() : nullptr);
    o.AddComponent<RectTransform>().SetLayout(l);
    ++elements;
    return o;
  }
};

void BM_LayoutBusyScreen(benchmark::State& state) {
  BusyScreen s;
  for (auto _ : state) s.ui->Layout();
  state.counters["elements"] = s.elements;
}
BENCHMARK(BM_LayoutBusyScreen)->Unit(benchmark::kMicrosecond);

void BM_PointerOverUi(benchmark::State& state) {
  BusyScreen s;
  float x = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(s.input.IsPointerOverUI(Vec2{x, 480}));
    // Sweeps the pointer across the 540 wide screen at half its height, so hits on cells and gaps
    // between them are averaged. It steps by 7 up to 546, then starts again at 0.
    x = x > 540 ? 0 : x + 7;
  }
}
BENCHMARK(BM_PointerOverUi)->Unit(benchmark::kMicrosecond);

void BM_BuildQuadsBusyScreen(benchmark::State& state) {
  BusyScreen s;
  size_t quads = 0;
  for (auto _ : state) quads = s.ui->BuildQuads().size();
  state.counters["quads"] = double(quads);
}
BENCHMARK(BM_BuildQuadsBusyScreen)->Unit(benchmark::kMicrosecond);

void BM_TextLayoutParagraph(benchmark::State& state) {
  // Made once outside the loop, so building the atlas is not part of the time per layout.
  GlyphAtlas atlas;
  TextStyle st;
  st.fontSize = 44;
  const std::string text =
      "Catch the falling people with your webs! <color=#FFC928>Two webs</color> hold a person; "
      "<b>tap</b> near them to throw.";
  for (auto _ : state)
    benchmark::DoNotOptimize(LayoutText(atlas, text, st, {0, 0, 900, 400}, 0.5f).glyphs.size());
}
BENCHMARK(BM_TextLayoutParagraph)->Unit(benchmark::kMicrosecond);

void BM_MixFrame(benchmark::State& state) {
  // The voices loop, so none runs out and the mixing load stays constant over the iterations. Even
  // i plays "loop_car" and odd i "ambient_city", so a single voice is always the car.
  AudioSystem audio;
  for (int i = 0; i < state.range(0); ++i)
    audio.Play({.clip = audio.Clip(i % 2 ? "ambient_city" : "loop_car"), .loop = true});
  for (auto _ : state) audio.Update(1.0 / 60);  // one frame: 735 stereo frames
  state.counters["voices"] = double(state.range(0));
}
BENCHMARK(BM_MixFrame)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

// One iteration makes every sound in the list, so the reported time is for the whole set, not for
// one sound.
void BM_SynthesiseSoundSet(benchmark::State& state) {
  for (auto _ : state)
    for (const std::string& n : ProceduralSoundNames())
      benchmark::DoNotOptimize(MakeProceduralSound(n));
}
BENCHMARK(BM_SynthesiseSoundSet)->Unit(benchmark::kMillisecond);

void BM_DrawSpriteAtlas(benchmark::State& state) {
  for (auto _ : state) {
    // Constructed inside the loop on purpose of the measurement: each iteration pays for a new
    // atlas and for its destruction.
    SpriteAtlas atlas;
    benchmark::DoNotOptimize(atlas.pixels().data());
  }
}
BENCHMARK(BM_DrawSpriteAtlas)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sr
