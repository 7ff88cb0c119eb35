// Hookable objects: everything a web can catch, its weight and webs, its activation, its
// screen tracking and its outcomes (saved, unsafe, coins, lost). docs/objects.md has the
// rules and the seams the web, the people, the effects and the special objects fill.
#pragma once

#include <string>
#include <vector>

#include "data/data.h"
#include "economy/economy.h"
#include "flow/flow.h"
#include "platform/core/core.h"
#include "platform/math/math.h"
#include "platform/tween/tween.h"

namespace sr {

class HookingObject;
class Rigidbody;
class Collider;
class MeshRenderer;
class RendererComponent;
class TextMesh;
class ParticleSystem;
class Camera;

using ObjectiveEvent = Event<HookingObject*>;

// ---- seams: the classes of other modules derive from these

// One web end holding an object (HookBehaviour derives from it).
class WebHook : public Component {
 public:
  // Releases this web at once (the web takes its 10 off the object with ReleaseWeight).
  virtual void BreakHook() = 0;
  // Where the web's origin anchor is; without one known, the web end itself.
  virtual Vec3 OriginPosition() const { return transform().position(); }
};

// The body of a person (CharacterBehaviour derives from it beside LevelCharacter). The
// fields are the person's own settings and state; register them on the derived type
// (`.Field<bool>("isFallingChar", &CharacterBehaviour::isFallingChar)`).
class HookPerson {
 public:
  virtual ~HookPerson() = default;
  bool isFallingChar = false;
  bool isPickable = true;
  bool hasDifferentZ = false;
  float differentZ = 0;
  bool hasBeenSaved = false;  // set by SetObjectAsSaved, cleared by TurnUnsafe
  // Shows the incoming marker of a falling person.
  virtual void MakeWarning(bool fromConnector) { (void)fromConnector; }
  virtual void Explode() {}
};

// The behaviour routine of a person (CharAnimationRoutine derives from it).
class HookPersonRoutine {
 public:
  virtual ~HookPersonRoutine() = default;
  bool isBadGuy = false;
  bool doingTutorial = false;
  bool haunterCharacter = false;
  bool isRobber = false;
  bool robberAlreadyRobbed = false;
  virtual void Activate() {}
  virtual void SetCaptured() {}
  virtual void FreezeForTutorial(bool freeze) { (void)freeze; }
  virtual void FreeRobbingTarget() {}
};

// A vehicle that is also a hookable object (VehicleBehaviour derives from it).
class HookVehicle {
 public:
  virtual ~HookVehicle() = default;
  bool dontStopWithHooks = false;
  virtual void StopMovement() {}
  virtual void VehicleOutOfScreen() {}
  // Starts driving (the vehicle activation sequence).
  virtual void StartVehicleActivation() {}
};

// An object that moves in from behind (RearObjectBehaviour derives from it).
class HookRearObject {
 public:
  virtual ~HookRearObject() = default;
  virtual void StartMovement() {}
};

// Bosses and nested copies: the special-object classes derive from it and sit on the
// object beside its HookingObject.
class HookSpecialBranches {
 public:
  virtual ~HookSpecialBranches() = default;
  // A placeholder prepares the copy that replaces it.
  virtual void PrepareNestedCopy(HookingObject& o) { (void)o; }
  // At activation: true when a nested copy was activated in place of the object.
  virtual bool ActivateNestedCopy(HookingObject& o) {
    (void)o;
    return false;
  }
  virtual void InitBossBehaviour(HookingObject& o) { (void)o; }
  virtual void StartBossRetract(HookingObject& o) { (void)o; }
  virtual void KillBossMovement(HookingObject& o) { (void)o; }
  // A meteor boss tagged "DestroysCharacter" touched the floor.
  virtual void MeteorTouchedFloor(HookingObject& o) { (void)o; }
  // ForceActivation (scene events).
  virtual void ForceActivation(HookingObject& o) { (void)o; }
};

// Level items caught by webs (ChestKey and TurboItem derive from it).
class HookItem {
 public:
  virtual ~HookItem() = default;
  virtual bool IsKey() const { return false; }
  virtual bool IsTurboItem() const { return false; }
};

// What the effects pool offers hookable objects (FxManager derives from it). Without one
// the object goes on without the visual (no trail, no cocoon, no smoke).
class ObjectEffects {
 public:
  virtual ~ObjectEffects() = default;
  // A trail effect made at the object and parented to it.
  virtual ParticleSystem* MakeTrail(Transform& obj) {
    (void)obj;
    return nullptr;
  }
  // Grows the cocoon on a captured bad person to `tier`.
  virtual void Cocoonize(Transform& target, int tier) { (void)target, (void)tier; }
  virtual void MakeSmokeExplosion(const Vec3& position) { (void)position; }
  // A bomb's blast of `size` (its shockwave included) with the effect of `tier`.
  virtual GameObject* MakeExplosiveExplosion(const Vec3& position, float size, int tier) {
    (void)position, (void)size, (void)tier;
    return nullptr;
  }
};

// Sound board, shooter, tutorial and bubbles as far as hookable objects need them. Every
// live listener is told (SoundManager, ShooterManager, the emoji bubbles...): they join
// ListenerList<ObjectsListener> while enabled.
class ObjectsListener {
 public:
  virtual ~ObjectsListener() = default;
  virtual void PlayCharacterHappy() {}
  virtual void PlayCandy() {}
  virtual void PlayGroundTouch() {}
  virtual void AddTurboTime() {}
  virtual void PlayBombFalling() {}
  // A bomb pack's clip (empty: the board's own bomb sound).
  virtual void PlayBomb(const std::string& clip) { (void)clip; }
  // A bad person came on screen.
  virtual void SetAngryEmoji(HookingObject& person) { (void)person; }
};

// ---- the hookable object

class HookingObject : public InteractiveObject {
 public:
  // ---- template settings (interactiveSinceStartup, fallWithPreviousObject,
  // isScenarioObject, isBoss and cameraActivationOffset live in InteractiveObject)
  int objectWeight = 20;
  bool forceEmergencyCountdown = false;
  bool dontDissapearWhenOffscreen = false;
  Ref<GameObject> attachToAnotherObject;
  bool followAttachedRotation = false;
  float extraOutScreenMargin = 0;
  bool overridesRigidbodyMass = false;
  bool isCandy = false;
  bool shakeOnHook = false;
  bool ignoreHookAfterSaved = false;
  bool ignoreHooks = false;
  bool shortRope = false;
  bool hardToLiftObject = false;
  float pullingForce = 0;
  float activationDelay = 0;  // real seconds
  std::vector<Ref<HookingObject>> forceObjectsToFall;
  bool isTemplate = true;
  bool notSavedByFloor = false;
  bool notLevelRequirement = false;
  bool isJointBreakingObject = false;
  Vec3 initialForce;
  bool loseIfGoesOffScreen = false;
  bool losesIfOutOfScreenDown = false;
  bool customActivationSequence = false;
  bool neverDisableColliders = false;
  bool notActivateChildColliders = false;
  ObjectiveEvent OnObjectLifted;
  ObjectiveEvent OnObjectActivated;
  ObjectiveEvent OnObjectHooked;
  float timeUntilTimeOut = 8;
  bool hardPullWhenHooked = false;
  // Boss, nested object and meteor settings (their behaviour: HookSpecialBranches).
  bool bossIsMeteor = true;
  float speed = 0.65f;
  Ref<HookingObject> nestedObject;
  Ref<GameObject> bossTrail;
  bool bossTextNotAligned = false;

