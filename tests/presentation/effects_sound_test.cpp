// Sound board, effects pool, coin claims and the blob shadow.
#include "data/custom_sql_manager.h"
#include "data/settings_keys.h"
#include "platform/physics/physics.h"
#include "tests/screens/game_fixture.h"

namespace sr::testing {
namespace {

// Plays sounds, spawns effects and claims coins in a loaded scene, then reads the outcome from the
// audio system's record of played clips, the object tree, the coin balance and the database on
// disk. The level is set up here, but each test calls LoadGame itself, which leaves room to store
// a setting first. Tests that count clips from zero clear the record after loading, so sounds made
// earlier don't count. The shadow tests add their own floor and falling object to the same scene.
class EffectsTest : public GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    Levels({{"S1", ""}});
  }
};

// Gives ClaimCoins a place for the coins to start from: the button's own transform.
struct Button : public Component, public ICoinsButton {
  Transform* GetCoinPosition() override { return &transform(); }
};

TEST_F(EffectsTest, SoundOffPlaysNothingAndSilencesBothMixers) {
  // Stored before the scene loads, so the sound board comes up silent without a call to
  // SetSoundOn.
  db->SetSetting(keys::AllowSound, 0);
  LoadGame();
  AudioSystem::Get().ClearPlayed();
  sound->PlayCoin();
  sound->PlayTren();
  sound->PlayTelaranaAdherida();
  sound->PlayAmbientCity();
  sound->PlayMusic("win_fanfare", 1);
  sound->PlayCocoon();
  EXPECT_TRUE(AudioSystem::Get().played().empty());
  // Both start at 0, so a read that leaves its output untouched cannot pass for kSilentDb.
  float sfx = 0, master = 0;
  AudioSystem::Get().Mixer("SFX").GetFloat("Volume", &sfx);
  AudioSystem::Get().Mixer("Master").GetFloat("Volume", &master);
  EXPECT_EQ(sfx, kSilentDb);
  EXPECT_EQ(master, kSilentDb);

  sound->SetSoundOn(true);
  sound->PlayCoin();
  EXPECT_EQ(CountPlayed("coin"), 1);
  AudioSystem::Get().Mixer("Master").GetFloat("Volume", &master);
  EXPECT_EQ(master, 0.0f);
}

TEST_F(EffectsTest, CarAfterTrainStopsTheTrainLoop) {
  LoadGame();
  sound->PlayTren();
  AudioSource* loops = sound->loopsAudioSource.Get();
  ASSERT_NE(loops, nullptr);
  EXPECT_TRUE(loops->isPlaying());
  // Later voices are counted relative to this number, so other sounds in the scene don't matter.
  // If the train loop kept running beside the car's, the count would rise by 2 instead of 1.
  const int withTrain = AudioSystem::Get().activeVoices();  // train loop + its horn
  sound->PlayCoche();
  EXPECT_EQ(loops->clip, "loop_car");
  EXPECT_TRUE(loops->isPlaying());
  // The car loop replaced the train loop; only the car's horn was added.
  EXPECT_EQ(AudioSystem::Get().activeVoices(), withTrain + 1);
  EXPECT_EQ(CountPlayed("train_honk"), 1);
  EXPECT_EQ(CountPlayed("car_honk"), 1);
  sound->StopLoop();
  EXPECT_FALSE(loops->isPlaying());
}

TEST_F(EffectsTest, WebStickVariantsAreAThirdEach) {
  EXPECT_EQ(SoundManager::StickVariant(0.9f), 0);
  EXPECT_EQ(SoundManager::StickVariant(0.5f), 1);
  EXPECT_EQ(SoundManager::StickVariant(0.2f), 2);
  LoadGame();
  AudioSystem::Get().ClearPlayed();
  for (int i = 0; i < 3000; ++i) sound->PlayTelaranaAdherida();
  for (const char* clip : {"web_stick_0", "web_stick_1", "web_stick_2"}) {
    // With 3000 draws each clip is expected 1000 times with a standard deviation of about 26, so a
    // margin of 120 makes a chance failure very unlikely.
    EXPECT_NEAR(CountPlayed(clip), 1000, 120) << clip;
  }
}

