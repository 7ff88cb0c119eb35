// Draws the demo screen with the GL back end (under Xvfb in CI) and checks known pixels.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/input/input.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "platform/window/window.h"
#include "tests/support/gl_screen.h"

namespace sr {
namespace {

using test::ExpectNear;
using test::Rgb;

class UiScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!gl.Open()) GTEST_SKIP() << gl.why;
    RegisterRenderComponents(engine.registry());
    RegisterUiComponents(engine.registry());
    engine.AddSystem<UiSystem>(renderer.get(), &input);
    engine.AddSystem<RenderSystem>(renderer.get());
  }
  Rgb Pixel(const std::vector<uint8_t>& px, Vec2 screen) const {
    return test::PixelAt(*renderer, px, screen);
  }
  static Rect Bounds(const char* path) {
    GameObject* o = FindGameObject(path);
    EXPECT_TRUE(o) << path;
    return o ? o->GetComponent<RectTransform>()->ScreenBounds() : Rect{};
  }

  Engine engine;
  Input input;
  test::GlScreen gl;
  std::unique_ptr<Window>& window = gl.window;
  std::unique_ptr<Renderer>& renderer = gl.renderer;
};

TEST_F(UiScreen, DemoPanelButtonAndBarDrawWhereTheyShould) {
  GameObject& cam = engine.CreateObject("Main Camera");
  cam.SetTag("MainCamera");
  cam.AddComponent<Camera>().backgroundColor = {0.45f, 0.75f, 0.95f, 1};
  LoadResult r = engine.LoadSceneFileNow(SR_UI_TEST_DIR "/fixtures/demo_screen.json");
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
  engine.StepFrames(2);
  std::vector<uint8_t> px = renderer->ReadPixels();
  ASSERT_EQ(px.size(), size_t(540 * 960 * 4));
  EXPECT_TRUE(renderer->WriteScreenshot(test::ScreenshotPath("ui_screen.png")));

  // The sky behind the 31% black dimmer: 0.45,0.75,0.95 x 0.69.
  ExpectNear(Pixel(px, {270, 930}), {79, 132, 167}, "dimmed sky");
  // The bar: filled 60% from the left in yellow, the rest dark.
  Rect bar = Bounds("Canvas/Panel/Bar");
  ASSERT_GT(bar.width, 300);
  const float midY = bar.y + bar.height / 2;
  ExpectNear(Pixel(px, {bar.x + bar.width * 0.2f, midY}), {255, 201, 40}, "bar fill");
  ExpectNear(Pixel(px, {bar.x + bar.width * 0.85f, midY}), {43, 47, 74}, "bar background");
  // The button is green away from its label and icon, with its rounded corner cut.
  Rect play = Bounds("Canvas/Panel/Play");
  ExpectNear(Pixel(px, {play.x + play.width * 0.92f, play.y + play.height * 0.5f}), {59, 181, 74},
             "button");
  ExpectNear(Pixel(px, {play.x + 1, play.y + play.height - 1}), {255, 255, 255},
             "panel behind the button's rounded corner", 30);
  // The label writes white over the green: some of its pixels are near white.
  Rect label = Bounds("Canvas/Panel/Play/Label");
  int white = 0;
  for (float x = label.x; x < label.x + label.width; x += 1)
    for (float y = label.y; y < label.y + label.height; y += 2) {
      Rgb p = Pixel(px, {x, y});
      white += p.r > 230 && p.g > 230 && p.b > 230;
    }
  EXPECT_GT(white, 150);
  // The header's title and the panel's white body.
  Rect panel = Bounds("Canvas/Panel");
  ExpectNear(Pixel(px, {panel.x + 30, panel.y + panel.height * 0.45f}), {255, 255, 255}, "panel");
  Rect header = Bounds("Canvas/Panel/Header");
  ExpectNear(Pixel(px, {header.x + 20, header.y + header.height / 2}), {74, 108, 247}, "header");
  // The dial is filled from the top clockwise: its right side red, its upper left not.
  Rect dial = Bounds("Canvas/Dial/Fill");
  ExpectNear(Pixel(px, {dial.x + dial.width * 0.8f, dial.y + dial.height * 0.5f}), {255, 107, 107},
             "dial filled part");
  ExpectNear(Pixel(px, {dial.x + dial.width * 0.3f, dial.y + dial.height * 0.8f}), {30, 34, 64},
             "dial empty part");
  // The coin icon keeps its gold.
  Rect coin = Bounds("Canvas/Panel/Reward/Coin");
  Rgb c = Pixel(px, {coin.x + coin.width * 0.5f, coin.y + coin.height * 0.2f});
  EXPECT_GT(c.r, 200);
  EXPECT_LT(c.b, 100);
}

// Text the window receives reaches the focused field; the window takes text only then.
TEST_F(UiScreen, WindowTextEventsTypeIntoTheFocusedField) {
  GameObject& canvas = engine.CreateObject("Canvas");
  canvas.AddComponent<RectTransform>();
  canvas.AddComponent<Canvas>();
  GameObject& box = engine.CreateObject("Name", &canvas.transform());
  box.AddComponent<RectTransform>().SetLayout(
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 100}});
  box.AddComponent<Image>();
  InputField& field = box.AddComponent<InputField>();
  auto frame = [&] {
    window->PollEvents(&input);
    input.BeginFrame();
    engine.Step();
  };
  frame();
  EXPECT_FALSE(SDL_IsTextInputActive());
  engine.GetSystem<UiSystem>()->Focus(&field);
  frame();
  EXPECT_TRUE(SDL_IsTextInputActive());
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::snprintf(e.text.text, sizeof e.text.text, "%s", "Zo\xC3\xAB");
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  frame();
  EXPECT_EQ(field.text, "Zo\xC3\xAB");
  engine.GetSystem<UiSystem>()->Focus(nullptr);
  frame();
  EXPECT_FALSE(SDL_IsTextInputActive());
}

}  // namespace
}  // namespace sr
