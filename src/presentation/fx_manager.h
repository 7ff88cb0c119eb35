// Every visual effect of the game: bursts at world points, the coin-pick pool, cocoons by
// web skin, trails, and the claimed coins that fly to the balance.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "characters/characters.h"
#include "economy/economy.h"
#include "objects/objects.h"
#include "platform/core/core.h"
#include "platform/math/math.h"
#include "web/web_seams.h"

namespace sr {

struct Skins;
class ParticleSystem;
class Material;

class RectTransform;
// Moves a UI element to a screen point and lays the UI out again at once, so a tween that
// starts this frame reads the new place.
void PlaceAt(RectTransform& rt, Vec2 screen);

// The transform claimed coins start from (results, chests, challenge rewards).
class ICoinsButton {
 public:
  virtual ~ICoinsButton() = default;
  virtual Transform* GetCoinPosition() = 0;
};

// A shockwave effect (the bomb's ExplosionShockwave derives from it).
class ShockwaveEffect {
 public:
  virtual ~ShockwaveEffect() = default;
  virtual void MakeShockwave(float size) = 0;
};

// A cocoon target whose cocoon is flattened (the drone derives from it).
class FlatCocoonTarget {
 public:
  virtual ~FlatCocoonTarget() = default;
};

// A burst of the coin-pick pool: switches itself off once its particles are done, so the
// pool can hand it out again.
class PooledBurst : public Component {
 public:
  void Update() override;

 private:
  std::vector<Ref<ParticleSystem>> systems_;
  bool collected_ = false;
};

// Marks a cocoon made by the effects pool, so a new tier replaces the old one.
class CocoonMarker : public Component {
 public:
  int tier = 0;
};

class FxManager : public Component,
                  public CoinEffects,
                  public ObjectEffects,
                  public WebListener,
                  public CharacterEffects {
 public:
  static FxManager* get() { return SceneSingleton<FxManager>::Get(); }

  // ---- scene settings (defaults: the templates under templates/effects)
  TemplateRef coinPickParticles{"Fx_CoinPick"};
  TemplateRef pressEffects{"Fx_Press"};
  TemplateRef vehicleExplosion{"Fx_VehicleExplosion"};
  std::vector<TemplateRef> explosiveExplosions{{"Fx_Explosion"}, {"Fx_ExplosionBig"}};
  TemplateRef shockwaveEffects{"Fx_Shockwave"};
  TemplateRef trailParticles{"Fx_Trail"};
  TemplateRef smokeParticles{"Fx_Smoke"};
  Ref<GameObject> newUnlockedSkinParticleSystem;
  Ref<GameObject> newLockedSkinTextExplosionParticleSystem;
  TemplateRef deathEffects{"Fx_Death"};
  TemplateRef deathEffectsBad{"Fx_DeathBad"};
  TemplateRef heartCharacterParticles{"Fx_Hearts"};
  TemplateRef bigHeartParticles{"Fx_BigHearts"};
  TemplateRef shootExplosion{"Fx_Shoot"};
  Ref<GameObject> coinsExplosionParticles;
  TemplateRef transitionHeartParticles{"Fx_Hearts"};
  TemplateRef smokeExplosion{"Fx_Smoke"};
  TemplateRef extraEffectFragment;
  Ref<GameObject> finalSceneColor;
  TemplateRef webPatch;
  TemplateRef coinPrefab;                        // a flying UI coin; empty: a coin image
  std::string coinPrefabMovement = "InOutSine";  // ease of the flying coins
  float oneShotLifetime = 3;                     // seconds a one-shot burst lives

  std::vector<TemplateRef> webCocoonPrefabs{{"Cocoon_0"}, {"Cocoon_1"}, {"Cocoon_2"}};
  // Material names (the material library), one per web skin, and their effects.
  std::vector<std::string> cocoonMaterials{"Cocoon_Classic", "Cocoon_Fire",   "Cocoon_Ice",
                                           "Cocoon_Toxic",   "Cocoon_Gold",   "Cocoon_Neon",
                                           "Cocoon_Lava",    "Cocoon_Rainbow"};
  // Colours for the materials above that the library does not know yet.
  std::vector<Color> cocoonColors;
  std::vector<TemplateRef> cocoonFxPrefabs;

  // Coin flight
  int totalCoins = 10;
  float initialDelay = 0.1f;
  float spawningRadius = 50;
  float delayIncrement = 0.02f;

  // ---- run-time
  std::string cocoonMat;  // current material name
  int skinIndex = 0;
  std::vector<Ref<GameObject>> coinExplosionPool;
  static constexpr int kPoolSize = 15;

  void Awake() override;
  void OnEnable() override { JoinListeners<WebListener>(this); }
  void OnDisable() override { LeaveListeners<WebListener>(this); }
  void Start() override;
  void OnDestroy() override;

  // ---- one-shot bursts
  void MakePressEffects(const Vec3& position) override;
  GameObject* MakeShootFX(const Vec3& position) override;
  GameObject* MakeVehicleExplosion(const Vec3& position);
  GameObject* MakeDeathExplosion(const Vec3& position, bool isBadGuy) override;
  GameObject* HeartCharacterParticles() override { return heartCharacterParticles.Get(); }
  GameObject* BigHeartParticles() override { return bigHeartParticles.Get(); }
  void MakeSmokeExplosion(const Vec3& position) override { MakeSmoke(position); }
  GameObject* MakeSmoke(const Vec3& position);
  GameObject* MakeCarSmoke(const Vec3& position);
  ParticleSystem* MakeTrail(Transform& obj) override;
  GameObject* MakeExplosiveExplosion(const Vec3& position, float size, int tier) override;
  GameObject* MakePickupExplosion(const Vec3& position);
  void CoinsExplosion();
  void LaunchNewUnlockedSkinShopParticleSystem(Transform& at);
  void LaunchNewLockedSkinShopTextExplosionParticleSystem(Transform& at);
  void CoinArrived(const Vec3& position) override { MakePickupExplosion(position); }

  // ---- cocoons
  void Cocoonize(Transform& target, int tier) override { CocoonizeWith(target, tier, nullptr); }
  GameObject* CocoonizeWith(Transform& target, int tier, const Skins* newSkin);
  void SetMaterialToCocoon(GameObject& cocoon);
  void ResetCoonsMaterial();

  // ---- claimed coins: the whole amount is credited and saved now; the coins only
  // animate the counter (DisplayedCoins) and endCallback runs when they have landed.
  void ClaimCoins(ICoinsButton* coinsButton, std::function<void()> endCallback, int currency,
                  float radius = 0, float scaleMultiplier = 1);
  // The same flight for coins already credited elsewhere (a video reward): only the counter
  // waits for them.
  void FlyCreditedCoins(ICoinsButton* coinsButton, std::function<void()> endCallback, int currency,
                        float radius = 0, float scaleMultiplier = 1);
  // The balance as the counter should show it: coins still flying are not in it yet.
  int DisplayedCoins() const;
  int pendingDisplayCoins() const { return pendingDisplay_; }

 private:
  GameObject* Burst(const TemplateRef& t, const Vec3& position, bool oneShot = true);
  int MaterialIndex(const std::string& name) const;
  Sequence CoinFlight(Ref<GameObject> start, std::function<void()> endCallback, int currency,
                      float radius, float scaleMultiplier);
  int pendingDisplay_ = 0;
  Ref<GameObject> poolContainer_;
};

}  // namespace sr
