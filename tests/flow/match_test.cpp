/*
 * Plays whole matches against the game manager, from the start of a level through its phase
 * changes to a win or a loss. A test writes a small level table, loads and starts it, then calls
 * the manager directly or steps time, and reads the outcome from the stored counters, the
 * listener's record, the camera's calls and the fake services. The game normally runs at speed
 * 0.7, so a real second is 0.7 s of game time; which of the two clocks a delay uses decides many
 * of the numbers here. The manager moves its phase index first and swaps the current phase later,
 * so some tests step frames between the two.
 */
#include "data/check_device.h"
#include "data/settings_keys.h"
#include "flow/delayed_action.h"
#include "flow/end_phase_trigger.h"
#include "flow/simple_end_game.h"
#include "flow_fixture.h"
#include "platform/core/core.h"
#include "platform/input/input.h"
#include "platform/render/render.h"

namespace sr::testing {
namespace {

class MatchTest : public FlowTest {
 public:
  // Starts a fresh match on the given composition at index 0, with all counters at 0. The two
  // spare rows give a won level something to move on to. It may be called again within a test, but
  // pointers taken from the earlier match must then be fetched anew.
  void Play(const std::string& composition, const std::string& type = "") {
    Levels({{composition, type}, {"A", ""}, {"B", ""}});
    Counters(0, 0, 0);
    LoadGame();
    gm->StartGame();
    Frames(2);
  }
  // Frames until the phase index moves on, or -1.
  int FramesUntilPhaseEnds(int budget) {
    int start = gm->currentPhaseIndex;
    for (int f = 1; f <= budget; ++f) {
      Frames(1);
      // The end of play counts too, because the last phase or a loss may stop the match without
      // moving the index.
      if (gm->currentPhaseIndex != start || !gm->areWePlaying) return f;
    }
    return -1;
  }
};

TEST_F(MatchTest, ObjectsAreReleasedOneAfterAnother) {
  Play("C3,A");
  // Starting play releases the first object by itself; the others wait for their turn.
  EXPECT_EQ(Object(0)->started, 1);
  EXPECT_EQ(Object(1)->started, 0);
  gm->ActivateNextInteractableObject();
  EXPECT_EQ(Object(1)->started, 1);
  EXPECT_TRUE(Object(1)->gameObject().activeSelf());
  // The index names the next object to release, not the one just released.
  EXPECT_EQ(gm->currentInteractiveObjectIndex, 2);
}

TEST_F(MatchTest, ExtraObjectiveAndUnsafeObjectDelayTheEnd) {
  Play("C3,A,B");
  ASSERT_EQ(gm->currentPhase->interactiveObjects.size(), 3u);
  // Raises the goal from the phase's 3 objects to 4 objectives.
  gm->extraObjectives = 1;
  gm->OnObjectSecured(Object(0));
  gm->OnObjectSecured(Object(1));
  // Takes back one secured object, so the count goes 1, 2, 1, 2, 3 and stays one short until the
  // extra objective is secured.
  gm->UnsafeObject(Object(1));
  gm->OnObjectSecured(Object(1));
  gm->OnObjectSecured(Object(2));
  EXPECT_FALSE(gm->waitingToEndPhase) << "3 of 4 objectives";
  Seconds(2);
  EXPECT_EQ(gm->currentPhaseIndex, 0);
  gm->SecureExtraObjective();
  EXPECT_TRUE(gm->waitingToEndPhase);
  EXPECT_GT(FramesUntilPhaseEnds(120), 0);
  EXPECT_EQ(gm->currentPhaseIndex, 1);
  // Extra objectives belong to the phase that raised them.
  EXPECT_EQ(gm->extraObjectives, 0);
}

TEST_F(MatchTest, TwoEndsWithinTheWindowEndOnePhase) {
  Play("A,B,A");
  EXPECT_TRUE(gm->EndPhase(false));
  EXPECT_FALSE(gm->EndPhase(false));
  Seconds(1.0f);
  // Only 0.7 s of game time has passed, so this end is refused. A refusal does not open the window
  // anew: counted from here, the later 1.2 s would be just 0.84 s of game time and the next end
  // would fail.
  EXPECT_FALSE(gm->EndPhase(false));
  EXPECT_EQ(gm->currentPhaseIndex, 1);
  Seconds(1.2f);  // 2.2 s of real time at the game speed 0.7: past 1.5 s of game time
  EXPECT_TRUE(gm->EndPhase(false)) << "the window is 1.5 s of game time";
  EXPECT_EQ(gm->currentPhaseIndex, 2);
}

TEST_F(MatchTest, EndChecksCountRealTime) {
  struct Case {
    const char* composition;
    float seconds;
  };
  const Case cases[] = {{"SB,A", 3.15f}, {"CL,A", 1.5f}, {"A,B", 1.0f}};
  for (const Case& c : cases) {
    Play(c.composition);
    // The real-time check means something only while the game is slowed: counted in game time, the
    // 3.15 s case would take 4.5 s.
    ASSERT_FLOAT_EQ(Time::TimeScale(), 0.7f);
    SecureAll();
    int frames = FramesUntilPhaseEnds(400);
    // Allows two and a half frames either way, at 60 frames a second.
    EXPECT_NEAR(frames / 60.0f, c.seconds, 2.5f / 60.0f) << c.composition;
  }
}

TEST_F(MatchTest, RefusedEndInsideTheWindowIsRetried) {
  Play("A,B,A");
  gm->EndPhase(true);  // phase 0 ends; the window opens
  ASSERT_EQ(gm->currentPhaseIndex, 1);
  // Phase 1's end check fires inside the window (the camera has not even arrived).
  gm->endGameCheckDelay = 0.1f;
  gm->StartSequence(gm->DelayedEndPhaseCheck(1));
  // This is 0.35 s of game time: the check has fired, but the window refuses the end. The waiting
  // flag must stay set, since the end is still owed.
  Seconds(0.5f);
  EXPECT_EQ(gm->currentPhaseIndex, 1);
  EXPECT_TRUE(gm->waitingToEndPhase);
  // Makes 2.5 s in all, or 1.75 s of game time, which is past the 1.5 s window.
  Seconds(2.0f);
  EXPECT_EQ(gm->currentPhaseIndex, 2) << "ended once the window passed";
  EXPECT_FALSE(gm->waitingToEndPhase);
}

TEST_F(MatchTest, StaleEndCheckDoesNotEndTheNextPhase) {
  Play("A,B,A");
  // The check is due after 3 s of real time, or 2.1 s of game time. By then the double-end window
  // has closed, so it cannot be the window that keeps phase 1 from ending.
  gm->endGameCheckDelay = 3.0f;
  gm->StartSequence(gm->DelayedEndPhaseCheck(1));
  gm->EndPhase(true);  // a trigger ends phase 0 first
  Seconds(4.0f);
  EXPECT_EQ(gm->currentPhaseIndex, 1);
  EXPECT_FALSE(gm->waitingToEndPhase);
}

TEST_F(MatchTest, SpecialConditionsMetDuringTheWait) {
  // Last phase: the level is won.
  Play("SC");
  gm->EndPhase(false);
  Seconds(0.5f);
  // Set after 0.35 s of game time, inside the wait. The full 2 s make 1.4 s of game time, so the
  // wait is over when the result is read.
  gm->currentPhase->specialConditionsReached = true;
  Seconds(1.5f);  // the wait is 1.2 s of game time
  EXPECT_TRUE(FinalSceneShown());
  EXPECT_EQ(Pref(keys::CurrentFakeLevel), 1);

  // An earlier phase: the phase is won and the level goes on.
  Play("SC,A");
  gm->EndPhase(false);
  Seconds(0.5f);
  gm->currentPhase->specialConditionsReached = true;
  Seconds(1.5f);  // the wait is 1.2 s of game time
  EXPECT_TRUE(gm->areWePlaying);
  EXPECT_FALSE(gm->levelDecided);
  EXPECT_EQ(gm->currentPhaseIndex, 1);
  // The index has already moved on, but the current phase is swapped a little later, hence the
  // extra half second.
  Seconds(0.5f);
  EXPECT_EQ(gm->currentPhase->phaseIndex, 1);

  // Not met: lost.
  Play("SC,A");
  gm->EndPhase(false);
  Seconds(2.0f);
  EXPECT_TRUE(listener->Has("ShowResults lost"));
}

TEST_F(MatchTest, LostLevelKeepsTheCountersAndLosesTheKeys) {
  // Starts with keys in hand, so that the 0 expected below shows that the loss took them.
  Set(*prefs, keys::CurrentKeys, 2);
  Levels({{"A", ""}, {"A,B", ""}, {"B", ""}});
  Counters(1, 6, 10);
  LoadGame();
  gm->StartGame();
  Frames(2);
  // Loses on the spot, without the wait that special conditions bring.
  gm->EndGame(false);
  EXPECT_EQ(Pref(keys::CurrentLevel), 1);
  EXPECT_EQ(Pref(keys::CurrentFakeLevel), 6);
  EXPECT_EQ(Pref(keys::RealLevel), 10);
  EXPECT_EQ(Pref(keys::CurrentKeys), 0);
  EXPECT_FALSE(gm->areWePlaying);
  EXPECT_TRUE(listener->Has("ShowResults lost"));
  // The publisher hears the fake level on a loss (the table index on start and win).
  ASSERT_NE(fakes.publisher->recorder.Last("LevelFailed"), nullptr);
  EXPECT_EQ(fakes.publisher->recorder.Last("LevelFailed")->args.at(0), "6");
  EXPECT_EQ(fakes.publisher->recorder.Last("LevelStarted")->args.at(0), "1");
  ASSERT_EQ(fakes.haptics->pulses.size(), 1u);
  EXPECT_EQ(fakes.haptics->pulses[0], HapticPulse::Success);
  // The retry plays the same level.
  gm->RestartGame();
  Frames(1);
  // Asks for the manager again, since the restart loads the level anew.
  EXPECT_EQ(GameManager::get()->currentLevelIndex, 1);
}

// What the people and vehicles of a phase hear from the match.
class HeardCharacter : public LevelCharacter {
 public:
  // Kept in the order of the calls, so a test checks the sequence as well as the set of messages.
  std::vector<std::string> heard;
  void OnPhaseOver() override { heard.push_back("PhaseOver"); }
  void ShowFinalCharacterParticles() override { heard.push_back("FinalParticles"); }
  void OnGameLost() override { heard.push_back("GameLost"); }
};
class HeardVehicle : public LevelVehicle {
 public:
  // A count rather than a flag, so that being told twice would show.
  int phaseOver = 0;
  void OnPhaseOver() override { ++phaseOver; }
};

TEST_F(MatchTest, PeopleAndVehiclesHearTheEndsOfPhaseAndLevel) {
  struct Case {
    bool win;
    std::vector<std::string> heard;
    int vehicle;
  } cases[] = {{true, {"PhaseOver", "FinalParticles"}, 1}, {false, {"GameLost"}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.win ? "won" : "lost");
    Play("A");
    LevelView& phase = *gm->currentPhase;
    GameObject& person = CreateGameObject("Person");
    person.transform().SetParent(&phase.transform());
    auto& heard = person.AddComponent<HeardCharacter>();
    // A person is also entered in the phase's own list, while the car below is only made a child
    // of the phase and is still told.
    phase.levelCharacters.emplace_back(&heard);
    GameObject& car = CreateGameObject("Car");
    car.transform().SetParent(&phase.transform());
    auto& vehicle = car.AddComponent<HeardVehicle>();
    if (c.win)
      gm->EndPhase(false);  // the last phase: the level is won
    else
      gm->EndGame(false);
    // A win tells the people twice, first that the phase is over and then to show their particles.
    // A loss sends them one message and the vehicles none.
    EXPECT_EQ(heard.heard, c.heard);
    EXPECT_EQ(vehicle.phaseOver, c.vehicle);
  }
}

TEST_F(MatchTest, WonLevelPulsesFailureAndAdvancesTheCounters) {
  Play("A");
  gm->EndPhase(false);
  EXPECT_EQ(Pref(keys::CurrentLevel), 1);
  EXPECT_EQ(Pref(keys::CurrentFakeLevel), 1);
  EXPECT_EQ(Pref(keys::RealLevel), 1);
  ASSERT_EQ(fakes.haptics->pulses.size(), 1u);
  EXPECT_EQ(fakes.haptics->pulses[0], HapticPulse::Failure);
  EXPECT_EQ(fakes.publisher->recorder.Count("LevelCompleted"), 1u);
  // The argument is the index of the level just played, not the one the counters have moved on to.
  EXPECT_EQ(fakes.publisher->recorder.Last("LevelCompleted")->args.at(0), "0");
}

TEST_F(MatchTest, PulsesFollowTheVibrationSettingAndTheDevice) {
  // Set before play, so the whole match runs with vibration off.
  db->SetSetting(keys::AllowVibration, 0);
  Play("A");
  gm->EndPhase(false);
  EXPECT_TRUE(fakes.haptics->pulses.empty());
  // Switched back on: an old Android still gets none; without haptics nothing breaks.
  db->SetSetting(keys::AllowVibration, 1);
  // Reset first and then describe the device, the same order the test world uses when it opens.
  CheckDevice::ResetForTests();
  CheckDevice::osDescription = [] { return std::string("Android OS 5.1 / API-22 (LMY47D)"); };
  PlayHapticPulse(HapticPulse::LightImpact, db.get());
  EXPECT_TRUE(fakes.haptics->pulses.empty());
  CheckDevice::ResetForTests();
  CheckDevice::osDescription = [] { return std::string("Android OS 9 / API-28 (PKQ1)"); };
  PlayHapticPulse(HapticPulse::LightImpact, db.get());
  ASSERT_EQ(fakes.haptics->pulses.size(), 1u);
  // With no services set the call must simply return. The fakes are put back at once, and the
  // count stays at the one pulse from the newer Android.
  SetActiveServices(nullptr);
  PlayHapticPulse(HapticPulse::LightImpact);
  SetActiveServices(fakes.services.get());
  EXPECT_EQ(fakes.haptics->pulses.size(), 1u);
}

TEST_F(MatchTest, DecidedLevelIgnoresLateEnds) {
  chestsEnabled = true;
  db->SetRemoteSetting(keys::InterstitialsLevelEnd1, "1");
  Play("A", "bonus");
  ASSERT_TRUE(gm->isBonusLevel);
  // The win is decided here but not finished: the chest panel is open and play goes on until the
  // end sequence is run below.
  gm->EndGame(true);
  EXPECT_TRUE(listener->Has("OpenChestPanel"));
  EXPECT_TRUE(gm->areWePlaying) << "the chest panel finishes the level";
  gm->EndGame(false);  // a late set piece
  EXPECT_FALSE(gm->EndPhase(false));
  EXPECT_FALSE(listener->Has("PlayLoose"));
  // A loss sets the keys to 0, so finding 3 shows that the late end was ignored.
  EXPECT_EQ(Pref(keys::CurrentKeys), 3);
  // Stands in for the panel closing; only this step moves the counters.
  gm->EndGameSequence(true);
  EXPECT_EQ(Pref(keys::CurrentFakeLevel), 1);
}

TEST_F(MatchTest, CandiesAreCappedPerPhase) {
  candySettings = {{2, 100}};
  Play("Six,A");
  // Gives six objects the chance to drop a candy. With a maximum of 2 the cap lets 3 through, and
  // the money stacks count the same 3.
  for (int i = 0; i < 6; ++i) gm->ActivateNextInteractableObject();
  Seconds(1.5f);
  EXPECT_EQ(items->candies, 3) << "maxCandies + 1";
  EXPECT_EQ(gm->currentPhaseMoneyStacks, 3);
}

TEST_F(MatchTest, ItemLoopsAreClampedToTheLastEntry) {
  candySettings = {{0, 0}, {5, 100}};
  keySettings = {{1, 100}};
  // Far past the two entries, so the last one, {5, 100}, is used. The first, {0, 0}, would allow
  // no candy.
  candyLoop = 7;
  Play("A,B");
  EXPECT_TRUE(gm->ShouldSpawnCandy());
  items->keyLoop = 3;
  gm->currentLevelIndex = 1;
  gm->SpawnKeyIfPosible();
  // The second try adds nothing, as the entry's maximum of 1 has been reached.
  gm->SpawnKeyIfPosible();
  EXPECT_EQ(items->keys, 1 + 1) << "one at the start of play, one drawn (maxKeys 1)";
}

TEST_F(MatchTest, PauseTogglesByTheFlagAndOnlyThePlayerResumes) {
  Play("A,B");
  gm->PauseGame();
  EXPECT_FLOAT_EQ(Time::TimeScale(), 0);
  // The same call pauses and resumes, and resuming brings back the game speed of 0.7, not 1.
  gm->PauseGame();
  EXPECT_FLOAT_EQ(Time::TimeScale(), 0.7f);
  // Paused during a phase change: the phase-ready sequence leaves the pause alone.
  gm->EndPhase(true);
  gm->PauseGame();
  // The test puts the camera at the next phase's place, x = 5, so that the phase becomes ready
  // while the game is still paused.
  camera->transform().SetPosition({5, 0, 0});
  Frames(10);
  EXPECT_TRUE(gm->currentPhase->isLevelReady);
  EXPECT_FLOAT_EQ(Time::TimeScale(), 0);
  gm->PauseGame();
  EXPECT_FLOAT_EQ(Time::TimeScale(), 0.7f);
  EXPECT_TRUE(listener->Has("Paused"));
  EXPECT_TRUE(listener->Has("Resumed"));
}

TEST_F(MatchTest, InteractiveObjectsOfABlock) {
  Play("Mixed,A");
  LevelView* phase = gm->currentPhase.Get();
  std::vector<std::string> names;
  for (auto& o : phase->interactiveObjects) names.push_back(o->name());
  // The order matters, as objects are released by their place in this list.
  EXPECT_EQ(names, (std::vector<std::string>{"Person", "Crate", "Spikes", "Scenery"}));
  EXPECT_TRUE(phase->interactiveObjects[0]->gameObject().activeSelf()) << "people stay";
  EXPECT_TRUE(phase->interactiveObjects[3]->gameObject().activeSelf()) << "scenery stays";
  // Objects other than people and scenery are switched off until their turn comes.
  EXPECT_FALSE(phase->interactiveObjects[2]->gameObject().activeSelf());
}

TEST_F(MatchTest, EndPhaseTriggerActsOnTagsInItsOwnPhase) {
  Play("Mixed,A");
  auto* trigger = gm->currentPhase->GetComponentInChildren<EndPhaseTrigger>();
  ASSERT_NE(trigger, nullptr);
  GameObject& body = CreateGameObject("Body");
  body.SetTag("Untagged");
  // A body without a known tag may pass through without effect.
  trigger->EnteredBy(body);
  EXPECT_EQ(gm->currentPhaseIndex, 0);
  body.SetTag("LevelTargetObjective");
  trigger->EnteredBy(body);
  EXPECT_EQ(gm->currentPhaseIndex, 1);

  Play("Mixed,A");
  // The second match has built a new phase, so the trigger of the first one is no longer the right
  // one.
  trigger = gm->currentPhase->GetComponentInChildren<EndPhaseTrigger>();
  int raised = 0;
  trigger->additionalEvent.AddListener([&] { ++raised; });
  GameObject& loose = CreateGameObject("Loose");
  loose.SetTag("LevelLoose");
  trigger->EnteredBy(loose);
  // The event is raised on entry, while the loss itself follows after a short delay; that is why
  // play is still on here and has stopped 0.6 s later.
  EXPECT_EQ(raised, 1);
  EXPECT_TRUE(gm->areWePlaying);
  Seconds(0.6f);
  EXPECT_FALSE(gm->areWePlaying);
  EXPECT_TRUE(listener->Has("ShowResults lost"));
}

TEST_F(MatchTest, SimpleEndGameAndDelayedAction) {
  Play("A,B");
  GameObject& o = CreateGameObject("SetPiece");
  auto& end = o.AddComponent<SimpleEndGame>();
  auto& delayed = o.AddComponent<DelayedAction>();
  int raised = 0;
  delayed.AfterDelay.AddListener([&] { ++raised; });
  // Both components get the same 0.5 s delay, so they can be watched side by side. After 0.4 s
  // neither may have acted; after 0.8 s, which is 0.56 s of game time, both must have, whichever
  // clock they use.
  delayed.StartDelayedAction(0.5f);
  end.GoodEndGame(0.5f);
  Seconds(0.4f);
  EXPECT_EQ(raised, 0);
  EXPECT_EQ(gm->currentPhaseIndex, 0);
  Seconds(0.4f);
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(gm->currentPhaseIndex, 1);
  // Guarded: nothing while the phase is about to end.
  gm->waitingToEndPhase = true;
  end.EndGame(0.1f);
  Seconds(0.5f);
  EXPECT_TRUE(gm->areWePlaying);
  gm->waitingToEndPhase = false;
  end.EndGame(0.1f);
  Seconds(0.5f);
  EXPECT_FALSE(gm->areWePlaying);
}

TEST_F(MatchTest, ScoreManager) {
  Play("A");
  GameObject& o = CreateGameObject("Score");
  auto& score = o.AddComponent<ScoreManager>();
  score.AddScore(5);
  score.AddScore(3);
  score.EarnStar();
  score.EarnStar();
  score.LoseStar();
  // Points add up, 5 + 3 = 8, and stars are counted apart from them: two earned and one lost leave
  // 1.
  EXPECT_EQ(score.currentScore(), 8);
  EXPECT_EQ(score.currentStars, 1);
}

}  // namespace
}  // namespace sr::testing

