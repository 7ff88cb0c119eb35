/*
 * Spawns effects from templates and flies claimed coins to the balance display. Most bursts go
 * through Burst, which copies a template and schedules its destruction; coin pickups instead reuse
 * a pool that Start fills and to which PooledBurst returns objects by switching them off. Cocoons
 * take their material and extra effect from the current web skin, found by ResetCoonsMaterial.
 * Claimed coins are credited before they fly, and pendingDisplay_ holds back the part still in the
 * air, so DisplayedCoins climbs as coins land.
 */
#include "presentation/fx_manager.h"

#include <algorithm>
#include <cmath>

#include "platform/log/log.h"
#include "platform/render/render.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"
#include "presentation/scene_db.h"
#include "presentation/sound_manager.h"

namespace sr {
namespace {

// Instantiate is given an explicit rotation, so the template's own one is read here and passed on;
// otherwise an effect stored at an angle would lose it. A missing template gives identity.
Quat TemplateRotation(const TemplateRef& t) {
  GameObject* stored = t ? t.Get() : nullptr;
  return stored ? stored->transform().rotation() : Quat::Identity();
}

// The top canvas object above t (or t's root): coins live there, not under the button, so
// hiding the button's panel does not take them away.
Transform* CanvasRoot(Transform& t) {
  Transform* best = nullptr;
  // The walk does not stop at the first canvas: a later hit replaces best, so nested canvases
  // resolve to the outermost. With no canvas on the way up, t itself is returned.
  for (Transform* p = &t; p; p = p->parent())
    if (p->gameObject().GetComponent<Canvas>()) best = p;
  return best ? best : &t;
}

const std::vector<Color>& DefaultCocoonColors() {
  static const std::vector<Color> colors{{0.96f, 0.96f, 0.98f, 1}, {1.0f, 0.45f, 0.15f, 1},
                                         {0.55f, 0.85f, 1.0f, 1},  {0.45f, 0.95f, 0.3f, 1},
                                         {1.0f, 0.8f, 0.2f, 1},    {0.3f, 1.0f, 0.95f, 1},
                                         {0.9f, 0.2f, 0.05f, 1},   {0.95f, 0.5f, 0.9f, 1}};
  return colors;
}

// The claimed coins' scatter and flight times: spread like random draws (a golden-angle
// pattern in the square of the radius, 0.3..0.6 s) but taken from no generator, so a cosmetic
// flight never shifts the game's random sequence and with it the play that follows.
Vec3 ScatterOffset(int i, int n, float radius) {
  const float a = static_cast<float>(i) * 2.39996323f;
  // The square root spreads the points evenly over the disc rather than crowding the middle. For n
  // = 10 and radius 50, coin 0 gets r = 11.2 and x = 15.7; coin 9 gets r = 48.7, and its x of
  // about -63 is clamped to -50.
  const float r = radius * std::sqrt((static_cast<float>(i) + 0.5f) / static_cast<float>(n));
  return {std::clamp(r * std::cos(a) * 1.4f, -radius, radius),
          std::clamp(r * std::sin(a) * 1.4f, -radius, radius), 0};
}

float FlightTime(int i, int n) {
  // Multiples of the golden ratio's fraction keep neighbouring coins apart in time: coins 0, 1 and
  // 2 take 0.30, 0.49 and 0.37 s. A single coin takes the middle, 0.45 s.
  const float f = std::fmod(static_cast<float>(i) * 0.618034f, 1.0f);
  return 0.3f + 0.3f * (n > 1 ? f : 0.5f);
}

}  // namespace

void PlaceAt(RectTransform& rt, Vec2 screen) {
  rt.SetScreenPosition(screen);
  if (UiSystem* ui = UiSystem::Current()) ui->Layout();
}

void PooledBurst::Update() {
  if (!collected_) {
    std::vector<ParticleSystem*> found;
    gameObject().GetComponentsInChildren(found, true);
    for (ParticleSystem* p : found) systems_.push_back(p);
    collected_ = true;
  }
  // One living system keeps the burst on, while a destroyed one counts as done. Switching the
  // object off is what frees it, since MakePickupExplosion looks for an inactive entry.
  for (Ref<ParticleSystem>& p : systems_)
    if (ParticleSystem* s = p.Get(); s && s->IsAlive()) return;
  gameObject().SetActive(false);
}

void FxManager::Awake() {
  SceneSingleton<FxManager>::Register(this);
  // Cocoon materials the library does not know yet are made here once for the run.
  for (size_t i = 0; i < cocoonMaterials.size(); ++i) {
    if (MaterialLibrary::Find(cocoonMaterials[i])) continue;
    auto m = std::make_shared<Material>(cocoonMaterials[i], ShaderKind::Lit);
    const std::vector<Color>& colors = cocoonColors.empty() ? DefaultCocoonColors() : cocoonColors;
    // The index wraps, so a list longer than the palette repeats it: with 8 colours, material
    // index 8 gets colour 0 again.
    m->SetColor("_Color", colors[i % colors.size()]);
    MaterialLibrary::Register(cocoonMaterials[i], m);
  }
}

void FxManager::Start() {
  ResetCoonsMaterial();
  GameObject& container = CreateGameObject("Coins Fx Container");
  poolContainer_ = &container;
  coinExplosionPool.clear();
  // Without the template the pool stays empty, and MakePickupExplosion returns null because Burst
  // needs the same template.
  if (!coinPickParticles || !coinPickParticles.Get()) return;
  const Quat rot = TemplateRotation(coinPickParticles);
  for (int i = 0; i < kPoolSize; ++i) {
    GameObject* fx = Instantiate(coinPickParticles, {0, -100, 0}, rot, &container.transform());
    if (!fx) break;
    fx->SetActive(false);
    // Only pool copies carry this component; one-off copies are removed by their scheduled
    // destruction instead.
    fx->AddComponent<PooledBurst>();
    coinExplosionPool.push_back(fx);
  }
}

void FxManager::OnDestroy() {
  SceneSingleton<FxManager>::Unregister(this);
}

// Returns null when the template is missing or no copy is made, so callers check before using the
// result. A one-shot result must not be kept beyond oneShotLifetime, when it is destroyed.
GameObject* FxManager::Burst(const TemplateRef& t, const Vec3& position, bool oneShot) {
  if (!t || !t.Get()) return nullptr;
  GameObject* fx = Instantiate(t, position, TemplateRotation(t));
  if (!fx) return nullptr;
  fx->SetActive(true);
  // A one-shot burst ends its own life.
  if (oneShot && oneShotLifetime > 0) Destroy(fx, oneShotLifetime);
  return fx;
}

void FxManager::MakePressEffects(const Vec3& p) {
  Burst(pressEffects, p);
}
GameObject* FxManager::MakeShootFX(const Vec3& p) {
  return Burst(shootExplosion, p);
}
GameObject* FxManager::MakeVehicleExplosion(const Vec3& p) {
  return Burst(vehicleExplosion, p);
}
GameObject* FxManager::MakeSmoke(const Vec3& p) {
  return Burst(smokeExplosion, p);
}
GameObject* FxManager::MakeCarSmoke(const Vec3& p) {
  return Burst(smokeParticles, p);
}

GameObject* FxManager::MakeDeathExplosion(const Vec3& p, bool isBadGuy) {
  GameObject* fx = Burst(isBadGuy ? deathEffectsBad : deathEffects, p);
  // Both kinds take the rotation of deathEffects, replacing the one Burst read from the chosen
  // template.
  if (fx) fx->transform().SetRotation(TemplateRotation(deathEffects));
  return fx;
}

ParticleSystem* FxManager::MakeTrail(Transform& obj) {
  if (!trailParticles || !trailParticles.Get()) return nullptr;
  // Does not go through Burst, because a trail hangs under obj and gets no scheduled end. The
  // result can be null even though the copy exists, if it holds no particle system.
  GameObject* fx =
      Instantiate(trailParticles, obj.position(), TemplateRotation(trailParticles), &obj);
  if (!fx) return nullptr;
  fx->SetActive(true);
  return fx->GetComponentInChildren<ParticleSystem>();
}

GameObject* FxManager::MakeExplosiveExplosion(const Vec3& p, float size, int tier) {
  if (explosiveExplosions.empty()) return nullptr;
  // Tiers outside the list use its nearest end: with two explosions, tier 5 picks index 1 and tier
  // -1 picks index 0.
  const int i = std::clamp(tier, 0, static_cast<int>(explosiveExplosions.size()) - 1);
  GameObject* fx = Burst(explosiveExplosions[i], p);
  if (fx) {
    fx->transform().SetRotation(TemplateRotation(explosiveExplosions[0]));
    fx->transform().SetLocalScale(fx->transform().localScale() * size);
  }
  // The shockwave does not depend on the burst above: it is made even when fx is null, but not
  // when the explosion list is empty.
  if (shockwaveEffects && shockwaveEffects.Get()) {
    GameObject* wave = Instantiate(shockwaveEffects, p, Quat::Identity());
    if (wave) {
      wave->SetActive(true);
      std::vector<ShockwaveEffect*> effects;
      wave->GetComponentsInChildren(effects);
      for (ShockwaveEffect* e : effects) e->MakeShockwave(size);
      if (oneShotLifetime > 0) Destroy(wave, oneShotLifetime);
    }
  }
  return fx;
}

GameObject* FxManager::MakePickupExplosion(const Vec3& p) {
  GameObject* fx = nullptr;
  for (Ref<GameObject>& pooled : coinExplosionPool) {
    GameObject* o = pooled.Get();
    if (o && !o->activeSelf()) {
      fx = o;
      break;
    }
  }
  if (!fx) {
    // Every pooled burst is busy: a one-off copy outside the pool.
    fx = Burst(coinPickParticles, p);
    if (!fx) return nullptr;
  }
  fx->SetActive(true);
  fx->transform().SetPosition(p);
  std::vector<ParticleSystem*> systems;
  fx->GetComponentsInChildren(systems);
  // A reused burst has already played out, so its systems are started again by hand. This must
  // happen in the same call as SetActive, because PooledBurst switches the object off at its first
  // Update with no living system.
  for (ParticleSystem* s : systems) s->Play();
  return fx;
}

void FxManager::CoinsExplosion() {
  if (GameObject* o = coinsExplosionParticles.Get()) o->SetActive(true);
}

void FxManager::LaunchNewUnlockedSkinShopParticleSystem(Transform& at) {
  if (GameObject* o = newUnlockedSkinParticleSystem.Get()) {
    // Moved before it is switched on, so particles that start on activation appear at the new
    // place.
    o->transform().SetPosition(at.position());
    o->SetActive(true);
  }
}

void FxManager::LaunchNewLockedSkinShopTextExplosionParticleSystem(Transform& at) {
  if (GameObject* o = newLockedSkinTextExplosionParticleSystem.Get()) {
    o->transform().SetPosition(at.position());
    o->SetActive(true);
  }
}

// ---------------------------------------------------------------- cocoons

int FxManager::MaterialIndex(const std::string& name) const {
  // The index also selects the entry in cocoonFxPrefabs, so both lists must keep the same order.
  auto it = std::find(cocoonMaterials.begin(), cocoonMaterials.end(), name);
  return it == cocoonMaterials.end() ? -1 : static_cast<int>(it - cocoonMaterials.begin());
}

void FxManager::ResetCoonsMaterial() {
  // The first material is the fallback. It stays in force when there is no database, when the
  // current skin is not listed and when the skin's material is unknown.
  skinIndex = 0;
  cocoonMat = cocoonMaterials.empty() ? std::string() : cocoonMaterials[0];
  DbManager* db = SceneDb();
  if (!db) return;
  const std::string current = db->currentState().currentWebSkin;
  for (const Skins& s : db->skins()) {
    if (s.name != current) continue;
    const int i = MaterialIndex(s.cocoonMaterial);
    if (i < 0) {
      LogError("FxManager: the cocoon material \"{}\" of skin {} is unknown", s.cocoonMaterial,
               s.name);
      return;
    }
    cocoonMat = s.cocoonMaterial;
    skinIndex = i;
    return;
  }
}

void FxManager::SetMaterialToCocoon(GameObject& cocoon) {
  MaterialPtr m = MaterialLibrary::Find(cocoonMat);
  // An unknown material name leaves the cocoon with the materials of its prefab.
  if (!m) return;
  std::vector<MeshRenderer*> renderers;
  cocoon.GetComponentsInChildren(renderers, true);
  for (MeshRenderer* r : renderers) r->SetSharedMaterial(m);
}

GameObject* FxManager::CocoonizeWith(Transform& targetIn, int tier, const Skins* newSkin) {
  const int count = static_cast<int>(webCocoonPrefabs.size());
  // The sound belongs to the tier before the last: with three prefabs, tier 1.
  if (tier == count - 2)
    if (SoundManager* s = Sounds()) s->PlayCocoon();
  if (tier < 0 || tier >= count) return nullptr;
  // Rotation comes from the transform passed in, but position from the "Hips" child when there is
  // one, so the pose of that child does not tilt the cocoon.
  const Quat rotation = targetIn.rotation();
  Transform* target = &targetIn;
  std::vector<Transform*> stack{&targetIn};
  // Walks the whole hierarchy with its own stack and does not stop at a match; if several children
  // bear the name, the last one visited wins.
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    if (t->gameObject().name() == "Hips") target = t;
    for (size_t i = 0; i < t->childCount(); ++i) stack.push_back(t->GetChild(i));
  }
  // Searched before the new cocoon is made, so only earlier ones are destroyed.
  std::vector<CocoonMarker*> old;
  target->gameObject().GetComponentsInChildren(old, true);
  for (CocoonMarker* c : old) Destroy(&c->gameObject());
  int fxIndex = skinIndex;
  if (newSkin) {
    cocoonMat = newSkin->cocoonMaterial;
    fxIndex = MaterialIndex(cocoonMat);
  }
  GameObject* cocoon = Instantiate(webCocoonPrefabs[tier], target->position(), rotation);
  if (!cocoon) return nullptr;
  cocoon->SetActive(true);
  // A prefab that already carries a marker keeps the tier stored in it.
  if (!cocoon->GetComponent<CocoonMarker>()) cocoon->AddComponent<CocoonMarker>().tier = tier;
  SetMaterialToCocoon(*cocoon);
  // A material that is not in the list gives -1 and so no extra effect; an empty cocoonFxPrefabs
  // has the same result.
  if (fxIndex >= 0 && fxIndex < static_cast<int>(cocoonFxPrefabs.size())) {
    const TemplateRef& fxT = cocoonFxPrefabs[fxIndex];
    if (fxT && fxT.Get())
      if (GameObject* fx = Instantiate(fxT, cocoon->transform().position(), TemplateRotation(fxT),
                                       &cocoon->transform()))
        fx->SetActive(true);
  }
  cocoon->transform().SetParent(target, true);
  // With a given skin the cocoon appears at once in full size, without the growth or the
  // flattening below.
  if (newSkin) return cocoon;
  // Read after SetParent, because local scale is relative to the parent and the growth must end at
  // that value.
  Vec3 scale = cocoon->transform().localScale();
  bool flat = false;
  for (Transform* t = &targetIn; t && !flat; t = t->parent()) {
    std::vector<Component*> comps;
    t->gameObject().GetComponents(comps);
    // FlatCocoonTarget is not a Component, so each component is tested with dynamic_cast, from the
    // target up through its parents.
    for (Component* c : comps) flat = flat || dynamic_cast<FlatCocoonTarget*>(c) != nullptr;
  }
  if (flat) scale = {1.25f, 0.75f, 1.25f};
  // The cocoon is returned at zero scale and grows over 0.15 s; a caller that reads its scale
  // right away gets zero.
  cocoon->transform().SetLocalScale(Vec3::Zero());
  Scale(cocoon->transform(), scale, 0.15f);
  return cocoon;
}

