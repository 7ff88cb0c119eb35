// A whole level of two phases from the shipped database, played through the public calls.
#include <algorithm>

#include "data/settings_keys.h"
#include "flow/level_math.h"
#include "flow_fixture.h"

namespace sr::testing {
namespace {

TEST_F(FlowTest, TwoPhaseLevelFromTheShippedDatabaseIsPlayedToTheWin) {
  // The first shipped level from the third on (past the first-play rules) of two ordinary
  // blocks the fixtures have ("1" to "6"), with a level after it; the content of the table
  // changes, the fixture blocks do not.
  int id = 0;
  for (auto& [i, level] : db->levels()) {
    std::vector<std::string> parts = SplitComposition(level.composition);
    bool fits = parts.size() == 2 && std::all_of(parts.begin(), parts.end(), [](auto& p) {
                  return p.size() == 1 && p[0] >= '1' && p[0] <= '6';
                });
    if (i >= 3 && fits && db->levels().count(i + 1)) {
      id = i;
      break;
    }
  }
  ASSERT_GT(id, 0) << "no two-block level of fixture blocks in the shipped table";
  const int index = id - 1;
  const std::string name = LevelAndIndexName(index, index);
  Counters(index, index, index);
  LoadGame();
  ASSERT_EQ(gm->numOfPhases, 2);
  EXPECT_TRUE(listener->Has("Rating " + std::to_string(index + 1)));
  EXPECT_FALSE(gm->areWePlaying) << "waits for the start button";

  gm->StartGame();
  Frames(2);
  ASSERT_TRUE(gm->areWePlaying);
  EXPECT_EQ(fakes.publisher->recorder.Count("LevelStarted"), 1u);
  EXPECT_EQ(fakes.analytics->Count("PhaseStart:" + name + "_Phase_0"), 1u);

  // Phase 0: every objective secured as it is released.
  for (int i = 0; i < 2; ++i) {
    FakeObject* o = Object(i);
    if (!o->objectActivated) gm->ActivateNextInteractableObject();
    EXPECT_TRUE(o->objectActivated);
    gm->OnObjectSecured(o);
  }
  EXPECT_TRUE(gm->waitingToEndPhase);
  ASSERT_TRUE(engine->StepUntil([&] { return gm->currentPhaseIndex == 1; }, 120));
  EXPECT_EQ(fakes.analytics->Count("PhaseComplete:" + name + "_Phase_0"), 1u);

  // The transition: message, camera travel to the second block, phase ready.
  ASSERT_TRUE(engine->StepUntil([&] { return gm->currentPhase->phaseIndex == 1; }, 60));
  EXPECT_TRUE(listener->Has("CompletePhaseMessage"));
  ASSERT_FALSE(camera->calls.empty());
  EXPECT_EQ(camera->calls.back(), "SetTransitionState 5.00 true false");
  EXPECT_FALSE(gm->currentPhase->isLevelReady);
  ASSERT_TRUE(UntilPhaseReady());
  EXPECT_NEAR(camera->transform().position().x, 5, 0.01);
  Frames(2);

  // Phase 1, then the win.
  for (int i = 0; i < 2; ++i) {
    FakeObject* o = Object(i);
    if (!o->objectActivated) gm->ActivateNextInteractableObject();
    EXPECT_TRUE(o->objectActivated);
    gm->OnObjectSecured(o);
  }
  ASSERT_TRUE(engine->StepUntil([&] { return !gm->areWePlaying; }, 120));
  EXPECT_TRUE(FinalSceneShown());
  EXPECT_EQ(fakes.publisher->recorder.Count("LevelCompleted"), 1u);

  // The results reload the scene: the next level.
  gm->RestartGame();
  Frames(1);
  gm = GameManager::get();
  EXPECT_EQ(Pref(keys::CurrentLevel), index + 1);
  EXPECT_EQ(Pref(keys::CurrentFakeLevel), index + 1);
  EXPECT_EQ(Pref(keys::RealLevel), index + 1);
  EXPECT_EQ(gm->currentLevelIndex, index + 1);
  EXPECT_EQ(gm->currentDBLevel.composition, db->levels().at(id + 1).composition);
}

}  // namespace
}  // namespace sr::testing