namespace sr::testing {
namespace {

class MoreMatchTest : public FlowTest {
 public:
  // Like the fixture above, but without a level type and with one spare level after the played
  // one.
  void Play(const std::string& composition) {
    Levels({{composition, ""}, {"A", ""}});
    Counters(0, 0, 0);
    LoadGame();
    gm->StartGame();
    Frames(2);
  }
};

TEST_F(MoreMatchTest, GameSpeedIsReadWithADotWhateverTheLocale) {
  struct Case {
    const char* stored;
    float speed;
  };
  // "0,5" is not a decimal here: the shipped default stands.
  const Case cases[] = {{"0.5", 0.5f}, {" 1.25 ", 1.25f}, {"0,5", 0.7f}};
  for (const Case& c : cases) {
    // Must come before Play, because the speed is picked up when the match is set up.
    db->SetRemoteSetting(keys::TimeScale, c.stored);
    Play("A");
    EXPECT_FLOAT_EQ(gm->normalTimeScale, c.speed) << c.stored;
    EXPECT_FLOAT_EQ(Time::TimeScale(), c.speed) << c.stored;
  }
}

TEST_F(MoreMatchTest, ForcedEndStopsTheCameraAndEndsThePhase) {
  Play("A,B,A");
  gm->EndPhase(true);  // phase 0 ends: the double-end window is open
  // Waits for the current phase itself to change, not just the index; otherwise the forced end
  // would go to phase 0.
  ASSERT_TRUE(engine->StepUntil([&] { return gm->currentPhase->phaseIndex == 1; }, 10));
  gm->currentPhase->ForceEndPhase();
  // Forcing an end marks the special conditions as reached and takes the normal delayed route, so
  // the double-end window still applies to it.
  EXPECT_TRUE(gm->waitingToEndPhase);
  EXPECT_TRUE(gm->currentPhase->specialConditionsReached);
  EXPECT_EQ(camera->calls.back(), "StopCameraMovementSlow 0.25");
  Seconds(0.6f);  // 0.35 s of game time: inside the window, refused for now
  EXPECT_EQ(gm->currentPhaseIndex, 1);
  // Brings the total to at least 2.6 s, or 1.82 s of game time, which is past the 1.5 s window.
  Seconds(2.0f);
  EXPECT_EQ(gm->currentPhaseIndex, 2) << "retried once the window passed";
  EXPECT_FALSE(gm->waitingToEndPhase);
}

TEST_F(MoreMatchTest, ConnectorsReleaseObjectsByCameraPosition) {
  Play("c1,A");
  EXPECT_EQ(camera->calls.back(), "ConnectorDisplacement 8.25");  // |0 - 4| + 5.25 - 1

  // A connector after a phase: its objects wait for the camera, not for the one before.
  Play("A,c1,B");
  camera->speed = 0;  // the test moves the camera
  gm->EndPhase(true);
  ASSERT_TRUE(UntilPhaseReady());
  ASSERT_TRUE(gm->currentPhase->isConnectionLevel);
  FakeObject* o = Object(0);  // at x = 5
  // At 2.5 the camera is still 2.5 short of the object, which is too far. At 3.5 it is 1.5 away
  // and the object is released.
  camera->transform().SetPosition({2.5f, 0, 0});
  Frames(1);
  EXPECT_FALSE(o->objectActivated);
  camera->transform().SetPosition({3.5f, 0, 0});
  Frames(1);
  EXPECT_EQ(o->started, 1);
  EXPECT_TRUE(o->lastFromCamera);
  Frames(3);
  // The camera stays in range for three more frames, and the object must not be started again.
  EXPECT_EQ(o->started, 1);
}

TEST_F(MoreMatchTest, LastConnectorEndsTheLevelEarly) {
  Play("A,c1");
  gm->EndPhase(true);
  ASSERT_TRUE(engine->StepUntil([&] { return gm->currentPhase->phaseIndex == 1; }, 10));
  EXPECT_TRUE(gm->delayEndLevel);
  EXPECT_TRUE(gm->currentPhase->earlyPhaseEnd);
  // The connector stands at x = 5, being one phase distance after A.
  EXPECT_EQ(camera->calls.back(), "SetTransitionState 8.75 false false");  // 5 + 5.25 - 1.5
}

TEST_F(MoreMatchTest, ChallengeResultsReplaceTheNormalOnes) {
  Levels({{"A", ""}});
  Counters(0, 4, 4);
  // The mode and the challenge must be chosen before loading, which decides by them what to build.
  GameManager::currentGameMode = GameMode::CHALLENGE;
  GameManager::activeChallengeID = 1;
  LoadGame();
  Frames(2);
  gm = GameManager::get();
  ASSERT_TRUE(gm->areWePlaying);
  gm->EndPhase(false);
  EXPECT_TRUE(listener->Has("ChallengeWin"));
  EXPECT_FALSE(FinalSceneShown());
  EXPECT_FALSE(gm->areWePlaying);
  // The normal fake level stays at 4, although the challenge was won.
  EXPECT_EQ(Pref(keys::CurrentFakeLevel), 4);
}

TEST_F(MoreMatchTest, TutorialTextShowsInTheFirstPassOnly) {
  Levels({{"A,Tuto", ""}, {"A", ""}});
  for (int real : {0, 2}) {
    Counters(real % 2, 0, real);
    LoadGame();
    gm->StartGame();
    Frames(2);
    gm->EndPhase(true);
    ASSERT_TRUE(UntilPhaseReady()) << real;
    EXPECT_EQ(listener->Has("Tuto Shoot!"), real == 0) << real;
  }
}

TEST_F(MoreMatchTest, DevelopmentKeysOnlyInDevelopmentBuilds) {
  Play("A,B");
  Input input;
  input.SetKey(Key::N, true);
  // The key is set first and the frame begun after it, so N counts as pressed when the manager
  // looks at it.
  input.BeginFrame();
  gm->HandleDevKeys();
#ifdef SR_DEV_BUILD
  EXPECT_EQ(Pref(keys::CurrentFakeLevel), 1);
#else
  EXPECT_EQ(Pref(keys::CurrentFakeLevel), 0);
#endif
}

}  // namespace
}  // namespace sr::testing

