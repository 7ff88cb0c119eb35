// The follow camera inside the real match flow.
#include "tests/screens/game_fixture.h"

namespace sr::testing {
namespace {

// Runs real matches and reads the camera's state as frames go by. A test describes its phases with
// Levels, loads the scene with LoadGame and calls Start, in that order; it then either plays up to
// a camera move or orders one directly through SetTransitionState. Timed checks are measured in
// game time from a saved start, so they don't depend on how many frames have passed.
class CameraTest : public GameSceneTest {
 protected:
  void SetUp() override {
    // Set ahead of the base SetUp, so the value is already in place when that runs.
    withScreen = false;
    GameSceneTest::SetUp();
  }
  // A failed ASSERT in here returns from Start alone: the test is marked failed, but its body
  // carries on.
  void Start() {
    gm->StartGame();
    Frame();
    ASSERT_TRUE(gm->areWePlaying);
  }
  // Game seconds since `t0` reach `s`.
  void UntilGameTime(double t0, double s) {
    // The result of Until is dropped, so running into the limit raises no failure here; the
    // expectation after the call has to notice it.
    Until([&] { return Time::GameTime() - t0 >= s; }, 100000);
  }
};

TEST_F(CameraTest, ConnectorAsFirstPhaseEndsItTheFrameTheCameraArrives) {
  Levels({{"c7,S1", ""}});
  LoadGame();
  Start();
  ASSERT_TRUE(camera->isTransitioning);
  const float end = camera->initialX + camera->distanceToDo;
  // No frame runs between this wait and the checks below, so a phase end that came even one frame
  // late would fail them.
  ASSERT_TRUE(Until([&] { return camera->transform().position().x >= end; }));
  // The end of the phase is asked for in the arrival frame, with the wait bypassed: the
  // next phase is already on its way.
  EXPECT_EQ(gm->currentPhaseIndex, 1);
  EXPECT_EQ(gm->currentPhase->phaseIndex, 1);
}

TEST_F(CameraTest, ConnectorAsLastPhaseEndsTheLevelOneAndAQuarterSecondsLater) {
  Levels({{"S1,c7", ""}});
  LoadGame();
  Start();
  // Securing S1 lets the match move on to c7, the last phase, where the camera starts to travel.
  SecureAll();
  ASSERT_TRUE(
      Until([&] { return gm->currentPhase->isConnectionLevel && camera->isTransitioning; }));
  ASSERT_TRUE(gm->delayEndLevel);
  const float end = camera->initialX + camera->distanceToDo;
  ASSERT_TRUE(Until([&] { return camera->transform().position().x >= end; }, 2000));
  const double arrived = Time::GameTime();
  EXPECT_TRUE(gm->waitingToEndPhase);
  // 1.2 s and 1.3 s bracket the 1.25 s delay. The level must still be open at the first mark and
  // decided at the second, with the waiting flag cleared again.
  UntilGameTime(arrived, 1.2);
  EXPECT_FALSE(gm->levelDecided);
  UntilGameTime(arrived, 1.3);
  EXPECT_TRUE(gm->levelDecided);
  EXPECT_FALSE(gm->waitingToEndPhase);
}

TEST_F(CameraTest, StopBeforeGoRampsToAFifthOfTheBoostThenCruises) {
  Levels({{"S1", ""}});
  LoadGame();
  Start();
  // The 1000 units keep the camera from arriving while its speed is sampled. The third argument is
  // true only in this test.
  camera->SetTransitionState(1000, true, true);
  const double t0 = Time::GameTime();
  UntilGameTime(t0, 0.85);
  // 0.2 * 0.8 * 1.5 = 0.24, the same value that must still hold at 1.28 s. By 2.4 s the speed has
  // gone up to the full 0.8.
  EXPECT_NEAR(camera->currentCamSpeed, 0.2f * 0.8f * 1.5f, 1e-4);
  UntilGameTime(t0, 1.28);
  EXPECT_NEAR(camera->currentCamSpeed, 0.24f, 1e-4) << "holds for 0.5 s";
  UntilGameTime(t0, 2.4);
  EXPECT_NEAR(camera->currentCamSpeed, 0.8f, 1e-4);
  EXPECT_NEAR(camera->staticMultiplier, 1.1f, 1e-6);
}

TEST_F(CameraTest, AStopKillsThePendingCruiseStep) {
  Levels({{"S1", ""}});
  LoadGame();
  Start();
  camera->SetTransitionState(1000, true, false);
  const double t0 = Time::GameTime();
  UntilGameTime(t0, 0.9);  // the ramp is done; the cruise waits its 0.5 s
  camera->StopCameraMovement();
  // With the ramp done by 0.9 s and a wait of 0.5 s, a cruise step that outlived the stop would
  // have raised the speed long before 3 s.
  UntilGameTime(t0, 3.0);
  EXPECT_EQ(camera->currentCamSpeed, 0.0f);
  EXPECT_FALSE(camera->isTransitioning);
}

TEST_F(CameraTest, ArrivalAfterAShortTravelIsNotRestartedByTheOldRamp) {
  Levels({{"S1", ""}});
  LoadGame();
  Start();
  const float x0 = camera->transform().position().x;
  camera->SetTransitionState(0.6f, true, false);
  ASSERT_TRUE(Until([&] { return !camera->isTransitioning; }, 2000));
  // Three seconds outlast the ramp and its 0.5 s wait, so a step left over from the short trip
  // would show up as a speed other than zero.
  Seconds(3);
  EXPECT_EQ(camera->currentCamSpeed, 0.0f);
  // The arrival may pass the goal by up to 0.03 units; the 1e-4 on top absorbs float rounding.
  EXPECT_LE(camera->transform().position().x, x0 + 0.6f + 0.03f + 1e-4f);
}

TEST_F(CameraTest, TravelNeverPassesTheTargetNorGoesLeftOfZero) {
  Levels({{"S1", ""}});
  LoadGame();
  Start();
  camera->movementSpeed = 5;  // far more than the distance per frame
  const float x0 = camera->transform().position().x;
  camera->SetTransitionState(3, true, false);
  // The largest x of all frames is kept, because an overshoot that was corrected later would not
  // show in the final position.
  float maxX = x0;
  for (int i = 0; i < 240; ++i) {
    Frame();
    maxX = std::max(maxX, camera->transform().position().x);
  }
  EXPECT_LE(maxX, x0 + 3 + 0.03f + 1e-4f);
  EXPECT_GE(maxX, x0 + 3);

  // Travel is turned to the left with a long distance, and the smallest x seen must not drop below
  // zero.
  camera->rightDirection = {-1, 0, 0};
  camera->SetTransitionState(100, true, false);
  float minX = 1e9f;
  for (int i = 0; i < 240; ++i) {
    Frame();
    minX = std::min(minX, camera->transform().position().x);
  }
  EXPECT_GE(minX, 0.0f);
}

TEST_F(CameraTest, DayOrNightColoursAndNightElements) {
  Levels({{"S1", ""}});
  LoadGame();
  Camera* cam = camera->gameObject().GetComponent<Camera>();
  GameObject* night = camera->nightElements.Get();
  struct Case {
    int value;
    bool nightColour;
    bool elements;
  };
  // Colour and elements are separate choices: 0 is day with neither, 1 is night with both, 2 has
  // the night colour but leaves the elements hidden.
  for (Case c : {Case{0, false, false}, Case{1, true, true}, Case{2, true, false}}) {
    camera->SetDayOrNight(c.value);
    const Color want = c.nightColour ? camera->nightColor : camera->dayColor;
    EXPECT_EQ(cam->backgroundColor.r, want.r) << c.value;
    EXPECT_EQ(cam->backgroundColor.b, want.b) << c.value;
    EXPECT_EQ(night->activeSelf(), c.elements) << c.value;
  }
  camera->SetDayOrNight(1);
  camera->HideNightElements();
  EXPECT_FALSE(night->activeSelf());
}

TEST_F(CameraTest, SceneryAndTheSunFollowTheNight) {
  Levels({{"S1", ""}});
  LoadGame();
  auto mesh = [](const char* name, Transform* parent, Color c) -> GameObject& {
    GameObject& o = CreateGameObject(name, parent);
    o.AddComponent<MeshRenderer>().material().set_color(c);
    return o;
  };
  GameObject& scenery = CreateGameObject("Scenery");
  // Kept inactive while it is built, so its NightLook wakes only after the night has been set
  // below.
  scenery.SetActive(false);
  scenery.AddComponent<NightLook>().shadeChildren = true;
  GameObject& wall = mesh("Wall", &scenery.transform(), {0.8f, 0.6f, 0.4f, 1});
  GameObject& window = mesh("Window", &scenery.transform(), {0.5f, 0.7f, 0.9f, 1});
  // A child with a NightLook of its own takes that colour and, through glow, the Unlit shader, in
  // place of the shade its parent applies.
  NightLook& lit = window.AddComponent<NightLook>();
  lit.hasNightColor = true;
  lit.nightColor = {1, 0.85f, 0.4f, 1};
  lit.glow = true;
  GameObject& sunDisc = mesh("SunDisc", &scenery.transform(), {1, 0.9f, 0.4f, 1});
  sunDisc.AddComponent<NightLook>().dayOnly = true;
  GameObject& sun = CreateGameObject("Sun");
  Light& light = sun.AddComponent<Light>();
  camera->sunLight = Ref<GameObject>(&sun);
  auto colour = [](GameObject& o) { return o.GetComponent<MeshRenderer>()->material().color(); };

  camera->SetDayOrNight(1);
  scenery.SetActive(true);  // a block that wakes at night takes the night at once
  // The shade differs per channel: red goes from 0.8 to 0.272 and blue from 0.4 to 0.24. Day must
  // later bring back the original colours, not the shaded ones.
  EXPECT_NEAR(colour(wall).r, 0.8f * 0.34f, 1e-3);
  EXPECT_NEAR(colour(wall).b, 0.4f * 0.6f, 1e-3);
  EXPECT_EQ(colour(window), lit.nightColor);  // its own look, not the shade
  EXPECT_EQ(window.GetComponent<MeshRenderer>()->material().shader, ShaderKind::Unlit);
  EXPECT_FALSE(sunDisc.GetComponent<MeshRenderer>()->enabled());
  EXPECT_NEAR(light.intensity, camera->nightLightIntensity, 1e-5);

  camera->SetDayOrNight(0);  // and back to day
  EXPECT_NEAR(colour(wall).r, 0.8f, 1e-3);
  EXPECT_NEAR(colour(window).b, 0.9f, 1e-3);
  EXPECT_EQ(window.GetComponent<MeshRenderer>()->material().shader, ShaderKind::Lit);
  EXPECT_TRUE(sunDisc.GetComponent<MeshRenderer>()->enabled());
  EXPECT_NEAR(light.intensity, 1, 1e-5);
}

TEST_F(CameraTest, ArrivingInAVerticalPhaseRisesByItsHeightOnce) {
  Levels({{"S1,SV", ""}});
  LoadGame();
  Start();
  const float y0 = camera->transform().position().y;
  SecureAll();
  ASSERT_TRUE(Until([&] { return gm->currentPhase->isVerticalLevel && camera->isTransitioning; }));
  ASSERT_TRUE(Until([&] { return !camera->isTransitioning; }, 3000));
  // Six more seconds after arrival give a second rise time to show; it would put the camera at y0
  // + 16 instead of y0 + 8.
  Seconds(6);
  EXPECT_NEAR(camera->transform().position().y, y0 + 8, 1e-3);
  EXPECT_FALSE(camera->verticalCamMovement.IsActive());
}

TEST_F(CameraTest, PauseSuspendsTheTravel) {
  Levels({{"S1", ""}});
  LoadGame();
  Start();
  camera->SetTransitionState(1000, true, false);
  Seconds(1);
  gm->PauseGame();
  const float x = camera->transform().position().x;
  Frames(60);
  EXPECT_EQ(camera->transform().position().x, x);
  EXPECT_TRUE(camera->isTransitioning);
  // PauseGame is a toggle: the first call pauses and this one resumes. The travel stays marked as
  // running in between, so it continues from where it stood.
  gm->PauseGame();
  Frames(10);
  EXPECT_GT(camera->transform().position().x, x);
}

}  // namespace
}  // namespace sr::testing