TEST_F(EffectsTest, CocoonSoundAtTheSecondToLastTierAndNothingBeyondTheLast) {
  LoadGame();
  GameObject& person = CreateGameObject("Person");
  GameObject& hips = CreateGameObject("Hips", &person.transform());
  hips.transform().SetLocalPosition({0, 0.9f, 0});
  AudioSystem::Get().ClearPlayed();
  // The tiers below depend on this size: with three prefabs, index 1 is the second to last and
  // plays the sound, while index 3 lies beyond the end and gives nullptr.
  ASSERT_EQ(fx->webCocoonPrefabs.size(), 3u);

  GameObject* c0 = fx->CocoonizeWith(person.transform(), 0, nullptr);
  ASSERT_NE(c0, nullptr);
  EXPECT_EQ(CountPlayed("cocoon"), 0);
  EXPECT_EQ(c0->transform().parent(), &hips.transform()) << "centred on the hips";
  EXPECT_NEAR(c0->transform().position().y, 0.9f, 1e-4);

  GameObject* c1 = fx->CocoonizeWith(person.transform(), 1, nullptr);
  ASSERT_NE(c1, nullptr);
  EXPECT_EQ(CountPlayed("cocoon"), 1);
  EXPECT_EQ(c1->transform().localScale().x, 0.0f) << "grows in";
  // A Ref reads false once its object is destroyed, which has happened by the end of the next
  // frame. The raw pointer c0 must not be used after that.
  Ref<GameObject> old(c0);
  Frame();
  EXPECT_FALSE(old) << "the smaller cocoon was replaced";
  Seconds(0.5f);
  EXPECT_NEAR(c1->transform().localScale().y, 1.0f, 1e-4);

  AudioSystem::Get().ClearPlayed();
  EXPECT_EQ(fx->CocoonizeWith(person.transform(), 3, nullptr), nullptr);
  EXPECT_EQ(CountPlayed("cocoon"), 0);
  // The cocoon takes the current web skin's material.
  MeshRenderer* r = c1->GetComponentInChildren<MeshRenderer>();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->sharedMaterial()->name, fx->cocoonMat);
}

// Empty on purpose: having FlatCocoonTarget on the object is what selects the flattened shape.
struct Drone : public Component, public FlatCocoonTarget {};

TEST_F(EffectsTest, CocoonOnADroneIsFlattened) {
  LoadGame();
  GameObject& drone = CreateGameObject("Drone");
  drone.AddComponent<Drone>();
  GameObject* c = fx->CocoonizeWith(drone.transform(), 0, nullptr);
  ASSERT_NE(c, nullptr);
  Seconds(0.5f);
  // After the same half second a person's cocoon is 1.0 high; here it ends 1.25 wide and 0.75
  // high.
  EXPECT_NEAR(c->transform().localScale().x, 1.25f, 1e-4);
  EXPECT_NEAR(c->transform().localScale().y, 0.75f, 1e-4);
}

TEST_F(EffectsTest, SixteenthPickupBurstIsMadeOutsideThePool) {
  LoadGame();
  ASSERT_EQ(fx->coinExplosionPool.size(), 15u);
  std::vector<GameObject*> bursts;
  // No frame runs between the 16 calls, so no burst can finish and be reused: the first 15 take
  // the pool's slots in order and the last needs a new object.
  for (int i = 0; i < 16; ++i) bursts.push_back(fx->MakePickupExplosion({float(i), 0, 0}));
  for (int i = 0; i < 15; ++i) EXPECT_EQ(bursts[i], fx->coinExplosionPool[i].Get());
  ASSERT_NE(bursts[15], nullptr);
  for (auto& p : fx->coinExplosionPool) EXPECT_NE(p.Get(), bursts[15]);
  EXPECT_EQ(bursts[15]->transform().position().x, 15.0f);
}

TEST_F(EffectsTest, PickupBurstsGoBackToThePoolWhenDone) {
  LoadGame();
  ASSERT_EQ(fx->coinExplosionPool.size(), 15u);
  // Compares by address, so a burst made outside the pool is told apart even if it looks the same.
  auto pooled = [&](GameObject* o) {
    for (auto& p : fx->coinExplosionPool)
      if (p.Get() == o) return true;
    return false;
  };
  // 40 pickups a second apart: never more than one burst busy, so each comes from the pool.
  int outside = 0;
  for (int i = 0; i < 40; ++i) {
    GameObject* b = fx->MakePickupExplosion({float(i % 5), 1, 0});
    ASSERT_NE(b, nullptr);
    outside += pooled(b) ? 0 : 1;
    Seconds(1);
  }
  EXPECT_EQ(outside, 0);
  for (auto& p : fx->coinExplosionPool) EXPECT_FALSE(p->activeSelf());
}

