/*
 * Runs the local ads service, the dialogs and the panel that shows them through whole engine
 * frames, with no renderer and scripted touches. One Services object is shared by the ads, the
 * ServicesSystem and the view: a show call changes its state, a frame carries that to the view's
 * objects, and a tap on the close button changes the state back. So the tests step at least one
 * frame between a show or a close and their checks on the view.
 */
#include <gtest/gtest.h>

#include "platform/core/core.h"
#include "platform/input/input.h"
#include "platform/sdk/local_services.h"
#include "platform/sdk/sdk.h"
#include "platform/ui/ui.h"
#include "test_support.h"

namespace sr {
namespace {

// The local ads and dialogs in a headless engine with the UI on a scripted input.
class PanelViewTest : public ::testing::Test {
 protected:
  PanelViewTest() {
    RegisterUiComponents(engine.registry());
    ui = &engine.AddSystem<UiSystem>(nullptr, &input);
    ui->SetScreenSize({540, 960});
    ServicesOptions o;
    services.screen = {540, 960};
    // The ads get the queue and overlay of this same Services object, so the overlay the tests
    // read is the one the ads drive.
    services.ads = std::make_unique<LocalRewardedAds>(services.queue, services.adOverlay, o);
    engine.AddSystem<ServicesSystem>(services, &input);
  }
  void Frame() {
    input.BeginFrame();
    engine.Step();
  }
  void Frames(double seconds) {
    // Adding 0.5 before the cast rounds to the nearest frame instead of cutting off: 5.1 s gives
    // 306 frames even if the product falls just below 306.
    for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i) Frame();
  }
  void Tap(Vec2 p) {
    // Press and release each get their own frame, so the systems can see the pointer held down
    // before it goes up.
    input.PointerDown(0, p);
    Frame();
    input.PointerUp(0, p);
    Frame();
  }
  Vec2 CloseButton(bool video) const {
    // The video and dialog layouts are asked for separately, so the flag must match what is on
    // screen.
    return LayoutPanel(services.screen, video).closeButton.center();
  }
  std::string TextOf(const Ref<GameObject>& o) { return o->GetComponent<Text>()->text; }

  Services services;  // outlives the engine's objects
  Engine engine;
  Input input;
  UiSystem* ui = nullptr;
};

TEST_F(PanelViewTest, VideoPanelShowsCountdownBlocksTouchesAndClosesOnItsButton) {
  ServicePanelView& view = ServicePanelView::Create(services);
  // Availability changes are left out of the log, so the exact event lists below hold only the
  // course of the show.
  AdListener log(*services.ads, false);
  Frames(2.0);
  ASSERT_TRUE(services.ads->IsRewardedVideoAvailable("Get_2x"));
  EXPECT_FALSE(view.root->activeSelf());
  EXPECT_FALSE(ui->IsPointerOverUI(Vec2{270, 480}));

  services.adOverlay.SetCaption("Watch video: x3  +300");
  services.ads->ShowRewardedVideo("Get_2x");
  Frame();
  EXPECT_TRUE(view.root->activeSelf());
  EXPECT_EQ(TextOf(view.title), "Watch video: x3  +300");  // the game's caption, not the key
  EXPECT_EQ(TextOf(view.body), "5");
  EXPECT_EQ(TextOf(view.buttonLabel), "X");
  // The backdrop covers the screen: no touch reaches the game while the video plays.
  EXPECT_TRUE(ui->IsPointerOverUI(Vec2{5, 5}));
  EXPECT_TRUE(ui->IsPointerOverUI(Vec2{535, 955}));
  Frames(1.5);
  // About 1.5 s of the five have gone and 3.5 s are left; a label of 4 means the count is rounded
  // up.
  EXPECT_EQ(TextOf(view.body), "4");

  Tap({270, 100});  // the backdrop: swallowed, nothing happens
  EXPECT_TRUE(services.adOverlay.visible());
  Tap(CloseButton(true));
  EXPECT_FALSE(services.adOverlay.visible());
  Frame();
  EXPECT_FALSE(view.root->activeSelf());
  EXPECT_EQ(log.seen, (std::vector<std::string>{"opened", "started", "closed"}));
}

TEST_F(PanelViewTest, VideoWatchedToTheEndInTheEngineRewardsThenCloses) {
  ServicePanelView::Create(services);
  AdListener log(*services.ads, false);
  Frames(2.0);
  services.ads->ShowRewardedVideo("Revive");
  Frames(5.1);
  EXPECT_EQ(log.seen,
            (std::vector<std::string>{"opened", "started", "ended", "rewarded:Revive", "closed"}));
}

TEST_F(PanelViewTest, WithoutTheViewTouchesOnTheCloseButtonStillClose) {
  AdListener log(*services.ads, false);
  Frames(2.0);
  // No view exists here, so no UI button can take the tap. The ServicesSystem was given the input
  // as well, and the close has to work from the layout's position alone.
  services.ads->ShowRewardedVideo("Store");
  Frames(1.0);
  Tap(CloseButton(true));
  Frame();
  EXPECT_EQ(log.seen, (std::vector<std::string>{"opened", "started", "closed"}));
}

TEST_F(PanelViewTest, DialogShowsItsTextsAndItsButtonDismissesIt) {
  ServicePanelView& view = ServicePanelView::Create(services);
  services.dialogs.Show({"Privacy", "Nothing leaves this machine.", "Close"});
  Frame();
  EXPECT_TRUE(view.root->activeSelf());
  EXPECT_EQ(TextOf(view.title), "Privacy");
  EXPECT_EQ(TextOf(view.body), "Nothing leaves this machine.");
  EXPECT_EQ(TextOf(view.buttonLabel), "Close");
  Tap(CloseButton(false));
  EXPECT_FALSE(services.dialogs.visible());
  Frame();
  EXPECT_FALSE(view.root->activeSelf());
}

}  // namespace
}  // namespace sr