// ---------------------------------------------------------------- claimed coins

int FxManager::DisplayedCoins() const {
  CurrencyManager* cm = CurrencyManager::get();
  // If a claim of 23 brings the balance to 500, the counter starts at 477 and reaches 500 as the
  // coins land.
  return (cm ? cm->currentCoins() : 0) - pendingDisplay_;
}

void FxManager::ClaimCoins(ICoinsButton* coinsButton, std::function<void()> endCallback,
                           int currency, float radius, float scaleMultiplier) {
  if (currency <= 0 || !coinsButton) {
    // Nothing will fly, so the callback runs at once and a caller waiting for it can go on.
    if (endCallback) endCallback();
    return;
  }
  // The whole claim is the player's at once: credited and written before any coin flies.
  if (CurrencyManager* cm = CurrencyManager::get()) {
    cm->AddCoins(currency, true);
    cm->SaveEarnedCoins();
  } else {
    LogError("FxManager: no currency manager; {} claimed coins are not credited", currency);
  }
  FlyCreditedCoins(coinsButton, std::move(endCallback), currency, radius, scaleMultiplier);
}

void FxManager::FlyCreditedCoins(ICoinsButton* coinsButton, std::function<void()> endCallback,
                                 int currency, float radius, float scaleMultiplier) {
  if (currency <= 0 || !coinsButton) {
    if (endCallback) endCallback();
    return;
  }
  // Raised before control returns to the caller, so the counter does not jump to the full balance
  // before the coins set off.
  pendingDisplay_ += currency;
  Transform* start = coinsButton->GetCoinPosition();
  // The start is held by Ref because it may be destroyed during the delay. A radius of 0 means
  // spawningRadius.
  StartSequence(CoinFlight(start ? Ref<GameObject>(&start->gameObject()) : Ref<GameObject>(),
                           std::move(endCallback), currency, radius != 0 ? radius : spawningRadius,
                           scaleMultiplier));
}