TEST_F(EffectsTest, OneShotBurstsEndTheirOwnLives) {
  LoadGame();
  Ref<GameObject> smoke = fx->MakeSmoke({0, 0, 0});
  Ref<GameObject> boom = fx->MakeExplosiveExplosion({0, 0, 0}, 2, 1);
  ASSERT_TRUE(smoke);
  ASSERT_TRUE(boom);
  EXPECT_NEAR(boom->transform().localScale().x, 2, 1e-5);
  // The lifetime runs in scaled time, hence the division: at a scale of 2, a lifetime of 3 would
  // be over after 1.5 s. The extra half second is margin.
  Seconds(fx->oneShotLifetime / Time::TimeScale() + 0.5f);
  EXPECT_FALSE(smoke);
  EXPECT_FALSE(boom);
}

TEST_F(EffectsTest, ClaimedCoinsAreCreditedAndSavedAtTheClaim) {
  LoadGame();
  GameObject* canvas = FindGameObject("UI_Main");
  ASSERT_NE(canvas, nullptr);
  GameObject& b = CreateGameObject("ClaimButton", &canvas->transform());
  b.AddComponent<RectTransform>().sizeDelta = {300, 120};
  Button& button = b.AddComponent<Button>();
  const int before = currency->currentCoins();
  bool ended = false;
  // 105 splits into 5 and ten lots of 10, so the odd part can be told from the coins on the
  // counter.
  fx->ClaimCoins(
      &button, [&] { ended = true; }, 105, 0, 1.5f);
  // All of it at once, and written.
  EXPECT_EQ(currency->currentCoins(), before + 105);
  {
    // A second manager on the same database file sees only what was saved, not the balance held in
    // memory.
    DbManager reread(std::make_shared<CustomSQLManager>(dir / "cache.tmp",
                                                        CustomSQLManager::ShippedDatabasePath()),
                     prefs.get());
    EXPECT_EQ(reread.coins().amount, before + 105);
  }
  // The balance has already grown while the displayed number has not: the counter follows the
  // flying coins, not the credit.
  EXPECT_EQ(fx->DisplayedCoins(), before);
  // The counter: 5 at once after the first delay, then 10 per arriving coin.
  std::vector<int> steps;
  int last = fx->DisplayedCoins();
  for (int i = 0; i < 300 && !ended; ++i) {
    Frame();
    const int now = fx->DisplayedCoins();
    // Changes are noted per frame, so two coins landing in one frame give a single step of 20.
    // That is why the later steps are tested as multiples of 10.
    if (now != last) steps.push_back(now - last);
    last = now;
  }
  EXPECT_TRUE(ended);
  EXPECT_EQ(fx->DisplayedCoins(), before + 105);
  int fives = 0, tens = 0, total = 0;
  for (int s : steps) {
    total += s;
    fives += s == 5;
    tens += s % 10 == 0;
  }
  EXPECT_EQ(total, 105);
  ASSERT_FALSE(steps.empty());
  EXPECT_EQ(steps.front(), 5);
  EXPECT_EQ(fives, 1);
  EXPECT_EQ(tens, static_cast<int>(steps.size()) - 1);
  // Hiding the button's panel does not take the coins (they live on the canvas).
  EXPECT_EQ(currency->currentCoins(), before + 105);
}

TEST_F(EffectsTest, ClaimOfNothingCreditsNothingAndStillCallsBack) {
  LoadGame();
  GameObject& b = CreateGameObject("ClaimButton");
  Button& button = b.AddComponent<Button>();
  const int before = currency->currentCoins();
  bool ended = false;
  fx->ClaimCoins(
      &button, [&] { ended = true; }, 0, 0, 1);
  // Checked before any frame has run, so with nothing to fly the callback comes from within
  // ClaimCoins itself. The button needs no canvas or RectTransform here.
  EXPECT_TRUE(ended);
  EXPECT_EQ(currency->currentCoins(), before);
  EXPECT_EQ(fx->DisplayedCoins(), before);
}

