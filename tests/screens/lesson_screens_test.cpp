// The turbo lesson and the developer panel drawn with OpenGL in a hidden window (Xvfb under
// ctest), moved by taps; a picture of each step goes to the build folder.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "devtools/devtools.h"
#include "flow/flow.h"
#include "game/game.h"
#include "objects/objects.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "screens/screens.h"
#include "services/services.h"
#include "tests/support/game_screen.h"
#include "web/shooter_manager.h"
#include "web/web.h"

namespace sr {
namespace {

class LessonScreens : public test::GameScreenTest {
 protected:
  // Waits in two stages, up to 900 frames for the remote info and then up to 300 for the play
  // button, so a test starts from a landing screen that can be tapped.
  void Open(int levelIndex) {
    GameOptions o = Options(levelIndex);
    o.services.adPolicy = AdPolicy::Watch;
    ASSERT_NO_FATAL_FAILURE(Start(o));
    ASSERT_TRUE(Until(
        [] { return ServicesManager::get() && ServicesManager::get()->remoteInfoRetrieved; }, 900));
    ASSERT_TRUE(Until([] { return test::ShownButton("PlayButton") != nullptr; }, 300));
  }
  void Press(const std::string& name) { Tap(name, 3, false); }
  // Projects a world point through the main camera and drops the depth, giving the position that
  // ScheduleTap takes.
  Vec2 OnScreen(const Vec3& world) {
    const Vec3 s = Camera::main()->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
};

TEST_F(LessonScreens, TheTurboLessonStepByStep) {
  Open(6);  // level 7: the turbo lesson, then a tower
  Press("PlayButton");
  GameManager* gm = GameManager::get();
  ASSERT_TRUE(Until([&] { return gm->areWePlaying && gm->currentPhase; }, 120));
  // A result of 0 from rfind with start 0 means the name begins with Phase_T1, so any suffix on
  // the instance's name is accepted.
  ASSERT_EQ(gm->currentPhase->gameObject().name().rfind("Phase_T1", 0), 0u);
  auto* countdown = gm->currentPhase->gameObject()
                        .transform()
                        .Find("Lesson")
                        ->gameObject()
                        .GetComponent<CountdownController>();
  ASSERT_TRUE(countdown);
  Frames(40);
  EXPECT_TRUE(countdown->countdownCanvas->activeInHierarchy());
  Shot("turbo_lesson_countdown");

  TutorialManager* tm = TutorialManager::get();
  // At 60 frames a second this allows five seconds for the tutorial to appear.
  ASSERT_TRUE(Until([&] { return tm->showingTutorial; }, 60 * 5));
  Frames(20);
  Shot("turbo_lesson_turbo_web");
  HookingObject* item = nullptr;
  std::vector<HookingObject*> all;
  FindObjectsOfType(all);
  // Templates and inactive objects are passed over, since a tap must land on an item that is live
  // in the scene. If several match, the last one is kept.
  for (HookingObject* h : all)
    if (h->isTurboItem() && !h->isTemplate && h->gameObject().activeInHierarchy()) item = h;
  ASSERT_TRUE(item);
  // The tap is set for the next frame at the item's position as projected now, so no frames are
  // run between aiming and scheduling.
  session->input().ScheduleTap(session->input().frameCount() + 1,
                               OnScreen(item->transform().position()), 1);
  // Remaining power time above zero is the proof that the tap caught the item.
  ASSERT_TRUE(Until([&] { return *ShooterManager::powerModeRemainingTime > 0; }, 90));
  Frames(20);
  Shot("turbo_lesson_caught");

  ASSERT_TRUE(Until([&] { return countdown->countdownNumber->text == "1"; }, 60 * 8));
  Frames(20);
  EXPECT_TRUE(tm->showingTutorial);
  Shot("turbo_lesson_helper_spotlight");

  // The crowd falls; the player holds a finger on the lowest and webs stream.
  ASSERT_TRUE(Until([&] { return countdown->countdownNumber->text == "0"; }, 90));
  // The cast keeps just the hooking objects, in the phase's own order, so crowd[0] is the first of
  // them in that list.
  std::vector<HookingObject*> crowd;
  for (const auto& o : gm->currentPhase->interactiveObjects)
    if (auto* h = dynamic_cast<HookingObject*>(o.Get())) crowd.push_back(h);
  ASSERT_EQ(crowd.size(), 4u);
  const float h = static_cast<float>(Screen::height());
  // Screen y grows upwards, so a falling person's y shrinks. With a height of 960 the wait ends
  // once it drops below 672.
  ASSERT_TRUE(Until([&] { return OnScreen(crowd[0]->transform().position()).y < 0.7f * h; }, 300));
  // Aims half a world unit above the object's origin.
  const Vec2 at = OnScreen(crowd[0]->transform().position() + Vec3{0, 0.5f, 0});
  // The hold lasts 40 frames, so the picture taken 14 frames later still shows the finger down.
  session->input().ScheduleTap(session->input().frameCount() + 1, at, 40);
  Frames(14);
  Shot("turbo_lesson_hold_stream");
}

TEST_F(LessonScreens, TheDeveloperPanel) {
  Open(2);
  DevManager& dev = DevManager::Create();  // what a development build does at start
  Frames(2);
  // The panel is opened through its tab by a real tap at the centre of the tab's screen bounds, so
  // the input path is tested as well as the panel.
  session->input().ScheduleTap(session->input().frameCount() + 1,
                               dev.tab->GetComponent<RectTransform>()->ScreenBounds().center(), 1);
  Frames(20);
  EXPECT_TRUE(dev.shown);
  Shot("dev_panel");
}

}  // namespace
}  // namespace sr
