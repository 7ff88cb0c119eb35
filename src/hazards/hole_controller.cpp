/*
 * Runs a phase's holes from hidden, through leaking, to stopped. Awake hides holes and patches and
 * sizes the per-hole flag lists, so it has to run before MakeHolesAppear, which starts one timed
 * sequence per hole and one for the consequences of the leak. StopHole sets a hole's flag, which
 * the darkening loop and the out-of-view check read, and slows the liquid through the shared
 * fillingSpeed. A loss comes from full darkening or from a leaking hole dropping below the view,
 * and both end in the game manager's EndGame.
 */
#include "hazards/hole_controller.h"

#include "flow/flow.h"
#include "platform/log/log.h"
#include "platform/render/render.h"
#include "platform/tween/tween.h"

namespace sr {

namespace {
// The alpha of a particle system's "_TintColor" (white when it has none yet).
float TintAlpha(ParticleSystem& ps) {
  Material& m = ps.material();
  return m.HasColor("_TintColor") ? m.GetColor("_TintColor").a : 1.0f;
}
// Replaces only the alpha, so the tint's own colour survives the fades.
void SetTintAlpha(ParticleSystem& ps, float a) {
  Material& m = ps.material();
  Color c = m.HasColor("_TintColor") ? m.GetColor("_TintColor") : Color::White();
  c.a = a;
  m.SetColor("_TintColor", c);
}
}  // namespace

GameManager* HoleController::gm() const {
  return GameManager::get();
}

Camera* HoleController::camera() const {
  GameManager* g = gm();
  if (g && g->mainCam) return g->mainCam.Get();
  return Camera::main();
}

void HoleController::Awake() {
  const size_t n = holes.size();
  for (size_t i = 0; i < n; ++i) {
    if (GameObject* h = holes[i].Get()) {
      // A scale is stored for an empty slot too, so holeScales_ keeps the same index as holes.
      holeScales_.push_back(h->transform().localScale());
      h->SetActive(false);
    } else {
      holeScales_.emplace_back(1, 1, 1);
    }
    if (i < patches.size())
      if (GameObject* p = patches[i].Get()) p->SetActive(false);
  }
  stoppedHoles.assign(n, false);
  appearedHoles.assign(n, false);
  if (hasSequenceDelays && sequenceDelays.size() != n)
    LogWarning("{}: {} sequence delays for {} holes; missing ones count as 0", gameObject().Path(),
               sequenceDelays.size(), n);
}

void HoleController::Start() {
  ParticleSystem* warning = endGameParticles.Get();
  if (hasEndgameParticles && warning) {
    if (Camera* cam = camera()) {
      // Kept as camera minus warning, so Update gets the place back as camera minus offset: camera
      // y 10 and warning y 4 give 6, and a camera at y 3 then puts the warning at -3.
      warningOffset_ = cam->transform().position() - warning->transform().position();
      warningOffsetKnown_ = true;
    }
    SetAlphaParticles(warning, 0, false);
  }
}

// A controller with no LevelView above it counts as part of whatever phase is being played.
bool HoleController::PlayingThisPhase() const {
  GameManager* g = gm();
  if (!g || !g->areWePlaying || g->levelDecided) return false;
  const LevelView* own = GetComponentInParent<LevelView>(true);
  return !own || g->currentPhase.Get() == own;
}

// A hole leaks between the end of its HoleAppears and its StopHole; an index outside the list is
// simply not leaking.
bool HoleController::IsLeaking(int i) const {
  const auto k = static_cast<size_t>(i);
  return i >= 0 && k < appearedHoles.size() && appearedHoles[k] && !stoppedHoles[k];
}

// True for an empty list, so with no holes the darkening ends on its first pass.
bool HoleController::AllHolesStopped() const {
  for (bool s : stoppedHoles)
    if (!s) return false;
  return true;
}

// ---- holes appear

void HoleController::MakeHolesAppear() {
  auto extra = [this](size_t i) {
    return hasSequenceDelays && i < sequenceDelays.size() ? sequenceDelays[i] : 0.0f;
  };
  for (size_t i = 0; i < holes.size(); ++i)
    StartSequence(HoleAppears(static_cast<int>(i), holeApparitionDelay + extra(i)));
  if (forceHolesToBeSaved) ForceHolesToBeSaved(true);
  // The consequences keep time with hole 0: a delay of 1.5 and a first extra of 0.5 start them
  // after 2 seconds, whatever the other holes wait.
  StartSequence(StartConsequences(holeApparitionDelay + extra(0)));
}

Sequence HoleController::HoleAppears(int i, float delay) {
  co_await WaitSeconds(delay);
  const auto k = static_cast<size_t>(i);
  if (GameObject* hole = holes[k].Get()) {
    // Shrunk to nothing before it is switched on, so the hole never shows at full size ahead of
    // its growth.
    hole->transform().SetLocalScale(Vec3(0, 0, 0));
    hole->SetActive(true);
    Scale(hole->transform(), holeScales_[k], 0.3f).SetEase(Ease::InSine);
    if (initialExplosion && initialExplosion.Get()) {
      if (GameObject* fx =
              Instantiate(initialExplosion, hole->transform().position(), Quat::Identity())) {
        fx->SetActive(true);
        fx->transform().SetLocalScale(initialExplosionScale);
        if (auto* ps = fx->GetComponentInChildren<ParticleSystem>()) ps->Play();
        Destroy(fx, 3);
      }
    }
  }
  if (k < holeParticles.size())
    if (ParticleSystem* ps = holeParticles[k].Get()) ps->Play();
  if (k < patches.size())
    if (GameObject* p = patches[k].Get()) p->SetActive(true);
  // Until this is set, the out-of-view check passes over the hole.
  appearedHoles[k] = true;
}

Sequence HoleController::StartConsequences(float delay) {
  co_await WaitSeconds(delay);
  if (areHolesFillingSomething) StartSequence(RisingLiquid());
  if (fillingHose)
    if (ParticleSystem* hose = hoseParticles.Get()) {
      hose->Clear();
      hose->Play();
    }
  if (isDarkeningTarget) StartSequence(Darkening());
}

// ---- consequences of leaking

Sequence HoleController::RisingLiquid() {
  while (areHolesFillingSomething) {
    GameObject* liquid = fillingObject.Get();
    if (!liquid) co_return;
    Transform& t = liquid->transform();
    const float y = t.position().y;
    // The sign of fillingSpeed is read again each frame because StopHole can turn it negative: a
    // rising liquid ends at the limit or above, a sinking one ends below it.
    if ((fillingSpeed >= 0 && y >= fillingObjectHeightLimit) ||
        (fillingSpeed < 0 && y < fillingObjectHeightLimit))
      co_return;
    Vec3 p = t.position();
    p.y += fillingSpeed * Time::DeltaTime() * fillingControl;
    t.SetPosition(p);
    co_await NextFrame();
  }
}

Sequence HoleController::Darkening() {
  MeshRenderer* target = targetObject.Get();
  if (!target) co_return;
  Material& m = target->material();
  Color c = m.HasColor("_MainColor") ? m.GetColor("_MainColor") : Color::White();
  // Darkens only while a hole leaks in the phase being played.
  while (true) {
    // The wait comes first so that the continue below still gives up a frame; without it, a pause
    // in play would spin here without end.
    co_await NextFrame();
    if (!isDarkeningTarget || AllHolesStopped() || darkeningCompleted) co_return;
    GameManager* g = gm();
    if (!g || g->levelDecided) co_return;
    const LevelView* own = GetComponentInParent<LevelView>(true);
    if (own && g->currentPhase.Get() != own) co_return;  // the phase is over
    if (!PlayingThisPhase() || g->waitingToEndPhase) continue;
    target = targetObject.Get();
    if (!target) co_return;
    // All three channels lose the same step, but red alone is compared with finalColor. A white
    // target with speed 0.1 and finalColor 0.4 takes about 6 seconds.
    const float decrease = darkeningSpeed * Time::DeltaTime();
    c.r -= decrease;
    c.g -= decrease;
    c.b -= decrease;
    target->material().SetColor("_MainColor", c);
    if (c.r <= finalColor) {
      // Makes the next pass leave the loop, so the event and the loss come once.
      darkeningCompleted = true;
      OnDarkeningComplete.Invoke();
      g->EndGame(false);
    }
  }
}

void HoleController::MakeFillAcceleration() {
  fillTween_.Kill();
  // Two yoyo loops go up and come back: with the defaults fillingControl runs from 1 to 3 and back
  // to 1 in 1 second, so a fillingSpeed of 0.2 peaks at 0.6.
  fillTween_ =
      To<float>(
          *this, [this] { return fillingControl; }, [this](float v) { fillingControl = v; },
          fillingAcceleration, fillingAccelerationTime)
          .SetEase(Ease::InOutSine)
          .SetLoops(2, LoopType::Yoyo);
}

// ---- holes stopped

void HoleController::StopHole(int i) {
  const auto k = static_cast<size_t>(i);
  if (i < 0 || k >= stoppedHoles.size()) {
    LogWarning("{}: StopHole({}) with {} holes", gameObject().Path(), i, stoppedHoles.size());
    return;
  }
  // A second call for the same hole slows nothing twice.
  if (stoppedHoles[k]) return;
  if (k < holeParticles.size())
    if (ParticleSystem* ps = holeParticles[k].Get()) ps->Stop();
  stoppedHoles[k] = true;
  // With the defaults the first stopped hole brings the speed from 0.2 to 0.15, and RisingLiquid
  // picks it up on its next frame.
  if (areHolesFillingSomething) fillingSpeed -= fillingSpeedDecrease;
  if (fillingHose)
    if (ParticleSystem* hose = hoseParticles.Get()) hose->startSpeed += hoseIncrement;
}

void HoleController::ForceHolesToBeSaved(bool value) {
  forceHolesToBeSaved = value;
  LevelView* phase = GetComponentInParent<LevelView>(true);
  if (!phase)
    if (GameManager* g = gm()) phase = g->currentPhase.Get();
  if (phase) phase->targetReachingObjective = value;
}

// ---- holes out of view

void HoleController::Update() {
  if (endGameIfHoleOutView && !isEndgame) {
    periodCounter += Time::DeltaTime();
    if (periodCounter >= checkingPeriod) {
      CheckHolesOutOfView();
      periodCounter = 0;
    }
  }
  ParticleSystem* warning = endGameParticles.Get();
  if (hasEndgameParticles && warning && warningOffsetKnown_)
    if (Camera* cam = camera())
      warning->transform().SetPosition(cam->transform().position() - warningOffset_);
}

void HoleController::CheckHolesOutOfView() {
  // Only holes that have appeared, in the phase being played, while playing.
  if (isEndgame || !PlayingThisPhase()) return;
  Camera* cam = camera();
  if (!cam) return;
  ParticleSystem* warning = hasEndgameParticles ? endGameParticles.Get() : nullptr;
  atLeastOneDangerous = false;
  for (size_t i = 0; i < patches.size(); ++i) {
    GameObject* patch = patches[i].Get();
    if (!patch || !patch->activeInHierarchy() || !IsLeaking(static_cast<int>(i))) continue;
    const float v = cam->WorldToViewportPoint(patch->transform().position()).y;
    // An offset of 0 has no warning band (and nothing to divide by).
    if (warning && !atLeastOneDangerous && transparencyViewportOffset > 0 &&
        v < transparencyViewportOffset) {
      atLeastOneDangerous = true;
      // The alpha is 0 at the top of the band and maxTransparency at the view's lower edge: offset
      // 0.2, maximum 1 and v 0.05 give 0.75. The first leaking patch found in the band sets it;
      // the loop still goes on, since a later one may already be below the view.
      alphaDangerous =
          maxTransparency * (transparencyViewportOffset - v) / transparencyViewportOffset;
    }
    if (v < 0) {
      // Stops all further checks, so this loss is started once.
      isEndgame = true;
      if (warning) {
        SetAlphaParticles(warning, 1, true);
        if (GameManager* g = gm())
          g->StartSequence(DelayedOutOfViewLoss(Ref<GameManager>(g), endGameDelay));
      } else if (GameManager* g = gm()) {
        g->EndGame(false);
      }
      return;
    }
  }
  if (!warning) return;
  if (atLeastOneDangerous) {
    SetAlphaParticles(warning, alphaDangerous, true);
  } else {
    SetAlphaParticles(warning, minTransparency, true);
    alphaDangerous = 0;
  }
}

// On the game manager: the loss comes even when the phase is switched off meanwhile.
Sequence HoleController::DelayedOutOfViewLoss(Ref<GameManager> manager, float delay) {
  co_await StopWhenGone(manager);
  co_await WaitSeconds(delay);
  manager->EndGame(false);
}

void HoleController::SetAlphaParticles(ParticleSystem* ps, float alpha, bool smooth) {
  if (!ps) return;
  if (!smooth) {
    SetTintAlpha(*ps, alpha);
    return;
  }
  // The tween runs on after this call returns, so its callbacks hold a Ref and test it instead of
  // keeping the bare pointer.
  Ref<ParticleSystem> ref(ps);
  To<float>(
      *ps, [ref] { return ref ? TintAlpha(*ref.Get()) : 0.0f; },
      [ref](float a) {
        if (ref) SetTintAlpha(*ref.Get(), a);
      },
      alpha, 0.2f)
      .SetEase(Ease::InOutSine);
}

}  // namespace sr
