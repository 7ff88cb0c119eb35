// The first level's lesson on the shipped content, through touches: the falling person
// waits in a spotlight with a tapping finger and the text, two webs save them and the
// lesson closes on that first save.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "flow/flow.h"
#include "game/game.h"
#include "objects/objects.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "screens/screens.h"

namespace sr {
namespace {

class FirstLesson : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("sr_lesson_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    GameOptions o;
    o.saveDir = dir;
    o.services.adPolicy = AdPolicy::Watch;
    std::string error;
    session = GameSession::Create(o, error);
    ASSERT_TRUE(session) << error;
    LevelLog::Create();
    session->Start();
  }
  void TearDown() override {
    session.reset();
    std::filesystem::remove_all(dir);
  }
  bool Until(const std::function<bool()>& done, int frames) {
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      session->Frame();
    }
    return done();
  }
  void Tap(Vec2 p) { session->input().ScheduleTap(session->input().frameCount() + 1, p, 1); }
  Vec2 OnScreen(const Vec3& world) {
    const Vec3 s = Camera::main()->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  static bool Visible(GameObject* o) { return o && o->activeInHierarchy(); }

  std::filesystem::path dir;
  std::unique_ptr<GameSession> session;
};

TEST_F(FirstLesson, SpotlightFingerAndTwoWebsThenTheLessonCloses) {
  GameManager* gm = nullptr;
  ASSERT_TRUE(Until([&] { return (gm = GameManager::get()) != nullptr; }, 900));
  ASSERT_EQ(gm->currentFakeLevelIndex, 0);
  UIManager* ui = UIManager::get();
  ASSERT_NE(ui, nullptr);
  ASSERT_TRUE(Until([&] { return Visible(ui->landingPanel.Get()); }, 300));
  Button* play = nullptr;
  std::vector<Button*> buttons;
  FindObjectsOfType(buttons);
  for (Button* b : buttons)
    if (b->gameObject().name() == "PlayButton") play = b;
  ASSERT_NE(play, nullptr);
  const Rect r = play->gameObject().GetComponent<RectTransform>()->ScreenBounds();
  Tap({r.x + r.width / 2, r.y + r.height / 2});
  ASSERT_TRUE(Until([&] { return gm->areWePlaying; }, 60));

  // Nobody touches: the person falls into the lesson and waits there, frozen.
  TutorialManager* tm = TutorialManager::get();
  ASSERT_NE(tm, nullptr);
  ASSERT_TRUE(Until([&] { return tm->showingTutorial; }, 60 * 5));
  auto* person = dynamic_cast<HookingObject*>(gm->currentPhase->interactiveObjects.at(0).Get());
  ASSERT_NE(person, nullptr);
  Rigidbody* body = person->gameObject().GetComponent<Rigidbody>();
  ASSERT_TRUE(body->isKinematic());
  const Vec3 frozenAt = person->transform().position();
  Until([] { return false; }, 60 * 4);  // four seconds: nobody is lost meanwhile
  EXPECT_FALSE(gm->levelDecided);
  EXPECT_LT(Vec3::Distance(person->transform().position(), frozenAt), 1e-3f);

  // The spotlight sits on the person, the finger at it, the text says what to do.
  EXPECT_TRUE(Visible(tm->fadePanel.Get()));
  auto* mask = tm->mask->GetComponent<RectTransform>();
  const Rect hole = mask->ScreenBounds();
  const Vec2 seen = OnScreen(person->transform().position() + Vec3{0, 0.5f, 0});
  EXPECT_TRUE(hole.Contains(seen)) << hole.x << "," << hole.y << " " << seen.x << "," << seen.y;
  ASSERT_FALSE(tm->fingers.empty());
  GameObject* finger = tm->fingers[0].Get();
  EXPECT_TRUE(Visible(finger));
  EXPECT_TRUE(hole.Contains(finger->GetComponent<RectTransform>()->ScreenPosition()));
  EXPECT_NE(tm->tutoText->text.find("web"), std::string::npos) << tm->tutoText->text;
  // The idle hint does not talk over the lesson.
  EXPECT_FALSE(Visible(ui->afkMessageText.Get()));

  // One web holds 10 of 20: the lesson stays.
  Tap(seen + Vec2{-30, 10});
  ASSERT_TRUE(Until([&] { return person->activeHooks.size() == 1; }, 90));
  EXPECT_FALSE(person->isSaved);
  EXPECT_TRUE(tm->showingTutorial);
  // The second saves them: the lesson closes and the person hangs on the webs.
  Tap(OnScreen(person->transform().position() + Vec3{0, 0.5f, 0}) + Vec2{30, 10});
  ASSERT_TRUE(Until([&] { return person->isSaved; }, 90));
  EXPECT_FALSE(tm->showingTutorial);
  EXPECT_FALSE(Visible(tm->fadePanel.Get()));
  EXPECT_FALSE(body->isKinematic());
  EXPECT_FALSE(tm->stoppedRb);
}

}  // namespace
}  // namespace sr
