/*
 * Runs a person's body from creation to death: choosing its look, falling, landing, standing up,
 * being caught by a web, exploding and celebrating. A floor contact goes through TryLanding to
 * Land, which starts the stand-up sequence, and the routine component is told through
 * CharacterLanded once the person has settled. SetHooked undoes that state, so the same person can
 * be lifted and landed again. The steps share the flags beingHooked, returningToPos,
 * characterInSafeZone and exploded, plus four movement tweens that are killed before new ones
 * start.
 */
#include "characters/characters.h"

#include "characters/body_tweens.h"
#include "web/hook_behaviour.h"
#include "web/hook_pack.h"
#include "web/web.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "data/data.h"
#include "flow/flow.h"
#include "platform/anim/anim.h"
#include "platform/haptics/haptics.h"
#include "platform/log/log.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/sdk/sdk.h"

namespace sr {

namespace {

// Turns `from` toward `to` by at most maxDegrees.
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
  const float angle = Quat::Angle(from, to);
  // Within reach the target itself is returned, so a turn ends exactly on it. Otherwise the slerp
  // takes the allowed share of the arc: 30 degrees apart with a limit of 1.5 gives 0.05.
  if (angle <= maxDegrees || angle < 1e-4f) return to;
  return Quat::Slerp(from, to, maxDegrees / angle);
}

}  // namespace

// Searches the scene on every call and keeps no result. Gives null when the scene has none, so
// callers must check.
CharacterEffects* FindCharacterEffects() {
  std::vector<CharacterEffects*> fx;
  FindObjectsOfType(fx);
  return fx.empty() ? nullptr : fx.front();
}

// Same search as for the effects, with the same null result when nothing is found.
CharacterMarkers* FindCharacterMarkers() {
  std::vector<CharacterMarkers*> m;
  FindObjectsOfType(m);
  return m.empty() ? nullptr : m.front();
}

// Looked up on first use and kept. While none is found the search repeats on the next call, and
// null comes back, so callers test the result.
CharAnimationRoutine* CharacterBehaviour::animationRoutine() {
  if (!routine_) routine_ = gameObject().GetComponent<CharAnimationRoutine>();
  return routine_.Get();
}

bool CharacterBehaviour::IsBadGuy() {
  CharAnimationRoutine* r = animationRoutine();
  return r && r->isBadGuy;
}

// ---- creation

void CharacterBehaviour::Awake() {
  GameObject& g = gameObject();
  animator = g.GetComponent<Animator>();
  rb = g.GetComponent<Rigidbody>();
  skinnedRenderer = g.GetComponentInChildren<Figure>(true);
  selfLevel = g.GetComponentInParent<LevelView>(true);
  hookingObject = g.GetComponent<HookingObject>();
  // This mask serves the upright check in FixedUpdate, while floorLayerCast serves the landing
  // rays. They can differ when the manager supplies its own floor layers.
  mask = static_cast<int>(LayerMask::GetMask({"Floor"}));
  if (GameManager* m = gm()) {
    floorLayerCast = m->floorLayerCast;
    extraGravity = m->charactersExtraGravity;
  }
  // A scene without a floor mask still lands people on the floor layer.
  if (floorLayerCast == 0) floorLayerCast = mask;
  if (Rigidbody* body = rb.Get()) {
    body->SetInterpolation(RigidbodyInterpolation::Interpolate);
    if (!ignoreMassOverride) body->SetMass(overrideMass.get());
  }
  // A person that begins in the air takes the hanging pose at once. Unless it swims, its pickable
  // flag is copied from the hooking object's hard-to-lift setting.
  if (isFallingChar) {
    if (Animator* a = animator.Get()) a->SetTrigger("Suspend");
    if (!isSwimmer)
      if (HookingObject* h = hookingObject.Get()) isPickable = h->hardToLiftObject;
  }
}

void CharacterBehaviour::Start() {
  ReplaceSkinIfRepeated();
}

// Spreads people over the catalogue: level index 3, phase 1 and third place in the list give 3 + 1
// + 2 * 2 = 8. A plot character stops at the level index, so its look does not depend on phase or
// place. The result may exceed the catalogue, and ApplySkin wraps it.
int CharacterBehaviour::SkinIndex() const {
  const GameManager* m = GameManager::get();
  int index = m ? m->currentFakeLevelIndex : 0;
  if (isPlotCharacter) return index;
  if (const LevelView* level = selfLevel.Get()) {
    index += level->phaseIndex;
    const auto& people = level->levelCharacters;
    auto it = std::find(people.begin(), people.end(),
                        Ref<LevelCharacter>(const_cast<CharacterBehaviour*>(this)));
    // A person missing from the list counts as the first.
    const int position = it == people.end() ? 0 : static_cast<int>(it - people.begin());
    index += 2 * position;
  }
  return index;
}

