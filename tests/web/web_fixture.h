// A game scene built in code around the real GameManager, ShooterManager and hookable
// objects: a temporary save folder, the shipped database, fake services, scripted touches,
// the real web-pack templates and the fixture phases.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/data.h"
#include "flow/flow.h"
#include "objects/objects.h"
#include "platform/core/core.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/sdk/sdk.h"
#include "platform/sdk_fakes/sdk_fakes.h"
#include "platform/tween/tween.h"
#include "tests/flow/flow_world.h"
#include "web/hook_behaviour.h"
#include "web/hook_pack.h"
#include "web/hook_wobble_effect.h"
#include "web/rope.h"
#include "web/shooter_manager.h"
#include "web/web.h"
#include "web/web_deformation.h"
#include "web/web_look.h"

namespace sr::testing {

// Records what webs tell the sound board, effects and screens.
class FakeWebListener : public Component, public WebListener {
 public:
  void OnEnable() override { JoinListeners<WebListener>(this); }
  void OnDisable() override { LeaveListeners<WebListener>(this); }
  std::vector<std::string> calls;
  int Count(const std::string& c) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), c));
  }
  void PlayWebThrow(const std::string& clip) override { calls.push_back("Throw " + clip); }
  void PlayTelaranaAdherida() override { calls.push_back("Stick"); }
  void PlayRope() override { calls.push_back("PlayRope"); }
  void ShowTurboWebFeedback() override { calls.push_back("TurboFeedback"); }
  void MakePressEffects(const Vec3&) override { calls.push_back("Press"); }
  void ShowAfkMessage() override { calls.push_back("ShowAfk"); }
  void HideAfkMessage() override { calls.push_back("HideAfk"); }
};

// A tutorial listener for the tutorial-phase rule.
class FakeTutorial : public Component, public TutorialListener {
 public:
  void OnEnable() override { JoinListeners<TutorialListener>(this); }
  void OnDisable() override { LeaveListeners<TutorialListener>(this); }
  bool showing = false;
  bool IsShowingTutorial() const override { return showing; }
};

// A person as far as webs and objects see one.
class FakePerson : public LevelCharacter, public HookPerson, public WebPerson {
 public:
  int hooked = 0;
  void SetHooked(HookBehaviour&) override { ++hooked; }
};

// Registers the components of the fixture's scene.
void RegisterEverything(ComponentRegistry& r);
// A body with a box collider, as the game makes hookable things.
GameObject& MakeBox(const std::string& name, Vec3 pos, Vec3 size, bool kinematic,
                    const std::string& layer = "Pickable", bool withBody = true);
// A static sphere (an obstacle).
GameObject& MakeSphere(const std::string& name, Vec3 pos, float radius);
// The joint helpers the tests read.
struct JointView {
  bool exists = false;
  float limit = 0;
  float spring = 0;
  bool angularLimited = false;
  Vec3 connectedAnchor;
  Vec3 anchorWorld;
};
JointView ViewJoint(const Ref<ConfigurableJoint>& j);
Vec3 BodyVelocity(GameObject& o);
void SetBodyKinematic(GameObject& o, bool kinematic);
void SetCollidersEnabled(GameObject& o, bool on);
void SetVelocity(GameObject& o, Vec3 v);
// Line helpers (in the drawing file).
int LinePoints(GameObject& o);
Vec3 LinePoint(GameObject& o, int i);
bool LineEnabled(GameObject& o);
Color LineColor(GameObject& o);
std::string NumberText(HookingObject& o);
void AddNumberText(GameObject& o);
// The game's screen size.
Vec2 ScreenSize();
// A screen point of a world point, and back (on the gameplay plane).
Vec2 ToScreen(Vec3 world);
Vec3 ToWorld(Vec2 screen);

class WebTest : public ::testing::Test, public FlowWorld {
 public:
  WebTest() : FlowWorld("sr_web") {}
  void SetUp() override;
  void TearDown() override;
  virtual void BuildGameScene();

  void Levels(std::vector<std::string> compositions);
  // Loads the game scene, starts the level and plays until the first phase is ready.
  void StartLevel(const std::string& composition);
  void Frames(int n) { engine->StepFrames(n); }
  void Seconds(float s) { engine->StepFrames(static_cast<int>(s * 60.0f + 0.5f)); }
  // Game seconds at the current time scale.
  void GameSeconds(float s) {
    const float scale = Time::TimeScale() > 0 ? Time::TimeScale() : 1;
    engine->StepFrames(static_cast<int>(s / scale * 60.0f + 0.5f));
  }

  // A press this frame (down now, up after holdFrames).
  void Tap(Vec2 screen, int holdFrames = 1) {
    input.ScheduleTap(input.frameCount() + 1, screen, holdFrames);
  }
  void TapWorld(Vec3 world, int holdFrames = 1) { Tap(ToScreen(world), holdFrames); }
  // A ready hookable object (not a placeholder, on screen, tested), with a body.
  HookingObject& MakeObject(const std::string& name, Vec3 pos, int weight = 20,
                            bool kinematic = true, const std::string& layer = "Pickable",
                            bool numberText = false);
  // Puts a new object into the current phase (so it belongs to it).
  void InPhase(GameObject& o);
  HookingObject& MakePerson(const std::string& name, Vec3 pos, bool pickable = true);
  // Throws a web from the shooter at a world point, without a touch.
  HookBehaviour* Throw(Vec3 world);
  std::vector<HookPack*> Packs();
  // Steps until the web has stuck or retracted.
  bool UntilImpact(HookBehaviour* h, int frames = 240) {
    Ref<HookBehaviour> ref(h);
    return engine->StepUntil([ref] { return !ref || ref->hasImpacted; }, frames);
  }
  Vec2 Top(float xFraction) { return {ScreenSize().x * xFraction, ScreenSize().y}; }

  Input input;
  GameManager* gm = nullptr;
  ShooterManager* shooter = nullptr;
  FakeWebListener* listener = nullptr;
  FakeTutorial* tutorial = nullptr;
  std::vector<std::string> skins{"Web_Classic", "Web_Fire", "Web_Ice",  "Web_Toxic",
                                 "Web_Gold",    "Web_Neon", "Web_Lava", "Web_Rainbow"};
};

}  // namespace sr::testing
