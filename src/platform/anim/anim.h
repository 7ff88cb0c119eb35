// Animators: bool, int, float and trigger parameters by name; small state machines described
// in JSON; and procedural figures (a person made of primitives) posed from the animator state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/core.h"
#include "platform/math/math.h"

namespace sr {

enum class AnimParamType { Bool, Int, Float, Trigger };

struct AnimParameter {
  std::string name;
  int hash = 0;
  AnimParamType type = AnimParamType::Bool;
  float value = 0;  // bools and triggers: 0 or 1; ints: whole numbers
};

enum class AnimConditionOp { True, False, Greater, Less, Equals, NotEqual };

struct AnimCondition {
  std::string param;
  AnimConditionOp op = AnimConditionOp::True;
  float value = 0;
};

struct AnimState {
  std::string name;
  std::string pose;  // procedural pose of a figure; the state's name when not given
  float length = 1;  // seconds of one cycle (normalised time 1)
  bool loop = true;
  float speed = 1;
};

struct AnimTransition {
  std::string from;  // a state name, or "Any"
  std::string to;
  std::vector<AnimCondition> conditions;  // all must hold; triggers used here are consumed
  float exitTime = -1;                    // normalised time the source must reach (-1: none)
  float duration = 0.15f;                 // blend time of figure poses
  bool canTransitionToSelf = false;       // for "Any" transitions
};

// A state machine description. Built-in: "Person" (the parameters and states of people).
struct AnimatorController {
  std::string name;
  std::vector<AnimParameter> parameters;
  std::vector<AnimState> states;
  std::vector<AnimTransition> transitions;
  std::string defaultState;

  const AnimState* FindState(std::string_view n) const;
  // A built-in controller, else <assets>/animators/<name>.json; null (logged) when neither.
  static std::shared_ptr<const AnimatorController> Find(const std::string& name);
};

class Animator : public Component {
 public:
  std::string controllerName;  // setting "controller"
  float speed = 1;
  bool unscaledTime = false;  // runs on real time (menus shown while the game is paused)

  static int StringToHash(std::string_view name);

  void SetBool(std::string_view name, bool v);
  void SetBool(int hash, bool v);
  bool GetBool(std::string_view name) const;
  bool GetBool(int hash) const;
  void SetInteger(std::string_view name, int v);
  int GetInteger(std::string_view name) const;
  void SetFloat(std::string_view name, float v);
  float GetFloat(std::string_view name) const;
  // A trigger stays set until a transition uses it or ResetTrigger clears it.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool GetTrigger(std::string_view name) const;  // still set
  bool HasParameter(std::string_view name) const;
  // For scene events (which pass strings).
  void SetTriggerNamed(const std::string& name) { SetTrigger(name); }
  void ResetTriggerNamed(const std::string& name) { ResetTrigger(name); }
  const std::vector<AnimParameter>& parameters() const { return params_; }

  // Jumps to a state now (unknown names log an error and change nothing).
  void Play(const std::string& state);
  const std::string& currentState() const { return state_; }
  bool IsInState(std::string_view name) const { return state_ == name; }
  float stateTime() const { return stateTime_; }
  float normalizedTime() const;
  const AnimState* currentStateInfo() const;
  // The state left last and how far the blend into the current one is (0..1).
  const std::string& previousState() const { return previous_; }
  float blend() const;
  float previousStateTime() const { return previousTime_; }
  const AnimatorController* controller() const { return controller_.get(); }
  void SetController(std::shared_ptr<const AnimatorController> c);

  void Awake() override;
  void Update() override;  // advances time and takes at most one transition per frame

 private:
  AnimParameter* Param(int hash, AnimParamType type, std::string_view name);
  const AnimParameter* FindParam(int hash) const;
  bool Holds(const AnimCondition& c) const;
  void Enter(const std::string& state, float duration);