// The look changes only once levels come round again, either by a level loop other than 0 or by a
// block marked as repeated. Without a catalogue the person keeps its own look.
void CharacterBehaviour::ReplaceSkinIfRepeated() {
  if (dontChangeSkin) return;
  GameManager* m = gm();
  const LevelView* level = selfLevel.Get();
  const bool repeated = (m && m->levelLoop != 0) || (level && level->isRepeatedBlock);
  if (!repeated) return;
  CharacterSkinCatalogue* catalogue = CharacterSkinCatalogue::get();
  if (!catalogue) return;
  ApplySkin(IsBadGuy() ? catalogue->badCharacters : catalogue->goodCharacters, SkinIndex());
}

// Returns false when the catalogue is empty or the template does not load, and the person is then
// unchanged. A missing figure or prop still counts as success.
bool CharacterBehaviour::ApplySkin(const std::vector<TemplateRef>& catalogue, int index) {
  if (catalogue.empty()) return false;
  const int n = static_cast<int>(catalogue.size());
  // The double remainder keeps negative indices in range: with 5 entries, 12 gives 2 and -2 gives
  // 3.
  const TemplateRef& entry = catalogue[static_cast<size_t>(((index % n) + n) % n)];
  GameObject* look = entry.Get();
  if (!look) {
    LogError("{}: skin template \"{}\" does not load; keeping the own look", name(), entry.name);
    return false;
  }
  const Figure* lookFigure = look->GetComponentInChildren<Figure>(true);
  Figure* own = skinnedRenderer.Get();
  if (lookFigure && own) {
    own->height = lookFigure->height;
    own->CopyLookFrom(*lookFigure);
  }
  appliedSkin = entry.name;
  if (!IsBadGuy()) return true;
  // A bad person also changes props: its own go, the look's first prop comes.
  for (const Ref<GameObject>& item : items)
    if (GameObject* i = item.Get()) i->SetActive(false);
  const CharacterBehaviour* lookPerson = look->GetComponent<CharacterBehaviour>();
  if (!lookPerson || lookPerson->items.empty()) return true;
  const GameObject* item = lookPerson->items.front().Get();
  if (!item) return true;
  // The prop's own bone name comes first, then the name of the object it hangs from in the look.
  // The bone of that name is then sought in this person, and the root holds the prop if there is
  // none.
  std::string bone;
  if (const CharacterItem* ci = item->GetComponent<CharacterItem>()) bone = ci->bone;
  if (bone.empty() && item->transform().parent())
    bone = item->transform().parent()->gameObject().name();
  Transform* holder = FindDescendant(transform(), bone);
  if (!holder) holder = &transform();
  GameObject* copy = Instantiate(*item, holder);
  if (!copy) return true;
  // The pose is copied relative to the holder, so the prop sits in this person's hand as it does
  // in the look's.
  copy->transform().SetLocalPositionAndRotation(item->transform().localPosition(),
                                                item->transform().localRotation());
  if (CharacterItem* ci = copy->GetComponent<CharacterItem>()) ci->bone.clear();  // placed
  copy->SetActive(true);
  // Joining the list lets a later skin change hide this copy along with the other props.
  items.push_back(Ref<GameObject>(copy));
  return true;
}

// ---- each step

void CharacterBehaviour::FixedUpdate() {
  Rigidbody* body = rb.Get();
  if (!body) return;
  // Applied as an acceleration, so the overridden mass does not alter the fall. It pauses while a
  // web pulls or the stand-up tweens run, and would fight both otherwise.
  if (!beingHooked && !returningToPos && !body->isKinematic())
    body->AddForce(upVector * -extraGravity, ForceMode::Acceleration);
  CharAnimationRoutine* routine = animationRoutine();
  if (returningToPos || (routine && routine->isFlying)) return;
  const Quat rot = body->rotation();
  const float tilt = Vec3::Angle(rot * Vec3::Up(), upDirection);
  // Keeps the heading and drops the other two angles, so righting the body does not turn it to
  // face elsewhere.
  const Quat upright = Quat::Euler(0, rot.EulerAngles().y, 0);
  const bool leaning = Quat::Angle(rot, upright) > 1e-3f;
  // An upright person has nothing to correct, whatever the floor cast would find.
  if (tilt < 50 && !leaning) return;
  RaycastHit hit;
  if (!Physics::SphereCast(body->position() + upVector * 0.25f, 0.2f, Vec3::Down(), &hit, 0.5f,
                           static_cast<uint32_t>(mask), QueryTriggerInteraction::Ignore))
    return;
  // From 50 degrees up the person counts as fallen over and needs the whole stand-up sequence. A
  // smaller lean is corrected below by 1.5 degrees a step, so 30 degrees takes about 20 steps.
  if (tilt >= 50) {
    if (gameObject().activeInHierarchy()) ReturnToPosition();
    return;
  }
  body->MoveRotation(RotateTowards(rot, upright, 1.5f));
}

