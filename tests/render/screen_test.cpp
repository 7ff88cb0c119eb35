// The demo scene drawn by the GL back end in a real window (Xvfb with Mesa in CI), written to
// PNG and checked pixel by pixel at points whose colours are known.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include <SDL.h>

#include "platform/anim/anim.h"
#include "platform/input/input.h"
#include "platform/window/window.h"
#include "tests/render/demo_scene.h"
#include "tests/support/gl_screen.h"

namespace sr {
namespace {

using Px = test::Rgb;

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!gl.Open(/*hidden=*/false)) GTEST_SKIP() << gl.why;
    RegisterRenderComponents(engine.registry());
    RegisterAnimComponents(engine.registry());
    engine.AddSystem<RenderSystem>(renderer.get());
  }
  Px At(const std::vector<uint8_t>& px, Vec2 screen) {
    return test::PixelAt(*renderer, px, screen);
  }
  Px AtWorld(const std::vector<uint8_t>& px, Camera& cam, Vec3 world) {
    Vec3 s = cam.WorldToScreenPoint(world);
    return At(px, {s.x, s.y});
  }
  Engine engine;
  test::GlScreen gl;
  std::unique_ptr<Window>& window = gl.window;
  std::unique_ptr<Renderer>& renderer = gl.renderer;
};

TEST_F(ScreenTest, DemoSceneDrawsWhatItShows) {
  DemoScene demo = BuildDemoScene(renderer.get());
  for (int i = 0; i < 30; ++i) {
    window->PollEvents(nullptr);
    if (i == 29) renderer->RequestScreenshot(test::ScreenshotPath("render_demo.png"));
    engine.Step();
    if (i + 1 < 30) window->Present();
  }
  EXPECT_TRUE(renderer->lastScreenshotOk());
  std::vector<uint8_t> px = renderer->ReadPixels();
  window->Present();

  // Not blank: many distinct colours.
  std::set<int> colours;
  for (size_t i = 0; i < px.size(); i += 4 * 7)
    colours.insert(px[i] << 16 | px[i + 1] << 8 | px[i + 2]);
  EXPECT_GT(colours.size(), 200u);

  Camera& cam = *demo.camera;
  Px sky = AtWorld(px, cam, demo.skyPoint);
  EXPECT_NEAR(sky.r, 140, 2);  // the clear colour exactly (0.55, 0.78, 0.97)
  EXPECT_NEAR(sky.g, 199, 2);
  EXPECT_NEAR(sky.b, 247, 2);
  Px red = AtWorld(px, cam, demo.redBox + Vec3{0, 0, -0.6f});
  EXPECT_GT(red.r, 100);
  EXPECT_GT(red.r, red.g * 2);
  EXPECT_GT(red.r, red.b * 2);
  Px blue = AtWorld(px, cam, demo.blueBox + Vec3{0, 0, -0.5f});
  EXPECT_GT(blue.b, 100);
  EXPECT_GT(blue.b, blue.r * 2);
  Px floor = AtWorld(px, cam, demo.floorPoint);
  EXPECT_GT(floor.g, floor.r + 30);
  EXPECT_GT(floor.g, floor.b + 30);

  // The title: some white pixels inside its bounds.
  Bounds tb = FindGameObject("Title")->GetComponent<TextMesh>()->bounds();
  Vec3 a = cam.WorldToScreenPoint(tb.min()), b = cam.WorldToScreenPoint(tb.max());
  int white = 0;
  for (int y = static_cast<int>(a.y); y <= static_cast<int>(b.y); ++y)
    for (int x = static_cast<int>(a.x); x <= static_cast<int>(b.x); ++x) {
      Px p = At(px, {static_cast<float>(x), static_cast<float>(y)});
      if (p.r > 240 && p.g > 240 && p.b > 240) ++white;
    }
  EXPECT_GT(white, 50);

  // The people: the hanging one's hands are up by the web, the standing one's are down.
  Transform* hangingHand = FindGameObject("Hanging Person")->transform().Find("Hips/Torso/ArmL");
  Transform* standingHand = FindGameObject("Standing Person")->transform().Find("Hips/Torso/ArmL");
  ASSERT_TRUE(hangingHand && standingHand);
  EXPECT_GT(hangingHand->TransformPoint({0, -0.36f, 0}).y,
            FindGameObject("Hanging Person")->transform().position().y + 1.2f);
  EXPECT_LT(standingHand->TransformPoint({0, -0.36f, 0}).y, 1.0f);
  // Shirt colour under the standing person's chest.
  Px shirt = AtWorld(px, cam, standingHand->parent()->TransformPoint({0, 0.15f, -0.1f}));
  EXPECT_GT(shirt.b, shirt.r + 40);

  // The preview picture: a greyed picture of the yellow ball on dark blue, in the corner.
  Px centre = At(px, demo.previewRect.center());
  Px corner = At(px, {demo.previewRect.x + 4, demo.previewRect.y + 4});
  EXPECT_NEAR(centre.r, centre.g, 3);
  EXPECT_NEAR(centre.g, centre.b, 3);
  EXPECT_NEAR(corner.r, corner.b, 3);
  EXPECT_GT(std::abs(centre.r - corner.r), 10);  // ball and background differ in grey
}

