// Draws the main screens with OpenGL (under Xvfb in CI), writes a picture of each and
// checks a few pixels that say the screen is there.
#include "game_fixture.h"
#include "tests/support/gl_screen.h"

namespace sr::testing {
namespace {

class ScreensPictures : public GameSceneTest {
 protected:
  void SetUp() override {
    if (!screen.Open()) GTEST_SKIP() << screen.why;
    gl = screen.renderer.get();
    GameSceneTest::SetUp();
    std::vector<std::pair<std::string, std::string>> rows(13, {"S1", ""});
    Levels(rows);
    Counters(11, 11, 11);
  }
  void TearDown() override {
    // The renderer goes before the engine that used it, as in the game.
    screen.renderer.reset();
    screen.window.reset();
    GameSceneTest::TearDown();
  }
  Renderer* renderer() override { return gl; }

  std::string Shot(const std::string& name) {
    const std::string path = test::ScreenshotPath((name + ".png").c_str());
    EXPECT_TRUE(gl->WriteScreenshot(path)) << path;
    return path;
  }
  using Rgb = test::Rgb;
  Rgb Pixel(Vec2 at) { return test::PixelAt(*gl, gl->ReadPixels(), at); }
  // A point inside a UI element, a little in from its left edge (away from its label).
  Vec2 Inside(const std::string& path, float fx = 0.06f, float fy = 0.5f) {
    GameObject* o = FindGameObject(path);
    EXPECT_NE(o, nullptr) << path;
    if (!o) return {};
    Rect r = o->GetComponent<RectTransform>()->ScreenBounds();
    return {r.x + r.width * fx, r.y + r.height * fy};
  }
  static bool Near(Rgb a, Rgb b, int tol = 30) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
  }

  test::GlScreen screen;
  Renderer* gl = nullptr;
};

TEST_F(ScreensPictures, LandingHudPauseAndLosePanels) {
  LoadGame();
  Frames(3);
  Shot("screens_landing");
  const Rgb play = Pixel(Inside("UI_Main/Landing/PlayButton"));
  EXPECT_TRUE(Near(play, {59, 181, 74})) << play.r << "," << play.g << "," << play.b;
  // Touch targets of at least 44 pixels at 540 x 960.
  for (const char* p : {"UI_Main/Landing/PlayButton", "UI_Main/HUD/LevelPill"}) {
    Rect r = FindGameObject(p)->GetComponent<RectTransform>()->ScreenBounds();
    EXPECT_GE(r.height, 44) << p;
  }

  TapOn("UI_Main/Landing/PlayButton");
  currency->AddCoins(240, true);
  uim->MakeFloatTingScore({-0.9f, 1.2f, 1}, 50, false);
  uim->MakeFloatTingScore({0.9f, 2.6f, 1}, 25, true);
  Frames(12);
  Shot("screens_hud");
  EXPECT_EQ(uim->coinsText->text, std::to_string(currency->currentCoins()));
  Rect pause =
      FindGameObject("UI_Main/HUD/PauseButton")->GetComponent<RectTransform>()->ScreenBounds();
  EXPECT_GE(pause.width, 44);

  TapOn("UI_Main/HUD/PauseButton");
  Frames(2);
  Shot("screens_pause");
  const Rgb resume = Pixel(Inside("UI_Main/PausePanel/Card/ResumeButton", 0.9f));
  EXPECT_TRUE(Near(resume, {59, 181, 74})) << resume.r << "," << resume.g << "," << resume.b;
  TapOn("UI_Main/PausePanel/Card/ResumeButton");

  Seconds(2.5f);  // the tutorial text has gone
  gm->EndGame(false);
  Frames(30);
  Shot("screens_lose");
  const Rgb header = Pixel(Inside("UI_Main/LosePanel/Card/Header", 0.05f, 0.3f));
  EXPECT_TRUE(Near(header, {255, 90, 95})) << header.r << "," << header.g << "," << header.b;
}

}  // namespace
}  // namespace sr::testing
