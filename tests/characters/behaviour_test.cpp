// The body of a person: web hits, landing, deadly touches, death, skins, celebration.
#include "characters_fixture.h"
#include "platform/anim/anim.h"
#include "platform/log/log.h"
#include "platform/physics/physics.h"

namespace sr::testing {
namespace {

using Behaviour = CharactersTest;

// Drives one person at a time through hooks, falls, touches and deaths, and reads the outcome from
// the person, its routine, the game manager's counters and the fixture's world. Each test calls
// LoadGame first, then MakePerson, which places the person in the current phase unless another is
// passed, and then lets time run with Seconds or Frames. Timers, physics and looks take effect
// only while frames run. Where a save or death must not end the phase, a second bad person is left
// standing.
TEST_F(Behaviour, SecondWebClearsHookAtTheFirstHitsTimer) {
  LoadGame();
  CharacterBehaviour& p = MakePerson("Person_Good_A", {0, 3, 0});
  p.SetHooked();
  Seconds(0.2f);
  // The second hit, at 0.2 s, does not restart the timer. At 0.37 s the hook is gone although this
  // hit is only 0.17 s old.
  p.SetHooked();
  EXPECT_TRUE(p.beingHooked);
  Seconds(0.13f);  // 0.33 s after the first hit
  EXPECT_TRUE(p.beingHooked);
  Seconds(0.04f);  // 0.37 s: the first timer has run out
  EXPECT_FALSE(p.beingHooked);
  EXPECT_TRUE(p.liftedAtLeastOnce);
  EXPECT_FALSE(p.isFollowingAnimationRoutine);
  EXPECT_TRUE(Routine(p).isFlying);
  EXPECT_TRUE(Routine(p).isSmartCharacter);
}

TEST_F(Behaviour, OneLandingGivesOneLandedCallAndOneSave) {
  LoadGame();
  MakePerson("Person_Bad_B", {4, 0, 0});  // keeps the phase going
  CharacterBehaviour& p = MakePerson("Person_Good_A", {0, 1.5f, 0});
  p.SetHooked();
  Seconds(3);
  EXPECT_TRUE(p.characterInSafeZone);
  EXPECT_EQ(Routine(p).landedCount, 1);
  EXPECT_FALSE(Routine(p).isFlying);
  EXPECT_TRUE(p.hasBeenSaved);
  EXPECT_EQ(gm->securedObjects, 1);
  EXPECT_NEAR(p.transform().position().y, 0, 0.05f);
  EXPECT_FALSE(p.returningToPos);
  // Landing does not freeze the body: it stays under physics after the save.
  EXPECT_FALSE(p.rb->isKinematic());
  // A smart person wanders again once it stands.
  EXPECT_EQ(Routine(p).liveStateLoops, 1);
}

// The body is released by hand, so it falls from the same height as in the landing test but
// without SetHooked. The fall alone must give neither a landing nor a save.
TEST_F(Behaviour, FallingPersonNeverHookedDoesNotLand) {
  LoadGame();
  CharacterBehaviour& p = MakePerson("Person_Good_A", {0, 1.5f, 0});
  p.rb->SetKinematic(false);
  Seconds(2);
  EXPECT_FALSE(p.characterInSafeZone);
  EXPECT_EQ(Routine(p).landedCount, 0);
  EXPECT_EQ(gm->securedObjects, 0);
}

// One hazard and the expected fate of the person above it. The saved and rear flags are used only
// when hookable is set, because they need a HookingObject on the hazard.
struct DeadlyCase {
  const char* name;
  bool hookable, saved, rear, playing, dies;
};

// A hookable hazard kills only during play and only while unsaved. A rear object kills in both of
// those exceptions, and a deadly tag without a HookingObject kills nobody.
TEST_F(Behaviour, DeadlyTouches) {
  const DeadlyCase cases[] = {
      {"unsaved hookable hazard", true, false, false, true, true},
      {"saved hookable hazard", true, true, false, true, false},
      {"hazard while not playing", true, false, false, false, false},
      {"rear object while not playing", true, false, true, false, true},
      {"saved rear object", true, true, true, true, true},
      {"plain deadly scenery", false, false, false, true, false},
  };
  LoadGame();
  float x = -8;
  for (const DeadlyCase& c : cases) {
    gm->areWePlaying = c.playing;
    CharacterBehaviour& p = MakePerson("Person_Bad_A", {x, 0.6f, 0});
    p.rb->SetKinematic(false);
    GameObject& hazard = MakeBox("Hazard", {x, 0.15f, 0}, {0.6f, 0.3f, 0.6f}, "DestroysCharacter");
    if (c.hookable) {
      // Switched off while its parts are added, so that it comes alive with isTemplate already
      // cleared. The saved flag follows after activation, but still before the first frame runs.
      hazard.SetActive(false);
      hazard.AddComponent<Rigidbody>().SetKinematic(true);
      if (c.rear) hazard.AddComponent<FakeRear>();
      auto& h = hazard.AddComponent<HookingObject>();
      h.isTemplate = false;  // a released object: its collider stays on
      hazard.SetActive(true);
      h.isSaved = c.saved;
    }
    Seconds(0.5f);
    EXPECT_EQ(p.exploded, c.dies) << c.name;
    EXPECT_EQ(!p.gameObject().activeSelf(), c.dies) << c.name;
    // The hazards are 0.6 wide and the cases stand 3 apart, from -8 to 7, so each person meets
    // only its own hazard.
    x += 3;
  }
}

// The flag has to hold on every path to death, so the contacts run first and Explode is then
// called directly. Neither the death count nor the level may notice.
TEST_F(Behaviour, ImmortalPersonSurvivesEveryDeath) {
  LoadGame();
  CharacterBehaviour& p = MakePerson("Person_Good_B", {0, 0.6f, 0});
  p.isInmortal = true;
  p.rb->SetKinematic(false);
  // Touch of an unsaved hazard, a killer volume, an explicit shot.
  GameObject& hazard = MakeBox("Hazard", {0, 0.15f, 0}, {0.6f, 0.3f, 0.6f}, "DestroysCharacter");
  hazard.SetActive(false);
  hazard.AddComponent<Rigidbody>().SetKinematic(true);
  hazard.AddComponent<HookingObject>().isTemplate = false;
  hazard.SetActive(true);
  GameObject& volume = MakeBox("Killer", {0, 0.5f, 0}, {2, 2, 2}, "", "", true);
  volume.AddComponent<KillThemAll>();
  Seconds(0.5f);
  p.Explode();
  EXPECT_FALSE(p.exploded);
  EXPECT_TRUE(p.gameObject().activeSelf());
  EXPECT_FALSE(gm->levelDecided);
  EXPECT_EQ(world->deaths, 0);
}

TEST_F(Behaviour, GoodDeathInTheCurrentPhaseLosesAfterARealFifthOfASecond) {
  LoadGame();
  CharacterBehaviour& p = MakePerson("Person_Good_A", {0, 0, 0});
  p.Explode();
  EXPECT_FALSE(p.gameObject().activeSelf());
  EXPECT_EQ(world->deaths, 1);
  EXPECT_EQ(world->explosions, 1);
  EXPECT_FALSE(gm->levelDecided);
  // The lost person tumbles away: a copy in its clothes, thrown up, spinning, then gone.
  std::vector<FigureTumble*> tumbles;
  FindObjectsOfType(tumbles);
  ASSERT_EQ(tumbles.size(), 1u);
  // A raw pointer could not be tested once the copy is destroyed; the Ref turns false then, which
  // the last line relies on.
  Ref<GameObject> tumble(&tumbles[0]->gameObject());
  const Figure* copy = tumble->GetComponent<Figure>();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->shirtColor, p.GetComponent<Figure>()->shirtColor);
  // Without a collider the tumbling copy cannot touch or push anything that is still in play.
  EXPECT_EQ(tumble->GetComponent<Collider>(), nullptr);
  const float y0 = tumble->transform().position().y;
  Time::SetTimeScale(0.25f);  // real time: the game speed does not stretch it
  // 13 frames are about 0.22 s at 60 frames a second, just past the fifth of a second. At a time
  // scale of 0.25 a timer in game time would have reached only about 0.05 s.
  Frames(13);
  EXPECT_TRUE(gm->levelDecided);
  EXPECT_FALSE(gm->areWePlaying);
  ASSERT_TRUE(tumble);
  EXPECT_GT(tumble->transform().position().y, y0 + 0.5f);
  EXPECT_NE(tumble->transform().rotation(), Quat::Euler(0, 180, 0));
  Time::SetTimeScale(0);  // behind the lose panel it still finishes
  Frames(100);
  EXPECT_FALSE(tumble);
}

// People of a phase that is not current still die themselves, but neither the secured count nor
// the loss may follow. The wait of one second is well past the delay of a loss.
TEST_F(Behaviour, DeathsOutsideTheCurrentPhaseChangeNothing) {
  LoadGame(2);
  LevelView* other = gm->currentLevelComposition[1].Get();
  ASSERT_NE(other, nullptr);
  other->gameObject().SetActive(true);
  CharacterBehaviour& good = MakePerson("Person_Good_A", {6, 0, 0}, other);
  CharacterBehaviour& bad = MakePerson("Person_Bad_A", {7, 0, 0}, other);
  bad.Explode();
  good.Explode();
  Seconds(1);
  EXPECT_EQ(gm->securedObjects, 0);
  EXPECT_FALSE(gm->levelDecided);
  EXPECT_TRUE(good.exploded);
  EXPECT_TRUE(bad.exploded);
}

TEST_F(Behaviour, BadDeathCountsOnceForItsPhase) {
  LoadGame();
  CharacterBehaviour& bad = MakePerson("Person_Bad_A", {0, 0, 0});
  MakePerson("Person_Bad_B", {2, 0, 0});  // keeps the phase from ending
  bad.Explode();
  bad.Explode();  // a second call changes nothing
  std::vector<FigureTumble*> tumbles;
  FindObjectsOfType(tumbles);
  EXPECT_TRUE(tumbles.empty());  // only the good tumble away
  EXPECT_EQ(gm->securedObjects, 1);
  EXPECT_EQ(world->badDeaths, 1);
  EXPECT_EQ(world->explosions, 1);
  Seconds(1);
  EXPECT_FALSE(gm->levelDecided);
}

// Explode logs the failed effect and carries on. Counting, switching the person off and starting
// the loss must not depend on the effect, or a dead person would stay in the level.
TEST_F(Behaviour, FailingEffectStillCountsDeactivatesAndLoses) {
  LoadGame();
  world->failEffects = true;
  CharacterBehaviour& bad = MakePerson("Person_Bad_A", {0, 0, 0});
  CharacterBehaviour& good = MakePerson("Person_Good_A", {2, 0, 0});
  LogCapture log;
  bad.Explode();
  EXPECT_EQ(gm->securedObjects, 1);
  EXPECT_FALSE(bad.gameObject().activeSelf());
  good.Explode();
  EXPECT_FALSE(good.gameObject().activeSelf());
  EXPECT_TRUE(log.Contains("Explode catch, not a problem. no death effect"));
  Frames(14);
  EXPECT_TRUE(gm->levelDecided);
}

// A volume kills only people on its list, even with killEveryone set. With dontKillIfSafe it also
// spares a listed person who has been lifted at least once.
TEST_F(Behaviour, KillerVolumes) {
  LoadGame();
  CharacterBehaviour& listed = MakePerson("Person_Good_A", {-4, 0, 0});
  CharacterBehaviour& lifted = MakePerson("Person_Good_B", {0, 0, 0});
  CharacterBehaviour& stranger = MakePerson("Person_Good_C", {4, 0, 0});
  gm->areWePlaying = false;  // deaths without losing the level
  lifted.liftedAtLeastOnce = true;
  auto volume = [&](float x, std::vector<CharacterBehaviour*> targets, bool everyone,
                    bool spareSafe) {
    GameObject& v = MakeBox("Killer", {x, 0.5f, 0}, {1, 1, 1}, "", "", true);
    // Inactive until its list and flags are filled in, so that it cannot act on a person with
    // default settings.
    v.SetActive(false);
    auto& k = v.AddComponent<CharacterKiller>();
    for (CharacterBehaviour* t : targets) k.allTargets.push_back(t);
    k.killEveryone = everyone;
    k.dontKillIfSafe = spareSafe;
    v.SetActive(true);
    v.AddComponent<Rigidbody>().SetKinematic(true);
  };
  volume(4, {}, true, false);                   // everyone, but nobody listed: nobody
  volume(0, {&lifted}, false, true);            // listed but lifted: spared
  volume(-4, {&listed, &lifted}, false, true);  // listed, never lifted: dies
  Seconds(0.2f);
  EXPECT_TRUE(listed.exploded);
  EXPECT_FALSE(lifted.exploded);
  EXPECT_FALSE(stranger.exploded);
}

// The index depends on the phase and on the place in the phase's list: in phase 1 the first person
// gets 1 and the second 3. A plot character ignores both and takes the level index, here 5.
TEST_F(Behaviour, SkinIndexAndCatalogue) {
  LoadGame();
  gm->currentFakeLevelIndex = 0;
  CharacterBehaviour& first = MakePerson("Person_Good_A", {0, 0, 0});
  CharacterBehaviour& second = MakePerson("Person_Good_A", {2, 0, 0});
  phase->phaseIndex = 1;
  EXPECT_EQ(first.SkinIndex(), 1);
  EXPECT_EQ(second.SkinIndex(), 3);
  // Not in the list: counts as the first.
  phase->levelCharacters.erase(phase->levelCharacters.begin() + 1);
  EXPECT_EQ(second.SkinIndex(), 1);
  second.isPlotCharacter = true;
  gm->currentFakeLevelIndex = 5;
  EXPECT_EQ(second.SkinIndex(), 5);

  const std::vector<TemplateRef> looks{{"Person_Good_B"}, {"Person_Good_C"}, {"Person_Good_D"}};
  Figure* figure = first.skinnedRenderer.Get();
  ASSERT_NE(figure, nullptr);
  const Color before = figure->shirtColor;
  EXPECT_FALSE(first.ApplySkin({}, 4));  // an empty catalogue changes nothing
  EXPECT_EQ(figure->shirtColor, before);
  // The remainder operator of C++ gives -1 for -4 % 3, which is no valid index; wrapped into 0 to
  // 2 it becomes 2, the third look.
  ASSERT_TRUE(first.ApplySkin(looks, -4));  // -4 mod 3 = 2
  EXPECT_EQ(first.appliedSkin, "Person_Good_D");
  EXPECT_EQ(figure->shirtColor, LoadTemplate("Person_Good_D")->GetComponent<Figure>()->shirtColor);
  ASSERT_TRUE(first.ApplySkin(looks, 4));
  EXPECT_EQ(first.appliedSkin, "Person_Good_C");
}

TEST_F(Behaviour, RepeatedLevelGivesBadPeopleTheLooksProps) {
  LoadGame();
  GameObject& c = CreateGameObject("Skins");
  auto& catalogue = c.AddComponent<CharacterSkinCatalogue>();
  catalogue.badCharacters = {{"Person_Bad_B"}, {"Person_Bad_C"}};
  // A repeated level, with level and phase index 0, leads to the first look of the catalogue.
  // These values are set before the person is made, because its look is chosen within its first
  // frame.
  gm->levelLoop = 1;
  gm->currentFakeLevelIndex = 0;
  phase->phaseIndex = 0;
  CharacterBehaviour& bad = MakePerson("Person_Bad_A", {0, 0, 0});
  Frames(1);
  EXPECT_EQ(bad.appliedSkin, "Person_Bad_B");
  ASSERT_EQ(bad.items.size(), 2u);
  EXPECT_FALSE(bad.items[0]->activeSelf());  // its own mask
  // The look's own prop is copied and hung under this person's Head, so that it moves with the
  // body, while the person's original prop is only hidden.
  GameObject* copy = bad.items[1].Get();
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->activeInHierarchy());
  EXPECT_EQ(copy->transform().parent()->gameObject().name(), "Head");
}