TEST_F(ScreenTest, WiderWindowKeepsThePortraitAreaWithBars) {
  window->SetSize(1000, 960);
  window->PollEvents(nullptr);
  Rect area = window->gameArea();
  float scale = window->drawableHeight() / 960.0f;  // high-DPI displays have more pixels
  EXPECT_NEAR(area.width / area.height, 9.0f / 16.0f, 0.01f);
  EXPECT_NEAR(area.height, window->drawableHeight(), 1);
  EXPECT_NEAR(area.x, (window->drawableWidth() - area.width) / 2, 1);
  EXPECT_EQ(renderer->ScreenWidth(), static_cast<int>(area.width));
  // A click at the window's middle bottom is the game area's middle bottom, y up.
  Vec2 p = window->ToGamePoint(500, 959);
  EXPECT_NEAR(p.x, area.width / 2, 2 * scale);
  EXPECT_NEAR(p.y, 1 * scale, 2 * scale);
  // Pictures are of the game area only, without the bars.
  BuildDemoScene(renderer.get());
  engine.Step();
  std::vector<uint8_t> px = renderer->ReadPixels();
  EXPECT_EQ(px.size(), static_cast<size_t>(area.width * area.height * 4));
  window->SetSize(540, 960);
}

TEST_F(ScreenTest, MouseIsOneFingerInGamePixelsWithYUp) {
  Input input;
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 100;
  e.button.y = 200;  // from the top
  SDL_PushEvent(&e);
  e.type = SDL_MOUSEBUTTONUP;
  SDL_PushEvent(&e);
  e = {};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_ESCAPE;
  SDL_PushEvent(&e);
  window->PollEvents(&input);
  input.BeginFrame();
  ASSERT_EQ(input.touchCount(), 1);
  float scale = window->drawableHeight() / 960.0f;
  EXPECT_EQ(input.GetTouch(0).fingerId, 0);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_NEAR(input.GetTouch(0).position.x, 100 * scale, 1);
  EXPECT_NEAR(input.GetTouch(0).position.y, (960 - 200) * scale, 1);
  EXPECT_TRUE(input.BackPressed());
  input.BeginFrame();
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(ScreenTest, F11TogglesFullscreenAndTheAreaFollows) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_F11;
  SDL_PushEvent(&e);
  window->PollEvents(nullptr);
  EXPECT_TRUE(window->fullscreen());
  EXPECT_NEAR(window->gameArea().width / window->gameArea().height, 9.0f / 16.0f, 0.01f);
  EXPECT_EQ(renderer->ScreenHeight(), window->drawableHeight());
  window->ToggleFullscreen();
  EXPECT_FALSE(window->fullscreen());
}

TEST(NullScreen, NullBackEndWritesTheBackgroundOnly) {
  auto nullRenderer = Renderer::CreateNull(540, 960);
  Engine headless;
  RegisterRenderComponents(headless.registry());
  RegisterAnimComponents(headless.registry());
  headless.AddSystem<RenderSystem>(nullRenderer.get());
  BuildDemoScene(nullRenderer.get());
  headless.StepFrames(3);
  std::vector<uint8_t> px = nullRenderer->ReadPixels();
  ASSERT_TRUE(nullRenderer->WriteScreenshot(test::ScreenshotPath("render_demo_null.png")));
  EXPECT_EQ(px[0], 140);
  EXPECT_EQ(px[1], 199);
  EXPECT_EQ(px[2], 247);
  EXPECT_EQ(px[(px.size() / 8) * 4], 140);
  EXPECT_GT(nullRenderer->LastFrame().meshes.size(), 15u);  // it kept what it would draw
}

}  // namespace
}  // namespace sr