Sequence FxManager::CoinFlight(Ref<GameObject> start, std::function<void()> endCallback,
                               int currency, float radius, float scaleMultiplier) {
  struct Release {  // whatever happens, the counter ends up showing the whole balance
    Ref<FxManager> fx;
    // The part of the claim that this flight has not yet handed out. The destructor takes it off
    // the pending sum even if the sequence is dropped halfway.
    int left;
    ~Release() {
      if (FxManager* f = fx.Get()) f->pendingDisplay_ -= left;
    }
  };
  Release release{Ref<FxManager>(this), currency};
  co_await WaitRealSeconds(initialDelay);
  const int n = std::max(1, totalCoins);
  const int worth = currency / n;
  const int remainder = currency % n;
  // The remainder shows at once, and both sums must drop together. For 23 over 10 coins, 3 appear
  // now and each coin brings 2; for 7 over 10, all 7 appear now and the coins bring 0.
  release.left -= remainder;
  pendingDisplay_ -= remainder;
  GameObject* from = start.Get();
  Transform* root = from ? CanvasRoot(from->transform()) : nullptr;
  std::vector<Ref<GameObject>> coins;
  if (from && root) {
    const Vec2 origin = from->GetComponent<RectTransform>()
                            ? from->GetComponent<RectTransform>()->ScreenPosition()
                            : Vec2{};
    for (int i = 0; i < n; ++i) {
      GameObject* coin = nullptr;
      if (coinPrefab && coinPrefab.Get()) {
        coin = Instantiate(coinPrefab, {}, Quat::Identity(), root);
      } else {
        coin = &CreateGameObject("Coin", root);
        auto& rt = coin->AddComponent<RectTransform>();
        rt.sizeDelta = {96, 96};
        auto& img = coin->AddComponent<Image>();
        img.sprite = "coin";
        // Flying coins must not catch clicks meant for the UI beneath them.
        img.raycastTarget = false;
      }
      if (!coin) continue;
      coin->SetActive(true);
      coin->transform().SetLocalScale(Vec3::One() * scaleMultiplier);
      if (auto* rt = coin->GetComponent<RectTransform>()) PlaceAt(*rt, origin);
      const Vec3 offset = ScatterOffset(i, n, radius);
      // Each coin scatters from its own place a little after the one before: with the default
      // delay, coin 9 sets off 0.18 s after coin 0.
      MoveLocal(coin->transform(), offset, 0.1f)
          .SetRelative()
          .SetDelay(i * delayIncrement)
          .SetRealTime();
      coins.push_back(coin);
    }
  }
  co_await WaitRealSeconds(n * delayIncrement);
  CurrencyManager* cm = CurrencyManager::get();
  GameObject* icon = cm ? cm->currencyImage.Get() : nullptr;
  // A name that is not a known ease falls back to InOutSine.
  const Ease ease = EaseFromName(coinPrefabMovement).value_or(Ease::InOutSine);
  // Counts to n rather than to the coins made, so each share reaches the counter even when no coin
  // could be created.
  for (size_t i = 0; i < static_cast<size_t>(n); ++i) {
    GameObject* coin = i < coins.size() ? coins[i].Get() : nullptr;
    const float time = FlightTime(static_cast<int>(i), n);
    Ref<FxManager> self(this);
    // Holds the manager by Ref rather than this, as the callback may run after the manager is
    // gone.
    auto arrive = [self, worth] {
      if (FxManager* fx = self.Get()) fx->pendingDisplay_ -= worth;
      if (SoundManager* s = Sounds()) s->PlayCoin();
    };
    // From here the share belongs to arrive; left in release as well, it would be subtracted
    // twice.
    release.left -= worth;
    if (!coin || !icon) {
      // Nothing can fly to the icon, but the counter and the sound keep the same timing.
      DelayedCall(*this, time, arrive).SetRealTime();
      continue;
    }
    auto* coinRt = coin->GetComponent<RectTransform>();
    auto* iconRt = icon->GetComponent<RectTransform>();
    if (!coinRt || !iconRt) {
      DelayedCall(*this, time, [arrive, c = Ref<GameObject>(coin)] {
        arrive();
        Destroy(c.Get());
      }).SetRealTime();
      continue;
    }
    // Screen points to canvas units of the coin's canvas.
    Canvas* canvas = root->gameObject().GetComponent<Canvas>();
    // A gap of 600 screen points at scale factor 2 is 300 canvas units. A missing canvas or a
    // factor of 0 counts as 1, which avoids a division by zero.
    const float scale = canvas && canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1.0f;
    const Vec2 d = (iconRt->ScreenPosition() - coinRt->ScreenPosition()) / scale;
    MoveLocal(coin->transform(), {d.x, d.y, 0}, time)
        .SetRelative()
        .SetEase(ease)
        .SetRealTime()
        .OnComplete([arrive, c = Ref<GameObject>(coin)] {
          arrive();
          if (GameObject* g = c.Get()) {
            // On real time like the whole flight: the results may hold the game's time.
            Scale(g->transform(), 0.0f, 0.3f).SetRealTime().OnComplete([c] { Destroy(c.Get()); });
          }
        });
  }
  // Longer than the slowest flight and the shrink together (under 0.6 + 0.3 s), so the callback
  // comes after the last coin has landed.
  co_await WaitRealSeconds(1.6f);
  if (endCallback) endCallback();
}

}  // namespace sr
