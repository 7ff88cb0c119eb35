/*
 * Flies one web to its target, ties the target to the pack's origin with a spring joint and lets
 * go again. SetTargetDirection must come first, because nothing moves without a pack; FixedUpdate
 * then moves the web and calls CheckPath until hasImpacted is set. A hit on a rigid body goes on
 * to OnHookImpactsObject and AddJoint, while a web that hits nothing in time is dismissed by
 * Update. Once the web holds, BendRope lays the rope round obstacles and DelayedBreak decides
 * whether the load is too heavy. The broken flag makes sure that the load is released once.
 */
#include "web/hook_behaviour.h"

#include <algorithm>
#include <cmath>

#include "flow/flow.h"
#include "platform/log/log.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/tween/tween.h"
#include "web/aim_box.h"
#include "web/hook_pack.h"
#include "web/hook_wobble_effect.h"
#include "web/rope.h"
#include "web/shooter_manager.h"
#include "web/web_seams.h"

namespace sr {

namespace {

constexpr float kSweepRadius = 0.25f;
// How far CheckPath sweeps ahead, for the main check and for the others. At the fallback speed of
// 5, a step of 0.02 s moves the web 0.1, so sweeps of 0.2875 overlap and leave no gap.
constexpr float kMainSweep = 0.2875f;
constexpr float kSideSweep = 0.1625f;
constexpr float kBendOffset = 0.15f;
// The strand ray starts 0.4 before the web end and is 0.5 long, so it reaches 0.1 past the end.
constexpr float kStrandBack = 0.4f;
constexpr float kStrandReach = 0.5f;
constexpr float kStrandWidth = 0.0075f;
constexpr float kStrandSpread = 0.03f;
constexpr int kMaxHits = 16;

// "_Color" when the line's material has it, else "_TintColor".
const char* ColorProperty(const Material& m) {
  return m.HasColor("_Color") ? "_Color" : "_TintColor";
}

void SetLinePoints(LineRenderer* l, const Vec3& a, const Vec3& b) {
  if (!l) return;
  l->SetPositionCount(2);
  l->SetPosition(0, a);
  l->SetPosition(1, b);
}

// Sets one bit for each named layer, so layers 3 and 5 give 8 + 32 = 40. An empty list keeps the
// fallback, but a list with only unknown names gives 0, a mask that matches no layer.
uint32_t MaskFrom(const std::vector<std::string>& names, int fallback, const char* what) {
  if (names.empty()) return static_cast<uint32_t>(fallback);
  uint32_t mask = 0;
  for (const std::string& n : names) {
    const int layer = LayerMask::NameToLayer(n);
    if (layer < 0) {
      LogWarning("Web {}: unknown layer \"{}\" left out", what, n);
      continue;
    }
    mask |= 1u << layer;
  }
  return mask;
}

// Shows the weight still missing, in tens: 50 to lift with 20 supported works out as (50 - 20) /
// 10 = 3.
void SetNumberText(HookingObject& o) {
  if (TextMesh* t = o.numberText.Get())
    t->text = std::to_string((o.objectWeight - o.supportedWeight) / 10);
}

// The reference is emptied too, so tests of activeJoint fail at once although the component lasts
// until the end of the frame.
void DestroyJoint(Ref<ConfigurableJoint>& joint) {
  if (ConfigurableJoint* j = joint.Get()) {
    j->SetEnabled(false);  // lets go now; the component goes at the end of the frame
    Destroy(j);
  }
  joint.Reset();
}

}  // namespace

HookPerson* PersonInParents(const GameObject& obj) {
  return FindInParents<HookPerson>(obj);
}

// ---- lifecycle

void HookBehaviour::Awake() {
  collisionMask = static_cast<int>(MaskFrom(collisionLayers, collisionMask, "collision"));
  obstaclesLayer = static_cast<int>(MaskFrom(obstacleLayers, obstaclesLayer, "obstacle"));
  if (!ropeRender.Get()) ropeRender = Ref<LineRenderer>(GetComponent<LineRenderer>());
  GameManager* gm = GameManager::get();
  if (LevelView* phase = gm ? gm->currentPhase.Get() : nullptr) {
    level = Ref<LevelView>(phase);
    bossLevel = phase->isSuperBossLevel;
    // These factors change the web's own values, so a hookDuration of 2 becomes 100. The factor
    // for extra long webs comes on top: in a boss level that has both, maxLifeTime grows 3 * 2.5 =
    // 7.5 times.
    if (bossLevel) {
      autoDestroyTime = 0.3f;
      maxLifeTime *= 3;
      hookDuration *= 50;
      durationAfterReset *= 50;
    }
    if (phase->extraLongWebs) maxLifeTime *= 2.5f;
  }
}

// The flash loops without end and holds a plain material pointer, so it must not outlive the web.
void HookBehaviour::OnDestroy() {
  colorBreakTween.Kill();
}

void HookBehaviour::FixedUpdate() {
  if (hasImpacted || !pack) return;
  ShooterManager* s = shooter.Get();
  const float speed = s ? s->shootSpeed : 5.0f;
  transform().SetPosition(transform().position() + direction * (Time::DeltaTime() * speed));
  CheckPath(transform().position(), direction, true);
}

void HookBehaviour::Update() {
  if (!pack) return;
  if (!hasImpacted) {
    // Flight time counts only until the impact. DismissHook sets hasImpacted, so it is called here
    // once.
    currentLifeTime += Time::DeltaTime();
    if (currentLifeTime > maxLifeTime) DismissHook();
    return;
  }
  if (useConstantDetection && activeJoint) BendRope();
  if (!strands.empty()) MantainLinePosition();
}

HookWobbleEffect* HookBehaviour::wobble() const {
  return GetComponent<HookWobbleEffect>();
}
LineRenderer* HookBehaviour::line() const {
  return ropeRender.Get();
}
void HookBehaviour::SetLineEnabled(bool on) {
  if (LineRenderer* l = line()) l->SetEnabled(on);
}
Material* HookBehaviour::LineMaterial() {
  LineRenderer* l = line();
  return l ? &l->material() : nullptr;
}

// ---- aiming

// Objects still above this height have not fallen into view: auto-aim leaves them.
constexpr float kAutoAimHeight = 2.0f;
// A boss hangs high: in a boss level every height counts.
constexpr float kBossAutoAimHeight = 50.0f;
// A person is aimed at this far above their feet, along their up.
constexpr float kPersonAimLift = 0.4f;
// A touch within this of a patch (in x and in y) goes to the patch.
constexpr float kPatchSnap = 0.4f;

// Starts from the touched point, lets auto-aim move it and then lets a patch move it again. The
// patch search runs second and on the moved point, so a patch near the auto-aim target wins. The
// final point is kept in desiredPoint, from which IsOutsideMargin measures.
void HookBehaviour::SetTargetDirection(ShooterManager* shooterManager, HookPack* hookPack,
                                       const Vec3& desiredTargetPoint, bool isContinuous) {
  pack = Ref<HookPack>(hookPack);
  GameObject* originObj = hookPack ? hookPack->hookOrigin.Get() : nullptr;
  const Vec3 origin = originObj ? originObj->transform().position() : transform().position();
  lastHookOrigin = origin;
  isContinuousHook = isContinuous;
  Vec3 aimed = desiredTargetPoint;
  GameManager* gm = GameManager::get();
  LevelView* phase = level.Get();
  bool redirected = gm && !gm->objectsToAutoAim.empty() && AutoAim(*gm, phase, aimed);
  if (phase && RedirectToPatch(*phase, aimed)) redirected = true;
  // A touch on the origin itself gives no direction to normalize, so the web gets a zero one and
  // is not turned.
  const Vec3 dir = !redirected && Vec3::Distance(origin, aimed) < 0.00001f
                       ? Vec3::Zero()
                       : (aimed - origin).Normalized();
  shooter = Ref<ShooterManager>(shooterManager);
  direction = dir;
  desiredPoint = aimed;
  if (dir.SqrLength() > 0) transform().LookAt(aimed);
}

// Gathers the listed objects first and the level's characters second. The height limit and the
// template and rear-object tests apply only to the first group. A character may come in through
// both, which does not change the choice, as NearestInBox keeps the earlier of two equal
// distances.
std::vector<HookingObject*> HookBehaviour::AutoAimCandidates(const GameManager& gm,
                                                             LevelView* phase) const {
  const float heightLimit = bossLevel ? kBossAutoAimHeight : kAutoAimHeight;
  std::vector<HookingObject*> candidates;
  for (const Ref<InteractiveObject>& ref : gm.objectsToAutoAim) {
    auto* h = dynamic_cast<HookingObject*>(ref.Get());
    if (!h || std::find(candidates.begin(), candidates.end(), h) != candidates.end()) continue;
    if (!h->gameObject().activeInHierarchy() || h->transform().position().y >= heightLimit)
      continue;
    if (h->isTemplate || h->ignoreHooks || h->isRearObject) continue;
    candidates.push_back(h);
  }
  if (phase) {
    const int notPickable = LayerMask::NameToLayer("NotPickableInteractive");
    for (const Ref<LevelCharacter>& c : phase->levelCharacters) {
      LevelCharacter* lc = c.Get();
      HookingObject* h = lc ? lc->GetComponent<HookingObject>() : nullptr;
      if (!h || h->gameObject().layer() == notPickable || h->ignoreHooks ||
          !h->gameObject().activeInHierarchy())
        continue;
      candidates.push_back(h);
    }
  }
  if (*ignoreCharacters) std::erase_if(candidates, [](HookingObject* h) { return h->isCharacter; });
  return candidates;
}

// Compares the aimed point with the centres of the colliders, or with the object's position when
// it has no collider. candidates and centres run in parallel, so one index serves both. When
// nothing is in the box, aimed is left as it was.
bool HookBehaviour::AutoAim(const GameManager& gm, LevelView* phase, Vec3& aimed) {
  const std::vector<HookingObject*> candidates = AutoAimCandidates(gm, phase);
  auto centre = [](HookingObject* h) {
    Collider* c = h->objCollider.Get();
    return c ? c->bounds().center : h->transform().position();
  };
  std::vector<Vec3> centres;
  for (HookingObject* h : candidates) centres.push_back(centre(h));
  const int at = NearestInBox(centres, aimed, g4XMargin, g4YMargin, false);
  if (at < 0) return false;
  HookingObject* best = candidates[static_cast<size_t>(at)];
  aimed = best->isCharacter ? best->transform().position() +
                                  best->transform().TransformDirection(Vec3::Up()) * kPersonAimLift
                            : centres[static_cast<size_t>(at)];
  // These two fields narrow CheckPath to this target: the web passes other objects on its way,
  // except hard-to-lift ones that are not part of the scenario.
  nextHookIsDirected = true;
  directedTarget = Ref<GameObject>(&best->gameObject());
  if (gm.debugAutoAim) LogDebug("Best: {}", best->gameObject().name());
  return true;
}

bool HookBehaviour::RedirectToPatch(LevelView& phase, Vec3& aimed) {
  std::vector<Component*> patches;
  std::vector<Vec3> places;
  // Patches already done are left out before the search, so they cannot hide an open one that is a
  // little farther away.
  for (WebPatchTarget* p : phase.FindInBlock<WebPatchTarget>()) {
    auto* c = dynamic_cast<Component*>(p);
    if (!c || p->alreadyPatched) continue;
    patches.push_back(c);
    places.push_back(c->transform().position());
  }
  const int at = NearestInBox(places, aimed, kPatchSnap, kPatchSnap, true);
  // Only the nearest patch counts; an inactive one redirects nothing.
  if (at < 0 || !patches[static_cast<size_t>(at)]->gameObject().activeInHierarchy()) return false;
  Component* patch = patches[static_cast<size_t>(at)];
  LogDebug("Patch redirect");
  directedTarget = Ref<GameObject>(&patch->gameObject());
  nextHookIsDirected = true;
  aimed = places[static_cast<size_t>(at)];
  return true;
}

// Measures to the nearest spot of the collider, not to its centre, so a large object passes when
// any part of it is near the touch. A detectionMargin of 0.4 allows 0.4 * 1.5 = 0.6. A hit without
// a collider counts as outside.
bool HookBehaviour::IsOutsideMargin(const RaycastHit& hit) const {
  const Collider* c = hit.collider.Get();
  if (!c) return true;
  const float margin = bossLevel ? 900.0f : detectionMargin * 1.5f;
  return Vec3::Distance(desiredPoint, c->ClosestPoint(desiredPoint)) > margin;
}

// Sweeps a sphere ahead and takes the first hit that passes the tests, in the order the cast
// reports them. On success the web stops there, hitInfo is filled and the target is attached if it
// has a rigid body; otherwise the flight goes on.
bool HookBehaviour::CheckPath(const Vec3& origin, const Vec3& newDirection, bool isMain) {
  RaycastHit hits[kMaxHits];
  const int n = Physics::SphereCastNonAlloc(origin, kSweepRadius, newDirection, hits, kMaxHits,
                                            isMain ? kMainSweep : kSideSweep,
                                            static_cast<uint32_t>(collisionMask));
  if (n == 0) return false;
  const int stopsRope = LayerMask::NameToLayer("StopsRope");
  const int activable = LayerMask::NameToLayer("ActivableObject");
  GameObject* target = directedTarget.Get();
  HookingObject* directed = target ? FindInParents<HookingObject>(*target) : nullptr;
  directedHookingObject = Ref<HookingObject>(directed);
  const RaycastHit* taken = nullptr;
  for (int i = 0; i < n && !taken; ++i) {
    const RaycastHit& hit = hits[i];
    Collider* c = hit.collider.Get();
    if (!c) continue;
    GameObject& go = c->gameObject();
    // A person is judged by isPickable, and the two special layers are accepted at any distance
    // from the touch. Only the remaining objects must lie within the margin.
    bool acceptable;
    if (HookPerson* person = PersonInParents(go))
      acceptable = person->isPickable;
    else if (go.layer() == stopsRope || go.layer() == activable)
      acceptable = true;
    else
      acceptable = !IsOutsideMargin(hit);
    HookingObject* owner = FindInParents<HookingObject>(go);
    // Overrules the tests above, so an object that is off screen or ignores hooks is never taken.
    if (owner && (owner->isOutOfScreen || owner->ignoreHooks)) acceptable = false;
    // An undirected web takes any acceptable hit. One aimed at a hooking object takes that object
    // or a heavy one in the way. One aimed at something else, such as a patch that belongs to no
    // hooking object, takes only that very object.
    if (!nextHookIsDirected) {
      if (acceptable) taken = &hit;
    } else if (directed) {
      if (owner && acceptable &&
          (owner == directed || (owner->hardToLiftObject && !owner->isScenarioObject)))
        taken = &hit;
    } else if (!owner && acceptable && &go == target) {
      taken = &hit;
    }
  }
  if (!taken) return false;

  hitInfo = {taken->collider, taken->point, taken->normal, taken->distance};
  Collider* c = taken->collider.Get();
  CheckTrap(*taken);
  hasImpacted = true;
  TellWebListeners([](WebListener& l) { l.PlayTelaranaAdherida(); });
  const bool mesh = dynamic_cast<MeshCollider*>(c) != nullptr;
  transform().SetPosition(mesh ? taken->point : c->ClosestPoint(taken->point));
  // As a child of the body the web end moves along with it. Scenery has no body to follow and gets
  // no joint, so stuckToScenery_ is what lets IsStuck count such a web.
  if (Rigidbody* rb = FindInParents<Rigidbody>(c->gameObject())) {
    transform().SetParent(&rb->transform(), true);
    OnHookImpactsObject(c->gameObject());
  } else {
    stuckToScenery_ = true;
    if (HookWobbleEffect* w = wobble()) w->SetStraightLine();
  }
  return true;
}

// Acts only on the ActivableObject layer and sets off whatever it finds there. The trap must be on
// the hit object itself, while a patch or a drone may also sit on a parent. The web's lines then
// go after autoDestroyTime.
void HookBehaviour::CheckTrap(const RaycastHit& hit) {
  Collider* c = hit.collider.Get();
  if (!c || c->gameObject().layer() != LayerMask::NameToLayer("ActivableObject")) return;
  hasImpacted = true;
  trapped_ = true;
  GameObject& go = c->gameObject();
  if (auto* trap = go.GetComponent<WebTrapTarget>()) trap->ActivateTrap();
  if (auto* patch = FindInParents<WebPatchTarget>(go))
    patch->Patch(hit.point, normalColor, LineMaterial());
  if (auto* drone = FindInParents<WebDroneTarget>(go)) drone->RecieveHit();
  StartSequence(DelayedDestroy());
}

// ---- attachment

void HookBehaviour::OnHookImpactsObject(GameObject& hookedObject) {
  // The flight trail goes out.
  if (ParticleSystem* trail = GetComponentInChildren<ParticleSystem>())
    trail->gameObject().SetActive(false);
  // Both are set before anything else: AddExtraLines and DelayedBreak give up without
  // attachedObject, and MoveFixedEnd gives up without connectedBody.
  Rigidbody* rb = FindInParents<Rigidbody>(hookedObject);
  connectedBody = Ref<Rigidbody>(rb);
  attachedObject = Ref<HookingObject>(FindInParents<HookingObject>(hookedObject));
  HookPack* p = pack.Get();
  GameObject* originObj = p ? p->hookOrigin.Get() : nullptr;
  if (originObj) AddJoint(*originObj, hookedObject, true);
  if (HookWobbleEffect* w = wobble()) w->SetStraightLine();

  if (HookingObject* o = attachedObject.Get()) {
    o->CheckImpactEffects();
    if (durationAfterReset != 0) {
      // A new web gives the others on the object a fresh countdown: each one still waiting to
      // break starts again with durationAfterReset. The loop runs over a copy, so it does not
      // depend on activeHooks staying the same while routines restart.
      const std::vector<Ref<WebHook>> hooks = o->activeHooks;
      for (const Ref<WebHook>& h : hooks) {
        auto* web = dynamic_cast<HookBehaviour*>(h.Get());
        if (!web || web == this || web->broken || !web->breakingRoutine.IsRunning()) continue;
        web->breakingRoutine.Stop();
        web->hookDuration = durationAfterReset;
        web->breakingRoutine = web->StartSequence(web->DelayedBreak());
      }
    }
    o->AddHook(*this);
    breakingRoutine = StartSequence(DelayedBreak());
    if (TextMesh* number = o->numberText.Get()) {
      Transform* t = &number->transform();
      // Equal weights mean that nothing is missing, so the number shrinks away instead of showing
      // 0.
      if (o->objectWeight == o->supportedWeight)
        Scale(*t, 0.0f, 0.125f);
      else
        SetNumberText(*o);
    }
  }
  if (WebPerson* person = FindInParents<WebPerson>(hookedObject)) {
    HookingObject* o = attachedObject.Get();
    // A person on a heavy object that is still due to break free is not marked as hooked.
    if (!(o && o->hardToLiftObject && o->ShouldBreak())) person->SetHooked(*this);
  }
  LevelView* phase = level.Get();
  if (!(phase && phase->isHangingCharLevel)) AddExtraLines();
  if (GameObject* fx = webImpactParticles.Get()) {
    GameObject* burst = Instantiate(*fx, transform().position(), fx->transform().rotation());
    if (burst && originObj) {
      burst->transform().LookAt(originObj->transform().position());
      burst->transform().SetPosition(burst->transform().position() +
                                     burst->transform().TransformDirection(Vec3::Forward()) * 0.1f);
    }
  }
}

// Objects are pulled in by retractForce as soon as they are caught. A person is not, unless
// hardPullWhenHooked is set on their object.
float HookBehaviour::RetractAmount(const GameObject& toObject) const {
  const HookingObject* o = FindInParents<HookingObject>(toObject);
  const bool person = PersonInParents(toObject) != nullptr;
  return (!person || (o && o->hardPullWhenHooked)) ? retractForce : 0.0f;
}

// Hangs the target's body from fromObject, which is the pack's origin for a direct hit and a wrap
// point after a bend. The rope length is the present distance less the retraction: 3 away with a
// retraction of 0.15 gives 2.85, and never less than kMinRopeLength. Without a rigid body no joint
// is made.
void HookBehaviour::AddJoint(GameObject& fromObject, GameObject& toObject, bool isDirectHook) {
  Rigidbody* rb = FindInParents<Rigidbody>(toObject);
  if (!rb) return;
  // The retract override stays in the web for later wraps.
  if (const HookingObject* o = FindInParents<HookingObject>(toObject)) {
    // The last test that applies wins: a heavy object with a pullingForce of 0.3 ends at 0.3, not
    // 0.15.
    if (o->hardToLiftObject) retractForce = 0.15f;
    if (o->hardPullWhenHooked) retractForce = 0.1f;
    if (o->pullingForce != 0) retractForce = o->pullingForce;
  }
  const bool person = PersonInParents(toObject) != nullptr;
  GameManager* gm = GameManager::get();
  // Only people are held to the angle limits set below, and the game can switch that off too. For
  // other objects the motion is free, so the limits have no effect.
  const bool limitRotation = person && !(gm && gm->ignoreHookRotationLimits);

  ConfigurableJoint& j = fromObject.AddComponent<ConfigurableJoint>();
  j.SetConnectedBody(rb);
  j.SetAxis({1, 1, 1});
  j.SetXMotion(JointMotion::Limited);
  j.SetYMotion(JointMotion::Limited);
  j.SetZMotion(JointMotion::Limited);
  j.SetLinearLimitSpring({springAmount, 0});
  const JointMotion angular = limitRotation ? JointMotion::Limited : JointMotion::Free;
  j.SetAngularXMotion(angular);
  j.SetAngularYMotion(angular);
  j.SetAngularZMotion(angular);
  j.SetHighAngularXLimit(100);
  j.SetLowAngularXLimit(-100);
  j.SetAngularYLimit(100);
  j.SetAngularZLimit(100);
  // Switched off before the anchor is set by hand, so that the joint does not work out its own.
  j.SetAutoConfigureConnectedAnchor(false);
  // In the body's frame: after a wrap the web end's parent is a collider's object.
  const Vec3 end = transform().position();
  j.SetConnectedAnchor(rb->transform().InverseTransformPoint(end));
  const float distance = Vec3::Distance(fromObject.transform().position(), end);
  linearLimit_ = std::max(kMinRopeLength, distance - RetractAmount(toObject));
  j.SetLinearLimit({linearLimit_, 0.001f, 0.05f});
  activeJoint = Ref<ConfigurableJoint>(&j);

  const HookingObject* o = FindInParents<HookingObject>(toObject);
  if (o && o->shortRope) StartSequence(ShortenRopeWhenHigh(linearLimit_));
  // Things are knocked along the flight direction and get their rope length set again a little
  // later; people get neither.
  if (!person) {
    rb->AddForce(direction * punchForce, ForceMode::Impulse);
    StartSequence(DelayedExtendLimit());
  }
  LevelView* phase = level.Get();
  // Only the first catch may move the web end or change its parent. After a bend it must stay
  // where it caught, since just the other end of the joint has moved.
  if (isDirectHook && !(phase && phase->isHangingCharLevel)) {
    Collider* hc = hitInfo.collider.Get();
    if (hc && person && !dynamic_cast<MeshCollider*>(hc))
      transform().SetPosition(hc->ClosestPoint(hitInfo.point));
    transform().SetParent(&toObject.transform(), true);
  }
}

// ---- release

void HookBehaviour::SwitchLineOff() {
  SetLineEnabled(false);
}

void HookBehaviour::ResetHookColor() {
  if (Material* m = LineMaterial()) m->SetColor(ColorProperty(*m), normalColor);
}

// Fades between the present colour and breakingColor until it is killed. Each update looks at the
// object again, so when other webs make the load bearable, or the object is gone, the flash ends
// itself and the normal colour returns.
void HookBehaviour::StartFlash() {
  Material* m = LineMaterial();
  if (!m) return;
  const char* property = ColorProperty(*m);
  Ref<HookBehaviour> self(this);
  colorBreakTween = To<Color>(
                        *this, [m, property] { return m->GetColor(property); },
                        [m, property](Color c) { m->SetColor(property, c); }, breakingColor, 0.1f)
                        .SetLoops(-1, LoopType::Yoyo)
                        .OnUpdate([self] {
                          HookBehaviour* w = self.Get();
                          if (!w) return;
                          HookingObject* o = w->attachedObject.Get();
                          if (o && o->IsTooHeavy()) return;
                          w->colorBreakTween.Kill();
                          w->ResetHookColor();
                        });
}

// The flag is set first, so the weight is given back once even if this is called again. Unlike
// ReleaseQuietly, it leaves the web on the object's list, and EraseLines hides the strands of all
// webs on that object.
void HookBehaviour::BreakHook() {
  if (broken) return;
  broken = true;
  breakingRoutine.Stop();
  if (HookingObject* o = attachedObject.Get()) o->ReleaseWeight();
  colorBreakTween.Kill();
  DestroyJoint(activeJoint);
  EraseLines();
  SwitchLineOff();
}

// Takes down this web alone: it leaves the object's list and hides its own strands, while the
// other webs on the object keep theirs.
void HookBehaviour::ReleaseQuietly() {
  if (broken) return;
  broken = true;
  breakingRoutine.Stop();
  if (HookingObject* o = attachedObject.Get()) {
    o->ReleaseWeight();
    o->RemoveHook(*this);
  }
  colorBreakTween.Kill();
  DestroyJoint(activeJoint);
  for (const Ref<GameObject>& s : strands)
    if (GameObject* g = s.Get()) g->SetActive(false);
  strands.clear();
  strandOffsets.clear();
  SwitchLineOff();
}

// Only the first point is used, and no wrap position is added to the wobble effect as it is for
// bends from BendRope.
void HookBehaviour::OnRopeWrap(Rope&, RopeWrapArgs& args) {
  if (!args.wrapPoints.empty()) MoveFixedEnd(args.wrapPoints.front(), false);
}

// Ends a web that caught nothing. The pack's origin is moved to the web end, not the other way
// round, and the whole pack is destroyed on arrival. hasImpacted is set to stop the flight and the
// life count. Without an origin the pack goes at once.
void HookBehaviour::DismissHook() {
  if (HookWobbleEffect* w = wobble()) w->SetStraightLine();
  hasImpacted = true;
  HookPack* p = pack.Get();
  GameObject* originObj = p ? p->hookOrigin.Get() : nullptr;
  if (!p || !originObj) {
    if (p) Destroy(&p->gameObject());
    return;
  }
  Ref<GameObject> packObject(&p->gameObject());
  Move(originObj->transform(), transform().position(), retreatTime).OnComplete([packObject] {
    if (GameObject* g = packObject.Get()) Destroy(g);
  });
}

// Starts when the web attaches, and again when another web joins the same object. A load that
// holds ends it with the normal colour. Otherwise the web warns, waits hookDuration and asks
// CheckBreaking: true breaks this web, false keeps it. Boss levels wait without the flash.
Sequence HookBehaviour::DelayedBreak() {
  HookingObject* o = attachedObject.Get();
  if (!o) co_return;
  if (o->ShouldBreak()) {
    if (!colorBreakTween.IsActive() && !bossLevel) StartFlash();
    EraseLines();
    co_await WaitSeconds(hookDuration);
    // A person held in a lesson keeps every web until the lesson's count is reached.
    Ref<HookingObject> held(o);
    co_await WaitWhile([held] {
      HookingObject* h = held.Get();
      HookPersonRoutine* r = h ? h->characterAnimController() : nullptr;
      return r && r->doingTutorial && h->IsTooHeavy();
    });
  } else {
    o->CheckBreaking();
    colorBreakTween.Kill();
    ResetHookColor();
    co_return;
  }
  // Read again because the object may have gone, or the web may have been broken, during the
  // waits.
  o = attachedObject.Get();
  if (!o || broken) co_return;
  if (!o->CheckBreaking()) {
    colorBreakTween.Kill();
    ResetHookColor();
    co_return;
  }
  broken = true;
  // The weight is given back before the number is written, so the text shows what is missing
  // without this web.
  o->ReleaseWeight();
  colorBreakTween.Kill();
  o->RemoveHook(*this);
  DestroyJoint(activeJoint);
  SetNumberText(*o);
  EraseLines();
  SwitchLineOff();
}

// Clears up after a trap was hit: the joint goes and the lines are switched off, but the web
// object itself stays.
Sequence HookBehaviour::DelayedDestroy() {
  co_await WaitSeconds(autoDestroyTime);
  DestroyJoint(activeJoint);
  if (attachedObject) EraseLines();
  SwitchLineOff();
}

// Waits until the load has come within half the first length and then makes that half the new
// limit, so it cannot sink back. From 2.85 it waits for less than 1.425 and sets 1.425. A bend
// replaces activeJoint, and the wait then follows the new joint; with no joint left it ends
// without a change.
Sequence HookBehaviour::ShortenRopeWhenHigh(float initialDistance) {
  co_await WaitUntil([this, initialDistance] {
    ConfigurableJoint* j = activeJoint.Get();
    return !j || Vec3::Distance(j->transform().position(), transform().position()) <
                     initialDistance * 0.5f;
  });
  if (ConfigurableJoint* j = activeJoint.Get()) {
    linearLimit_ = std::max(kMinRopeLength, initialDistance * 0.5f);
    j->SetLinearLimit({linearLimit_, 0.001f, 0.05f});
  }
}

// Fits the limit to where the load really is 0.3 s after the catch: at a distance of 2.5 it
// becomes 2.46. This can be longer or shorter than the length AddJoint set.
Sequence HookBehaviour::DelayedExtendLimit() {
  co_await WaitSeconds(0.3f);
  if (ConfigurableJoint* j = activeJoint.Get()) {
    const float d = Vec3::Distance(j->transform().position(), transform().position());
    linearLimit_ = std::max(kMinRopeLength, d - 0.04f);
    j->SetLinearLimit({linearLimit_, 0.001f, 0.05f});
  }
}

bool HookBehaviour::IsHolding() const {
  return !broken && activeJoint && attachedObject;
}

// Wider than IsHolding: a web on plain scenery counts too, though it has neither a joint nor an
// attached object.
bool HookBehaviour::IsStuck() const {
  return hasImpacted && !broken && (stuckToScenery_ || (attachedObject && activeJoint));
}

// ---- bending and explosions

bool HookBehaviour::IsOwnCollider(const Collider& c) const {
  // The first test covers colliders of the caught body, the second those that belong to the same
  // object through another body.
  if (connectedBody && c.attachedRigidbody() == connectedBody.Get()) return true;
  const HookingObject* o = attachedObject.Get();
  return o && FindInParents<HookingObject>(c.gameObject()) == o;
}

// Looks along the free stretch of rope, from the last bend to the web end, and adds at most one
// bend per call. lastHookOrigin then moves to the new bend, so the next call checks only the part
// beyond it.
void HookBehaviour::BendRope() {
  const Vec3 end = transform().position();
  const Vec3 d = end - lastHookOrigin;
  const float length = d.Length();
  if (length < 1e-4f) return;
  const Vec3 dir = d / length;
  RaycastHit hits[kMaxHits];
  const int n = Physics::RaycastNonAlloc(lastHookOrigin, dir, hits, kMaxHits, length,
                                         static_cast<uint32_t>(obstaclesLayer));
  for (int i = 0; i < n; ++i) {
    Collider* c = hits[i].collider.Get();
    if (!c) continue;
    // An explosion across the rope frees the object from all its webs, not just this one, and no
    // bend is made.
    if (c->gameObject().CompareTag("Explosion")) {
      if (HookingObject* o = attachedObject.Get()) {
        o->BreakAllHooks();
        o->TurnUnsafe();
      }
      return;
    }
    // The caught object itself and the web end's own spot never bend the rope.
    if (IsOwnCollider(*c) || Vec3::Distance(hits[i].point, end) < kWrapEndClearance) continue;
    const Vec3 p = hits[i].point;
    // A hit this close to the last bend is the same corner again, so it adds nothing.
    if (Vec3::Distance(p, lastHookOrigin) <= 0.01f) return;
    // The bend is pushed out from the obstacle's centre so that the rope passes beside it. With
    // the centre at x = 0 and a hit at x = 0.5, it lands at 0.65. When the hit is on the centre
    // itself there is no such direction, and the surface normal is used.
    Vec3 away = p - c->transform().position();
    away = away.SqrLength() > 1e-8f ? away.Normalized() : hits[i].normal;
    const Vec3 w = p + away * kBendOffset;
    CustomOnRopeWrap(w);
    lastHookOrigin = w;
    return;
  }
}

void HookBehaviour::CustomOnRopeWrap(const Vec3& wrappingPoint) {
  MoveFixedEnd(wrappingPoint, true);
}

// Swaps the joint for one that hangs from a new object at the bend, so the load swings round that
// point. The old joint must go before AddJoint runs, because AddJoint stores the new one in
// activeJoint and DestroyJoint would then remove that.
void HookBehaviour::MoveFixedEnd(const Vec3& point, bool drawBend) {
  if (!activeJoint) return;
  Rigidbody* rb = connectedBody.Get();
  if (!rb) return;
  HookPack* p = pack.Get();
  // A fixed point: a joint on an object without a body holds to the object's place.
  GameObject& bend = CreateGameObject("WrapPoint", p ? &p->transform() : nullptr);
  bend.transform().SetPosition(point);
  DestroyJoint(activeJoint);
  if (drawBend)
    if (HookWobbleEffect* w = wobble()) w->AddWrapPosition(point);
  AddJoint(bend, rb->gameObject(), false);
}

// ---- sticky strands

void HookBehaviour::AddExtraLines() {
  HookingObject* o = attachedObject.Get();
  if (!o) return;
  HookPack* p = pack.Get();
  const Vec3 end = transform().position();
  // One strand goes to each side, 0.03 from the web end. Each is listed twice: in strands, so that
  // this web can move it, and in the object's lines, so that EraseLines can hide it. strands and
  // strandOffsets must keep the same length and order.
  for (float sign : {1.0f, -1.0f}) {
    GameObject& s = CreateGameObject("Strand", p ? &p->transform() : nullptr);
    const Vec3 offset = Vec3::Right() * (kStrandSpread * sign);
    LineRenderer& strand = s.AddComponent<LineRenderer>();
    strand.SetWidth(kStrandWidth, kStrandWidth);
    if (LineRenderer* like = line()) strand.SetSharedMaterial(like->sharedMaterial());
    strand.SetPositions({end, end + offset});
    strands.push_back(Ref<GameObject>(&s));
    strandOffsets.push_back(offset);
    o->lines.push_back(Ref<GameObject>(&s));
  }
}

// Covers the strands of every web on the object. The webs that own them find them inactive in
// MantainLinePosition and drop them from their lists.
void HookBehaviour::EraseLines() {
  HookingObject* o = attachedObject.Get();
  if (!o) return;
  for (const Ref<GameObject>& l : o->lines)
    if (GameObject* g = l.Get()) g->SetActive(false);
}

bool HookBehaviour::MantainLinePosition() {
  HookPack* p = pack.Get();
  GameObject* originObj = p ? p->hookOrigin.Get() : nullptr;
  const Vec3 end = transform().position();
  const Vec3 from = originObj ? originObj->transform().position() : lastHookOrigin;
  Vec3 dir = end - from;
  dir = dir.SqrLength() > 1e-8f ? dir.Normalized() : direction;
  RaycastHit hits[10];
  const bool alive = gameObject().activeInHierarchy();
  const int n = alive ? Physics::RaycastNonAlloc(end - dir * kStrandBack, dir, hits, 10,
                                                 kStrandReach, static_cast<uint32_t>(collisionMask))
                      : 0;
  const bool hit = n > 0 && hits[0].collider;
  for (size_t i = 0; i < strands.size(); ++i) {
    GameObject* s = strands[i].Get();
    if (!s) continue;
    if (!hit || !s->activeSelf()) {
      s->SetActive(false);
      strands[i].Reset();
      continue;
    }
    SetLinePoints(s->GetComponent<LineRenderer>(), hits[0].point - dir * kBendOffset,
                  hits[0].point + strandOffsets[i]);
  }
  // Runs backwards so that erasing one entry does not shift those still to be checked. The offset
  // goes with its strand, which keeps the two lists paired.
  for (size_t i = strands.size(); i-- > 0;)
    if (!strands[i]) {
      strands.erase(strands.begin() + static_cast<std::ptrdiff_t>(i));
      strandOffsets.erase(strandOffsets.begin() + static_cast<std::ptrdiff_t>(i));
    }
  return !strands.empty();
}

}  // namespace sr
