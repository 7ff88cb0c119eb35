// The developer panel on the real game, headless, through taps on its buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "characters/characters.h"
#include "data/data.h"
#include "devtools/devtools.h"
#include "flow/flow.h"
#include "game/game.h"
#include "platform/physics/physics.h"
#include "platform/ui/ui.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/shown_button.h"
#include "web/hook_behaviour.h"
#include "web/shooter_manager.h"
#include "web/web.h"

namespace sr {
namespace {

// Runs a whole GameSession on a scratch save folder and steps it by hand, one Frame at a time.
// SetUp stops once the play button is shown; a test then calls Play, OpenPanel or both. gm stays
// null until Play sets it.
class DevPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    GameOptions o;
    o.saveDir = files.dir();
    o.startLevel = 2;  // "5,6": two phases
    o.services.adPolicy = AdPolicy::Watch;
    std::string error;
    session = GameSession::Create(o, error);
    ASSERT_TRUE(session) << error;
    session->Start();
    dev = &DevManager::Create();  // what a development build does at start
    ASSERT_TRUE(Until([] { return test::ShownButton("PlayButton") != nullptr; }, 900));
  }
  // The two switches are static and outlive the session, so a test that leaves one on would change
  // the tests that run after it in the same process.
  void TearDown() override {
    *HookBehaviour::ignoreCharacters = false;
    CharacterBehaviour::overrideMass = 0.1f;
    session.reset();
  }
  // Checks the condition before each frame and once more after the last one, so a condition that
  // already holds costs no frame.
  bool Until(const std::function<bool()>& done, int frames) {
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      session->Frame();
    }
    return done();
  }
  // The condition never holds, so exactly n frames run.
  void Frames(int n) {
    Until([] { return false; }, n);
  }
  // The tap is scheduled for the next frame, and the three frames let it be delivered and handled
  // before the caller checks anything.
  void TapAt(Vec2 p) {
    session->input().ScheduleTap(session->input().frameCount() + 1, p, 1);
    Frames(3);
  }
  // ASSERT leaves only this helper when the button is missing; the calling test is marked failed
  // but runs on.
  void Press(const std::string& name) {
    Button* b = test::ShownButton(name, false);
    ASSERT_NE(b, nullptr) << name;
    test::TapOn(session->input(), *b);
    Frames(3);
  }
  // Call this only while the panel is hidden: the tab toggles, so a second tap would slide the
  // panel away again. The extra frames let the slide finish, which the check on shownY needs.
  void OpenPanel() {
    TapAt(dev->tab->GetComponent<RectTransform>()->ScreenBounds().center());
    Frames(15);
    ASSERT_FLOAT_EQ(dev->panel->anchoredPosition.y, dev->shownY);
  }
  // Returns once play is on and a phase exists, because the skip test reads currentPhase straight
  // away.
  void Play() {
    Press("PlayButton");
    gm = GameManager::get();
    ASSERT_TRUE(Until([&] { return gm->areWePlaying && gm->currentPhase; }, 120));
  }

  test::ScratchDir files{"sr_dev_panel"};
  std::unique_ptr<GameSession> session;
  DevManager* dev = nullptr;
  GameManager* gm = nullptr;
};

TEST_F(DevPanel, TheTabSlidesThePanelAndADragMovesItSideways) {
  RectTransform* panel = dev->panel.Get();
  EXPECT_FLOAT_EQ(panel->anchoredPosition.y, dev->hiddenY);
  EXPECT_EQ(dev->levelLabel->text, "L_2_R_2");
  const Vec2 tab = dev->tab->GetComponent<RectTransform>()->ScreenBounds().center();
  TapAt(tab);
  // With the three frames in TapAt, seven have run since the tap was scheduled, so the panel must
  // be between its two ends.
  Frames(4);
  // Real time: 0.15 s, on the way after a few frames, there after ten.
  EXPECT_GT(panel->anchoredPosition.y, dev->hiddenY);
  EXPECT_LT(panel->anchoredPosition.y, dev->shownY);
  Frames(10);
  EXPECT_FLOAT_EQ(panel->anchoredPosition.y, dev->shownY);
  EXPECT_TRUE(dev->shown);
  // A drag on the tab moves the panel along x and does not slide it.
  const Vec2 at = dev->tab->GetComponent<RectTransform>()->ScreenBounds().center();
  Input& in = session->input();
  // Down comes in frame f, six moves of 10 each in f + 1 to f + 6, and Up in f + 7 at 60 to the
  // right. The twelve frames below cover the gesture and leave a few in which an unwanted slide
  // would show.
  const int f = in.frameCount() + 1;
  in.Schedule(f, {PointerEventType::Down, 0, at});
  for (int i = 1; i <= 6; ++i)
    in.Schedule(f + i, {PointerEventType::Move, 0, at + Vec2{10.0f * i, 0}});
  in.Schedule(f + 7, {PointerEventType::Up, 0, at + Vec2{60, 0}});
  Frames(12);
  EXPECT_GT(panel->anchoredPosition.x, 20);
  EXPECT_FLOAT_EQ(panel->anchoredPosition.y, dev->shownY);
  // A drag must leave the tab working: a plain tap still hides the panel.
  TapAt(dev->tab->GetComponent<RectTransform>()->ScreenBounds().center());
  Frames(12);
  EXPECT_FLOAT_EQ(panel->anchoredPosition.y, dev->hiddenY);
}

