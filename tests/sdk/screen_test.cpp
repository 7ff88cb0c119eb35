// Draws the rewarded-video panel with the GL back end (under Xvfb) and checks its pixels.
#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/render/render.h"
#include "platform/sdk/local_services.h"
#include "platform/sdk/sdk.h"
#include "platform/ui/ui.h"
#include "platform/window/window.h"
#include "tests/support/gl_screen.h"

namespace sr {
namespace {

using test::ExpectNear;
using test::Rgb;

// Fixture that runs the UI, services and render systems on a real GL window, so that tests can
// read back the drawn frame. Each test creates the view itself and steps frames before reading
// pixels.
class ServicePanelScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without a usable GL screen the test is skipped, not failed, and the reason is printed.
    if (!gl.Open()) GTEST_SKIP() << gl.why;
    RegisterRenderComponents(engine.registry());
    RegisterUiComponents(engine.registry());
    // The raw renderer pointer is read once here, so the screen has to be open by now; a renderer
    // put into gl later would not reach the systems.
    engine.AddSystem<UiSystem>(renderer.get(), &input);
    engine.AddSystem<ServicesSystem>(services, &input);
    engine.AddSystem<RenderSystem>(renderer.get());
  }
  Rgb Pixel(const std::vector<uint8_t>& px, Vec2 screen) const {
    return test::PixelAt(*renderer, px, screen);
  }

  Services services;
  Engine engine;
  Input input;
  test::GlScreen gl;
  // These two are only references into gl, which keeps ownership of the window and the renderer.
  std::unique_ptr<Window>& window = gl.window;
  std::unique_ptr<Renderer>& renderer = gl.renderer;
};

TEST_F(ServicePanelScreen, VideoPanelIsDrawnOverTheGame) {
  ServicesOptions o;
  // With no load delay the ad can be ready after the two frames stepped below, instead of after a
  // wait of seconds.
  o.adFirstLoadDelay = 0;
  services.ads = std::make_unique<LocalRewardedAds>(services.queue, services.adOverlay, o);
  GameObject& cam = engine.CreateObject("Main Camera");
  cam.SetTag("MainCamera");
  cam.AddComponent<Camera>().backgroundColor = {0.45f, 0.75f, 0.95f, 1};
  ServicePanelView::Create(services);
  engine.StepFrames(2);
  // The camera colour in bytes: 0.45 x 255 = 115, 0.75 x 255 = 191 and 0.95 x 255 = 242. The
  // backdrop lets 30% of it through, which gives the 34, 57, 73 expected further down.
  ExpectNear(Pixel(renderer->ReadPixels(), {270, 480}), {115, 191, 242}, "sky before the video");

  services.ads->ShowRewardedVideo("Get_2x");
  engine.StepFrames(2);
  std::vector<uint8_t> px = renderer->ReadPixels();
  EXPECT_TRUE(renderer->WriteScreenshot(test::ScreenshotPath("sdk_video_panel.png")));

  // Taking the sample points from the layout function keeps them on the panel if its proportions
  // change.
  PanelLayout l = LayoutPanel({540, 960}, true);
  // The sky behind the 70% black backdrop.
  ExpectNear(Pixel(px, {20, 20}), {34, 57, 73}, "dimmed sky");
  // The panel's own colour beside its texts, and the close button's red.
  ExpectNear(Pixel(px, {l.panel.x + 12, l.panel.center().y}), {41, 51, 77}, "panel");
  // Sampled 4 pixels inside the left edge, to hit the button's fill and not its label.
  ExpectNear(Pixel(px, {l.closeButton.x + 4, l.closeButton.center().y}), {230, 89, 77},
             "close button");
  // Some light pixels of the countdown digit in the middle of the panel.
  int light = 0;
  // The grid covers 80 by 120 pixels in steps of 2, which makes 41 x 61 = 2501 samples. More than
  // 20 light ones prove a digit without depending on its exact shape.
  for (int dx = -40; dx <= 40; dx += 2)
    for (int dy = -60; dy <= 60; dy += 2) {
      Rgb p = Pixel(px, {l.panel.center().x + dx, l.panel.center().y + dy});
      // All three channels must be bright, so neither the panel colour (41, 51, 77) nor the
      // button's red (230, 89, 77) counts.
      light += p.r > 200 && p.g > 200 && p.b > 200;
    }
  EXPECT_GT(light, 20) << "the countdown digit";
}

TEST_F(ServicePanelScreen, DialogIsDrawnWithItsButtonAtTheBottom) {
  ServicePanelView::Create(services);
  services.dialogs.Show({"Privacy",
                         "This build sends nothing anywhere. Game events are written only to "
                         "analytics.jsonl in your save folder.",
                         "Close"});
  engine.StepFrames(2);
  std::vector<uint8_t> px = renderer->ReadPixels();
  EXPECT_TRUE(renderer->WriteScreenshot(test::ScreenshotPath("sdk_dialog.png")));
  // The false flag selects the dialog's layout, whose button is placed differently from the
  // video's.
  PanelLayout l = LayoutPanel({540, 960}, false);
  ExpectNear(Pixel(px, {l.closeButton.x + 6, l.closeButton.center().y}), {230, 89, 77}, "button");
  ExpectNear(Pixel(px, {l.panel.x + 12, l.panel.center().y}), {41, 51, 77}, "panel");
}

}  // namespace
}  // namespace sr
