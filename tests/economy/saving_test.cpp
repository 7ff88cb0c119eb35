// Coins credited in a level reach the database file by the next scene load, also when the
// process is killed right after.
#include <signal.h>
#include <sys/wait.h>

#include "data/custom_sql_manager.h"
#include "tests/objects/objects_fixture.h"

namespace sr::testing {
namespace {

TEST_F(ObjectsTest, CoinsEarnedBeforeASceneLoadSurviveAKill) {
  LoadGame();
  const int start = currency->currentCoins();
  ::fflush(nullptr);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Earn coins in flight, reload the level, then die without any clean-up.
    gm->StartSequence(currency->MakeCoinBundle(6, {0, -2, 0}, {}, true));
    engine->StepFrames(2);
    engine->LoadScene(1);
    engine->Step();
    ::kill(::getpid(), SIGKILL);
    ::_exit(3);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(StoredCoins(), start + 6);
}

TEST_F(ObjectsTest, ApplicationPauseWritesTheBalance) {
  LoadGame();
  const int start = currency->currentCoins();
  currency->AddCoins(9, true);
  currency->OnApplicationPause(true);
  EXPECT_EQ(StoredCoins(), start + 9);
}

TEST_F(ObjectsTest, BalanceReachesTheFileWhenTheSceneDatabaseGoesFirst) {
  DbManager::shared = nullptr;  // the scene's own DbManager, destroyed before the coins
  engine->SetBuildList({{"Startup", "", [] {}},
                        {"Game", "", [this] {
                           CreateGameObject("Database")
                               .AddComponent<DbManager>(
                                   std::make_shared<CustomSQLManager>(
                                       dir / "cache.tmp", CustomSQLManager::ShippedDatabasePath()),
                                   prefs.get());
                           CreateGameObject("Currency").AddComponent<CurrencyManager>();
                         }}});
  engine->LoadScene(1);
  engine->StepFrames(2);
  CurrencyManager* cm = CurrencyManager::get();
  ASSERT_NE(cm, nullptr);
  const int start = cm->currentCoins();
  cm->AddCoins(12, true);
  engine->LoadScene(1);
  engine->Step();
  EXPECT_EQ(StoredCoins(), start + 12);
}

}  // namespace
}  // namespace sr::testing
