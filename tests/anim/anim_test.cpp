/*
 * Drives Animator and Figure through a real Engine and checks what a caller can observe: current
 * state, parameter values, world positions of limbs and which face parts are active. A test sets
 * parameters on an Animator, steps the engine so that transitions can run, then reads the result.
 * Where a Figure sits on the same object, it poses its child transforms and picks a facial
 * expression from the animator's state, so those tests step again to let the blend finish. Frame
 * counts stand for time at 60 frames a second, so 30 frames are half a second.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/anim/anim.h"
#include "platform/anim/controller_json.h"
#include "platform/log/log.h"
#include "platform/render/render.h"

namespace sr {
namespace {

// Registers the render and animation component types before a test adds any component. The engine
// is a member, so each test gets a fresh one.
class AnimTest : public ::testing::Test {
 protected:
  AnimTest() {
    RegisterRenderComponents(engine.registry());
    RegisterAnimComponents(engine.registry());
  }
  // Gives an object an Animator running the built-in "Person" controller. No Figure is added, so
  // tests that need a body attach one themselves. Calling it twice gives two independent animators
  // on separate objects.
  Animator& Person() {
    GameObject& o = CreateGameObject("Person");
    auto& a = o.AddComponent<Animator>();
    a.SetController(AnimatorController::Find("Person"));
    return a;
  }
  Engine engine;
};

// The body's meshes (the parts' "Mesh" children), not the face's features.
int BodyParts(GameObject& o) {
  // Parts are told from facial features by object name alone: a renderer counts only if its own
  // object is called "Mesh". Renaming those children would change the result without any change to
  // the body.
  std::vector<MeshRenderer*> parts;
  o.GetComponentsInChildren(parts, true);
  return static_cast<int>(std::count_if(parts.begin(), parts.end(), [](MeshRenderer* r) {
    return r->gameObject().name() == "Mesh";
  }));
}

// A feature that does not exist gives false, the same as one that is switched off. Only the
// feature's own active flag is read, not that of its parents.
bool Shown(GameObject& o, const char* feature) {
  Transform* t = o.transform().Find(std::string("Hips/Torso/Head/Face/") + feature);
  return t && t->gameObject().activeSelf();
}

TEST_F(AnimTest, ParametersByNameAndHash) {
  Animator& a = Person();
  EXPECT_TRUE(a.HasParameter("Happy idle"));
  EXPECT_FALSE(a.GetBool("Running"));
  // Writing by hash and reading by name must reach the same parameter.
  a.SetBool(Animator::StringToHash("Running"), true);
  EXPECT_TRUE(a.GetBool("Running"));
  a.SetInteger("DanceIndex", 4);
  EXPECT_EQ(a.GetInteger("DanceIndex"), 4);
  a.SetFloat("Speed", 0.5f);  // not in the controller: kept anyway
  EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 0.5f);
}

TEST_F(AnimTest, TriggerStaysSetUntilATransitionUsesIt) {
  Animator& a = Person();
  // With the animator disabled, frames pass without evaluating transitions, so the trigger must
  // survive them and the state must stay Idle.
  a.SetEnabled(false);
  a.SetTrigger("Suspend");
  engine.StepFrames(3);  // disabled: nothing consumes it
  EXPECT_TRUE(a.GetTrigger("Suspend"));
  EXPECT_EQ(a.currentState(), "Idle");
  a.SetEnabled(true);
  // One step after enabling is enough both to take the transition and to clear the trigger that
  // caused it.
  engine.Step();
  EXPECT_EQ(a.currentState(), "Hanging");
  EXPECT_FALSE(a.GetTrigger("Suspend"));  // used up
  // A trigger no transition from here uses stays set.
  a.SetTrigger("ExitTriggers");
  // Two triggers are now pending. The next step takes the StandUp transition and clears only the
  // trigger that transition used, so ExitTriggers remains until it is reset by hand.
  a.SetTrigger("StandUp");
  engine.Step();
  EXPECT_EQ(a.currentState(), "StandUp");  // "Any" transitions come first in the list
  EXPECT_FALSE(a.GetTrigger("StandUp"));
  EXPECT_TRUE(a.GetTrigger("ExitTriggers"));
  a.ResetTrigger("ExitTriggers");
  EXPECT_FALSE(a.GetTrigger("ExitTriggers"));
  // StandUp plays once and returns to Idle by its exit time.
  engine.StepFrames(40);
  EXPECT_EQ(a.currentState(), "Idle");
}

TEST_F(AnimTest, BoolsDriveStatesAndPlayJumps) {
  Animator& a = Person();
  a.SetBool("Walking", true);
  engine.Step();
  EXPECT_EQ(a.currentState(), "Walk");
  // Walking stays true here, so Run must be reachable while both flags are set.
  a.SetBool("Running", true);
  engine.Step();
  EXPECT_EQ(a.currentState(), "Run");
  a.SetBool("Running", false);
  a.SetBool("Walking", false);
  engine.Step();
  EXPECT_EQ(a.currentState(), "Idle");
  a.Play("Sitting");
  // Play takes effect at once: the new state is visible with no engine step between.
  EXPECT_EQ(a.currentState(), "Sitting");
  LogCapture log;
  // An unknown state name leaves the current state alone and logs the name, so a misspelt call
  // does not break the animation.
  a.Play("Flying");
  EXPECT_EQ(a.currentState(), "Sitting");
  EXPECT_TRUE(log.Contains("Flying"));
}

TEST_F(AnimTest, PausedGameStopsAnimatorsUnlessTheyRunOnRealTime) {
  Animator& scaled = Person();
  Animator& real = Person();
  real.unscaledTime = true;
  // The scale is set through a static call rather than on this test's engine, which is why it is
  // put back to 1 at the end.
  Time::SetTimeScale(0);
  engine.StepFrames(6);
  EXPECT_FLOAT_EQ(scaled.stateTime(), 0);
  // Six frames of 1/60 s make 0.1 s of real time, while the scaled animator has not moved from 0.
  EXPECT_NEAR(real.stateTime(), 0.1f, 1e-4f);
  Time::SetTimeScale(1);
}

TEST_F(AnimTest, ControllersFromJsonAndTheirErrors) {
  // The first transition needs both the trigger and Power above 0.5. The second has no conditions
  // and leaves Opening purely by time, with exit time 1 meaning one full length of the state.
  auto j = nlohmann::json::parse(R"({
    "name": "Door", "parameters": [{"name": "Open", "type": "Trigger"}, {"name": "Power", "type": "Float"}],
    "states": [{"name": "Closed"}, {"name": "Opening", "length": 0.5, "loop": false}, {"name": "Wide"}],
    "transitions": [
      {"from": "Closed", "to": "Opening", "conditions": [{"param": "Open"}, {"param": "Power", "op": "greater", "value": 0.5}]},
      {"from": "Opening", "to": "Wide", "exitTime": 1}]})");
  std::string err;
  auto c = AnimatorControllerFromJson(j, err);
  ASSERT_TRUE(c) << err;
  GameObject& o = CreateGameObject("Door");
  auto& a = o.AddComponent<Animator>();
  a.SetController(c);
  a.SetTrigger("Open");
  engine.Step();
  EXPECT_EQ(a.currentState(), "Closed");  // power too low: the trigger waits
  EXPECT_TRUE(a.GetTrigger("Open"));
  a.SetFloat("Power", 1);
  engine.Step();
  EXPECT_EQ(a.currentState(), "Opening");
  // Opening lasts 0.5 s, which is 30 frames; the extra frame carries it past its exit time.
  engine.StepFrames(31);
  EXPECT_EQ(a.currentState(), "Wide");

  // Each text is valid JSON with one fault in its content: no states, a transition to an
  // undeclared state, a condition on an undeclared parameter, an unknown parameter type, and a
  // length that is not a number.
  const char* bad[] = {
      R"({"states": []})",
      R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B"}]})",
      R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "conditions": [{"param": "X"}]}]})",
      R"({"parameters": [{"name": "X", "type": "Colour"}], "states": [{"name": "A"}]})",
      R"({"states": [{"name": "A", "length": "long"}]})"};
  for (const char* text : bad) {
    std::string e;
    EXPECT_FALSE(AnimatorControllerFromJson(nlohmann::json::parse(text), e)) << text;
    // A failed load must also explain itself, since the returned pointer says only that it failed.
    EXPECT_FALSE(e.empty()) << text;
  }
}

TEST_F(AnimTest, FigureIsBuiltAndPosedFromTheAnimatorState) {
  GameObject& o = CreateGameObject("Person");
  auto& a = o.AddComponent<Animator>();
  a.SetController(AnimatorController::Find("Person"));
  o.AddComponent<Figure>();
  Transform* armL = o.transform().Find("Hips/Torso/ArmL");
  Transform* legL = o.transform().Find("Hips/LegL");
  ASSERT_NE(armL, nullptr);
  ASSERT_NE(legL, nullptr);
  EXPECT_NE(armL->Find("Mesh")->gameObject().GetComponent<MeshRenderer>(), nullptr);
  engine.StepFrames(2);
  // The point lies 0.36 below the arm's origin in the arm's own space, so it turns with the arm.
  // Converting it to world space shows where the pose has put the hand.
  Vec3 idleHand = armL->TransformPoint({0, -0.36f, 0});
  a.SetTrigger("Suspend");
  engine.StepFrames(30);  // past the blend
  Vec3 hangingHand = armL->TransformPoint({0, -0.36f, 0});
  // Hanging: hands above the head; idle: hands by the hips.
  EXPECT_LT(idleHand.y, 0.5f);
  EXPECT_GT(hangingHand.y, 0.9f);
  // Sitting lowers the hips.
  a.SetTrigger("ExitTriggers");
  // This step gives the trigger a frame to act before the Sitting flag is raised.
  engine.Step();
  a.SetBool("Sitting", true);
  engine.StepFrames(30);
  EXPECT_LT(o.transform().Find("Hips")->localPosition().y, 0.4f);
  // The figure's bounds come from its parts' meshes, also headless.
  EXPECT_EQ(BodyParts(o), 6);
  // A face on the head: eyes and a mouth.
  Transform* face = o.transform().Find("Hips/Torso/Head/Face");
  ASSERT_NE(face, nullptr);
  EXPECT_TRUE(face->Find("EyeL") && face->Find("EyeR") && face->Find("MouthC"));
}

TEST_F(AnimTest, FigureRepaintsAndReportsItsBounds) {
  GameObject& o = CreateGameObject("Person");
  o.transform().SetPosition({3, 0, 0});
  auto& f = o.AddComponent<Figure>();
  // The bounds are read without stepping the engine, so the parts must already exist once the
  // component has been added.
  Bounds b = f.bounds();
  EXPECT_NEAR(b.center.x, 3, 0.1f);
  EXPECT_NEAR(b.min().y, 0, 0.05f);    // feet on the ground
  EXPECT_NEAR(b.max().y, 1.1f, 0.1f);  // one unit to the brow, the big head on top
  GameObject& other = CreateGameObject("Skin");
  // The look is copied from an inactive object, so a figure that is never shown can serve as a
  // skin.
  other.SetActive(false);
  auto& skin = other.AddComponent<Figure>();
  skin.shirtColor = Color::Red();
  f.CopyLookFrom(skin);
  auto* torso = o.transform().Find("Hips/Torso/Mesh")->gameObject().GetComponent<MeshRenderer>();
  auto* leg = o.transform().Find("Hips/LegL/Mesh")->gameObject().GetComponent<MeshRenderer>();
  // The copied shirt colour must reach the torso's material and the trouser colour the leg's.
  // Checking the materials proves the parts were repainted, not just the fields copied.
  EXPECT_EQ(torso->activeMaterial().color(), Color::Red());
  EXPECT_EQ(leg->activeMaterial().color(), skin.pantsColor);
}

TEST_F(AnimTest, FigureWithoutAnimatorHoldsItsPoseAndCopiesKeepTheirParts) {
  GameObject& tmpl = CreateGameObject("Figure");
  auto& f = tmpl.AddComponent<Figure>();
  f.pose = "Terrified";
  engine.Step();
  // The template has already built its parts, so the copy arrives with six body meshes as
  // children. Building again on the copy would give twelve.
  GameObject* copy = Instantiate(tmpl);
  ASSERT_NE(copy, nullptr);
  engine.Step();
  EXPECT_EQ(BodyParts(*copy), 6);  // copied, not built twice
  Transform* arm = copy->transform().Find("Hips/Torso/ArmR");
  ASSERT_NE(arm, nullptr);
  EXPECT_GT(arm->TransformPoint({0, -0.36f, 0}).y, 0.8f);  // arms up in terror
}

TEST_F(AnimTest, TheFaceFollowsThePoseAndHoldsAnExpressionForAWhile) {
  // The pose name alone decides these expressions. Calm is passed as the second argument
  // throughout, so the Scared, Happy, Sad and Angry rows must come from the pose.
  const std::pair<const char*, FigureExpression> cases[] = {
      {"Idle", FigureExpression::Calm},        {"Walk", FigureExpression::Calm},
      {"Hanging", FigureExpression::Scared},   {"Falling", FigureExpression::Scared},
      {"Terrified", FigureExpression::Scared}, {"Dance", FigureExpression::Happy},
      {"HappyIdle", FigureExpression::Happy},  {"Captured", FigureExpression::Sad},
      {"Aiming", FigureExpression::Angry}};
  for (const auto& [pose, want] : cases) {
    SCOPED_TRACE(pose);
    EXPECT_EQ(ExpressionOfPose(pose, FigureExpression::Calm), want);
  }
  // Idle implies no emotion of its own and hands back the second argument, here Angry.
  EXPECT_EQ(ExpressionOfPose("Idle", FigureExpression::Angry), FigureExpression::Angry);

  Animator& a = Person();
  Figure& f = a.gameObject().AddComponent<Figure>();
  engine.StepFrames(2);
  EXPECT_EQ(f.expression(), FigureExpression::Calm);
  EXPECT_TRUE(Shown(a.gameObject(), "MouthC"));
  EXPECT_FALSE(Shown(a.gameObject(), "MouthO"));
  a.SetTrigger("Suspend");  // hanging: an open, scared mouth
  engine.StepFrames(5);
  EXPECT_EQ(f.expression(), FigureExpression::Scared);
  EXPECT_TRUE(Shown(a.gameObject(), "MouthO"));
  EXPECT_FALSE(Shown(a.gameObject(), "MouthC"));
  // The override lasts 0.5 s, or 30 frames. After 10 frames it still holds; after 50 it has run
  // out and the face returns to Scared, because the animator is still hanging.
  f.ShowExpression(FigureExpression::Sad, 0.5f);  // a bubble's emotion wins for its time
  engine.StepFrames(10);
  EXPECT_EQ(f.expression(), FigureExpression::Sad);
  EXPECT_TRUE(Shown(a.gameObject(), "BrowL"));
  engine.StepFrames(40);
  EXPECT_EQ(f.expression(), FigureExpression::Scared);
}

}  // namespace
}  // namespace sr
