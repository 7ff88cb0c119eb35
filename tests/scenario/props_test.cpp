// The small props and the bomb lesson of the shipped phases, played through touches: the cat
// on the sill startles the person at its end, who falls with a puff of dust while the
// inflatable below gives way; the gorilla out of the zoo grabs the keeper nobody lifted and the
// level is lost; the first bomb of the game waits in a spotlight with the tapping finger.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "flow/flow.h"
#include "game_run.h"
#include "objects/objects.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "screens/screens.h"

namespace sr {
namespace {

class PropsScenario : public GameRun {
 protected:
  // Opens the shipped level `composition`, presses play and lets the bot play up to the
  // phase named `phase`.
  void PlayUpTo(const std::string& composition, const std::string& phase) {
    const int level = ShippedLevelIndex(composition);
    ASSERT_GE(level, 0) << composition;
    GameOptions o;
    o.startLevel = level;
    Open(o);
    bot = std::make_unique<AutoplayBot>(session->input());
    gm = nullptr;
    ASSERT_TRUE(Until(
        [&] {
          gm = GameManager::get();
          return gm && gm->currentPhase &&
                 gm->currentPhase->gameObject().name().rfind("Phase_" + phase, 0) == 0;
        },
        60 * 60));
  }
  template <typename T>
  T* InPhase(const std::string& path) {
    Transform* t = gm->currentPhase->transform().Find(path);
    return t ? t->gameObject().GetComponent<T>() : nullptr;
  }
  // The puff of dust the sill's particle trigger leaves, once it has.
  GameObject* FindSmoke() {
    std::vector<ParticleSystem*> all;
    FindObjectsOfType(all);
    for (ParticleSystem* p : all)
      if (p->gameObject().name().rfind("Fx_Smoke", 0) == 0 && p->gameObject().activeInHierarchy())
        return &p->gameObject();
    return nullptr;
  }
  GameManager* gm = nullptr;
};

TEST_F(PropsScenario, TheCatStartlesThePersonOnTheSill) {
  PlayUpTo("3,Cat1,c3,9,15", "Cat1");
  Transform* cat = gm->currentPhase->transform().Find("Cat");
  Transform* spot = gm->currentPhase->transform().Find("CatSpot");
  auto* sitter = InPhase<Rigidbody>("Sitter");
  auto* soft = InPhase<MeshRenderer>("Inflatable/Body");
  ASSERT_TRUE(cat && spot && sitter && soft && soft->mesh());
  const std::vector<Vec3> rest = soft->mesh()->vertices;
  EXPECT_TRUE(sitter->isKinematic()) << "sitting until the cat comes";
  EXPECT_EQ(FindSmoke(), nullptr);
  // The cat walks to the sitter: a puff of dust there, and the startled person lets go.
  ASSERT_TRUE(Until([&] { return FindSmoke() != nullptr; }, 60 * 4)) << "the cat never came";
  EXPECT_LT(std::fabs(cat->position().x - spot->position().x), 0.3f);
  EXPECT_LT(Vec3::Distance(FindSmoke()->transform().position(), sitter->position()), 0.6f);
  ASSERT_TRUE(Until([&] { return !sitter->isKinematic(); }, 60)) << "it stays on the sill";
  // The inflatable below gives way as the person falls past it.
  float moved = 0;
  Until(
      [&] {
        const std::vector<Vec3>& now = soft->mesh()->vertices;
        for (size_t i = 0; i < now.size() && i < rest.size(); ++i)
          moved = std::max(moved, Vec3::Distance(now[i], rest[i]));
        return moved > 0.02f;
      },
      60 * 2);
  EXPECT_GT(moved, 0.02f);
  ASSERT_TRUE(Until([&] { return !levelLog->results.empty(); }, 60 * 60));
  EXPECT_TRUE(levelLog->results.front().won);
}

TEST_F(PropsScenario, TheGorillaGrabsTheKeeperNobodyLifted) {
  PlayUpTo("Site1,Zoo1", "Zoo1");
  bot->throwWebs = false;  // a player who lets it come
  Transform* hand = gm->currentPhase->transform().Find("Gorilla/Hand");
  auto* keeper = InPhase<HookingObject>("Keeper");
  ASSERT_TRUE(hand && keeper);
  ASSERT_TRUE(Until([&] { return keeper->attachToAnotherObject.Get() != nullptr; }, 60 * 12))
      << "it never got there";
  EXPECT_EQ(keeper->attachToAnotherObject.Get(), &hand->gameObject());
  EXPECT_FALSE(gm->levelDecided) << "the loss comes three seconds later";
  Until([] { return false; }, 60);
  EXPECT_FALSE(gm->levelDecided);
  ASSERT_TRUE(Until([&] { return !levelLog->results.empty(); }, 60 * 10));
  EXPECT_FALSE(levelLog->results.front().won);
}

TEST_F(PropsScenario, TheFirstBombWaitsInTheBombLessonUntilWebbed) {
  PlayUpTo("K1,c2,4", "K1");
  bot->throwWebs = false;
  TutorialManager* tm = TutorialManager::get();
  Transform* bomb = gm->currentPhase->transform().Find("Pack/Bomb1");
  ASSERT_TRUE(tm && bomb);
  auto* body = bomb->gameObject().GetComponent<Rigidbody>();
  ASSERT_TRUE(Until([&] { return tm->showingTutorial; }, 60 * 4)) << "no bomb lesson";
  EXPECT_TRUE(body->isKinematic()) << "the bomb waits in the spotlight";
  EXPECT_EQ(tm->currentTutorialIndex, 1) << "with the tapping finger";
  EXPECT_TRUE(tm->fingers[1]->activeInHierarchy());
  Until([] { return false; }, 2);
  EXPECT_TRUE(
      tm->mask->GetComponent<RectTransform>()->ScreenBounds().Contains(OnScreen(bomb->position())));
  const Vec3 held = bomb->position();
  Until([] { return false; }, 60);
  EXPECT_LT(Vec3::Distance(bomb->position(), held), 0.01f);
  // Two webs, as for any weight of 20, and the lesson ends.
  Tap(OnScreen(bomb->position()));
  Until([] { return false; }, 6);
  Tap(OnScreen(bomb->position()));
  ASSERT_TRUE(Until([&] { return !tm->showingTutorial; }, 90)) << "the webs end the lesson";
  bot->throwWebs = true;
  ASSERT_TRUE(Until([&] { return !levelLog->results.empty(); }, 60 * 60));
  EXPECT_TRUE(levelLog->results.front().won);
}

}  // namespace
}  // namespace sr
