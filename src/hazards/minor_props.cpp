/*
 * Small, mostly independent components set going by scene events, collisions or the frame loop.
 * Many hand their motion or material change to a tween, and the repeating ones either loop it
 * without end or start the next leg when one completes. Triggers recognise what enters by its tag,
 * by a component or by walking up its parents, and some keep a flag so that they fire once.
 * ElectricSwitch and WaterKiller work as a pair: the water's box collider stays off until the
 * water is high enough, and the switch reacts to whatever belongs to a WaterKiller.
 */
#include "hazards/minor_props.h"

#include <algorithm>
#include <cmath>

#include "characters/characters.h"
#include "economy/economy.h"
#include "flow/flow.h"
#include "platform/anim/anim.h"
#include "platform/log/log.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "presentation/presentation.h"

namespace sr {

namespace {
constexpr float kSinkY = -4.77f;

// Walks from the object up through its parents, so a collider on a limb matches when its root is
// listed. Empty references match nothing, which is why a caller can pass {} for `one`.
bool IsOneOf(const GameObject& obj, const Ref<GameObject>& one,
             const std::vector<Ref<GameObject>>& many) {
  for (const Transform* t = &obj.transform(); t; t = t->parent()) {
    const GameObject* g = &t->gameObject();
    if (one.Get() == g) return true;
    for (const Ref<GameObject>& m : many)
      if (m.Get() == g) return true;
  }
  return false;
}
// The first object below root (depth first) named like `like` and not `like` itself.
Transform* FindNamed(Transform& root, const GameObject& like) {
  for (int i = 0; i < static_cast<int>(root.childCount()); ++i) {
    Transform* c = root.GetChild(i);
    // The object itself is passed over, which matters when the source sits somewhere below root.
    if (c->gameObject().name() == like.name() && &c->gameObject() != &like) return c;
    if (Transform* t = FindNamed(*c, like)) return t;
  }
  return nullptr;
}
}  // namespace

// ---- ElectricSwitch, WaterKiller

void ElectricSwitch::OnCollisionEnter(const Collision& c) {
  if (c.gameObject) Touched(*c.gameObject);
}
void ElectricSwitch::OnTriggerEnter(Collider& other) {
  Touched(other.gameObject());
}
void ElectricSwitch::Touched(GameObject& other) {
  if (!other.GetComponentInParent<WaterKiller>(true)) return;
  if (ParticleSystem* p = electricExplosion.Get()) p->Play();
}

void WaterKiller::Start() {
  // With its box off, the water cannot touch an ElectricSwitch through that collider before Update
  // switches it on.
  if (BoxCollider* b = gameObject().GetComponent<BoxCollider>()) b->SetEnabled(false);
}
void WaterKiller::Update() {
  // The flag keeps the switch-on to a single time, even if the water later sinks and rises again.
  if (activated || transform().position().y < killingHeight) return;
  activated = true;
  if (BoxCollider* b = gameObject().GetComponent<BoxCollider>()) b->SetEnabled(true);
  if (ParticleSystem* p = electricParticles.Get()) p->Play();
}

// ---- WreckingBallMover

void WreckingBallMover::OnTriggerEnter(Collider& other) {
  Rigidbody* rb = other.gameObject().GetComponentInParent<Rigidbody>(true);
  if (!rb) return;
  // With a jail set, the body found must sit on that very object; with none set, any body that
  // enters is pushed.
  if (jail && jail.Get() != &rb->gameObject()) return;
  rb->AddForce(addForce * direction);
  // Turns round only after a push, so ignored bodies do not upset the alternation.
  direction = -direction;
}

// ---- BuildingSink

void BuildingSink::StartSinking() {
  StartSequence(Sink());
}
Sequence BuildingSink::Sink() {
  co_await WaitSeconds(delay);
  GameObject* b = building.Get();
  if (!b) co_return;
  ShakeSettings s;
  s.duration = 0.2f;
  s.strength = Vec3(0.04f, 0.04f, 0.04f);
  s.vibrato = 55;
  s.randomness = 90;
  ShakePosition(b->transform(), s);
  // Lasts as long as the shake, so the shake and the sinking do not move the building at the same
  // time.
  co_await WaitSeconds(0.2f);
  if (ParticleSystem* p = smokeParticles.Get()) p->Play();
  // Not relative, so kSinkY is the height the building ends at, not a distance to sink.
  MoveY(b->transform(), kSinkY, sinkTime).SetEase(Ease::Linear);
}

// ---- DecorationAnimalMover

void DecorationAnimalMover::Start() {
  // Folded in once, so a direction of -1 turns a displacement of 2 into -2, and later turns only
  // have to flip the sign.
  displacement *= direction;
  // The callbacks of this mover hold a Ref to it, so one that fires after the animal is gone does
  // nothing.
  DelayedCall(*this, startDelay, [self = Ref<DecorationAnimalMover>(this)] {
    if (DecorationAnimalMover* m = self.Get()) m->Move();
  });
}

// Also the first leg when waypoints are set: the animal walks its displacement once, and only then
// does RotateAndContinue choose a waypoint.
void DecorationAnimalMover::Move() {
  ++moves;
  Tween t = MoveX(transform(), displacement, displacementTime).SetRelative().SetEase(easeType);
  t.OnComplete([self = Ref<DecorationAnimalMover>(this)] {
    if (DecorationAnimalMover* m = self.Get()) m->RotateAndContinue();
  });
}

void DecorationAnimalMover::RotateAndContinue() {
  std::vector<GameObject*> points;
  // Empty references are dropped first, so a list holding nothing else falls back to walking to
  // and fro.
  for (const Ref<GameObject>& w : waypoints)
    if (GameObject* g = w.Get()) points.push_back(g);
  if (points.empty()) {
    // No waypoints (none or an empty list): to and fro.
    displacement = -displacement;
    RotateBy(transform(), Vec3(0, 180, 0), rotationTime);
    // The turn and the next leg start together; the walk does not wait out rotationTime.
    Move();
    return;
  }
  GameObject* to = points[Random::Range(0, static_cast<int>(points.size()))];
  transform().SetRotation(Quat::Identity());
  transform().LookAt(to->transform().position());
  ++moves;
  // The sr:: is needed, because inside the class a plain Move finds the member function, which
  // takes no arguments.
  sr::Move(transform(), to->transform().position(), displacementTime)
      .SetEase(easeType)
      .OnComplete([self = Ref<DecorationAnimalMover>(this)] {
        if (DecorationAnimalMover* m = self.Get()) m->RotateAndContinue();
      });
}

// ---- lateral movers

void GreenGoblinLateralMovement::StartMovement() {
  MoveX(transform(), amplitude, period)
      .SetRelative()
      .SetEase(Ease::Linear)
      .SetLoops(-1, LoopType::Yoyo);
}

void RightLeftMovementAnimation::StartMovingRight() {
  OnMovementStart.Invoke();
  MoveX(transform(), xMovement, movementTime).SetRelative().SetEase(Ease::Linear);
}

// ---- bobbing: from the start height, so nothing drifts however long it runs

void UpDownMovementAnimation::Start() {
  baseY_ = transform().position().y;
}
void UpDownMovementAnimation::Update() {
  counter += Time::DeltaTime();
  Vec3 p = transform().position();
  // Only y is replaced, so another mover can still carry the object along x and z.
  p.y = baseY_ + amplitude * std::sin(counter * speed);
  transform().SetPosition(p);
}

void UpDownUpdate::Start() {
  start_ = transform().position();
  hasBody_ = gameObject().GetComponent<Rigidbody>() != nullptr;
}
void UpDownUpdate::Update() {
  // An object with a body is moved in FixedUpdate through the body, the others here; the two tests
  // make sure that time_ advances in one place only.
  if (hasBody_) return;
  time_ += Time::DeltaTime();
  // x and z are written from the start position as well, so the object is held in place sideways.
  // With the factor 4, one bob takes about 1.57 seconds.
  transform().SetPosition(Vec3(start_.x, start_.y + 0.01f * std::sin(time_ * 4), start_.z));
}
void UpDownUpdate::FixedUpdate() {
  if (!hasBody_) return;
  Rigidbody* rb = gameObject().GetComponent<Rigidbody>();
  if (!rb) return;
  time_ += Time::DeltaTime();
  const Vec3 target(start_.x, start_.y + 0.005f * std::sin(time_ * 4), start_.z);
  // MoveTowards limits the step to 0.1, so a body knocked away comes back gradually instead of
  // jumping to its target.
  rb->MovePosition(useMoveTowards ? Vec3::MoveTowards(rb->transform().position(), target, 0.1f)
                                  : target);
}

// ---- triggers

void TweenTrigger::Trigger() {
  for (const Ref<TweenAnimation>& a : animations)
    if (TweenAnimation* t = a.Get()) t->Restart();
}
void TweenTrigger::OnTriggerEnter(Collider& other) {
  if (other.CompareTag("TweenTrigger")) Trigger();
}

void TriggerActivator::OnTriggerEnter(Collider& other) {
  // The flag is set only on a match, so other objects passing through do not use up the single
  // activation.
  if (activated || !IsOneOf(other.gameObject(), {}, targets)) return;
  activated = true;
  OnTriggerActivated.Invoke();
}

void ParticleTrigger::OnTriggerEnter(Collider& other) {
  if (IsOneOf(other.gameObject(), targetObject, targetObjects)) CheckTriggering();
}
void ParticleTrigger::CheckTriggering() {
  GameManager* gm = GameManager::get();
  // An entry refused between phases or outside play leaves triggered unset, so a later one can
  // still fire. Without a game manager the trigger is allowed.
  if (triggered || (gm && (gm->waitingToEndPhase || !gm->areWePlaying))) return;
  triggered = true;
  if (GameObject* src = particleToPlay.Get()) {
    Transform* parent = spawnScaled ? &transform() : nullptr;
    if (GameObject* fx = Instantiate(*src, transform().position(), Quat::Identity(), parent)) {
      fx->SetActive(true);
      if (ParticleSystem* p = fx->GetComponentInChildren<ParticleSystem>()) p->Play();
    }
  }
  OnParticleSpawning.Invoke();
}

void ParticleExtinguisher::ExtinguishParticles() {
  auto drop = [this](ParticleSystem& p) {
    // With a step of 0.3 a lifetime of 1 goes 0.7, 0.4, 0.1 and then 0, where the clamp holds it.
    p.startLifetime = std::max(0.0f, p.startLifetime - decreaseValue);
    p.startSize = std::max(0.0f, p.startSize - decreaseValue);
  };
  for (const Ref<ParticleSystem>& r : particlesToExtinct) {
    ParticleSystem* p = r.Get();
    if (!p || !p->gameObject().activeInHierarchy()) continue;
    drop(*p);
    if (!iterateOverChildren) continue;
    std::vector<ParticleSystem*> children;
    p->gameObject().GetComponentsInChildren(children);
    for (ParticleSystem* c : children)
      if (c != p) drop(*c);
  }
}

void ColliderDeactivator::DeactivateAllColliders() {
  std::vector<BoxCollider*> boxes;
  // The true takes in inactive children as well, so a part switched on later has its box off
  // already.
  gameObject().GetComponentsInChildren(boxes, true);
  for (BoxCollider* b : boxes) b->SetEnabled(false);
}

void HideAnimals::OnTriggerEnter(Collider& other) {
  CharacterDestroy* d = other.gameObject().GetComponentInParent<CharacterDestroy>(true);
  if (!d) return;
  Transform& t = d->transform();
  Scale(t, 0.0f, 2);
  // Relative, so the character sinks 2 units from where it stands, over the same 2 seconds as the
  // shrinking.
  MoveY(t, -2, 2).SetRelative();
}

// ---- material effects

void BlinkingObject::Start() {
  std::vector<MeshRenderer*> meshes;
  gameObject().GetComponentsInChildren(meshes);
  for (MeshRenderer* m : meshes)
    ColorTo(*m, m->material(), "_MainColor", targetColor, period)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Yoyo);
}

