// Holes and bombs on the shipped levels, played through touches: a leaking hole patched in
// time wins and one patched too late loses; an armed bomb is defused in the marker's order
// and a wire pulled out of turn sets it off.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "data/settings_keys.h"
#include "flow/flow.h"
#include "game/game.h"
#include "game_run.h"
#include "hazards/armed_bomb_sequence_controller.h"
#include "hazards/hole_controller.h"
#include "objects/objects.h"
#include "platform/render/render.h"

namespace sr {
namespace {

class HazardLevels : public ::testing::Test {
 protected:
  void Start(const std::string& composition) {
    const int level = ShippedLevelIndex(composition);
    ASSERT_GE(level, 0) << composition << " is not shipped";
    dir = std::filesystem::temp_directory_path() /
          ("sr_hazards_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    GameOptions o;
    o.saveDir = dir;
    o.startLevel = level;
    std::string error;
    session = GameSession::Create(o, error);
    ASSERT_TRUE(session) << error;
    LevelLog::Create();
    session->Start();
    bot = std::make_unique<AutoplayBot>(session->input());
    ASSERT_TRUE(
        Until([] { return GameManager::get() && GameManager::get()->areWePlaying; }, 60 * 30));
    gm = GameManager::get();
  }
  void TearDown() override {
    bot.reset();
    session.reset();
    std::filesystem::remove_all(dir);
  }
  bool Until(const std::function<bool()>& done, int frames) {
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      session->Frame([&] {
        if (bot) bot->Observe();
      });
    }
    return done();
  }
  template <class T>
  T* InCurrentPhase() {
    LevelView* phase = gm->currentPhase.Get();
    if (!phase) return nullptr;
    auto found = phase->FindInBlock<T>();
    return found.empty() ? nullptr : found.front();
  }
  void Tap(const Vec3& world) {
    const Vec3 s = Camera::main()->WorldToScreenPoint(world);
    session->input().ScheduleTap(session->input().frameCount() + 1, {s.x, s.y}, 1);
  }
  // Won: the level's counter moved on while its scene is still loaded.
  bool Won() { return gm->levelDecided && Get(session->prefs(), keys::CurrentFakeLevel) > fake; }

  std::filesystem::path dir;
  std::unique_ptr<GameSession> session;
  std::unique_ptr<AutoplayBot> bot;
  GameManager* gm = nullptr;
  int fake = 0;
};

TEST_F(HazardLevels, ALeakingHolePatchedInTimeWinsAndPatchedTooLateLoses) {
  for (bool inTime : {true, false}) {
    SCOPED_TRACE(inTime ? "in time" : "too late");
    Start("1,H1");
    fake = gm->currentFakeLevelIndex;
    // The bot saves the first phase's person, then waits in the flooding shop window.
    HoleController* holes = nullptr;
    ASSERT_TRUE(
        Until([&] { return (holes = InCurrentPhase<HoleController>()) != nullptr; }, 60 * 60));
    bot->throwWebs = inTime;
    GameObject* water = holes->fillingObject.Get();
    ASSERT_NE(water, nullptr);
    // The water's top reaches the overflow line at y 3: too late is a few centimetres short.
    ASSERT_TRUE(Until([&] { return gm->levelDecided || water->transform().position().y > 1.45f; },
                      60 * 60));
    bot->throwWebs = true;
    ASSERT_TRUE(Until([&] { return gm->levelDecided; }, 60 * 60));
    EXPECT_EQ(Won(), inTime);
    EXPECT_EQ(holes->AllHolesStopped(), inTime);
    if (!inTime) {
      EXPECT_GT(water->transform().position().y, 1.45f) << "lost by the overflow";
    }
    TearDown();
  }
}

TEST_F(HazardLevels, AnArmedBombIsDefusedInTheMarkersOrderAndAWrongWireSetsItOff) {
  for (bool inOrder : {true, false}) {
    SCOPED_TRACE(inOrder ? "in order" : "out of turn");
    Start("Wires1,c1,2");
    fake = gm->currentFakeLevelIndex;
    ArmedBombSequenceController* seq = InCurrentPhase<ArmedBombSequenceController>();
    ASSERT_NE(seq, nullptr);
    int wrong = 0;
    seq->OnWrongSequence.AddListener([&] { ++wrong; });
    if (inOrder) {
      // The bot pulls the wire the marker rests on, one after another.
      ASSERT_TRUE(Until([&] { return gm->currentPhaseIndex > 0 || gm->levelDecided; }, 60 * 60));
      EXPECT_EQ(wrong, 0);
      EXPECT_TRUE(seq->AllPartsPulled());
      EXPECT_FALSE(gm->levelDecided);
    } else {
      bot->throwWebs = false;
      // While the marker rests on one wire, a web at the next one.
      ASSERT_TRUE(
          Until([&] { return seq->CurrentPart() == 0 && !seq->changingPlaceholder; }, 60 * 10));
      GameObject* other = gm->currentPhase->transform().Find("Wire1")
                              ? &gm->currentPhase->transform().Find("Wire1")->gameObject()
                              : nullptr;
      ASSERT_NE(other, nullptr);
      Tap(other->transform().position());
      ASSERT_TRUE(Until([&] { return gm->levelDecided; }, 60 * 10));
      EXPECT_EQ(wrong, 1);
      EXPECT_FALSE(Won());
    }
    TearDown();
  }
}

}  // namespace
}  // namespace sr