void CharacterBehaviour::Update() {
  // Runs until the person is saved, moving one unit a second while turning toward yaw 90 at up to
  // 150 degrees a second. A quarter turn thus takes 0.6 seconds.
  if (!runToTheRight || hasBeenSaved) return;
  if (Animator* a = animator.Get()) a->SetBool("Running", true);
  const Quat rot = transform().rotation();
  const Vec3 e = rot.EulerAngles();
  const Quat facing = Quat::Euler(e.x, 90, e.z);
  PlaceBody(transform(), rb.Get(), transform().position() + Vec3::Right() * Time::DeltaTime(),
            RotateTowards(rot, facing, 150 * Time::DeltaTime()));
}

// ---- contacts

void CharacterBehaviour::OnCollisionEnter(const Collision& c) {
  GameObject* other = c.gameObject;
  // Contacts with the person's own parts must neither kill it nor land it.
  if (!other || other->transform().IsChildOf(transform())) return;
  Rigidbody* body = rb.Get();
  const bool kinematic = body && body->isKinematic();
  // A kinematic body ignores hazards except while standing up, when it is kinematic just for the
  // tweens. A hazard with a HookingObject kills during play as long as it is not saved; one under
  // a HookRearObject kills without those conditions.
  if ((!kinematic || returningToPos) && other->CompareTag("DestroysCharacter")) {
    GameManager* m = gm();
    HookingObject* hazard = other->GetComponentInParent<HookingObject>(true);
    if (m && m->areWePlaying && hazard && !hazard->isSaved) {
      Explode();
    } else if (CharacterPartInParents<HookRearObject>(*other)) {
      Explode();
    }
  }
  // Explode may have run just above, and a dead person must not go on to land and be marked as
  // saved.
  if (kinematic || exploded) return;
  TryLanding(*other);
}

bool CharacterBehaviour::FloorBelow(Vec3* hitPoint, GameObject** hitObject) const {
  const Vec3 origin = transform().position() + upVector * 0.5f + transform().up() * 0.25f;
  RaycastHit hit;
  if (!Physics::Raycast(origin, Vec3::Down(), &hit, 1.5f, static_cast<uint32_t>(floorLayerCast),
                        QueryTriggerInteraction::Ignore))
    return false;
  if (origin.y - hit.point.y >= 1) return false;
  *hitPoint = hit.point;
  *hitObject = hit.gameObject();
  return true;
}

// Gatekeeper for Land. A person that no web has lifted yet lands only on a LandingPatch, so
// standing on ordinary floor at the start does not save it. The safe-zone flag stops repeated
// contacts from landing it again until the next web hit.
void CharacterBehaviour::TryLanding(GameObject& other) {
  if (!other.CompareTag("Floor") || isFollowingAnimationRoutine) return;
  if (!liftedAtLeastOnce && !CharacterPartInParents<LandingPatch>(other)) return;
  if (characterInSafeZone || hasBeenSaved || returningToPos || beingHooked) return;
  Land(other);
}