void TextureMover::StartTextureAnimation() {
  MeshRenderer* m = gameObject().GetComponent<MeshRenderer>();
  if (!m) return;
  // Incremental loops go on from where the last one ended, so the texture keeps sliding instead of
  // jumping back every duration.
  TextureOffsetTo(*m, m->material(), textureProperty, movementDirection, duration)
      .SetEase(Ease::Linear)
      .SetLoops(-1, LoopType::Incremental);
}

// NOLINTNEXTLINE(performance-unnecessary-value-param): scene events pass their argument by value
void AnimationParameterChanger::ToggleBool(std::string name) {
  if (Animator* a = gameObject().GetComponent<Animator>()) a->SetBool(name, !a->GetBool(name));
}
// NOLINTNEXTLINE(performance-unnecessary-value-param): scene events pass their argument by value
void AnimationParameterChanger::ForceAnimation(std::string name) {
  if (Animator* a = gameObject().GetComponent<Animator>()) a->Play(name);
}

void SimpleRotator::Update() {
  transform().Rotate(Vec3(0, speed * Time::DeltaTime(), 0), true);
}

void ScaleHighlight::Start() {
  if (activateOnStart) ActivateScaleHiglight();
}
void ScaleHighlight::ActivateScaleHiglight() {
  // The running loop is ended first, or a second call would leave two endless tweens working on
  // the same scale.
  tween_.Kill();
  tween_ =
      Scale(transform(), targetScale, scaleTime).SetEase(easeType).SetLoops(-1, LoopType::Yoyo);
}
void ScaleHighlight::StopScaleHightlight() {
  tween_.Kill();
}