// The start level has two phases. The first press therefore moves on to phase index 1, and the
// second finds no phase left and goes to the next level.
TEST_F(DevPanel, SkipPhaseFastAndEmptyThenTheLastSkipsTheLevel) {
  Play();
  OpenPanel();
  Press("Skip phase");
  // The skip works through the time scale, which has to be back at normalTimeScale when the next
  // phase is ready.
  EXPECT_FLOAT_EQ(Time::TimeScale(), dev->skipTimeScale);
  ASSERT_TRUE(
      Until([&] { return gm->currentPhaseIndex == 1 && gm->currentPhase->isLevelReady; }, 600));
  EXPECT_FLOAT_EQ(Time::TimeScale(), gm->normalTimeScale);
  EXPECT_FALSE(gm->levelDecided);
  // The last phase: the next level.
  const int fake = gm->currentFakeLevelIndex;
  Press("Skip phase");
  // GameManager::get() is asked again each frame and checked for null, because the level change
  // may replace the object that gm points to.
  ASSERT_TRUE(Until(
      [&] { return GameManager::get() && GameManager::get()->currentFakeLevelIndex == fake + 1; },
      600));
}

TEST_F(DevPanel, SkinsTurboHeroInterpolationAndSwitches) {
  OpenPanel();
  DbManager* db = DbManager::get();
  ASSERT_TRUE(db);
  // Without a locked skin at the start, the check after "All skins" would prove nothing.
  ASSERT_TRUE(std::any_of(db->skins().begin(), db->skins().end(),
                          [](const Skins& s) { return !s.unlocked; }));
  Press("All skins");
  for (const Skins& s : db->skins()) EXPECT_TRUE(s.unlocked) << s.name;

  *ShooterManager::powerModeRemainingTime = 0;
  Press("Turbo");
  EXPECT_GT(*ShooterManager::powerModeRemainingTime, 0);

  const std::string before = db->currentState().currentSkin;
  Press("Hero");
  const std::string after = db->currentState().currentSkin;
  EXPECT_NE(after, before);
  const auto hero = std::find_if(db->skins().begin(), db->skins().end(),
                                 [&](const Skins& s) { return s.name == after; });
  ASSERT_NE(hero, db->skins().end());
  // The list of skins also holds webs, so the new name is looked up to show that the button did
  // not pick one.
  EXPECT_FALSE(hero->isWeb);

  Press("Interpolation");
  std::vector<Rigidbody*> bodies;
  FindObjectsOfType(bodies, true);
  // The loop below would pass on an empty list, so there must be a body to check.
  ASSERT_FALSE(bodies.empty());
  for (Rigidbody* b : bodies) EXPECT_EQ(b->interpolation(), RigidbodyInterpolation::Interpolate);

  Press("Webs skip people");
  EXPECT_TRUE(*HookBehaviour::ignoreCharacters);
  Press("Webs skip people");
  EXPECT_FALSE(*HookBehaviour::ignoreCharacters);
  // The first press puts the heavy mass in place, the second restores 0.1, the value TearDown sets
  // as well.
  Press("Heavy people");
  EXPECT_FLOAT_EQ(CharacterBehaviour::overrideMass.get(), dev->heavyCharacterMass);
  Press("Heavy people");
  EXPECT_FLOAT_EQ(CharacterBehaviour::overrideMass.get(), 0.1f);
  Press("Time test");
  Frames(1);
  // The time test reports through the label that otherwise shows the level, such as L_2_R_2.
  EXPECT_NE(dev->levelLabel->text.find("game"), std::string::npos) << dev->levelLabel->text;
}

}  // namespace
}  // namespace sr
