// Shipped phases with a car, a robber and a gunman, played through touches: a web stops the
// car before it reaches the frightened person, the robber drops the bag and is caught, the
// gunman is disarmed before he shoots.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "characters/characters.h"
#include "flow/flow.h"
#include "game/game.h"
#include "game_run.h"
#include "hazards/hazards.h"
#include "objects/objects.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"

namespace sr {
namespace {

class ShippedRoles : public GameRun {
 protected:
  // Opens the shipped level made of `composition` and presses its start button.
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
  // A touch on an object, as a player puts a finger on it.
  void TapOn(const GameObject& g) {
    const Collider* c = g.GetComponent<Collider>();
    Tap(OnScreen(c ? c->bounds().center : g.transform().position()));
  }
  template <class T>
  T* InPhase(const std::string& name) {
    Transform* t = gm->currentPhase->transform().Find(name);
    return t ? t->gameObject().GetComponent<T>() : nullptr;
  }
  bool OnScreenX(const GameObject& g, float margin) {
    const float x = OnScreen(g.transform().position()).x;
    return x > margin * Screen::width() && x < (1 - margin) * Screen::width();
  }
  // Two taps a third of a second apart; true once the object is held.
  bool CatchWithTwoWebs(HookingObject& h) {
    for (int i = 0; i < 4 && !h.isSaved; ++i) {
      Tap(OnScreen(h.transform().position()));
      Until([&] { return h.isSaved; }, 20);
    }
    return h.isSaved;
  }

  GameManager* gm = nullptr;
};

TEST_F(ShippedRoles, ACarIsStoppedByWebsBeforeItHitsThePerson) {
  Play("Car1,Runner1");
  VehicleBehaviour* car = InPhase<VehicleBehaviour>("Car");
  CharacterBehaviour* walker = InPhase<CharacterBehaviour>("Walker");
  ASSERT_TRUE(car && walker);
  ASSERT_TRUE(Until([&] { return car->isMoving && OnScreenX(car->gameObject(), 0.2f); }, 600));
  EXPECT_TRUE(walker->animationRoutine()->isTerrified);  // frozen with fear on the road
  TapOn(car->gameObject());
  ASSERT_TRUE(Until([&] { return car->stopped; }, 60));
  EXPECT_FALSE(car->isMoving);
  const float gap = walker->transform().position().x - car->transform().position().x;
  EXPECT_GT(gap, 1.0f);  // stopped well short of the person
  ASSERT_TRUE(CatchWithTwoWebs(*car->hooking()));
  ASSERT_TRUE(Until([&] { return gm->currentPhaseIndex == 1; }, 300));
  EXPECT_FALSE(walker->exploded);
  EXPECT_FALSE(gm->levelDecided);
}

TEST_F(ShippedRoles, WebsOnBothWheelsTipTheCarOverAndWinThePhase) {
  Play("Tip1,c1,Train1");
  VehicleBehaviour* car = InPhase<VehicleBehaviour>("Car");
  CharacterBehaviour* walker = InPhase<CharacterBehaviour>("Walker");
  ASSERT_TRUE(car && walker && car->wheels.size() == 2);
  ASSERT_TRUE(Until([&] { return car->isMoving; }, 600));
  TapOn(*car->wheels[0]);
  ASSERT_TRUE(Until([&] { return car->rocking; }, 60));
  EXPECT_FALSE(car->tippingOver);
  EXPECT_FALSE(car->stopped);  // a web on a wheel does not stop the car
  Until([&] { return false; }, 10);
  TapOn(*car->wheels[1]);
  ASSERT_TRUE(Until([&] { return car->tippingOver; }, 60));
  ASSERT_TRUE(Until([&] { return gm->currentPhaseIndex == 1; }, 400));
  EXPECT_TRUE(car->stopped);
  EXPECT_GT(std::fabs(car->transform().eulerAngles().x), 45);  // on its side
  EXPECT_FALSE(walker->exploded);
  EXPECT_FALSE(gm->levelDecided);
}

TEST_F(ShippedRoles, ARobberDropsTheBagWhenHitAndIsCaught) {
  Play("Robber1,c3,Heli1");
  CharacterBehaviour* robber = InPhase<CharacterBehaviour>("Robber");
  RobberTarget* bag = InPhase<RobberTarget>("Bag");
  ASSERT_TRUE(robber && bag);
  CharAnimationRoutine& r = *robber->animationRoutine();
  ASSERT_TRUE(Until([&] { return r.robberAlreadyRobbed; }, 900));
  EXPECT_TRUE(bag->isAlreadyRobbed);
  EXPECT_EQ(r.direction, MoveDirection::Left);  // off the way he came
  TapOn(robber->gameObject());
  ASSERT_TRUE(Until([&] { return !r.robberAlreadyRobbed; }, 60));
  EXPECT_FALSE(bag->isAlreadyRobbed);
  ASSERT_TRUE(CatchWithTwoWebs(*robber->hookingObject.Get()));
  ASSERT_TRUE(Until([&] { return gm->currentPhaseIndex == 1; }, 300));
  EXPECT_FALSE(gm->levelDecided);
}

TEST_F(ShippedRoles, AGunmanHookedWhileAimingIsDisarmedAndNobodyIsShot) {
  Play("Gunman1,c2,Bus1");
  CharacterBehaviour* gunman = InPhase<CharacterBehaviour>("Gunman");
  CharacterBehaviour* victim = InPhase<CharacterBehaviour>("Victim");
  ASSERT_TRUE(gunman && victim);
  CharAnimationRoutine& r = *gunman->animationRoutine();
  ASSERT_TRUE(Until([&] { return r.aimRoutine.IsRunning(); }, 900));
  GameObject* gun = gunman->weapons.front().Get();
  ASSERT_NE(gun, nullptr);
  TapOn(gunman->gameObject());
  ASSERT_TRUE(Until([&] { return r.disarmed; }, 60));
  EXPECT_FALSE(gun->transform().IsChildOf(gunman->transform()));  // dropped, falling on its own
  EXPECT_NE(gun->GetComponent<Rigidbody>(), nullptr);
  ASSERT_TRUE(CatchWithTwoWebs(*gunman->hookingObject.Get()));
  Until([&] { return false; }, 180);  // longer than any aim
  EXPECT_FALSE(victim->exploded);
  ASSERT_TRUE(Until([&] { return gm->currentPhaseIndex == 1; }, 300));
  EXPECT_FALSE(gm->levelDecided);
}

}  // namespace
}  // namespace sr
