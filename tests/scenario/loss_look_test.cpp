// A falling person nobody catches, on the shipped content: lost where the player sees it, at
// the street, with the death burst there, not after sinking through the drawn street.
#include <gtest/gtest.h>

#include <vector>

#include "characters/characters.h"
#include "flow/flow.h"
#include "game/game.h"
#include "game_run.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"

namespace sr {
namespace {

using LossLook = GameRun;

TEST_F(LossLook, AnUncaughtPersonBurstsAtTheStreet) {
  GameOptions o;
  o.startLevel = 3;  // "2,c2,7": two people fall one after the other into the park
  Open(o);
  Button* play = nullptr;
  ASSERT_TRUE(Until([&] { return (play = Shown("PlayButton")) != nullptr; }, 900));
  TapButton(*play);
  GameManager* gm = GameManager::get();
  ASSERT_TRUE(Until([&] { return gm->areWePlaying && gm->currentPhase; }, 120));
  // No touch: the first person falls and is lost.
  std::vector<CharacterBehaviour*> people;
  gm->currentPhase->gameObject().GetComponentsInChildren(people);
  ASSERT_FALSE(people.empty());
  CharacterBehaviour* first = people.front();
  ASSERT_TRUE(Until([&] { return first->exploded; }, 60 * 20));
  // The street's top is y 0; the view's bottom is about a unit lower.
  EXPECT_GT(first->transform().position().y, -0.15f);
  std::vector<ParticleSystem*> all, bursts;
  FindObjectsOfType(all);
  for (ParticleSystem* p : all)
    if (p->gameObject().name().rfind("Fx_Death", 0) == 0) bursts.push_back(p);
  ASSERT_FALSE(bursts.empty()) << "a death burst";
  EXPECT_GT(bursts.front()->transform().position().y, 0.0f);
  EXPECT_TRUE(bursts.front()->isVisible()) << "in the player's view";
}

}  // namespace
}  // namespace sr
