// What a web hit, a save, an explosion, the floor and the screen edge do to an object.
#include "data/settings_keys.h"
#include "objects_fixture.h"
#include "platform/log/log.h"
#include "platform/physics/physics.h"

namespace sr::testing {
namespace {

// Steps until the coins in flight have all paid (or the budget is spent).
void UntilCoinsPaid(Engine& e, CurrencyManager& cm) {
  e.StepUntil([&] { return cm.pendingCoins() == 0 && cm.coinsInFlight() == 0; }, 600);
}

GameObject& StaticBox(const std::string& name, Vec3 pos, Vec3 size, const std::string& tag) {
  GameObject& g = CreateGameObject(name);
  g.transform().SetPosition(pos);
  g.transform().SetLocalScale(size);
  if (!tag.empty()) g.SetTag(tag);
  g.AddComponent<BoxCollider>();
  return g;
}

TEST_F(ObjectsTest, CandyHitIsSentUpWithSoundAndTurbo) {
  LoadGame();
  HookingObject& c =
      MakeObject("Candy", {0, 0, 0}, {.weight = 10, .layer = "Candy", .candy = true});
  auto& item = c.gameObject().AddComponent<FakeItem>();
  item.turbo = true;
  c.Awake();  // the item is found at creation
  c.StartInteraction(false);
  Frames(6);
  Web(c);
  EXPECT_EQ(screens->candySounds, 1);  // at the moment of impact
  EXPECT_EQ(screens->turbo, 1);
  EXPECT_TRUE(c.isSaved);
  EXPECT_EQ(gm->securedObjects, 0);  // candies count only in bonus levels
  Frames(120);
  EXPECT_FALSE(c.rBody->useGravity());
  EXPECT_GE(c.transform().position().y, 5.7f);  // at the top of the screen
}

TEST_F(ObjectsTest, KeyIsNotSentUpUntilHeld) {
  LoadGame();
  Set(*prefs, keys::CurrentKeys, 1);  // one key already collected since the last chest screen
  HookingObject& k = MakeObject("Key", {0, 0, 0}, {.weight = 20, .layer = "Candy", .candy = true});
  k.gameObject().AddComponent<FakeItem>().key = true;
  k.Awake();
  ASSERT_TRUE(k.isKey);
  k.StartInteraction(false);
  Frames(6);
  Web(k);
  Web(k);  // held now: the second web was asked before its 10 counted
  Frames(10);
  EXPECT_TRUE(k.rBody->useGravity());
  EXPECT_EQ(Get(*prefs, keys::CurrentKeys), 2) << "a caught key adds one to those collected";
  Web(k);
  Frames(10);
  EXPECT_FALSE(k.rBody->useGravity());  // on its way up
}

TEST_F(ObjectsTest, BadPersonIsCocoonedAndPaysFifteenOnce) {
  LoadGame();
  HookingObject& p = MakeObject("Robber", {0, 0, 0},
                                {.layer = "CharacterObjective", .person = true, .badGuy = true});
  p.StartInteraction(false);
  Frames(6);
  const int start = currency->currentCoins();
  auto* person = p.gameObject().GetComponent<FakePerson>();
  auto* routine = p.gameObject().GetComponent<FakeRoutine>();
  Web(p);
  Web(p);  // first hold: saved, points
  EXPECT_TRUE(person->hasBeenSaved);
  EXPECT_TRUE(p.isBeingCaptured);
  EXPECT_FALSE(p.gameObject().GetComponent<BoxCollider>()->enabled());
  ASSERT_EQ(screens->labels.size(), 1u);
  EXPECT_EQ(screens->labels[0], std::make_pair(20, false));
  Web(p);  // the cocoon starts
  EXPECT_EQ(routine->captured, 1);
  EXPECT_EQ(currency->pendingCoins(), 0);
  Web(p);  // 15 coins, their label and a heavy pulse
  ASSERT_EQ(screens->labels.size(), 2u);
  EXPECT_EQ(screens->labels[1], std::make_pair(15, true));
  ASSERT_EQ(fakes.haptics->pulses.size(), 1u);
  EXPECT_EQ(fakes.haptics->pulses[0], HapticPulse::HeavyImpact);
  Web(p);
  Web(p);  // later webs change nothing
  EXPECT_EQ(screens->cocoons, (std::vector<int>{0, 1, 2}));
  UntilCoinsPaid(*engine, *currency);
  // 15 at two coins per physical coin: eight coins, each worth the divisor.
  EXPECT_EQ(currency->currentCoins(), start + 16);
  EXPECT_EQ(gm->securedObjects, 1);
}

TEST_F(ObjectsTest, NoCoinsInChallengeMode) {
  LoadGame();
  GameManager::currentGameMode = GameMode::CHALLENGE;
  HookingObject& o = MakeObject("Box", {0, 0, 0});
  const int start = currency->currentCoins();
  o.MakeCoins(20);
  Frames(200);
  EXPECT_EQ(currency->currentCoins(), start);
  EXPECT_EQ(currency->coinsIngame.size(), 0u);
}

TEST_F(ObjectsTest, LeavingThroughTheBottomUnsavedLoses) {
  LoadGame();
  HookingObject& o = MakeObject("Box", {0, 0, 0});
  o.losesIfOutOfScreenDown = true;
  o.StartInteraction(false);
  Frames(6);
  ASSERT_TRUE(o.appearedOnScreen);
  o.rBody->SetKinematic(true);
  o.transform().SetPosition({0, -9, 0});
  Frames(3);
  EXPECT_TRUE(gm->levelDecided);
  EXPECT_FALSE(o.isSaved);
}

TEST_F(ObjectsTest, LeavingThroughTheTopSavesAndPaysOnce) {
  LoadGame();
  ASSERT_FLOAT_EQ(currency->fallingCounsAmountDivisor, 2);
  HookingObject& o = MakeObject("Box", {0, 0, 0});
  o.losesIfOutOfScreenDown = true;
  o.StartInteraction(false);
  Frames(6);
  const int start = currency->currentCoins();
  o.rBody->SetKinematic(true);
  o.transform().SetPosition({0, 9, 0});
  Frames(3);
  EXPECT_FALSE(gm->levelDecided);
  EXPECT_TRUE(o.isSaved);
  EXPECT_FALSE(o.gameObject().activeSelf());  // a saved object goes
  UntilCoinsPaid(*engine, *currency);
  // Weight 20 at two coins per physical coin: 10, paid once although two steps pay.
  EXPECT_EQ(currency->currentCoins(), start + 10);
  EXPECT_EQ(gm->securedObjects, 1);
}

TEST_F(ObjectsTest, DontDisappearFlagWinsOverSavedExit) {
  LoadGame();
  HookingObject& o = MakeObject("Box", {0, 0, 0});
  o.dontDissapearWhenOffscreen = true;
  o.StartInteraction(false);
  Frames(6);
  o.rBody->SetKinematic(true);
  o.transform().SetPosition({0, 9, 0});
  Frames(30);
  EXPECT_TRUE(o.isSaved);
  EXPECT_TRUE(o.gameObject().activeSelf());
}

TEST_F(ObjectsTest, PickableNotObjectiveIsNeverReported) {
  LoadGame();
  HookingObject& o = MakeObject("Prop", {0, 0, 0}, {.layer = "PickableNotObjective"});
  o.StartInteraction(false);
  Frames(6);
  Web(o);
  Web(o);
  o.SetObjectAsSaved(false);
  EXPECT_EQ(gm->securedObjects, 0);
  EXPECT_FALSE(o.isSaved);
}

TEST_F(ObjectsTest, UnsafeAfterAnExplosionAndSavedAgain) {
  LoadGame();
  HookingObject& p =
      MakeObject("Person", {0, 0, 0}, {.layer = "CharacterObjective", .person = true});
  p.StartInteraction(false);
  Frames(6);
  Web(p);
  Web(p);
  ASSERT_EQ(gm->securedObjects, 1);
  p.BreakAllHooks();  // an explosion cuts the webs and reaches it
  p.TurnUnsafe();
  EXPECT_EQ(gm->securedObjects, 0);
  EXPECT_FALSE(p.isSaved);
  EXPECT_FALSE(p.gameObject().GetComponent<FakePerson>()->hasBeenSaved);
  Web(p);
  Web(p);  // webbed again: counted again
  EXPECT_EQ(gm->securedObjects, 1);
  EXPECT_TRUE(p.isSaved);
}

TEST_F(ObjectsTest, SavedByTheFloorStaysSafe) {
  LoadGame();
  StaticBox("Floor", {0, -3, 0}, {10, 1, 2}, "Floor");
  HookingObject& o = MakeObject("Crate", {0, 0, 0}, {.tag = "SaveAfterReachingFloor"});
  o.StartInteraction(false);
  ASSERT_TRUE(engine->StepUntil([&] { return o.isSaved; }, 240));
  EXPECT_TRUE(o.savedByFloor);
  EXPECT_EQ(gm->securedObjects, 1);
  o.TurnUnsafe();
  EXPECT_TRUE(o.isSaved);
  EXPECT_EQ(gm->securedObjects, 1);
}

TEST_F(ObjectsTest, RestingEightSecondsSavesThroughTheEmergencyTimer) {
  LoadGame(1);  // not in the first level
  StaticBox("Shelf", {0, -2, 0}, {4, 1, 2}, "");
  HookingObject& o = MakeObject("Crate", {0, 0, 0}, {.tag = "DestroysCharacter"});
  o.isScenarioObject = true;
  o.forceEmergencyCountdown = true;
  o.StartInteraction(false);
  RealSeconds(7.5f / 0.7f);  // 7.5 s of game time at 0.7
  EXPECT_FALSE(o.isSaved);
  RealSeconds(1.0f / 0.7f);
  EXPECT_TRUE(o.isSaved);
  EXPECT_EQ(gm->securedObjects, 1);
}

TEST_F(ObjectsTest, ForcedWinHappensOnce) {
  LoadGame();
  HookingObject& o = MakeObject("Box", {0, 0, 0});
  o.StartSequence(o.DelayedForceWin());
  o.StartSequence(o.DelayedForceWin());
  RealSeconds(1.5f);
  EXPECT_TRUE(o.forcedWin);
  EXPECT_TRUE(gm->levelDecided);
  size_t phaseEvents = 0;
  for (auto& e : fakes.analytics->events) phaseEvents += e.name.rfind("PhaseComplete:", 0) == 0;
  EXPECT_EQ(phaseEvents, 1u);
}

// A boss pays by "Boss_Coins_Multiplier", a candy by "Candy_Coins_Multiplier" (also a candy
// boss), anything else plainly.
TEST_F(ObjectsTest, BossAndCandyCoinsAreMultiplied) {
  LoadGame();
  ASSERT_FLOAT_EQ(currency->fallingCounsAmountDivisor, 2);
  db->SetRemoteSetting(keys::BossCoinsMultiplier, "3");
  db->SetRemoteSetting(keys::CandyCoinsMultiplier, "2");
  struct Case {
    bool boss, candy;
    int paid;  // 10 coins times the multiplier, one coin per two
  } cases[] = {{false, false, 5}, {true, false, 15}, {false, true, 10}, {true, true, 10}};
  for (const Case& c : cases) {
    HookingObject& o = MakeObject("Box", {0, 0, 0});
    o.isBoss = c.boss;
    o.isCandy = c.candy;
    const int start = currency->currentCoins();
    o.MakeCoins(10);
    UntilCoinsPaid(*engine, *currency);
    EXPECT_EQ(currency->currentCoins() - start, c.paid)
        << "boss " << c.boss << " candy " << c.candy;
    Destroy(&o.gameObject());
    Frames(1);
  }
}

TEST_F(ObjectsTest, CoinMultipliersFromRemoteText) {
  LoadGame();
  struct Case {
    const char* text;
    float expected;
  } cases[] = {{"1.5", 1.5f}, {"0", 0}, {"abc", 2}, {"-1", 2}, {"", 2}};
  for (const Case& c : cases) {
    db->SetRemoteSetting(keys::CandyCoinsMultiplier, c.text);
    LogCapture log;
    EXPECT_FLOAT_EQ(ReadCoinsMultiplier(*db, keys::CandyCoinsMultiplier), c.expected) << c.text;
    EXPECT_EQ(log.Contains("Candy_Coins_Multiplier"), c.expected == 2) << c.text;
  }
}

}  // namespace
}  // namespace sr::testing
