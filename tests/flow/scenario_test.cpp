// A whole level of two phases from the shipped database, played through the public calls.
#include "flow_fixture.h"

namespace sr::testing {
namespace {

TEST_F(FlowTest, TwoPhaseLevelFromTheShippedDatabaseIsPlayedToTheWin) {
  // The shipped table's third level is made of the phases "1" and "3".
  ASSERT_EQ(db->levels().at(3).composition, "1,3");
  Counters(2, 2, 2);
  LoadGame();
  ASSERT_EQ(gm->numOfPhases, 2);
  EXPECT_TRUE(listener->Has("Rating 3"));
  EXPECT_FALSE(gm->areWePlaying) << "waits for the start button";

  gm->StartGame();
  Frames(2);
  ASSERT_TRUE(gm->areWePlaying);
  EXPECT_EQ(fakes.publisher->recorder.Count("LevelStarted"), 1u);
  EXPECT_EQ(fakes.analytics->Count("PhaseStart:Level_002_r2_Phase_0"), 1u);

  // Phase 0: every objective secured as it is released.
  for (int i = 0; i < 2; ++i) {
    FakeObject* o = Object(i);
    if (!o->objectActivated) gm->ActivateNextInteractableObject();
    EXPECT_TRUE(o->objectActivated);
    gm->OnObjectSecured(o);
  }
  EXPECT_TRUE(gm->waitingToEndPhase);
  ASSERT_TRUE(engine->StepUntil([&] { return gm->currentPhaseIndex == 1; }, 120));
  EXPECT_EQ(fakes.analytics->Count("PhaseComplete:Level_002_r2_Phase_0"), 1u);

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
  EXPECT_TRUE(listener->Has("ActivateFinalScene"));
  EXPECT_EQ(fakes.publisher->recorder.Count("LevelCompleted"), 1u);

  // The results reload the scene: the next level.
  gm->RestartGame();
  Frames(1);
  gm = GameManager::get();
  EXPECT_EQ(Pref(keys::CurrentLevel), 3);
  EXPECT_EQ(Pref(keys::CurrentFakeLevel), 3);
  EXPECT_EQ(Pref(keys::RealLevel), 3);
  EXPECT_EQ(gm->currentLevelIndex, 3);
  EXPECT_EQ(gm->currentDBLevel.composition, db->levels().at(4).composition);
}

}  // namespace
}  // namespace sr::testing
