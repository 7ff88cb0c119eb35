// The final scene and both win panels drawn by the GL back end (Xvfb with Mesa under ctest),
// written to PNG and checked at points whose colours are known.
#include <SDL.h>

#include "data/settings_keys.h"
#include "results_fixture.h"
#include "tests/support/gl_screen.h"

namespace sr::testing {
namespace {

class ResultsScreen : public ResultsTest {
 public:
  void SetUp() override {
    if (!gl.Open(/*hidden=*/false)) GTEST_SKIP() << gl.why;
    ResultsTest::SetUp();
  }
  void TearDown() override {
    if (!gl.window) return;
    ResultsTest::TearDown();
  }
  std::unique_ptr<Renderer> MakeRenderer() override { return std::move(gl.renderer); }

  // Steps drawn frames; the last one is written to `shot`.
  void Drawn(int frames, const char* shot = nullptr) {
    for (int i = 0; i < frames; ++i) {
      gl.window->PollEvents(nullptr);
      if (shot && i == frames - 1) renderer->RequestScreenshot(test::ScreenshotPath(shot));
      engine->Step();
      gl.window->Present();
    }
    if (shot) {
      EXPECT_TRUE(renderer->lastScreenshotOk()) << shot;
    }
  }
  test::Rgb At(Vec2 screen) {
    pixels = renderer->ReadPixels();
    return test::PixelAt(*renderer, pixels, screen);
  }
  test::GlScreen gl;
  std::vector<uint8_t> pixels;
};

TEST_F(ResultsScreen, FinalSceneWithFlashesAndCash) {
  LoadGame();
  PlayToWin();
  // The stage is up, the hero has landed and the flashes are going.
  Drawn(75, "final_scene.png");
  FinalSceneManager* fs = finalScene->GetComponent<FinalSceneManager>();
  EXPECT_FALSE(fs->shownAmounts.empty());
  EXPECT_FALSE(panel->activeSelf());
  Camera* cam = Camera::main();
  ASSERT_TRUE(cam);
  // The podium in gold below the hero.
  Vec3 podium = cam->WorldToScreenPoint(finalScene->transform().TransformPoint({0, -2.75f, 6.0f}));
  test::ExpectNear(At({podium.x, podium.y}), {255, 201, 40}, "podium", 70);
}

TEST_F(ResultsScreen, WinPanelWithFixedMultiplier) {
  LoadGame();
  PlayToWin();
  ASSERT_TRUE(UntilResults());
  Drawn(140, "results_fixed.png");
  // The green multiplier button beside its video icon, the claim offered below.
  Rect b = Find<RectTransform>("UI/Results_WinPanel/Card/ResultsButton/MainPanel")->ScreenBounds();
  test::ExpectNear(At({b.x + b.width * 0.08f, b.y + b.height * 0.3f}), {59, 181, 74}, "button");
  EXPECT_TRUE(Find<NoThanksController>("UI/Results_WinPanel/Card/NoThanks")->shown);
  Rect h = Find<RectTransform>("UI/Results_WinPanel/Card/Header")->ScreenBounds();
  test::ExpectNear(At({h.x + h.width * 0.03f, h.y + h.height * 0.5f}), {108, 60, 224}, "header",
                   40);
}

TEST_F(ResultsScreen, WinPanelWithTimingBar) {
  Remote(keys::RVResultsButonType, "1");
  LoadGame();
  PlayToWin();
  ASSERT_TRUE(UntilResults());
  Drawn(50, "results_timing.png");
  Rect bar =
      Find<RectTransform>("UI/Results_WinPanel/Card/TimingResultsButton/Bar")->ScreenBounds();
  ASSERT_GT(bar.width, 200);
  // The x5 sections in the middle of the bar are red.
  test::ExpectNear(At({bar.x + bar.width * 0.44f, bar.y + bar.height * 0.2f}), {239, 83, 80},
                   "x5 section", 60);
}

}  // namespace
}  // namespace sr::testing