namespace sr::testing {
namespace {

// Runs the same matches with a real render camera in the scene, for the effects that move or shake
// it.
class CameraMatchTest : public FlowTest {
 public:
  void SetUp() override {
    FlowTest::SetUp();
    // Set after the base set-up and before any load, since the camera is made along with the
    // level.
    withRenderCamera = true;
  }
  // Loads without starting play, so a test can look at the camera before it moves. A failed
  // assertion here leaves only this helper, not the test that called it.
  void Load(const std::string& composition) {
    Levels({{composition, ""}, {"A", ""}});
    Counters(0, 0, 0);
    LoadGame();
    ASSERT_TRUE(gm->mainCam);
  }
};

TEST_F(CameraMatchTest, SuperBossPhaseZoomsBeforePlayStarts) {
  Load("SB,A");
  gm->StartGame();
  Frames(2);
  EXPECT_FALSE(gm->areWePlaying) << "the camera moves first";
  gm->StartGame();  // a second press during the move changes nothing
  // The camera move takes 1.5 s of game time, about 2.14 s of real time at speed 0.7; the extra
  // 0.1 s covers the last frames.
  Seconds(1.5f / 0.7f + 0.1f);
  EXPECT_TRUE(gm->areWePlaying);
  EXPECT_TRUE(listener->Has("PlayTerremoto"));
  // Exactly once, which shows that the second press did not start another move.
  EXPECT_EQ(listener->Count("PlayTerremoto"), 1);
  Vec3 spot = gm->currentPhase->superBossCamPosition->transform().position();
  EXPECT_NEAR((gm->mainCam->transform().position() - spot).Length(), 0, 1e-3);
}

TEST_F(CameraMatchTest, EarthquakeShakesUntilThePhaseEnds) {
  Load("EQ,A");
  // Taken before play starts, as the shake moves the camera away from this place.
  const Vec3 rest = gm->mainCam->transform().position();
  gm->StartGame();
  Frames(2);
  EXPECT_TRUE(gm->earthquakeTween.IsActive());
  Seconds(1.5f);
  EXPECT_GT((gm->mainCam->transform().position() - rest).Length(), 0);
  gm->EndPhase(true);
  EXPECT_FALSE(gm->earthquakeTween.IsActive());
}

}  // namespace
}  // namespace sr::testing
