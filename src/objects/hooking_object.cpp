/*
 * Carries a hookable object through its life: setup, activation, the weight test and the watch on
 * the screen edges. Awake caches the parts on the same GameObject, and later steps branch on which
 * of them exist. StartInteraction marks the object active and hands over to DelayedActivation,
 * which clears isTemplate, makes the colliders solid and frees the body; until isTemplate is
 * cleared, Update does nothing. Webs change supportedWeight and activeHooks, and CheckBreaking
 * decides between breaking and saving. Update calls OnScreenExit when an object that had been seen
 * leaves the screen.
 */
#include <algorithm>
#include <cmath>

#include "objects/object_view.h"
#include "objects/objects.h"
#include "platform/log/log.h"
#include "platform/physics/physics.h"

namespace sr {

namespace {

template <class I>
Ref<Component> FindPart(GameObject& g) {
  if (I* p = g.GetComponent<I>()) return Ref<Component>(dynamic_cast<Component*>(p));
  return {};
}

template <class I>
I* PartOf(const Ref<Component>& r) {
  return r ? dynamic_cast<I*>(r.Get()) : nullptr;
}

}  // namespace

bool HookingObject::TutorialShowing(GameManager* gm) {
  return gm && gm->AnyListener([](TutorialListener& l) { return l.IsShowingTutorial(); });
}

ObjectEffects* FindObjectEffects() {
  // Null when the scene has no effects object, so callers test the result. The scene is searched
  // on each call.
  std::vector<ObjectEffects*> fx;
  FindObjectsOfType(fx);
  return fx.empty() ? nullptr : fx.front();
}

HookPerson* HookingObject::characterController() const {
  return PartOf<HookPerson>(person_);
}
HookPersonRoutine* HookingObject::characterAnimController() const {
  return PartOf<HookPersonRoutine>(routine_);
}
HookVehicle* HookingObject::vehicleBehaviour() const {
  return PartOf<HookVehicle>(vehicle_);
}
HookRearObject* HookingObject::rearObject() const {
  return PartOf<HookRearObject>(rear_);
}
HookSpecialBranches* HookingObject::specialBranches() const {
  return PartOf<HookSpecialBranches>(special_);
}
HookItem* HookingObject::item() const {
  return PartOf<HookItem>(item_);
}
bool HookingObject::isTurboItem() const {
  HookItem* i = item();
  return i && i->IsTurboItem();
}

GameManager* HookingObject::gm() const {
  return GameManager::get();
}

bool HookingObject::ThisHasLayer(const std::string& layer) const {
  return LayerMask::LayerToName(gameObject().layer()) == layer;
}

bool HookingObject::IsPickableNotObjectiveOrCandy(const GameObject& obj) {
  const std::string name = LayerMask::LayerToName(obj.layer());
  return name == "PickableNotObjective" || name == "Candy";
}

bool HookingObject::BelongsToCurrentPhase() const {
  GameManager* g = gm();
  LevelView* mine = selfLevel.Get();
  // The test on mine matters: without it an object outside any level would match while no phase is
  // set.
  return g && mine && g->currentPhase.Get() == mine;
}

// ---- creation

void HookingObject::Awake() {
  GameObject& g = gameObject();
  rBody = g.GetComponent<Rigidbody>();
  // True includes inactive children, so a collider that starts switched off is found too.
  objCollider = g.GetComponentInChildren<Collider>(true);
  objview::CacheRenderers(*this);
  person_ = FindPart<HookPerson>(g);
  routine_ = FindPart<HookPersonRoutine>(g);
  vehicle_ = FindPart<HookVehicle>(g);
  rear_ = FindPart<HookRearObject>(g);
  special_ = FindPart<HookSpecialBranches>(g);
  item_ = FindPart<HookItem>(g);
  isKey = item() && item()->IsKey();
  isVehicle = static_cast<bool>(vehicle_);
  isCharacter = static_cast<bool>(person_);
  isRearObject = static_cast<bool>(rear_);
  objview::AddOutline(*this);
  isSaved = false;
  selfLevel = g.GetComponentInParent<LevelView>(true);
  activeHooks.clear();
  // A candy keeps its own isTestingBlock value instead of taking the level's.
  if (!isCandy)
    if (LevelView* l = selfLevel.Get()) isTestingBlock = l->isTestingBlock;

  // A plain template must not be touched before its turn, so its own collider goes off here and
  // DelayedActivation switches objCollider on again.
  if (isTemplate && !isCharacter && !isBoss && !isVehicle && !hardToLiftObject && !isRearObject) {
    if (Collider* own = g.GetComponent<Collider>()) own->SetEnabled(false);
    if (HookSpecialBranches* s = specialBranches()) s->PrepareNestedCopy(*this);
  }
  Rigidbody* rb = rBody.Get();
  if (rb && !isTemplate) {
    rb->SetInterpolation(RigidbodyInterpolation::Interpolate);
    rb->SetCollisionDetectionMode(CollisionDetectionMode::ContinuousSpeculative);
  }
  if (!isCharacter && rb && !hardToLiftObject && !overridesRigidbodyMass) {
    // This g is the gravity and hides the GameObject of the same name above.
    const float g = Physics::gravity().y;
    const float multiplier = gm() ? gm()->objectsMassMultiplier : 1.0f;
    // Mass grows with gravity as well as weight. Weight 30, multiplier 1 and gravity -9.81 give 3
    // * (1 + 0.2 * 8.81), about 8.29.
    rb->SetMass(static_cast<float>(objectWeight) / 10.0f * (multiplier + 0.2f * (-g - 1)));
  }
  // Cleared last, because the body setup above still has to see the value the character came with.
  if (isCharacter) isTemplate = false;
}

void HookingObject::Start() {
  if (hardToLiftObject) {
    if (LevelView* l = selfLevel.Get()) {
      auto& list = l->interactiveObjects;
      // The level's list may already hold this object, and a second entry would make it count
      // twice there.
      if (std::find(list.begin(), list.end(), Ref<InteractiveObject>(this)) == list.end())
        list.push_back(Ref<InteractiveObject>(this));
    }
  }
  AddToAutoAimList();
}

void HookingObject::AddToAutoAimList() {
  GameManager* g = gm();
  if (!g) return;
  HookPersonRoutine* r = characterAnimController();
  const bool badGuy = r && r->isBadGuy && !ThisHasLayer("CharacterObjective");
  // These objects can be aimed at from the start. Others join the auto aim at the end of
  // DelayedActivation, so everything else returns here.
  if (!(badGuy || customActivationSequence || interactiveSinceStartup ||
        (hardToLiftObject && isScenarioObject)))
    return;
  g->AddToAutoAim(*this);
  isTemplate = false;
}

// ---- activation

void HookingObject::StartInteraction(bool calledFromConnector) {
  // Makes activation happen once. It also ends the recursion when two objects list each other in
  // forceObjectsToFall.
  if (objectActivated) return;
  GameManager* g = gm();
  // Tested before SetActive below, so an object that was inactive until now gets no timer here.
  // Level index 0 has no timer either.
  if (isScenarioObject && gameObject().CompareTag("DestroysCharacter") && forceEmergencyCountdown &&
      gameObject().activeInHierarchy() && g && g->currentLevelIndex != 0)
    StartEmergencyTimer();
  objectActivated = true;
  gameObject().SetActive(true);
  // A boss leaves here: it skips the delay, and InitBossBehaviour clears isTemplate and adds it to
  // the auto aim itself.
  if (isBoss) {
    if (HookSpecialBranches* s = specialBranches()) s->InitBossBehaviour(*this);
    return;
  }
  if (HookPerson* p = characterController(); p && p->isFallingChar) {
    p->isPickable = true;
    if (!calledFromConnector) p->MakeWarning(false);
  }
  if (isJointBreakingObject) StartSequence(SequencedJointBreaking());
  // Rear objects and vehicles start at once through their own parts further down, without the
  // tutorial wait or the activation delay.
  if (!isRearObject && !isVehicle) {
    // On the game manager: the wait outlives a deactivation of this object.
    if (g)
      g->StartSequence(DelayedActivation(Ref<HookingObject>(this), calledFromConnector));
    else
      StartSequence(DelayedActivation(Ref<HookingObject>(this), calledFromConnector));
    if (calledFromConnector && !forceObjectsToFall.empty()) ForceOtherObjectsToFall();
  }
  if (HookVehicle* v = vehicleBehaviour()) v->StartVehicleActivation();
  if (HookRearObject* r = rearObject()) r->StartMovement();
}

void HookingObject::ForceOtherObjectsToFall() {
  // A copy, because activating an object runs other code that could change the list during the
  // loop. Passing true lets the chain go on through each object's own list.
  const auto others = forceObjectsToFall;
  for (const Ref<HookingObject>& o : others)
    if (HookingObject* h = o.Get()) h->StartInteraction(true);
}

Sequence HookingObject::DelayedActivation(Ref<HookingObject> self, bool calledFromConnector) {
  // Ends the sequence if the object goes during a wait, so self can be dereferenced after each
  // one.
  co_await StopWhenGone(self);
  // An object without a body stops here: it gets no OnObjectActivated event and no auto aim entry
  // from this sequence.
  if (!self->rBody) co_return;
  Ref<GameManager> manager(GameManager::get());
  // The tutorial wait comes first, then the delay in real seconds, which a slowed or paused game
  // clock does not stretch.
  co_await WaitWhile([manager] { return TutorialShowing(manager.Get()); });
  co_await WaitRealSeconds(self->activationDelay);
  HookingObject& o = *self;
  o.isTemplate = false;
  o.OnObjectActivated.Invoke(&o);
  // When the nested copy takes over, the steps below are not for this object any more.
  if (HookSpecialBranches* s = o.specialBranches(); s && s->ActivateNestedCopy(o)) co_return;
  if (!o.notActivateChildColliders) {
    std::vector<Collider*> colliders;
    o.gameObject().GetComponentsInChildren(colliders, true);
    // The colliders become solid before the body is freed below, otherwise the object could drop
    // through what it rests on.
    for (Collider* c : colliders) c->SetTrigger(false);
    if (Collider* c = o.objCollider.Get()) c->SetEnabled(true);
  }
  GameManager* g = manager.Get();
  if (o.notLevelRequirement && g) g->OnObjectSecured(&o);
  if (o.isCharacter) {
    HookPerson* p = o.characterController();
    if (calledFromConnector && p) {
      Vec3 pos = o.transform().position();
      // A character that comes in through a connector is put back at depth 0, unless it has a
      // depth of its own.
      pos.z = p->hasDifferentZ ? p->differentZ : 0;
      o.transform().SetPosition(pos);
      p->MakeWarning(true);
    }
    if (HookPersonRoutine* r = o.characterAnimController()) r->Activate();
  } else if (!o.hardToLiftObject) {
    if (Rigidbody* rb = o.rBody.Get()) rb->SetKinematic(false);
  }
  if (!o.ThisHasLayer("NotPickableInteractive") && g) g->AddToAutoAim(o);
  if (o.initialForce.SqrLength() > 0)
    if (Rigidbody* rb = o.rBody.Get())
      rb->AddForce(o.initialForce * std::fabs(Physics::gravity().y), ForceMode::Impulse);
}

Sequence HookingObject::SequencedJointBreaking() {
  co_await WaitRealSeconds(activationDelay);
  // True keeps the world position, so the object does not jump when it changes parent.
  if (LevelView* l = selfLevel.Get()) transform().SetParent(&l->transform(), true);
  std::vector<ConfigurableJoint*> found;
  gameObject().GetComponentsInChildren(found, true);
  // Held as Refs because a joint may be destroyed by something else during the waits; such a joint
  // is skipped.
  std::vector<Ref<ConfigurableJoint>> joints(found.begin(), found.end());
  for (const Ref<ConfigurableJoint>& j : joints) {
    co_await WaitSeconds(0.25f);
    ConfigurableJoint* joint = j.Get();
    if (!joint) continue;
    // The point is worked out before Destroy, while the joint can still be read.
    const Vec3 at = transform().TransformPoint(joint->anchor());
    Destroy(joint);
    if (ObjectEffects* fx = FindObjectEffects()) fx->MakeSmokeExplosion(at);
  }
}

void HookingObject::UnattachObject() {
  attachToAnotherObject.Reset();
  if (Rigidbody* rb = rBody.Get()) rb->SetKinematic(false);
}

void HookingObject::UnfreezePosition() {
  if (Rigidbody* rb = rBody.Get()) rb->SetConstraints(kFreezeNone);
}

void HookingObject::ForceActivation() {
  // Once: a second activation would start the vehicle or the copy again.
  if (forceActivated_) return;
  forceActivated_ = true;
  // The special part comes first, and a vehicle is started here only when there is none.
  if (HookSpecialBranches* s = specialBranches())
    s->ForceActivation(*this);
  else if (HookVehicle* v = vehicleBehaviour())
    v->StartVehicleActivation();
}

// ---- the weight rule

bool HookingObject::ShouldBreak() {
  // Asking has a side effect: a too heavy object shakes for 0.2 seconds. The IsActive test keeps
  // repeated calls from stacking shakes on one transform.
  const bool tooHeavy = IsTooHeavy();
  if (tooHeavy && shakeOnHook && !shakeTween.IsActive()) {
    ShakeSettings s;
    s.duration = 0.2f;
    s.strength = {0.5f, 0.5f, 0.5f};
    s.vibrato = 20;
    s.randomness = 90;
    s.fadeOut = true;
    shakeTween = ShakeRotation(transform(), s);
  }
  return tooHeavy;
}

bool HookingObject::CheckBreaking() {
  // True means the weight won and the capture starts over at level 0. False means the object
  // holds, and unless it is off screen it has been saved by this very call.
  if (ShouldBreak()) {
    currentCocoonLevel = 0;
    return true;
  }
  if (!isOutOfScreen) SetObjectAsSaved(true);
  // Objects that were interactive from the start stay aimable after a save.
  if (!interactiveSinceStartup)
    if (GameManager* g = gm()) g->RemoveFromAutoAim(*this);
  return false;
}

void HookingObject::AddHook(WebHook& hook) {
  // Each web carries 10, so three webs give 30. The weight and the list are separate:
  // ReleaseWeight leaves activeHooks alone and RemoveHook leaves the weight, so a web that goes
  // needs both.
  supportedWeight += 10;
  activeHooks.push_back(Ref<WebHook>(&hook));
}

void HookingObject::ReleaseWeight() {
  // Stops at 0, so a web released twice cannot make the support negative.
  supportedWeight = std::max(0, supportedWeight - 10);
}

void HookingObject::RemoveHook(WebHook& hook) {
  activeHooks.erase(std::remove(activeHooks.begin(), activeHooks.end(), Ref<WebHook>(&hook)),
                    activeHooks.end());
}

void HookingObject::BreakAllHooks() {
  const auto hooks = activeHooks;  // a web may leave the list while breaking
  for (const Ref<WebHook>& h : hooks)
    if (WebHook* w = h.Get()) w->BreakHook();
}

void HookingObject::DisableColliders() {
  if (neverDisableColliders) return;
  std::vector<Collider*> colliders;
  gameObject().GetComponentsInChildren(colliders, true);
  // Nested objects with a HookingObject keep their colliders. The object's own collider is passed
  // over by the same test, so CheckImpactEffects switches that one off itself.
  for (Collider* c : colliders)
    if (!c->gameObject().GetComponent<HookingObject>()) c->SetEnabled(false);
}

// ---- the frame

bool HookingObject::IsOutOfScreen() {
  Bounds b;
  // Without bounds the margins keep their last values.
  if (objview::RendererBounds(*this, &b)) {
    xMargin = b.extents.x;
    yMargin = b.extents.y;
  }
  const Vec3 p = transform().position();
  // Anything deeper than 5 counts as gone, wherever it is on the screen.
  if (p.z > 5) return true;
  const ScreenEdges e = objview::MainEdges();
  // With no usable camera edges the object counts as visible, so nothing is deactivated by
  // mistake.
  if (!e.valid) return false;
  const float xm = xMargin * 1.2f + extraOutScreenMargin;
  const float ym = yMargin / 1.15f;
  // With an xMargin of 1, no extra margin and a left edge at -5, the object is out once x is below
  // -6.2. The bottom edge allows one unit more than the top.
  return p.x < e.left - xm || p.x > e.right + xm || p.y > e.top + ym || p.y + 1 < e.bottom - ym;
}

void HookingObject::Update() {
  if (isTemplate) return;
  // Measured on one frame in three; the value stays in place between, so entering and leaving may
  // be noticed up to two frames late.
  if (Time::FrameCount() % 3 == 0) isOutOfScreen = IsOutOfScreen();
  // appearedOnScreen turns the state into two events. An object that has not been seen yet cannot
  // leave, so one waiting above the screen is not treated as lost.
  if (!appearedOnScreen && !isOutOfScreen) {
    appearedOnScreen = true;
    HookPersonRoutine* r = characterAnimController();
    if (r && r->isBadGuy && objview::SkinVisible(*this))
      TellObjectsListeners([this](ObjectsListener& l) { l.SetAngryEmoji(*this); });
  } else if (appearedOnScreen && isOutOfScreen) {
    OnScreenExit();
  }
  if (!bossTextNotAligned && (!selfLevel || BelongsToCurrentPhase()))
    objview::FaceNumberTextToCamera(*this);
}

void HookingObject::AfterAllUpdates() {
  GameObject* target = attachToAnotherObject.Get();
  // A template is carried by its target until activation clears isTemplate. With
  // followAttachedRotation it goes on following, and turns as well.
  if (!target || !(isTemplate || followAttachedRotation)) return;
  transform().SetPosition(target->transform().position());
  if (followAttachedRotation) transform().SetRotation(target->transform().rotation());
}

Sequence HookingObject::DelayedDeactivation() {
  co_await WaitRealSeconds(0.2f);
  // An object that came back within the 0.2 seconds stays, and so does a character of the current
  // phase.
  if (!isOutOfScreen || (isCharacter && BelongsToCurrentPhase())) co_return;
  Deactivate();
}

void HookingObject::Deactivate() {
  // The trail is detached first, otherwise it would vanish together with the object.
  objview::DetachTrail(*this);
  gameObject().SetActive(false);
}

}  // namespace sr