TEST_F(Behaviour, LastPhaseCelebrates) {
  LoadGame();
  CharacterBehaviour& good = MakePerson("Person_Good_A", {0, 0, 0});
  CharacterBehaviour& bad = MakePerson("Person_Bad_A", {2, 0, 0});
  Frames(2);
  ASSERT_TRUE(gm->EndPhase(true));  // the only phase: the level is won
  EXPECT_TRUE(gm->levelDecided);
  EXPECT_TRUE(good.phaseCompleted);
  EXPECT_FALSE(bad.phaseCompleted);
  EXPECT_TRUE(Routine(good).gameEnded);
  EXPECT_FALSE(Routine(bad).gameEnded);
  Animator* a = good.animator.Get();
  const int dance = a->GetInteger("DanceIndex");
  // The dance may be any from 0 to 6, so the test checks the range and not one value.
  EXPECT_GE(dance, 0);
  EXPECT_LE(dance, 6);
  ASSERT_TRUE(good.heartParticles);
  Frames(10);
  EXPECT_EQ(a->currentState(), "Dance");
  GameObject* hearts = good.heartParticles.Get();
  ASSERT_NE(hearts, nullptr);
  EXPECT_LT(Vec3::Distance(hearts->transform().position(),
                           good.transform().position() + Vec3::Up() * 0.5f),
            0.01f);
  // No decision loop restarts after the end.
  Routine(good).StartStateLoop();
  Frames(1);
  EXPECT_EQ(Routine(good).liveStateLoops, 0);
}