void CharacterBehaviour::Land(GameObject&) {
  const Vec3 origin = transform().position() + upVector * 0.5f + transform().up() * 0.25f;
  RaycastHit hit;
  if (!Physics::Raycast(origin, Vec3::Down(), &hit, 1.5f, static_cast<uint32_t>(floorLayerCast),
                        QueryTriggerInteraction::Ignore))
    return;
  KillMovementTweens();
  if (origin.y - hit.point.y >= 1) return;
  GameObject* floor = hit.gameObject();
  // The tween aims at the height the ray found, which is a fixed number. On an ElevatorFloor it is
  // left out, here and in the stand-up sequence.
  if (!floor || !CharacterPartInParents<ElevatorFloor>(*floor))
    yMoveTween = MoveBodyAxis(transform(), rb.Get(), TweenAxis::Y, hit.point.y, 0.5f);
  Animator* a = animator.Get();
  if (!isSwimmer && a) {
    a->ResetTrigger("Suspend");
    a->SetTrigger("ExitTriggers");
  }
  // The tween may finish after the person is destroyed, so the callback holds a Ref and checks it
  // instead of keeping a bare pointer.
  Ref<CharacterBehaviour> self(this);
  zMoveTween =
      MoveBodyAxis(transform(), rb.Get(), TweenAxis::Z, hasDifferentZ ? differentZ : 0, 0.4f)
          .OnComplete([self] {
            CharacterBehaviour* p = self.Get();
            if (!p) return;
            p->returningToPos = false;
            CharAnimationRoutine* r = p->animationRoutine();
            if (r) r->isFlying = false;
            if (!p->isSwimmer && r) r->CharacterLanded();
          });
  // Touching down is what saves a good person. Bad people and swimmers are not marked here.
  if (!IsBadGuy() && !isSwimmer)
    if (HookingObject* h = hookingObject.Get()) h->SetObjectAsSaved(true);
  // The sequence kills the tweens begun above and starts its own set, whose Z tween then reports
  // the landing if the person is still marked as flying.
  if (gameObject().activeInHierarchy()) ReturnToPosition();
  CharAnimationRoutine* r = animationRoutine();
  // Smart characters get their next pose from their routine. Others have nobody to choose one, so
  // they are put in the happy idle here.
  if (a && !(r && r->isSmartCharacter)) {
    a->ResetTrigger("Suspend");
    a->SetTrigger("ExitTriggers");
    a->SetBool("Happy idle", true);
    a->SetBool("Jumping", false);
    a->SetBool("Running", false);
    a->SetBool("Walking", false);
  }
  characterInSafeZone = true;
}

// ---- standing up

void CharacterBehaviour::ReturnToPosition() {
  if (gameObject().activeInHierarchy()) StartSequence(ReturnToPositionSequence());
}

// Stands the person up on the floor beneath it. Land and FixedUpdate can both ask for this, and
// the first check drops a request made while one is running or a web is pulling.
Sequence CharacterBehaviour::ReturnToPositionSequence() {
  if (returningToPos || beingHooked) co_return;
  KillMovementTweens();
  Vec3 point;
  GameObject* floor = nullptr;
  if (!FloorBelow(&point, &floor)) co_return;
  if (!floor || !CharacterPartInParents<ElevatorFloor>(*floor))
    yMoveTween = MoveBodyAxis(transform(), rb.Get(), TweenAxis::Y, point.y, 0.5f);
  // Set only after the floor is found, so giving up earlier does not leave the person stuck in
  // this state. The body turns kinematic so that gravity and contacts do not work against the
  // tweens.
  returningToPos = true;
  if (Rigidbody* body = rb.Get()) {
    body->SetCollisionDetectionMode(CollisionDetectionMode::ContinuousSpeculative);
    body->SetKinematic(true);
  }
  CharAnimationRoutine* routine = animationRoutine();
  // The usual heading is 180. A haunter faces along its direction instead: 270 for right, 90 for
  // any other.
  float yaw = 180;
  if (routine && routine->haunterCharacter)
    yaw += routine->direction == MoveDirection::Right ? 90.0f : -90.0f;
  rotationTween = RotateBody(transform(), rb.Get(), Quat::Euler(0, yaw, 0), 0.4f);
  Ref<CharacterBehaviour> self(this);
  zMoveTween =
      MoveBodyAxis(transform(), rb.Get(), TweenAxis::Z, hasDifferentZ ? differentZ : 0, 0.4f)
          .OnComplete([self] {
            CharacterBehaviour* p = self.Get();
            CharAnimationRoutine* r = p ? p->animationRoutine() : nullptr;
            // Clearing isFlying before the call keeps one flight from being reported as landed
            // twice.
            if (!r || !r->isFlying) return;
            r->isFlying = false;
            if (!p->isSwimmer) r->CharacterLanded();
          });
  float centreX = transform().position().x;
  if (Collider* c = gameObject().GetComponent<Collider>()) centreX = c->bounds().center.x;
  // Moves by half the gap between the pivot and the collider's centre, which a tilted body has
  // shifted sideways. A pivot at 2.0 and a centre at 2.6 give 0.3.
  xMoveTween = MoveBodyAxis(transform(), rb.Get(), TweenAxis::X,
                            (centreX - transform().position().x) * 0.5f, 0.4f, true);
  if (!isSwimmer)
    if (Animator* a = animator.Get()) {
      a->ResetTrigger("Suspend");
      a->SetTrigger("ExitTriggers");
      a->SetTrigger("StandUp");
    }
  characterInSafeZone = true;
  co_await WaitSeconds(0.3f);
  returningToPos = false;
  if (Rigidbody* body = rb.Get()) body->SetKinematic(false);
}

