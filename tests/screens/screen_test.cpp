// Draws the main screens with OpenGL (under Xvfb in CI), writes a picture of each and
// checks a few pixels that say the screen is there.
#include <cstdlib>

#include "game_fixture.h"
#include "platform/window/window.h"

namespace sr::testing {
namespace {

class ScreensPictures : public GameSceneTest {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (the xvfb-run test runs this)";
    WindowSettings ws;
    ws.hidden = true;
    ws.vsync = false;
    window = Window::Create(ws);
    if (!window) GTEST_SKIP() << "no OpenGL 3.3 window";
    gl = Renderer::CreateGL(540, 960);
    ASSERT_TRUE(gl);
    window->AttachRenderer(gl.get());
    GameSceneTest::SetUp();
    std::vector<std::pair<std::string, std::string>> rows(13, {"S1", ""});
    Levels(rows);
    Counters(11, 11, 11);
  }
  void TearDown() override {
    GameSceneTest::TearDown();
    gl.reset();
    window.reset();
  }
  Renderer* renderer() override { return gl.get(); }

  std::string Shot(const std::string& name) {
    const char* dirEnv = std::getenv("SR_SCREENS_SHOTS");
    const std::string path = std::string(dirEnv ? dirEnv : ".") + "/" + name + ".png";
    EXPECT_TRUE(gl->WriteScreenshot(path)) << path;
    return path;
  }
  struct Rgb {
    int r, g, b;
  };
  Rgb Pixel(Vec2 screen) {
    std::vector<uint8_t> px = gl->ReadPixels();
    const int w = gl->ScreenWidth(), h = gl->ScreenHeight();
    const int x = std::clamp(int(screen.x), 0, w - 1), y = std::clamp(int(screen.y), 0, h - 1);
    const uint8_t* p = &px[(size_t(h - 1 - y) * w + x) * 4];
    return {p[0], p[1], p[2]};
  }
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

  std::unique_ptr<Window> window;
  std::unique_ptr<Renderer> gl;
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