// ---- CopyColliders

void CopyColliders::OnEnable() {
  Copy();
}

void CopyColliders::Copy() {
  GameObject* src = from.Get();
  GameObject* dst = to.Get();
  if (!src || !dst) return;
  std::vector<Collider*> colliders;
  src->GetComponentsInChildren(colliders, true);
  for (Collider* c : colliders) {
    // Matched by name alone, the first hit depth first, so names below `to` should be unique. A
    // source object with no namesake is skipped silently.
    Transform* match = FindNamed(dst->transform(), c->gameObject());
    if (!match) continue;
    GameObject& g = match->gameObject();
    // An existing collider of the kind is updated: enabling twice never stacks copies.
    if (auto* cap = dynamic_cast<CapsuleCollider*>(c)) {
      CapsuleCollider* out = g.GetComponent<CapsuleCollider>();
      if (!out) out = &g.AddComponent<CapsuleCollider>();
      out->SetHeight(cap->height());
      out->SetCenter(cap->center());
      out->SetRadius(cap->radius());
      out->SetDirection(cap->direction());
    } else if (auto* box = dynamic_cast<BoxCollider*>(c)) {
      BoxCollider* out = g.GetComponent<BoxCollider>();
      if (!out) out = &g.AddComponent<BoxCollider>();
      out->SetCenter(box->center());
      out->SetSize(box->size());
    } else {
      LogWarning("CopyColliders {}: {} is neither a capsule nor a box, skipped",
                 gameObject().Path(), c->gameObject().name());
    }
  }
}

void SpecialConditionMeet::SpecialConditionMet() {
  GameManager* gm = GameManager::get();
  if (LevelView* p = gm ? gm->currentPhase.Get() : nullptr) p->specialConditionsReached = true;
}

// ---- StarBehaviour

void StarBehaviour::Start() {
  GameManager* gm = GameManager::get();
  // On these levels a retry hides the star before it can be collected, so its coin is not paid
  // again.
  if (gm && GameManager::retryingLevel.get() && (gm->isSpecialLevel || gm->isBonusLevel))
    gameObject().SetActive(false);
}

void StarBehaviour::OnTriggerEnter(Collider& other) {
  // The flag guards against a second body entering before the star is gone, which would pay the
  // coin twice.
  if (collected || !other.gameObject().GetComponentInParent<Rigidbody>(true)) return;
  collected = true;
  const Vec3 at = transform().position();
  if (FxManager* fx = FxManager::get()) fx->MakePickupExplosion(at);
  gameObject().SetActive(false);
  ShowFloatingScore(at, 1, true);
  if (SoundManager* s = SoundManager::get()) s->PlayCoin();
  if (CurrencyManager* c = CurrencyManager::get()) c->AddCoins(1, true);
}

}  // namespace sr
