// The turbo lesson of the shipped levels, played through touches: a countdown holds the
// crowd back, the turbo web waits in a spotlight until it is caught, a scripted spotlight
// shows where the crowd comes one second before it does, the phase text gives way to the lesson,
// and held touches stream webs until all four are saved.
#include <gtest/gtest.h>

#include "flow/flow.h"
#include "objects/objects.h"
#include "platform/physics/physics.h"
#include "screens/screens.h"
#include "services/services.h"
#include "tests/scenario/game_run.h"
#include "web/shooter_manager.h"
#include "web/web.h"

namespace sr {
namespace {

class TurboLesson : public GameRun {
 protected:
  void StartLesson() {
    const int level = ShippedLevelIndex("T1,V1");
    ASSERT_GE(level, 0) << "no shipped level starts with the turbo lesson";
    ASSERT_LT(level, 10) << "the turbo lesson belongs to the first levels";
    GameOptions o;
    o.startLevel = level;
    o.services.adPolicy = AdPolicy::Watch;
    Open(o);
    // The shipped remote switches (turbo webs on) arrive before the player presses play.
    ASSERT_TRUE(Until(
        [] { return ServicesManager::get() && ServicesManager::get()->remoteInfoRetrieved; }, 900));
    ASSERT_TRUE(Until([&] { return Shown("PlayButton") != nullptr; }, 300));
    TapButton(*Shown("PlayButton"));
    gm = GameManager::get();
    ASSERT_TRUE(Until([&] { return gm->areWePlaying && gm->currentPhase; }, 120));
    ASSERT_EQ(gm->currentPhase->gameObject().name().rfind("Phase_T1", 0), 0u);
    lesson = gm->currentPhase->gameObject().transform().Find("Lesson");
    ASSERT_NE(lesson, nullptr);
    countdown = lesson->gameObject().GetComponent<CountdownController>();
    ASSERT_NE(countdown, nullptr);
  }
  HookingObject* TurboWeb() {
    std::vector<HookingObject*> all;
    FindObjectsOfType(all);
    for (HookingObject* h : all)
      if (h->isTurboItem() && !h->isTemplate && h->gameObject().activeInHierarchy()) return h;
    return nullptr;
  }
  std::vector<HookingObject*> Crowd() {
    std::vector<HookingObject*> out;
    for (const auto& o : gm->currentPhase->interactiveObjects)
      if (auto* h = dynamic_cast<HookingObject*>(o.Get())) out.push_back(h);
    return out;
  }
  std::string Number() { return countdown->countdownNumber->text; }

  GameManager* gm = nullptr;
  Transform* lesson = nullptr;
  CountdownController* countdown = nullptr;
};

TEST_F(TurboLesson, CatchTheTurboWebThenHoldForTheCrowd) {
  StartLesson();
  TutorialManager* tm = TutorialManager::get();
  UIManager* ui = UIManager::get();
  ASSERT_TRUE(tm && ui);
  // The countdown shows and the phase text says what comes; the crowd waits.
  ASSERT_TRUE(Until([&] { return countdown->countdownCanvas->activeInHierarchy(); }, 30));
  EXPECT_EQ(Number(), "8");
  const std::vector<HookingObject*> crowd = Crowd();
  ASSERT_EQ(crowd.size(), 4u);
  ASSERT_TRUE(Until([&] { return ui->tutorialText->gameObject().activeInHierarchy(); }, 60));
  EXPECT_NE(ui->tutorialText->text.find("crowd"), std::string::npos) << ui->tutorialText->text;

  // The turbo web drops into the lesson and waits, frozen, in the spotlight.
  HookingObject* item = nullptr;
  ASSERT_TRUE(Until([&] { return (item = TurboWeb()) != nullptr; }, 60 * 3));
  ASSERT_TRUE(Until([&] { return tm->showingTutorial; }, 60 * 3));
  EXPECT_EQ(tm->stoppedRb.Get(), item->gameObject().GetComponent<Rigidbody>());
  EXPECT_NE(tm->tutoText->text.find("turbo"), std::string::npos) << tm->tutoText->text;
  EXPECT_TRUE(tm->mask->GetComponent<RectTransform>()->ScreenBounds().Contains(
      OnScreen(item->transform().position())));
  EXPECT_NE(Number(), "0");
  // The lesson's text takes over from the phase text.
  EXPECT_TRUE(Until([&] { return !ui->tutorialText->gameObject().activeInHierarchy(); }, 30));
  for (HookingObject* p : crowd)
    EXPECT_TRUE(p->gameObject().GetComponent<Rigidbody>()->isKinematic()) << "fell too early";

  // One web catches it: turbo time, the spotlight closes.
  Tap(OnScreen(item->transform().position()));
  ASSERT_TRUE(Until([&] { return *ShooterManager::powerModeRemainingTime > 0; }, 90));
  EXPECT_FALSE(tm->showingTutorial);

  // One second before the crowd: the scripted spotlight and its finger where they come.
  ASSERT_TRUE(Until([&] { return Number() == "1"; }, 60 * 6));
  Until([] { return false; }, 2);
  EXPECT_TRUE(tm->showingTutorial);
  EXPECT_EQ(lesson->gameObject().GetComponent<TutorialHelper1>()->currentTutorial, 0);
  EXPECT_FALSE(tm->stoppedRb);
  EXPECT_TRUE(tm->fingers[0]->activeInHierarchy());

  // At zero the crowd falls together and the countdown goes.
  ASSERT_TRUE(Until([&] { return Number() == "0"; }, 90));
  ASSERT_TRUE(
      Until([&] { return !crowd[0]->gameObject().GetComponent<Rigidbody>()->isKinematic(); }, 30));
  for (HookingObject* p : crowd)
    EXPECT_FALSE(p->gameObject().GetComponent<Rigidbody>()->isKinematic());
  EXPECT_TRUE(Until([&] { return !ui->tutorialText->gameObject().activeInHierarchy(); }, 30));
  EXPECT_TRUE(Until([&] { return !countdown->countdownCanvas->activeInHierarchy(); }, 60));
  EXPECT_TRUE(ui->turboWebHold->activeInHierarchy()) << "the hold hint tells what to do";

  // Held touches: a stream of webs saves the crowd, far more webs than touches.
  int touches = 0;
  ShooterManager* shooter = ShooterManager::get();
  const int throwsBefore = shooter->throwCount;
  for (int round = 0; round < 12; ++round) {
    HookingObject* target = nullptr;
    for (HookingObject* p : crowd)
      if (!p->isSaved &&
          (!target || p->transform().position().y < target->transform().position().y))
        target = p;
    if (!target) break;
    const Vec2 at = OnScreen(target->transform().position() + Vec3{0, 0.5f, 0});
    session->input().ScheduleTap(session->input().frameCount() + 1, at, 20);
    ++touches;
    Until([] { return false; }, 24);
  }
  for (HookingObject* p : crowd) EXPECT_TRUE(p->isSaved) << p->gameObject().name();
  EXPECT_GT(shooter->throwCount - throwsBefore, 3 * touches);
  EXPECT_FALSE(gm->levelDecided) << "the lesson's phase lost";
}

}  // namespace
}  // namespace sr