// Tilted through the body: a transform write to an interpolated body is replaced by the
// body's own pose when the next frame starts.
TEST_F(Behaviour, TippedOverOnTheFloorStandsUp) {
  LoadGame();
  MakePerson("Person_Bad_B", {4, 0, 0});  // keeps the phase going
  CharacterBehaviour& p = MakePerson("Person_Good_A", {0, 0, 0});
  // The decision loop is stopped so that the person's own moves do not mix with the tilt.
  Routine(p).InterruptStateLoop();
  Frames(1);
  p.rb->MoveRotation(Quat::Euler(0, 180, 70));  // a kinematic body: placed at once
  Frames(2);
  EXPECT_TRUE(p.returningToPos);
  EXPECT_TRUE(p.characterInSafeZone);
  Seconds(1);
  EXPECT_LT(Vec3::Angle(p.transform().up(), Vec3::Up()), 1.0f);
  EXPECT_FALSE(p.returningToPos);
  // A small lean is only turned back, 1.5 degrees a step.
  p.rb->SetKinematic(true);
  p.rb->MoveRotation(Quat::Euler(0, 180, 20));
  Frames(1);
  // One step leaves 18.5 degrees. The bounds allow up to three steps in the frame, 20 - 4.5 =
  // 15.5, but not a jump straight to upright.
  const float lean = Vec3::Angle(p.transform().up(), Vec3::Up());
  EXPECT_LT(lean, 20.0f);
  EXPECT_GT(lean, 15.0f);
}

}  // namespace
}  // namespace sr::testing
