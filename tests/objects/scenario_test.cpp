// A level played in the game scene: an object from the phase template is released by the
// game manager, held by two webs, pulled off the top of the screen, and its coins fly to
// the counter and end up in the database file.
#include "objects_fixture.h"
#include "platform/physics/physics.h"

namespace sr::testing {
namespace {

TEST_F(ObjectsTest, ObjectSavedByTwoWebsPaysItsCoinsIntoTheFile) {
  std::vector<Level> levels(1);
  levels[0].composition = "Scn";
  levels[0].type = "normal";
  levels[0].isNightLevel = "0";
  ASSERT_TRUE(db->ReplaceLevels(levels));
  engine->LoadScene(1);
  engine->StepFrames(2);
  gm = GameManager::get();
  currency = CurrencyManager::get();
  ASSERT_TRUE(gm && currency);
  const int start = StoredCoins();
  ASSERT_EQ(currency->currentCoins(), start);
  ASSERT_TRUE(gm->currentPhase);
  ASSERT_EQ(gm->currentPhase->interactiveObjects.size(), 1u);
  auto* crate = dynamic_cast<HookingObject*>(gm->currentPhase->interactiveObjects[0].Get());
  ASSERT_NE(crate, nullptr);
  EXPECT_EQ(crate->activationDelay, 0.5f);  // template settings arrive

  gm->StartGame();
  ASSERT_TRUE(
      engine->StepUntil([&] { return !crate->isTemplate && crate->appearedOnScreen; }, 120));
  EXPECT_FALSE(crate->rBody->isKinematic());  // falling
  Web(*crate);
  EXPECT_FALSE(crate->isSaved);
  Web(*crate);
  EXPECT_TRUE(crate->isSaved);
  EXPECT_EQ(gm->securedObjects, 1);

  // The webs pull it up and out through the top.
  crate->rBody->SetKinematic(true);
  ASSERT_TRUE(engine->StepUntil(
      [&] {
        if (crate->gameObject().activeSelf())
          crate->transform().SetPosition(crate->transform().position() + Vec3{0, 0.25f, 0});
        return !crate->gameObject().activeSelf();
      },
      120));
  EXPECT_EQ(currency->currentCoins(), start);  // the coins are on their way
  EXPECT_GT(currency->coinsInFlight(), 0);
  ASSERT_TRUE(engine->StepUntil(
      [&] { return currency->coinsInFlight() == 0 && currency->pendingCoins() == 0; }, 300));
  EXPECT_EQ(currency->currentCoins(), start + 10);  // weight 20, two coins per physical coin
  EXPECT_EQ(currency->coinsIngame.size(), 10u);

  // The next load of the game scene finds them in the file.
  engine->LoadScene(1);
  engine->StepFrames(2);
  EXPECT_EQ(StoredCoins(), start + 10);
  EXPECT_EQ(CurrencyManager::get()->currentCoins(), start + 10);
}

}  // namespace
}  // namespace sr::testing
