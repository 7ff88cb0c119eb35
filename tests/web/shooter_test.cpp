// Touches to webs: which touches throw, where webs start, turbo mode and its stored time.
#include "data/settings_keys.h"
#include "platform/log/log.h"
#include "web_fixture.h"

namespace sr::testing {
namespace {

// Plays taps and held touches through the real shooter and reads back what they caused: the throw
// count, the start point of the newest pack, the recorded listener calls, the haptic pulses and
// the stored turbo time. A tap is only scheduled when asked for, so the tests step a few frames
// before they look. What the shooter picks up at its start, such as the equipped skin or turbo
// seconds left in the prefs, has to be set before StartLevel, which builds a new shooter. In a
// normal phase an even throw count means a start on the left and an odd one on the right, and the
// cap test uses this to pick its side.
Vec3 OriginOf(HookPack* p) {
  return p->hookOrigin->transform().position();
}

TEST_F(WebTest, TouchesOnTheUiOrTheTopTenthThrowNothing) {
  StartLevel("W");
  const Vec2 size = ScreenSize();
  // Stands in for the HUD: a point lower than 100 pixels counts as UI, so the tap at y = 50 is
  // swallowed and the later ones are not.
  input.SetPointerOverUiTest([](Vec2 p) { return p.y < 100; });
  Tap({size.x * 0.5f, 50});  // on a HUD button
  Frames(3);
  EXPECT_EQ(shooter->throwCount, 0);
  // Screen y grows upwards, so 0.95 of the height is inside the top tenth and 0.85 is outside it.
  Tap({size.x * 0.5f, size.y * 0.95f});  // top tenth
  Frames(3);
  EXPECT_EQ(shooter->throwCount, 0);
  EXPECT_EQ(listener->Count("Press"), 0) << "no effect either";
  EXPECT_TRUE(Packs().empty());
  Tap({size.x * 0.5f, size.y * 0.85f});  // just below the top tenth
  Frames(2);
  EXPECT_EQ(shooter->throwCount, 1);
  EXPECT_EQ(listener->Count("Press"), 1);
  EXPECT_EQ(listener->Count("Throw WebThrow"), 1);
}

TEST_F(WebTest, PausedGameThrowsNothingAndTheTurboCountdownStands) {
  StartLevel("W");
  shooter->AddTurboTime();
  Frames(2);
  gm->PauseGame();
  ASSERT_EQ(Time::TimeScale(), 0);
  // Copied by value, so the last check compares the countdown with its state at the pause.
  const float left = *ShooterManager::powerModeRemainingTime;
  Tap(ScreenSize() * 0.5f);
  // Seconds counts engine frames, not game time, so 180 frames still run while the time scale is
  // 0.
  Seconds(3);
  EXPECT_EQ(shooter->throwCount, 0);
  EXPECT_EQ(*ShooterManager::powerModeRemainingTime, left);
}

TEST_F(WebTest, TapsInANormalPhaseStartAtAQuarterThenThreeQuartersOfTheTop) {
  StartLevel("W");
  const Vec2 size = ScreenSize();
  const Vec3 left = ToWorld({size.x * 0.25f, size.y});
  const Vec3 right = ToWorld({size.x * 0.75f, size.y});
  for (int i = 0; i < 3; ++i) {
    Tap(size * 0.5f);
    Frames(2);
    // Throws 0 and 2 start on the left, throw 1 on the right.
    const Vec3 expected = i % 2 == 0 ? left : right;
    EXPECT_NEAR(OriginOf(shooter->wholeHook.Get()).x, expected.x, 1e-3) << i;
    EXPECT_NEAR(OriginOf(shooter->wholeHook.Get()).y, expected.y, 1e-3) << i;
  }
}

TEST_F(WebTest, LateralPhasesChooseTheSideAndHeight) {
  struct Case {
    std::string phase;
    float touchX;  // viewport
    bool right;
    float heights[2];
    float outwards;
  };
  // Heights are percentages of the screen height, the first for the first throw and the second for
  // the next. The outwards value is in world units and is added to the edge's x, so it is positive
  // on the right and negative on the left. In the one-sided phases the touch lies on the opposite
  // half, which shows that the phase and not the finger chooses the side.
  const Case cases[] = {
      {"LR", 0.8f, true, {30, 80}, 0},   // both sides: the touch picks the right edge
      {"LR", 0.3f, false, {30, 80}, 0},  // and the left edge
      {"R", 0.2f, true, {40, 70}, 0.15f},
      {"L", 0.8f, false, {60, 60}, -0.15f},  // one height serves both throws
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phase + " " + std::to_string(c.touchX));
    // Each case loads the scene again, so its first tap meets a new shooter and takes the first
    // height.
    StartLevel(c.phase);
    const Vec2 size = ScreenSize();
    for (int i = 0; i < 2; ++i) {
      Tap({size.x * c.touchX, size.y * 0.5f});
      Frames(2);
      const Vec3 edge = ToWorld({c.right ? size.x : 0, size.y * c.heights[i] / 100});
      ASSERT_TRUE(shooter->wholeHook);
      EXPECT_NEAR(OriginOf(shooter->wholeHook.Get()).x, edge.x + c.outwards, 1e-3) << i;
      EXPECT_NEAR(OriginOf(shooter->wholeHook.Get()).y, edge.y, 1e-3) << i;
    }
  }
}

TEST_F(WebTest, HeldTurboStreamCadenceSideAndHaptics) {
  StartLevel("W");
  shooter->AddTurboTime();
  Frames(1);
  ASSERT_TRUE(shooter->continuousMode);
  // Game time per frame, which is shorter than a sixtieth of a second when the game runs slowed.
  const float dt = 1.0f / 60 * Time::TimeScale();
  input.PointerDown(0, ScreenSize() * 0.5f);
  std::vector<int> throwFrames;
  std::vector<float> originsX;
  int last = shooter->throwCount;
  for (int f = 1; f <= 30; ++f) {
    Frames(1);
    if (shooter->throwCount != last) {
      throwFrames.push_back(f);
      originsX.push_back(OriginOf(shooter->wholeHook.Get()).x);
      last = shooter->throwCount;
    }
  }
  input.PointerUp(0, ScreenSize() * 0.5f);
  Frames(2);
  ASSERT_GE(throwFrames.size(), 5u);
  // The first repeat waits until -0.05 + k*dt reaches 0.02 (about 0.07 s), then every
  // 0.02 s of game time, at most one per frame.
  int k = 0;
  for (float t = -0.05f; t < 0.02f; t += dt) ++k;
  EXPECT_EQ(throwFrames[1] - throwFrames[0], k - 1) << "the press frame already counts";
  // At a time scale of 0.7, dt is about 0.0117 and 0.02 / dt about 1.71, so a web comes every 2
  // frames. The small subtraction keeps a ratio that rounding put just above a whole number from
  // costing an extra frame.
  const int every = std::max(1, static_cast<int>(std::ceil(0.02f / dt - 1e-4f)));
  for (size_t i = 2; i < throwFrames.size(); ++i)
    EXPECT_EQ(throwFrames[i] - throwFrames[i - 1], every) << i;
  for (float x : originsX) EXPECT_NEAR(x, originsX.front(), 1e-4) << "one side for the hold";
  const size_t webs = throwFrames.size();
  // The division drops the remainder: 14 webs give 4 pulses.
  EXPECT_EQ(fakes.haptics->pulses.size(), webs / 3) << "every third turbo web";
  for (HapticPulse p : fakes.haptics->pulses) EXPECT_EQ(p, HapticPulse::LightImpact);
  EXPECT_FALSE(shooter->holdingDown);
}

TEST_F(WebTest, SingleTapsOutsideTurboPulseEveryTime) {
  StartLevel("W");
  for (int i = 0; i < 3; ++i) {
    Tap(ScreenSize() * 0.5f);
    Frames(2);
  }
  EXPECT_EQ(fakes.haptics->pulses.size(), 3u);
}

TEST_F(WebTest, TurboGrantResetsToTheFullTimeStoresItAndCountsDownOnRealTime) {
  StartLevel("W");
  *ShooterManager::powerModeRemainingTime = 5;
  shooter->AddTurboTime();
  EXPECT_EQ(*ShooterManager::powerModeRemainingTime, 20) << "reset, not added";
  EXPECT_EQ(Get(*prefs, keys::PowerRemainingTime), 20) << "stored at the grant";
  EXPECT_EQ(ShooterManager::TimerText(20), "00:20");
  EXPECT_EQ(ShooterManager::TimerText(9), "00:09");
  EXPECT_EQ(ShooterManager::TimerText(10), "00:10");
  // One second of real time is one step, whatever the game speed (0.7 here).
  Seconds(3.05f);
  EXPECT_EQ(*ShooterManager::powerModeRemainingTime, 17);
  shooter->OnApplicationPause(true);
  EXPECT_EQ(Get(*prefs, keys::PowerRemainingTime), 17);
  *ShooterManager::powerModeRemainingTime = 0;
  // The mode follows the remaining time on the next frame, with no call to end it.
  Frames(1);
  EXPECT_FALSE(shooter->continuousMode);
}

TEST_F(WebTest, TurboTimeLeftAtTheEndOfALevelCarriesIntoTheNext) {
  Set(*prefs, keys::PowerRemainingTime, 12.0f);  // left by the last run
  StartLevel("W");
  EXPECT_EQ(*ShooterManager::powerModeRemainingTime, 12);
  Frames(1);
  EXPECT_TRUE(shooter->continuousMode);
  Seconds(2.1f);
  EXPECT_EQ(*ShooterManager::powerModeRemainingTime, 10);
  // The load needs the step after it to take effect; only then have the old shooter stored its
  // time and the new one taken it up.
  engine->LoadScene(1);  // the next level: the old shooter stores what is left
  engine->Step();
  EXPECT_EQ(Get(*prefs, keys::PowerRemainingTime), 10);
  EXPECT_EQ(*ShooterManager::powerModeRemainingTime, 10);
}

TEST_F(WebTest, AnUnknownWebSkinFallsBackToTheFirstPack) {
  db->currentState().currentWebSkin = "Web_Missing";
  // Has to exist before StartLevel, since the missing skin is reported while the level starts.
  LogCapture logs;
  StartLevel("W");
  EXPECT_EQ(shooter->hookPackPrefab.name, "Web_Classic");
  EXPECT_TRUE(logs.Contains("Web_Missing"));
  Tap(ScreenSize() * 0.5f);
  Frames(2);
  EXPECT_EQ(Packs().size(), 1u);
}

TEST_F(WebTest, EachSkinHasItsOwnLook) {
  std::vector<std::string> seen;
  for (const std::string& skin : skins) {
    GameObject* t = LoadTemplate(skin);
    ASSERT_NE(t, nullptr) << skin;
    HookPack* p = t->GetComponent<HookPack>();
    ASSERT_NE(p, nullptr) << skin;
    GameObject& hook = p->hook->gameObject();
    const Color c = p->hook->normalColor;
    // Two decimals per channel, so colours that differ by less than that count as the same.
    seen.push_back(fmt::format("{:.2f} {:.2f} {:.2f}", c.r, c.g, c.b));
    EXPECT_TRUE(LineEnabled(hook)) << skin;
    WebLook* look = hook.GetComponent<WebLook>();
    ASSERT_NE(look, nullptr) << skin;
    EXPECT_TRUE(WebLook::KnownPattern(look->pattern)) << skin << " " << look->pattern;
  }
  // std::unique finds only equal neighbours, so the list must be sorted first.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end()) << "every skin its own colour";
}

TEST_F(WebTest, TheEquippedSkinIsThrown) {
  db->currentState().currentWebSkin = "Web_Ice";
  StartLevel("W");
  Tap(ScreenSize() * 0.5f);
  Frames(2);
  ASSERT_TRUE(shooter->wholeHook);
  EXPECT_EQ(shooter->wholeHook->gameObject().name(), "Web_Ice");
}

TEST_F(WebTest, TutorialPhaseThrowsOnlyWhileTheHintShows) {
  StartLevel("Tuto");
  Tap(ScreenSize() * 0.5f);
  Frames(2);
  EXPECT_EQ(shooter->throwCount, 0);
  tutorial->showing = true;
  Tap(ScreenSize() * 0.5f);
  Frames(2);
  EXPECT_EQ(shooter->throwCount, 1);
}

#ifndef SR_DEV_BUILD
TEST_F(WebTest, TheTurboKeyIsADevelopmentCheatOnly) {
  StartLevel("W");
  input.SetKey(Key::P, true);
  Frames(2);
  EXPECT_EQ(*ShooterManager::powerModeRemainingTime, 0);
}
#endif

TEST_F(WebTest, IdleHintAfterFiveSecondsHiddenByATouch) {
  StartLevel("W");
  // At a time scale of 0.7 this steps 437 frames, because the idle time is given in game seconds.
  GameSeconds(5.1f);
  EXPECT_EQ(listener->Count("ShowAfk"), 1);
  Tap(ScreenSize() * 0.5f);
  Frames(2);
  EXPECT_EQ(listener->Count("HideAfk"), 1);
}

// The cap on live packs drops only packs whose web holds nothing: a web its object could
// spare and a web stuck to scenery stay through a long stream of webs that snap.
TEST_F(WebTest, TheTurboCapDropsOnlyPacksThatHoldNothing) {
  StartLevel("W");
  const Vec3 left = ToWorld(Top(0.25f)), right = ToWorld(Top(0.75f));
  HookingObject& held = MakeObject("Held", {left.x, 0.8f, 0}, 20);
  std::vector<Ref<HookPack>> kept;
  for (int i = 0; i < 3; ++i) {
    // Moves the count on by one when it is odd, so that every one of these three throws starts on
    // the left, above the held object.
    if (shooter->throwCount % 2 != 0) ++shooter->throwCount;
    HookBehaviour* h = Throw(held.transform().position());
    ASSERT_TRUE(UntilImpact(h));
    kept.emplace_back(h->pack);
  }
  // Three webs carry 10 each against a weight of 20, so one of them could go and the object would
  // still be held.
  ASSERT_EQ(held.supportedWeight, 30);
  // A collider without a body, placed in the path of a web from the right origin to the point at y
  // = 0.3.
  MakeBox("Wall", {right.x, 1.6f, 0}, {1, 0.1f, 1}, false, "StopsRope", false);
  if (shooter->throwCount % 2 == 0) ++shooter->throwCount;
  HookBehaviour* wallWeb = Throw({right.x, 0.3f, 0});
  ASSERT_TRUE(UntilImpact(wallWeb));
  ASSERT_TRUE(wallWeb->IsStuck());
  kept.emplace_back(wallWeb->pack);

  // Short bursts of webs at an object far too heavy: each burst snaps before the next (a
  // held stream would keep restarting their grace). Far more webs than the cap.
  HookingObject& heavy = MakeObject("Heavy", {(left.x + right.x) * 0.5f, 0.2f, 0}, 1000);
  const Vec2 at = ToScreen(heavy.transform().position());
  for (int burst = 0; burst < 30; ++burst) {
    // The bursts last about 28 seconds together, longer than the 20 that one grant gives, so the
    // time is renewed for each.
    shooter->AddTurboTime();
    input.PointerDown(0, at);
    Seconds(0.15f);
    input.PointerUp(0, at);
    Seconds(0.8f);
  }
  EXPECT_GT(shooter->throwCount, 2 * ShooterManager::kMaxLivePacks);
  EXPECT_LE(static_cast<int>(Packs().size()), ShooterManager::kMaxLivePacks + 1);
  // A ref to a destroyed pack tests false, so this can be asked even after a pack is gone.
  for (const Ref<HookPack>& p : kept) EXPECT_TRUE(p) << "a pack that holds was dropped";
  EXPECT_EQ(held.supportedWeight, 30);
  EXPECT_EQ(held.activeHooks.size(), 3u);
  EXPECT_TRUE(wallWeb->IsStuck());
}

TEST_F(WebTest, ALongTurboStreamKeepsThePackCountCapped) {
  StartLevel("W");
  shooter->AddTurboTime();
  Frames(1);
  input.PointerDown(0, ScreenSize() * 0.5f);
  // Stays within the 20 seconds of a single grant, so the stream does not run dry.
  Seconds(10);
  input.PointerUp(0, ScreenSize() * 0.5f);
  EXPECT_GT(shooter->throwCount, 150);
  EXPECT_LE(static_cast<int>(Packs().size()), ShooterManager::kMaxLivePacks + 1);
}

}  // namespace
}  // namespace sr::testing
