// Shipped phases with drones, runaway dogs and the ambulance's stretcher, played through
// touches.
#include <gtest/gtest.h>

#include "characters/characters.h"
#include "flow/flow.h"
#include "game_run.h"
#include "hazards/hazards.h"
#include "objects/objects.h"
#include "platform/physics/physics.h"

namespace sr {
namespace {

// Starts a shipped level picked by its composition string and checks how one special phase plays
// out. Play presses the Play button and returns once a phase is running, which InPhase needs
// because it searches only the phase current at that moment. The tests then either tap world
// points projected to the screen or hand the input to the bot, and take a phase index of 1 with
// the level undecided as the phase being passed.
class ShippedLoot : public GameRun {
 protected:
  void Play(const std::string& composition) {
    const int index = ShippedLevelIndex(composition);
    ASSERT_GE(index, 0) << composition;
    GameOptions o;
    o.startLevel = index;
    Open(o);
    Button* play = nullptr;
    ASSERT_TRUE(Until([&] { return (play = Shown("PlayButton")) != nullptr; }, 900));
    TapButton(*play);
    gm = GameManager::get();
    ASSERT_TRUE(Until([&] { return gm->areWePlaying && gm->currentPhase; }, 120));
    ASSERT_EQ(gm->currentDBLevel.composition, composition);
  }
  // Looks up a child of the current phase by name, null if there is none; fetch what a test needs
  // before the phase index moves on.
  template <class T>
  T* InPhase(const std::string& name) {
    Transform* t = gm->currentPhase->transform().Find(name);
    return t ? t->gameObject().GetComponent<T>() : nullptr;
  }
  GameManager* gm = nullptr;
};

TEST_F(ShippedLoot, TwoWebsOnEachDroneBringThemDownBeforeTheyDive) {
  Play("Drone1,2");
  DroneSpawner* spawner = InPhase<DroneSpawner>("Drones");
  CharacterBehaviour* walker = InPhase<CharacterBehaviour>("Walker");
  ASSERT_TRUE(spawner && walker);
  ASSERT_TRUE(Until([&] { return DronesInPlay().size() == 2; }, 120));
  EXPECT_EQ(gm->extraObjectives, 2);  // each drone is an objective
  // Two drones at two hits each need four taps, so twelve rounds leave eight for misses. The
  // target's position is read again each round.
  for (int round = 0; round < 12 && spawner->nShutdownDrones < 2; ++round) {
    const std::vector<WebTargetView> drones = DronesInPlay();
    if (drones.empty()) break;
    Tap(OnScreen(drones.front().position));
    // A condition that is never true just runs 12 frames, enough for the tap scheduled for the
    // next frame to play out before aiming again.
    Until([] { return false; }, 12);
  }
  ASSERT_EQ(spawner->nShutdownDrones, 2);
  for (const Ref<DroneController>& d : spawner->drones) {
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->isBeingDestroyed);
    EXPECT_EQ(d->nHits, 2) << "downed by its second web";
  }
  ASSERT_TRUE(Until([&] { return gm->currentPhaseIndex == 1; }, 300));
  EXPECT_FALSE(walker->exploded);
  EXPECT_FALSE(gm->levelDecided);
}

TEST_F(ShippedLoot, TheBotLiftsEveryRunawayDogAndThePhaseEndsAfterTheLast) {
  Play("Animals1,3");
  AnimalSpawner* spawner = InPhase<AnimalSpawner>("Animals");
  ASSERT_TRUE(spawner);
  // Until lets the bot observe each frame from here on; the Play button was already tapped by
  // hand.
  bot = std::make_unique<AutoplayBot>(session->input());
  ASSERT_TRUE(Until([&] { return gm->currentPhaseIndex == 1; }, 1800));
  EXPECT_FALSE(gm->levelDecided);
  ASSERT_EQ(spawner->currentAnimals.size(), 4u);  // one more than numberOfSpawns (3)
  for (const Ref<GameObject>& a : spawner->currentAnimals) {
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->GetComponent<HookingObject>()->isSaved) << a->name();
    EXPECT_TRUE(a->GetComponent<AnimalController>()->isScaping);
  }
}

TEST_F(ShippedLoot, TheStretcherRollsOutOfTheAmbulanceAndTwoWebsStopIt) {
  Play("Ambulance1,c1,1");
  AmbulanceController* ambulance = InPhase<AmbulanceController>("Ambulance");
  ASSERT_TRUE(ambulance);
  ASSERT_TRUE(ambulance->strecher);
  Rigidbody& stretcher = *ambulance->strecher.Get();
  // Taken before the stretcher is out, so the 0.4 units below count from its place in the
  // ambulance.
  const float start = stretcher.transform().position().x;
  ASSERT_TRUE(Until([&] { return ambulance->strecherIsOut; }, 240));
  EXPECT_FALSE(stretcher.isKinematic());
  EXPECT_FALSE(stretcher.transform().IsChildOf(ambulance->transform()));
  ASSERT_TRUE(Until([&] { return stretcher.transform().position().x > start + 0.4f; }, 240))
      << "pushed out along +x";
  HookingObject* h = stretcher.gameObject().GetComponent<HookingObject>();
  // Stops at the first save; six taps leave four spare beyond the two webs.
  for (int i = 0; i < 6 && !h->isSaved; ++i) {
    Tap(OnScreen(stretcher.transform().position()));
    Until([&] { return h->isSaved; }, 20);
  }
  ASSERT_TRUE(h->isSaved);
  // Saved at x 2.0, for example, it must still be below 2.3 after 60 more frames.
  const float x = stretcher.transform().position().x;
  Until([] { return false; }, 60);
  EXPECT_LT(stretcher.transform().position().x, x + 0.3f) << "no longer pushed once saved";
  ASSERT_TRUE(Until([&] { return gm->currentPhaseIndex == 1; }, 300));
  EXPECT_FALSE(gm->levelDecided);
}

}  // namespace
}  // namespace sr
