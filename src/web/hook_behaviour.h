// The flying web end: aiming and auto-aim at the throw, flight and the sweep ahead, the
// joint to the caught object, the break timer, rope bending, explosions and the sticky
// strands. Include "web/web.h", not this file.
#pragma once

#include <string>
#include <vector>

#include "objects/objects.h"
#include "platform/core/core.h"
#include "platform/math/math.h"
#include "platform/tween/tween.h"

namespace sr {

class HookPack;
class HookWobbleEffect;
class ShooterManager;
class LineRenderer;
class ParticleSystem;
class Material;
class Rope;
struct RopeWrapArgs;
class LevelView;
class Collider;
class Rigidbody;
class ConfigurableJoint;
struct RaycastHit;

// The accepted hit of the sweep.
struct WebHit {
  Ref<Collider> collider;
  Vec3 point;
  Vec3 normal;
  float distance = 0;
};

class HookBehaviour : public WebHook {
 public:
  // ---- class-wide switches (developer panel)
  static inline SessionValue<bool> ignoreCharacters{false};
  static inline SessionValue<bool> debugRadius{false};

  // ---- template settings
  // Layers swept by the flying end and layers that bend the rope, by name (files), or as
  // masks (code). Names win when given.
  std::vector<std::string> collisionLayers;
  std::vector<std::string> obstacleLayers;
  int collisionMask = static_cast<int>(LayerMask::kDefaultRaycastLayers);
  int obstaclesLayer = 0;
  float g4XMargin = 0.5f;
  float g4YMargin = 0.75f;
  float detectionMargin = 0.5f;
  Color normalColor = Color::White();
  Color breakingColor = Color::Red();
  float hookDuration = 0.35f;
  float durationAfterReset = 0.35f;
  float maxLifeTime = 0.4f;
  float retreatTime = 0.4f;
  float autoDestroyTime = 0.1f;
  float springAmount = 20;
  float retractForce = 0.1f;
  float punchForce = 1;
  bool useConstantDetection = true;
  TemplateRef webImpactParticles;
  Ref<LineRenderer> ropeRender;  // empty: the line renderer on this object

  // ---- set at the throw
  Vec3 direction;
  Vec3 desiredPoint;
  Ref<GameObject> directedTarget;
  Ref<HookingObject> directedHookingObject;
  bool nextHookIsDirected = false;
  Vec3 lastHookOrigin;
  bool isContinuousHook = false;
  WebHit hitInfo;
  bool hasImpacted = false;
  bool bossLevel = false;

  // ---- run-time
  Ref<ConfigurableJoint> activeJoint;
  Ref<Rigidbody> connectedBody;
  Ref<HookingObject> attachedObject;
  float currentLifeTime = 0;
  Tween colorBreakTween;
  SequenceHandle breakingRoutine;
  Ref<HookPack> pack;
  Ref<ShooterManager> shooter;
  Ref<LevelView> level;  // the phase current at the throw
  // This web's 10 were taken off the object (by its timer or BreakHook): never twice.
  bool broken = false;
  // The two sticky strands this web drew on its object (objects with a line renderer).
  std::vector<Ref<GameObject>> strands;
  std::vector<Vec3> strandOffsets;

  // Smallest rope length a joint is given (a rope of 0 or less would pull through).
  static constexpr float kMinRopeLength = 0.05f;
  // A rope never bends at hits this close to the web end (the caught object's surface).
  static constexpr float kWrapEndClearance = 0.1f;

  void Awake() override;
  void FixedUpdate() override;
  void Update() override;
  void OnDestroy() override;

  // ---- aiming
  void SetTargetDirection(ShooterManager* shooterManager, HookPack* hookPack,
                          const Vec3& desiredTargetPoint, bool isContinuous);
  bool CheckPath(const Vec3& origin, const Vec3& newDirection, bool isMain);
  bool IsOutsideMargin(const RaycastHit& hit) const;
  void CheckTrap(const RaycastHit& hit);

  // ---- attachment and release
  void OnHookImpactsObject(GameObject& hookedObject);
  void AddJoint(GameObject& fromObject, GameObject& toObject, bool isDirectHook);
  void BreakHook() override;
  // Lets go of its object without touching the object's other strands (a pack cleared to
  // keep a turbo stream cheap).
  void ReleaseQuietly();
  // The rope component's wrap event, handled like a bend at its first point (no line bend).
  void OnRopeWrap(Rope& sender, RopeWrapArgs& args);
  void DismissHook();
  void CustomOnRopeWrap(const Vec3& wrappingPoint);
  void ResetHookColor();
  // The line's material (its own copy), or null without a line.
  Material* LineMaterial();

  // ---- sticky strands
  void AddExtraLines();
  void EraseLines();
  // Keeps the strands at the caught surface; false once they are gone.
  bool MantainLinePosition();

  // ---- timed sequences
  Sequence DelayedBreak();
  Sequence DelayedDestroy();
  Sequence ShortenRopeWhenHigh(float initialDistance);
  Sequence DelayedExtendLimit();

  // True while this web holds weight on an object (stuck, joint alive, not broken).
  bool IsHolding() const;
  // True while the end sticks to something (an object it holds, or scenery): the splat shows.
  bool IsStuck() const;

 private:
  // The steps of SetTargetDirection: what auto-aim may pick, the pick, a patch near the
  // aimed point. The last two move `aimed` and answer whether they did.
  std::vector<HookingObject*> AutoAimCandidates(const GameManager& gm, LevelView* phase) const;
  bool AutoAim(const GameManager& gm, LevelView* phase, Vec3& aimed);
  bool RedirectToPatch(LevelView& phase, Vec3& aimed);
  HookWobbleEffect* wobble() const;
  LineRenderer* line() const;
  void SetLineEnabled(bool on);
  void StartFlash();
  void SwitchLineOff();
  void BendRope();
  void MoveFixedEnd(const Vec3& point, bool drawBend);
  void KeepStrands();
  float RetractAmount(const GameObject& toObject) const;
  bool IsOwnCollider(const Collider& c) const;
  bool stuckToScenery_ = false;
  bool trapped_ = false;
  float linearLimit_ = 0;
};

// A person (objects' HookPerson) among obj and its parents.
HookPerson* PersonInParents(const GameObject& obj);

}  // namespace sr