void CharacterBehaviour::KillMovementTweens() {
  for (Tween* t : {&rotationTween, &zMoveTween, &xMoveTween, &yMoveTween})
    if (t->IsActive()) t->Kill();
}

// ---- web hits

void CharacterBehaviour::SetHooked(HookBehaviour&) {
  SetHooked();
}

// Hands the person over to the web. The tweens go first, since they would keep pulling the body
// back to its standing place.
void CharacterBehaviour::SetHooked() {
  KillMovementTweens();
  beingHooked = true;
  returningToPos = false;
  if (gameObject().activeInHierarchy()) StartSequence(HookTimer());
  CharAnimationRoutine* routine = animationRoutine();
  // During the tutorial the body's kinematic state is left as it is.
  if (Rigidbody* body = rb.Get(); body && !(routine && routine->doingTutorial))
    body->SetKinematic(false);
  if (Animator* a = animator.Get()) a->ResetTrigger("ExitTriggers");
  if (routine) {
    // Once caught, a person decides for itself after landing, even if it followed a fixed list of
    // actions before. SetAISuspended comes after both settings are in place.
    routine->isSmartCharacter = true;
    routine->disableEnvirovmentDetectors = false;
    routine->SetAISuspended();
  }
  // These three flags reopen the checks in TryLanding, so the next floor contact can land the
  // person wherever it is dropped.
  isFollowingAnimationRoutine = false;
  liftedAtLeastOnce = true;
  characterInSafeZone = false;
}

// For 0.35 seconds after a hit, extra gravity, landing and standing up are held off, giving the
// web time to lift the person away from the floor it still touches.
Sequence CharacterBehaviour::HookTimer() {
  co_await WaitSeconds(0.35f);
  beingHooked = false;
}

// ---- death

void CharacterBehaviour::Vibrate() {
  PlayHapticPulse(HapticPulse::Failure);
}

void CharacterBehaviour::EraseWebs() {
  // Each web stuck to the person hides its strands, then its whole pack goes.
  std::vector<HookBehaviour*> webs;
  gameObject().GetComponentsInChildren(webs, true);
  // Destroying a pack can take other webs of this list with it. The Refs let the loop notice that
  // and skip them.
  std::vector<Ref<HookBehaviour>> refs(webs.begin(), webs.end());
  for (const Ref<HookBehaviour>& w : refs) {
    HookBehaviour* hook = w.Get();
    if (!hook) continue;
    hook->EraseLines();
    if (HookPack* pack = hook->pack.Get()) Destroy(&pack->gameObject());
  }
}

namespace {

// Cosmetic steps of a death: a failure is logged and the death goes on.
template <class Fn>
void Cosmetic(Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    LogWarning("Explode catch, not a problem. {}", e.what());
  } catch (...) {
    LogWarning("Explode catch, not a problem. (unknown failure)");
  }
}

}  // namespace