TEST_F(EffectsTest, ClaimRadiusAndScaleBelongToTheCall) {
  LoadGame();
  GameObject* canvas = FindGameObject("UI_Main");
  GameObject& b = CreateGameObject("ClaimButton", &canvas->transform());
  b.AddComponent<RectTransform>();
  Button& button = b.AddComponent<Button>();
  fx->ClaimCoins(&button, {}, 10, 300, 2);
  // The radius of 300 applies to this claim alone; the shared default stays at 50 for the next
  // one. The empty callback is accepted too.
  EXPECT_EQ(fx->spawningRadius, 50.0f);
  // Twelve frames are enough for all ten coins to exist, and few enough that none has gone yet.
  Frames(12);
  std::vector<Image*> images;
  canvas->GetComponentsInChildren(images);
  int coins = 0;
  for (Image* i : images)
    if (i->gameObject().name() == "Coin") {
      ++coins;
      EXPECT_EQ(i->transform().localScale().x, 2.0f);
    }
  EXPECT_EQ(coins, 10);
}

// ---- the shadow

class ShadowTest : public EffectsTest {
 protected:
  // The box is 1 thick and centred at -0.5, so its top face lies at y = 0.
  GameObject& Floor() {
    GameObject& f = CreateGameObject("Floor");
    f.transform().SetPosition({0, -0.5f, 0});
    f.AddComponent<BoxCollider>().SetSize({20, 1, 20});
    return f;
  }
  ScreenFakeObject& Falling(float y) {
    GameObject& o = CreateGameObject("Falling");
    o.transform().SetPosition({1, y, 0});
    o.AddComponent<SphereCollider>().SetRadius(0.45f);
    return o.AddComponent<ScreenFakeObject>();
  }
};

TEST_F(ShadowTest, HalfSizeAtOneAndThreeQuarterUnitsAbove) {
  LoadGame();
  Floor();
  // The shadow lies 0.01 above the floor, so an object at 1.76 is 1.75 above it.
  ScreenFakeObject& obj = Falling(1.76f);
  ShadowManager& shadow = CreateGameObject("Shadow").AddComponent<ShadowManager>();
  shadow.Initialize(&obj);
  // The sphere's diameter is 2 * 0.45 = 0.9, and 0.9 / 4.5 = 0.2. Half of that, 0.1, is the size
  // expected at this height.
  EXPECT_NEAR(shadow.maxScale, 0.9f / 4.5f, 1e-4);
  Frames(2);
  EXPECT_NEAR(shadow.transform().position().y, 0.01f, 1e-3);
  EXPECT_NEAR(shadow.transform().position().x, 1, 1e-4);
  EXPECT_NEAR(shadow.transform().localScale().x, shadow.maxScale * 0.5f, 0.01f);
  EXPECT_EQ(ShadowManager::ScaleFor(1, 5), 0.0f);
  EXPECT_EQ(ShadowManager::ScaleFor(1, 0), 1.0f);
}

TEST_F(ShadowTest, KeepsTheLastFloorWhenTheRayMissesAndStopsWhenTheObjectGoes) {
  LoadGame();
  GameObject& floor = Floor();
  ScreenFakeObject& obj = Falling(1.0f);
  ShadowManager& shadow = CreateGameObject("Shadow").AddComponent<ShadowManager>();
  shadow.Initialize(&obj);
  Frames(2);
  const float y = shadow.transform().position().y;
  // With the floor gone the ray hits nothing: the shadow shrinks to zero but keeps its height, and
  // it must come back once the floor does.
  floor.SetActive(false);
  Frames(30);
  EXPECT_EQ(shadow.transform().position().y, y) << "no climbing while the floor is not seen";
  EXPECT_EQ(shadow.transform().localScale().x, 0.0f) << "nothing below at all: no shadow";
  floor.SetActive(true);
  Frames(2);
  EXPECT_GT(shadow.transform().localScale().x, 0.0f);
  // Losing the object, unlike losing the floor, ends the tracking: initialized goes back to false.
  obj.gameObject().SetActive(false);
  Frames(2);
  EXPECT_EQ(shadow.transform().localScale().x, 0.0f);
  EXPECT_FALSE(shadow.initialized);
}

TEST_F(ShadowTest, ObjectWithoutColliderGetsNoShadow) {
  LoadGame();
  ScreenFakeObject& obj = CreateGameObject("Bare").AddComponent<ScreenFakeObject>();
  ShadowManager& shadow = CreateGameObject("Shadow").AddComponent<ShadowManager>();
  shadow.Initialize(&obj);
  // The shadow's size is derived from the collider, so without one Initialize leaves the shadow
  // switched off.
  EXPECT_FALSE(shadow.initialized);
}

}  // namespace
}  // namespace sr::testing
