// Procedural people: a figure of primitives and its poses.
#include "platform/anim/anim.h"
#include "platform/render/render.h"

namespace sr {

// Blends angle by angle, not along the shortest rotation. An arm going from z 8 to z 170 is at 89
// halfway, so it rises through the side.
FigurePose FigurePose::Lerp(const FigurePose& a, const FigurePose& b, float t) {
  FigurePose r;
  r.hipsHeight = sr::Lerp(a.hipsHeight, b.hipsHeight, t);
  r.bodyYaw = sr::Lerp(a.bodyYaw, b.bodyYaw, t);
  r.torso = Vec3::Lerp(a.torso, b.torso, t);
  r.head = Vec3::Lerp(a.head, b.head, t);
  r.armL = Vec3::Lerp(a.armL, b.armL, t);
  r.armR = Vec3::Lerp(a.armR, b.armR, t);
  r.legL = Vec3::Lerp(a.legL, b.legL, t);
  r.legR = Vec3::Lerp(a.legR, b.legR, t);
  return r;
}

// Angles: x swings a limb forwards (negative) and backwards; z raises an arm sideways
// (ArmL positive, ArmR negative).
FigurePose EvaluatePose(std::string_view pose, float t, int variant) {
  // The pose follows from name, time and variant alone, with nothing kept between calls, so two
  // states can be evaluated in one frame for a blend. Fields a branch leaves alone keep
  // FigurePose's defaults, except the arms, which start 8 degrees out from the body.
  FigurePose p;
  // A sine from -1 to 1. The period is in seconds and the phase in whole cycles, so a phase of 0.5
  // flips the sign. wave(1) at t = 0.25 is 1.
  auto wave = [t](float period, float phase = 0) {
    return std::sin((t / period + phase) * 2 * kPi);
  };
  p.armL.z = 8;
  p.armR.z = -8;
  if (pose == "Walk" || pose == "Run") {
    bool run = pose == "Run";
    float swing = run ? 55 : 30, period = run ? 0.5f : 1.0f;
    float s = wave(period);
    // Opposite limbs swing together. Walking at t = 0.25 has s = 1, so legL.x is 30 and legR.x
    // -30, while armL.x is -24 and armR.x 24: the right leg and the left arm are forward.
    p.legL.x = s * swing;
    p.legR.x = -s * swing;
    p.armL.x = -s * swing * 0.8f;
    p.armR.x = s * swing * 0.8f;
    p.torso.x = run ? 12 : 3;
    p.hipsHeight = std::fabs(wave(period * 0.5f)) * (run ? 0.03f : 0.015f);
  } else if (pose == "Terrified") {
    float shake = wave(0.12f) * 4;
    p.armL = {-30, 0, 150 + shake};
    p.armR = {-30, 0, -150 - shake};
    p.torso.x = -5;
    p.head.x = -10 + shake;
    p.legL.z = 4;
    p.legR.z = -4;
  } else if (pose == "Sitting") {
    p.hipsHeight = -0.22f;
    p.legL.x = p.legR.x = -85;
    p.armL.x = p.armR.x = -30;
    p.head.x = wave(3) * 4;
  } else if (pose == "Hanging") {
    // Kicking in turn and swinging under the webs.
    float swing = wave(1.6f);
    // Both arms add the swing with the same sign, so they tilt to one side together: at swing = 1
    // they are at 174 and -166.
    p.armL = {0, 0, 170 + swing * 4};
    p.armR = {0, 0, -170 + swing * 4};
    p.legL.x = 8 + wave(0.7f) * 24;
    p.legR.x = 8 + wave(0.7f, 0.5f) * 24;
    p.torso.z = swing * 5;
    p.head.z = wave(1.6f, 0.25f) * 4;
  } else if (pose == "Falling") {
    // Flailing: arms windmill out of step, legs pedal.
    p.armL = {wave(0.42f) * 55, 0, 120 + wave(0.3f) * 20};
    p.armR = {wave(0.42f, 0.5f) * 55, 0, -120 - wave(0.3f, 0.5f) * 20};
    p.legL.x = -25 + wave(0.5f) * 35;
    p.legR.x = -25 - wave(0.5f) * 35;
    p.torso.x = -10 + wave(0.8f) * 5;
    p.head.x = wave(0.4f) * 6;
  } else if (pose == "Captured") {
    float w = wave(0.6f) * 6;
    p.armL = {0, 0, 2};
    p.armR = {0, 0, -2};
    p.torso.z = w;
    // The head hangs off the torso, so the opposite angle cancels the sway and keeps the head
    // upright.
    p.head.z = -w;
  } else if (pose == "Dance") {
    // Seven dances: arm waves, hops and twists in different mixes.
    float s = wave(1.0f), h = wave(0.5f);
    // A remainder keeps the sign of variant in C++, so 7 is added before taking a second one: -1
    // becomes 6 and 9 becomes 2.
    int v = ((variant % 7) + 7) % 7;
    // The base arm angle cycles through 60, 100 and 140 degrees, and the tests on v below add the
    // rest. Dance 5, for example, has arms at 140, a forward swing, hops and a body twist.
    float arm = 60 + 40 * (v % 3);
    p.armL = {v % 2 ? s * 30 : 0, 0, arm + s * 40};
    // As s rises both arm angles grow, so the arms sway the same way. Dance 0 at s = 1 has 100 on
    // the left and -20 on the right.
    p.armR = {v % 2 ? -s * 30 : 0, 0, -(arm - s * 40)};
    p.hipsHeight = v >= 3 ? std::fabs(h) * 0.05f : 0;
    p.bodyYaw = v == 5 ? s * 30 : 0;
    p.torso.z = v == 6 ? s * 12 : s * 4;
    p.legL.x = v == 4 ? h * 25 : 0;
    p.legR.x = v == 4 ? -h * 25 : 0;
  } else if (pose == "HappyIdle") {
    float s = wave(0.8f);
    p.armL = {0, 0, 140 + s * 25};
    p.armR = {0, 0, -140 + s * 25};
    p.hipsHeight = std::fabs(s) * 0.03f;
  } else if (pose == "Jump") {
    // The absolute value turns a sine of 1.2 seconds into one hop every 0.6 seconds, the length of
    // the "Jump" state in "Person".
    float s = std::fabs(wave(1.2f));
    p.hipsHeight = s * 0.15f;
    p.armL.z = 120;
    p.armR.z = -120;
    p.legL.x = p.legR.x = -s * 20;
  } else if (pose == "Aiming") {
    p.armR = {-90, 0, -5};
    p.armL = {-70, 20, 10};
    p.head.x = 5;
  } else if (pose == "StandUp") {
    // The clamp holds the upright pose once 0.6 seconds have passed. The "StandUp" state of
    // "Person" has the same length, so change the two together. At t = 0.3 the torso still leans
    // 30 degrees and the hips are 0.1 low.
    float k = Clamp01(t / 0.6f);
    p.torso.x = (1 - k) * 60;
    p.legL.x = p.legR.x = -(1 - k) * 60;
    p.hipsHeight = -(1 - k) * 0.2f;
  } else {  // Idle and unknown poses: breathing
    float s = wave(2.0f);
    p.armL.z = 8 + s * 2;
    p.armR.z = -8 - s * 2;
    p.head.x = s * 2;
  }
  return p;
}

namespace {
// Figure units: a standing figure is 1 tall, feet at 0.
constexpr float kHipY = 0.48f, kLegLen = 0.46f, kTorsoLen = 0.32f, kArmLen = 0.36f;
constexpr float kHandSize = 0.105f;  // wider than the sleeve, so it reads at 540x960

GameObject& Part(const char* name, Transform& parent, Vec3 pivot) {
  GameObject& o = CreateGameObject(name, &parent);
  o.transform().SetLocalPosition(pivot);
  return o;
}

// The mesh goes on a child of the joint so that its uneven scale does not reach the joints further
// down, and so that offset can hang a limb from its pivot instead of turning it about its middle.
// SetColors looks the child up by name, "Mesh" or "BareHand".
void PartMesh(GameObject& joint, PrimitiveType type, Vec3 offset, Vec3 scale, Color c,
              const char* name = "Mesh") {
  GameObject& m = CreateGameObject(name, &joint.transform());
  m.transform().SetLocalPosition(offset);
  m.transform().SetLocalScale(scale);
  auto& r = m.AddComponent<MeshRenderer>();
  r.meshType = type;
  r.material().set_color(c);
}
}  // namespace

// *out is untouched on failure. The callers here preset it to Calm, so an unknown mood reads as
// Calm.
bool ParseFigureExpression(std::string_view name, FigureExpression* out) {
  static const std::pair<std::string_view, FigureExpression> names[] = {
      {"Calm", FigureExpression::Calm},
      {"Happy", FigureExpression::Happy},
      {"Scared", FigureExpression::Scared},
      {"Sad", FigureExpression::Sad},
      {"Angry", FigureExpression::Angry}};
  for (const auto& [n, e] : names)
    if (n == name) {
      *out = e;
      return true;
    }
  return false;
}

// Takes pose names, not state names. Poses without a strong feeling, such as "Walk" or "Sitting",
// fall through to calm, which LateUpdate derives from the figure's mood.
FigureExpression ExpressionOfPose(std::string_view pose, FigureExpression calm) {
  if (pose == "Hanging" || pose == "Falling" || pose == "Terrified" || pose == "Run")
    return FigureExpression::Scared;
  if (pose == "Dance" || pose == "HappyIdle" || pose == "Jump") return FigureExpression::Happy;
  if (pose == "Captured") return FigureExpression::Sad;
  if (pose == "Aiming") return FigureExpression::Angry;
  return calm;
}

namespace {
// Face features, head units (the head mesh is 0.2 across, centred 0.1 above its joint).
struct Feature {
  // WearExpression finds the parts by these names and Place skips a missing one, so a name changed
  // in one spot only leaves that feature unplaced without an error.
  const char* name;
  PrimitiveType mesh;
};
constexpr Feature kFeatures[] = {
    {"EyeL", PrimitiveType::Sphere}, {"EyeR", PrimitiveType::Sphere},
    {"BrowL", PrimitiveType::Box},   {"BrowR", PrimitiveType::Box},
    {"MouthL", PrimitiveType::Box},  {"MouthC", PrimitiveType::Box},
    {"MouthR", PrimitiveType::Box},  {"MouthO", PrimitiveType::Sphere},
};

// Where a feature sits and how it is shaped for one expression.
struct FeatureLook {
  bool shown = true;
  Vec3 pos, scale;
  float roll = 0;  // degrees about the face's forward axis
};

struct FaceLook {
  FeatureLook eye, brow, mouthSide, mouthMid, mouthO;  // left ones; the right mirror them
};

FaceLook LookOf(FigureExpression e) {
  FaceLook f;
  // The complete Calm face is filled in first, and the cases below change only what differs from
  // it.
  f.eye = {true, {-0.036f, 0.014f, 0.088f}, {0.034f, 0.044f, 0.02f}};
  f.brow = {false, {-0.038f, 0.055f, 0.08f}, {0.046f, 0.012f, 0.014f}};
  f.mouthMid = {true, {0, -0.044f, 0.089f}, {0.026f, 0.012f, 0.016f}};
  f.mouthSide = {true, {-0.024f, -0.04f, 0.086f}, {0.026f, 0.012f, 0.016f}, 18};
  f.mouthO = {false, {0, -0.046f, 0.088f}, {0.034f, 0.04f, 0.02f}};
  switch (e) {
    case FigureExpression::Calm:
      break;
    case FigureExpression::Happy:
      f.eye.scale = {0.04f, 0.026f, 0.02f};  // squinting with joy
      f.mouthSide.pos.y = -0.034f;
      f.mouthSide.roll = 35;
      f.mouthMid.scale.x = 0.03f;
      break;
    case FigureExpression::Scared:
      f.eye.scale = {0.042f, 0.056f, 0.02f};
      f.brow = {true, {-0.038f, 0.066f, 0.074f}, {0.04f, 0.012f, 0.014f}, -12};
      f.mouthSide.shown = f.mouthMid.shown = false;
      f.mouthO.shown = true;
      break;
    case FigureExpression::Sad:
      f.brow = {true, {-0.038f, 0.055f, 0.08f}, {0.046f, 0.012f, 0.014f}, -22};
      f.mouthSide.pos.y = -0.05f;
      f.mouthSide.roll = -30;
      f.mouthMid.pos.y = -0.044f;
      break;
    case FigureExpression::Angry:
      // A positive roll raises the outer ends, so the inner ends dip into a frown; the sad brows
      // at -22 slope the other way.
      f.brow = {true, {-0.036f, 0.048f, 0.082f}, {0.05f, 0.014f, 0.014f}, 28};
      f.mouthSide.pos.y = -0.047f;
      f.mouthSide.roll = -14;
      break;
  }
  return f;
}

// With mirror, x and roll change sign and the rest stays: an eye at x -0.036 gives its twin at
// 0.036. Hidden parts are still positioned.
void Place(Transform* t, const FeatureLook& l, bool mirror) {
  if (!t) return;
  GameObject& g = t->gameObject();
  if (g.activeSelf() != l.shown) g.SetActive(l.shown);
  t->SetLocalPosition({mirror ? -l.pos.x : l.pos.x, l.pos.y, l.pos.z});
  t->SetLocalScale(l.scale);
  // Seen from the front, a positive roll lifts the feature's outer end.
  t->SetLocalRotation(Quat::Euler(0, 0, mirror ? l.roll : -l.roll));
}
}  // namespace

void Figure::BuildFace(GameObject& head) {
  GameObject& faceObj = CreateGameObject("Face", &head.transform());
  faceObj.transform().SetLocalPosition({0, 0.1f, 0});
  for (const Feature& f : kFeatures) {
    GameObject& m = CreateGameObject(f.name, &faceObj.transform());
    auto& r = m.AddComponent<MeshRenderer>();
    r.meshType = f.mesh;
    r.material().set_color(featureColor);
  }
  face_ = Ref<GameObject>(&faceObj);
  // New parts have no look yet. Without this reset WearExpression would return early if shown_
  // already held the same expression.
  faceSet_ = false;
  FigureExpression calm = FigureExpression::Calm;
  ParseFigureExpression(mood, &calm);
  WearExpression(calm);
}

void Figure::WearExpression(FigureExpression e) {
  GameObject* f = face_.Get();
  // LateUpdate calls this each time it runs, so it stops when nothing changes. faceSet_ is tested
  // too because shown_ means nothing until a look has been placed. A figure built without a face
  // also stops here.
  if (!f || (faceSet_ && e == shown_)) return;
  const FaceLook look = LookOf(e);
  Transform& t = f->transform();
  Place(t.Find("EyeL"), look.eye, false);
  Place(t.Find("EyeR"), look.eye, true);
  Place(t.Find("BrowL"), look.brow, false);
  Place(t.Find("BrowR"), look.brow, true);
  Place(t.Find("MouthL"), look.mouthSide, false);
  Place(t.Find("MouthR"), look.mouthSide, true);
  Place(t.Find("MouthC"), look.mouthMid, false);
  Place(t.Find("MouthO"), look.mouthO, false);
  shown_ = e;
  faceSet_ = true;
}

// Shows the expression at once and lets LateUpdate keep it for a while: called at game time 10
// with 2 seconds, it holds while the time is below 12. A second call replaces the first, even with
// a shorter hold.
void Figure::ShowExpression(FigureExpression e, float seconds) {
  held_ = e;
  heldUntil_ = Time::GameTime() + seconds;
  WearExpression(e);
}

void Figure::Build() {
  Transform& root = transform();
  // A figure that already has its parts is adopted as it is, so a second Build adds no duplicates;
  // it does not apply colours or face settings again either.
  if (root.Find("Hips")) {
    Resolve();
    return;
  }
  GameObject& hips = Part("Hips", root, {0, kHipY, 0});
  GameObject& torso = Part("Torso", hips.transform(), {0, 0.02f, 0});
  PartMesh(torso, PrimitiveType::Capsule, {0, kTorsoLen * 0.5f, 0},
           {0.24f, kTorsoLen * 0.55f, 0.16f}, shirtColor);
  GameObject& head = Part("Head", torso.transform(), {0, kTorsoLen + 0.02f, 0});
  PartMesh(head, PrimitiveType::Sphere, {0, 0.1f, 0}, {0.2f, 0.2f, 0.2f}, skinColor);
  if (face) BuildFace(head);
  // Scaling the joint and not the mesh makes the face grow with the head. A headScale of 0 or
  // below counts as 1.
  head.transform().SetLocalScale(Vec3::One() * (headScale > 0 ? headScale : 1));
  for (int side = 0; side < 2; ++side) {
    float x = side == 0 ? -1.0f : 1.0f;
    GameObject& arm =
        Part(side == 0 ? "ArmL" : "ArmR", torso.transform(), {x * 0.15f, kTorsoLen - 0.03f, 0});
    PartMesh(arm, PrimitiveType::Capsule, {0, -kArmLen * 0.5f, 0}, {0.08f, kArmLen * 0.5f, 0.08f},
             shirtColor);
    // A bare hand at the end of the sleeve: what reads the pose (raised, flung, by the face).
    PartMesh(arm, PrimitiveType::Sphere, {0, -kArmLen - 0.02f, 0}, Vec3::One() * kHandSize,
             skinColor, "BareHand");
    GameObject& leg = Part(side == 0 ? "LegL" : "LegR", hips.transform(), {x * 0.065f, 0, 0});
    PartMesh(leg, PrimitiveType::Capsule, {0, -kLegLen * 0.5f, 0}, {0.1f, kLegLen * 0.5f, 0.1f},
             pantsColor);
  }
  Resolve();
}

// Keeps the colours for a later Build and repaints the parts that exist. Before Build the
// references are empty, so only the fields change.
void Figure::SetColors(Color skin, Color shirt, Color pants) {
  skinColor = skin;
  shirtColor = shirt;
  pantsColor = pants;
  auto paint = [](const Ref<GameObject>& joint, Color c) {
    GameObject* j = joint.Get();
    Transform* mesh = j ? j->transform().Find("Mesh") : nullptr;
    if (auto* r = mesh ? mesh->gameObject().GetComponent<MeshRenderer>() : nullptr)
      r->material().set_color(c);
  };
  paint(head_, skin);
  for (const Ref<GameObject>& arm : {armL_, armR_}) {
    GameObject* a = arm.Get();
    Transform* hand = a ? a->transform().Find("BareHand") : nullptr;
    if (auto* r = hand ? hand->gameObject().GetComponent<MeshRenderer>() : nullptr)
      r->material().set_color(skin);
  }
  paint(torso_, shirt);
  paint(armL_, shirt);
  paint(armR_, shirt);
  paint(legL_, pants);
  paint(legR_, pants);
}

Bounds Figure::bounds() const {
  std::vector<MeshRenderer*> parts;
  gameObject().GetComponentsInChildren(parts, true);
  // The body's box: the hands stay out, so what aims at a person does not swing with them.
  std::erase_if(parts, [](MeshRenderer* r) { return r->gameObject().name() == "BareHand"; });
  if (parts.empty()) return {transform().position(), {}};
  // Starting from a real part keeps points outside the figure, such as the world origin, from
  // being drawn into the box.
  Bounds b = parts[0]->bounds();
  for (size_t i = 1; i < parts.size(); ++i) b.Encapsulate(parts[i]->bounds());
  return b;
}

bool Figure::isVisible() const {
  std::vector<MeshRenderer*> parts;
  gameObject().GetComponentsInChildren(parts);
  for (MeshRenderer* p : parts)
    if (p->isVisible()) return true;
  return false;
}

// The paths have to match the names and nesting made in Build. A missing part yields an empty
// reference, which the users of these fields test for.
void Figure::Resolve() {
  Transform& root = transform();
  auto find = [&](const char* path) -> Ref<GameObject> {
    Transform* t = root.Find(path);
    return t ? Ref<GameObject>(&t->gameObject()) : Ref<GameObject>();
  };
  hips_ = find("Hips");
  torso_ = find("Hips/Torso");
  head_ = find("Hips/Torso/Head");
  armL_ = find("Hips/Torso/ArmL");
  armR_ = find("Hips/Torso/ArmR");
  legL_ = find("Hips/LegL");
  legR_ = find("Hips/LegR");
  face_ = find("Hips/Torso/Head/Face");
}

void Figure::Awake() {
  Build();
  if (height > 0 && std::fabs(height - 1) > kEpsilon) {
    if (GameObject* h = hips_.Get()) {
      // The parts scale with the figure's height; the object's own scale stays free.
      h->transform().SetLocalScale(Vec3::One() * height);
      // A scale does not act on the object's own position, so that is multiplied by hand: a height
      // of 1.8 puts the hips at 0.864, which keeps the feet on the ground.
      h->transform().SetLocalPosition({0, kHipY * height, 0});
    }
  }
}

void Figure::ApplyPose(const FigurePose& p) {
  // hipsHeight is in units of a figure 1 tall, so it is scaled as well: "Sitting" at height 1.8
  // puts the hips at (0.48 - 0.22) * 1.8 = 0.468. A height of 0 or below counts as 1, in line with
  // Awake.
  float h = height > 0 ? height : 1;
  auto set = [](const Ref<GameObject>& o, const Vec3& e) {
    if (GameObject* g = o.Get()) g->transform().SetLocalRotation(Quat::Euler(e));
  };
  if (GameObject* g = hips_.Get()) {
    g->transform().SetLocalPosition({0, (kHipY + p.hipsHeight) * h, 0});
    g->transform().SetLocalRotation(Quat::Euler(0, p.bodyYaw, 0));
  }
  set(torso_, p.torso);
  set(head_, p.head);
  set(armL_, p.armL);
  set(armR_, p.armR);
  set(legL_, p.legL);
  set(legR_, p.legR);
}

void Figure::LateUpdate() {
  auto* anim = GetComponent<Animator>();
  FigureExpression calm = FigureExpression::Calm;
  ParseFigureExpression(mood, &calm);
  // An expression held by ShowExpression outranks the one that goes with the pose.
  auto wear = [&](std::string_view poseName) {
    WearExpression(Time::GameTime() < heldUntil_ ? held_ : ExpressionOfPose(poseName, calm));
  };
  if (!anim || !anim->controller()) {
    const std::string held = pose.empty() ? "Idle" : pose;
    ApplyPose(EvaluatePose(held, static_cast<float>(Time::GameTime())));
    wear(held);
    return;
  }
  int dance = anim->GetInteger("DanceIndex");
  auto poseOf = [&](const std::string& state) -> std::string {
    const AnimState* s = anim->controller()->FindState(state);
    return s ? s->pose : state;
  };
  FigurePose now = EvaluatePose(poseOf(anim->currentState()), anim->stateTime(), dance);
  float b = anim->blend();
  // previousState is empty right after SetController, when there is nothing to blend from. With b
  // = 0.4 the result lies 40 percent of the way from the old pose to the new.
  if (b < 1 && !anim->previousState().empty()) {
    FigurePose before =
        EvaluatePose(poseOf(anim->previousState()), anim->previousStateTime(), dance);
    now = FigurePose::Lerp(before, now, b);
  }
  ApplyPose(now);
  // The face does not blend: it takes the new state's expression as soon as the blend starts.
  wear(poseOf(anim->currentState()));
}

void RegisterAnimComponents(ComponentRegistry& r) {
  // The "controller" field holds a name; Animator::Awake turns it into a controller unless one has
  // been set already.
  r.Register<Animator>("Animator")
      .Field("controller", &Animator::controllerName)
      .Field("speed", &Animator::speed)
      .Field("unscaledTime", &Animator::unscaledTime)
      .Operation("SetTrigger", &Animator::SetTriggerNamed)
      .Operation("ResetTrigger", &Animator::ResetTriggerNamed)
      .Operation("Play", &Animator::Play);
  r.Register<Figure>("Figure")
      .Field("height", &Figure::height)
      .Field("skinColor", &Figure::skinColor)
      .Field("shirtColor", &Figure::shirtColor)
      .Field("pantsColor", &Figure::pantsColor)
      .Field("pose", &Figure::pose)
      .Field("face", &Figure::face)
      .Field("headScale", &Figure::headScale)
      .Field("mood", &Figure::mood)
      .Field("featureColor", &Figure::featureColor);
  r.Register<FigureTumble>("FigureTumble")
      .Field("velocity", &FigureTumble::velocity)
      .Field("gravity", &FigureTumble::gravity)
      .Field("spin", &FigureTumble::spin)
      .Field("lifetime", &FigureTumble::lifetime);
}

}  // namespace sr