  std::shared_ptr<const AnimatorController> controller_;
  std::vector<AnimParameter> params_;
  std::string state_, previous_;
  float stateTime_ = 0, previousTime_ = 0, blendTime_ = 0, blendDuration_ = 0;
};

// The parts of a figure, children of the figure's object: "Hips" (below it "Torso" with
// "Head", "ArmL", "ArmR", and "LegL", "LegR"). Each part is a joint at its pivot with a child
// "Mesh" that carries the MeshRenderer. Poses: Idle, Walk, Run, Terrified, Sitting, Hanging,
// Falling, Captured, Dance (DanceIndex 0..6), HappyIdle, Jump, Aiming, StandUp.
struct FigurePose {
  float hipsHeight = 0;  // offset of the hips from standing height, figure units
  float bodyYaw = 0;
  Vec3 torso, head, armL, armR, legL, legR;  // Euler degrees
  static FigurePose Lerp(const FigurePose& a, const FigurePose& b, float t);
};

// The pose named `pose` at `time` seconds into it (variant: the dance number).
FigurePose EvaluatePose(std::string_view pose, float time, int variant = 0);

// The face a figure wears: eyes, brows and a mouth on the front (+z) of its head.
enum class FigureExpression { Calm, Happy, Scared, Sad, Angry };
// Parses "Calm", "Happy", "Scared", "Sad", "Angry"; false when unknown.
bool ParseFigureExpression(std::string_view name, FigureExpression* out);
// The face that goes with a pose: scared while hanging, falling or terrified, happy while
// dancing or jumping for joy, sad when captured, angry when aiming; calm otherwise.
FigureExpression ExpressionOfPose(std::string_view pose, FigureExpression calm);

// Poses the figure's parts each frame from the Animator on the same object (if any). Builds
// the parts on first activation when they are missing, with the colours below.
class Figure : public Component {
 public:
  float height = 1;  // world height of the standing figure at scale 1
  Color skinColor{0.96f, 0.8f, 0.69f, 1};
  Color shirtColor{0.2f, 0.5f, 0.9f, 1};
  Color pantsColor{0.2f, 0.2f, 0.3f, 1};
  std::string pose;  // without an animator: the pose to hold
  bool face = true;  // eyes, brows and a mouth on the head (built with the parts)
  // Size of the head (and what sits on it) against the body: big enough to read a face.
  float headScale = 1.3f;
  // The face of the calm poses: "Calm", or "Angry" for a bad person.
  std::string mood = "Calm";
  Color featureColor{0.12f, 0.07f, 0.07f, 1};

  void Awake() override;
  void LateUpdate() override;
  void ApplyPose(const FigurePose& p);
  // Builds the parts under this object (does nothing when "Hips" exists).
  void Build();
  // Repaints the parts (a new skin): head with the skin colour, torso and arms with the
  // shirt, legs with the pants.
  void SetColors(Color skin, Color shirt, Color pants);
  void CopyLookFrom(const Figure& other) {
    SetColors(other.skinColor, other.shirtColor, other.pantsColor);
  }
  // The world box around every part's mesh (also headless); the object's position when it has
  // no parts. Visible when any part is.
  Bounds bounds() const;
  bool isVisible() const;

  // Wears `e` for `seconds` of game time (an emotion bubble), then the pose's face again.
  void ShowExpression(FigureExpression e, float seconds);
  // The face shown now.
  FigureExpression expression() const { return shown_; }

 private:
  Ref<GameObject> hips_, torso_, head_, armL_, armR_, legL_, legR_, face_;
  FigureExpression shown_ = FigureExpression::Calm;
  FigureExpression held_ = FigureExpression::Calm;
  double heldUntil_ = -1;
  bool faceSet_ = false;
  void Resolve();
  void BuildFace(GameObject& head);
  void WearExpression(FigureExpression e);
};

// A lost person's last moment: a copy of its figure, flailing, thrown up and out towards the
// nearer side of the screen, spinning about the view axis as it falls out of sight. Only a
// picture: no body, no collider, nothing the game counts; it moves on real time (it finishes
// behind a lose panel that stops the game) and is gone after `lifetime`.
class FigureTumble : public Component {
 public:
  Vec3 velocity{0, 5.5f, 0};  // world units per second
  float gravity = 16;
  float spin = 600;  // degrees per second
  float lifetime = 1.6f;

  void Update() override;
  // Throws a copy of `figure` (its look, height and head) from `at`; null when it cannot.
  static GameObject* Throw(const Figure& figure, const Vec3& at);

 private:
  float age_ = 0, angle_ = 0;
};

void RegisterAnimComponents(ComponentRegistry& r);

}  // namespace sr