// Kills the person once. The flag is set before anything else, so a contact or call arriving
// during the steps below returns at once. Sounds, webs and effects are wrapped because a failure
// there must not stop the phase from being counted or lost.
void CharacterBehaviour::Explode() {
  if (isInmortal || exploded) return;
  exploded = true;
  const bool bad = IsBadGuy();
  Cosmetic([bad] {
    TellCharacterSounds([bad](CharacterSounds& s) {
      if (bad)
        s.PlayDeathBadCharacter();
      else
        s.PlayDeathCharacter();
    });
  });
  GameManager* m = gm();
  HookingObject* h = hookingObject.Get();
  // Deaths in another phase still show their effects but neither advance nor lose the current one.
  const bool inCurrentPhase = m && selfLevel && m->currentPhase.Get() == selfLevel.Get();
  // A bad person killed before being caught counts, for its own phase only.
  if (bad && h && !h->isSaved && inCurrentPhase) {
    m->ActivateNextInteractableObject();
    m->OnObjectSecured(h);
  }
  Cosmetic([this] { EraseWebs(); });
  // The position and the tumbling figure are taken while the person is still active, before it is
  // switched off below.
  const Vec3 at = transform().position() + transform().up() * 0.25f;
  Cosmetic([at, bad] {
    if (CharacterEffects* fx = FindCharacterEffects()) fx->MakeDeathExplosion(at, bad);
  });
  // A lost person tumbles out of sight from the burst.
  if (!bad)
    Cosmetic([this] {
      if (const Figure* f = gameObject().GetComponentInChildren<Figure>())
        FigureTumble::Throw(*f, transform().position());
    });
  if (Collider* c = gameObject().GetComponent<Collider>()) c->SetEnabled(false);
  gameObject().SetActive(false);
  if (!bad && inCurrentPhase) {
    // Started on the manager because this object has just been switched off and cannot carry the
    // sequence itself.
    m->StartSequence(DelayedLoss(Ref<GameManager>(m)));
    Cosmetic([this] { Vibrate(); });
  }
}

Sequence CharacterBehaviour::DelayedLoss(Ref<GameManager> manager) {
  // Ends the sequence if the manager goes away during the wait, which is why it is used below
  // without a check. The wait is in real time, so slowed or paused game time does not stretch it.
  co_await StopWhenGone(manager);
  co_await WaitRealSeconds(0.2f);
  manager->EndGame(false, false);
}

// ---- the end of a phase or level

void CharacterBehaviour::OnPhaseOver() {
  if (CharAnimationRoutine* r = animationRoutine()) r->OnPhaseOver();
}

void CharacterBehaviour::OnGameLost() {
  if (CharAnimationRoutine* r = animationRoutine()) r->SetEndGame();
}

// Bad people leave at once. Good ones celebrate outside challenge mode, or when the phase's
// challenge was won or has no outcome to report. The routine is told of the end either way, so a
// lost challenge skips just the hearts and the dance.
void CharacterBehaviour::ShowFinalCharacterParticles(bool dance) {
  if (IsBadGuy()) return;
  GameManager* m = gm();
  bool celebrate = !m || !m->IsChallengeMode();
  if (!celebrate) {
    // The manager is known to exist here, since without one celebrate would already be true.
    LevelView* phase = m->currentPhase.Get();
    ChallengeRule* rule = phase ? phase->challengeManager.Get() : nullptr;
    const auto* outcome = dynamic_cast<const ChallengeOutcome*>(rule);
    celebrate = !rule || !outcome || outcome->WasChallengeWon();
  }
  if (celebrate) {
    const Vec3 at = transform().position() + transform().up() * 0.5f;
    CharacterEffects* fx = FindCharacterEffects();
    if (GameObject* hearts = fx ? fx->HeartCharacterParticles() : nullptr) {
      GameObject* copy = Instantiate(*hearts, at, hearts->transform().rotation(), &transform());
      if (copy) {
        copy->SetActive(true);
        if (ParticleSystem* ps = copy->GetComponent<ParticleSystem>()) ps->Play();
        heartParticles = copy;
      }
    }
    phaseCompleted = true;
    Animator* a = animator.Get();
    if (dance && a && a->isActiveAndEnabled()) {
      a->SetInteger("DanceIndex", Random::Range(0, 7));
      a->SetTrigger("Safe");
    }
    if (heartParticles && gameObject().activeInHierarchy()) StartSequence(FollowParticles());
  }
  if (CharAnimationRoutine* r = animationRoutine()) r->SetEndGame();
}

Sequence CharacterBehaviour::FollowParticles() {
  // Holds on to the hearts this sequence was started for, even if the field is later given others.
  // The loop ends when they are destroyed.
  Ref<GameObject> particles = heartParticles;
  while (GameObject* p = particles.Get()) {
    p->transform().SetPosition(transform().position() + transform().up() * 0.5f);
    co_await NextFrame();
  }
}

// Only falling people who do not swim get a marker. For someone seated in a vehicle the connector
// flag is dropped, so the marker is made as for an ordinary warning.
void CharacterBehaviour::MakeWarning(bool fromConnector) {
  if (!isFallingChar || isSwimmer) return;
  CharacterMarkers* markers = FindCharacterMarkers();
  if (!markers) return;
  const bool inVehicle = CharacterPartInParents<CharacterSeat>(gameObject()) != nullptr;
  markers->MakeMarker(*this, fromConnector && !inVehicle);
}

}  // namespace sr