  // ---- run-time state
  std::vector<Ref<WebHook>> activeHooks;
  int supportedWeight = 0;
  bool isSaved = false;
  Ref<Collider> objCollider;
  Ref<Rigidbody> rBody;
  Ref<MeshRenderer> meshRenderer;
  Ref<Component> objectSkinRenderer;  // the person's posed figure, when it has one
  bool isKey = false;
  Ref<TextMesh> numberText;
  Ref<LevelView> selfLevel;
  bool isTestingBlock = false;
  bool isOutOfScreen = true;
  bool appearedOnScreen = false;
  float xMargin = 0, yMargin = 0;
  bool nextObjectActivated = false;
  Ref<ParticleSystem> trailParticles;
  bool isBeingCaptured = false;
  bool savedByFloor = false;
  bool candyAlreadySavedByHook = false;
  bool forcedWin = false;
  bool liftedEventCalled = false;
  int currentCocoonLevel = 0;
  std::vector<Ref<GameObject>> lines;

  // The person's parts and the special parts (null when the object has none).
  HookPerson* characterController() const;
  HookPersonRoutine* characterAnimController() const;
  HookVehicle* vehicleBehaviour() const;
  HookRearObject* rearObject() const;
  HookSpecialBranches* specialBranches() const;
  HookItem* item() const;
  bool isTurboItem() const;
  // A bomb replaces TurnUnsafe and is saved by its own branch.
  virtual bool isBomb() const { return false; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void AfterAllUpdates() override;
  void OnCollisionEnter(const Collision& c) override;
  // What touching `other` does (a kinematic boss finds the floor by a cast and calls it).
  void OnContactWith(GameObject& other);

  // ---- activation
  void StartInteraction(bool calledFromConnector) override;
  void ForceOtherObjectsToFall();
  void AddToAutoAimList();

  // ---- the weight rule (asked by the webs)
  // True while the webs carry less than the weight. Starts a shake on a shakeOnHook
  // object unless one is running.
  bool ShouldBreak();
  // The same answer with no side effect (the break flash asks this on every update).
  bool IsTooHeavy() const { return supportedWeight < objectWeight; }
  // Too heavy: resets the cocoon level, true. Held: saves it when on screen, leaves the
  // auto-aim list (unless interactiveSinceStartup), false.
  bool CheckBreaking();
  // A web that sticks: its 10 count and it joins activeHooks (after CheckImpactEffects).
  void AddHook(WebHook& hook);
  // A web that breaks or is released: 10 less, never below 0.
  void ReleaseWeight();
  // A web that broke by its timer leaves the list too.
  void RemoveHook(WebHook& hook);
  void BreakAllHooks();
  void DisableColliders();

  // ---- outcomes
  void CheckImpactEffects();
  void SetObjectAsSaved(bool savedByHook);
  void SetAsSavedFromEvent() { SetObjectAsSaved(false); }  // scene events
  void OnLiftObject();
  virtual void TurnUnsafe();
  void MakeCoins(float nCoins);
  void OnScreenExit();
  // Starts EmergencyTimeOut on this object (when active).
  void StartEmergencyTimer();

  // ---- screen tracking
  bool IsOutOfScreen();
  // Where the screen test puts the edges of the view on the gameplay plane.
  struct ScreenEdges {
    float left = 0, right = 0, top = 0, bottom = 0;
    bool valid = false;
  };
  static ScreenEdges EdgesOf(const Camera* cam);

  // ---- queries
  bool ThisHasLayer(const std::string& layer) const;
  static bool IsPickableNotObjectiveOrCandy(const GameObject& obj);
  bool BelongsToCurrentPhase() const;

  // ---- scene wiring
  void UnattachObject();
  void UnfreezePosition();
  void SetIgnoreHooks(bool value) { ignoreHooks = value; }
  void ForceActivation();

  // ---- timed sequences
  Sequence DelayedActivation(Ref<HookingObject> self, bool calledFromConnector);
  Sequence SequencedJointBreaking();
  Sequence DelayedDeactivation();
  Sequence EmergencyTimeOut();
  Sequence DelayedForceWin();

  // The running shake (so a second one never starts over it).
  Tween shakeTween;

 private:
  GameManager* gm() const;
  static bool TutorialShowing(GameManager* gm);
  void StartNextObject();
  void Deactivate();
  // The coins for leaving the screen saved: once per object.
  void PayExitCoins();
  Ref<Component> person_, routine_, vehicle_, rear_, special_, item_;
  bool exitCoinsPaid_ = false;
  bool forceActivated_ = false;
};

// Calls fn on every live ObjectsListener (kept objects included), in the order they joined.
template <class Fn>
void TellObjectsListeners(Fn&& fn) {
  ListenerList<ObjectsListener>::ForEach(fn);
}
// The scene's effects pool, if any.
ObjectEffects* FindObjectEffects();
// "Boss_Coins_Multiplier" / "Candy_Coins_Multiplier": a value that does not parse or is
// below 0 gives the shipped default (logged).
float ReadCoinsMultiplier(DbManager& db, const RemoteKey& key);

// Registers HookingObject with every template setting and the operations scene events
// call (StartInteraction, SetObjectAsSaved, TurnUnsafe, UnattachObject, ...).
void RegisterObjectsComponents(ComponentRegistry& r);

}  // namespace sr

#include "objects/items_manager.h"
#include "objects/spawners.h"
#include "objects/special_objects.h"
