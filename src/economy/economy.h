// Coins: the balance, the HUD counter, coin bursts that fly to the counter, loose coins.
// docs/objects.md describes the coin rules.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/math/math.h"

namespace sr {

class Rigidbody;
class Collider;
class TextMesh;
class DbManager;
class CustomSQLManager;

// What the effects pool offers the coins (FxManager derives from it). Without one in the
// scene, coins are plain spheres and arrive without a burst.
class CoinEffects {
 public:
  virtual ~CoinEffects() = default;
  // A coin reached the counter (a coin-pick burst there).
  virtual void CoinArrived(const Vec3& position) { (void)position; }
};

// The database the game uses: the game manager's (tests, tools), else the scene's.
DbManager* GameDatabase();

// The HUD's floating labels (UIManager derives from it): points, or coins with `coin` set.
class FloatingScores {
 public:
  virtual ~FloatingScores() = default;
  virtual void MakeFloatTingScore(const Vec3& position, int amount, bool coin) = 0;
};
// Tells every live FloatingScores (they join ListenerList<FloatingScores> while enabled;
// none: nothing is shown).
void ShowFloatingScore(const Vec3& position, int amount, bool coin);

// The balance and the coins in flight. One per scene load.
class CurrencyManager : public Component {
 public:
  static CurrencyManager* get() { return SceneSingleton<CurrencyManager>::Get(); }

  // ---- scene settings
  float fallingCounsAmountDivisor = 1;  // coins per physical coin
  Ref<TextMesh> currencyText;           // the counter (optional)
  TemplateRef coinPrefab;               // one physical coin; empty: a plain sphere
  float moneyBlastSpeed = 5;
  Ref<GameObject> currencyImage;  // the coin icon beside the counter
  float foToForce = 50;
  // A coin that has not reached the counter after this many seconds pays on its own.
  float coinArrivalTimeout = 2;

  // ---- run-time
  bool coinsAnimating = false;
  std::vector<Ref<GameObject>> coinsIngame;
  int earnedCoinsThisLevel = 0;

  int currentCoins() const { return currentCoins_; }
  void SetCurrentCoins(int value);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Balance changes. AddCoins copies into the record; the record is written by
  // SaveEarnedCoins, SubstractCoins, the scene's end and an application pause.
  void AddCoins(int amountToAdd, bool earnedInLevel);
  void SubstractCoins(int amountToAdd);
  void SaveEarnedCoins();
  void UpdateCoinsUI();
  // The app calls this when the application is paused (the record is written).
  void OnApplicationPause(bool paused);

  // A burst of physical coins from `position` that fly to the counter, each paying as it
  // arrives. Run it on the object it belongs to (or on the game manager with `owner`):
  // when the owner is deactivated or destroyed before every coin has arrived, what is
  // left is paid at once. With ignoreDivisor the burst pays `coins` exactly; without, one
  // coin per `fallingCounsAmountDivisor` coins.
  Sequence MakeCoinBundle(float coins, Vec3 position, Vec3 direction, bool ignoreDivisor,
                          Ref<GameObject> owner = {});
  // Sends a body up to the top centre of the screen (no coins).
  Sequence SendToCeiling(Ref<Rigidbody> item, float multiplier);

  // Number of physical coins and the total value a burst makes (pure, for callers/tests).
  struct BurstPlan {
    int coinCount = 0;
    std::vector<int> values;  // per coin
    int total = 0;
  };
  static BurstPlan PlanBurst(float coins, float divisor, bool ignoreDivisor);
  // Coins still owed by bursts in flight.
  int pendingCoins() const;
  int coinsInFlight() const { return static_cast<int>(flights_.size()); }

  // Pays at once what a burst still owes (its sequence ended before every coin was made).
  void EndBurstEarly(int burstId);

  // Reads "Falling_Coins_Divisor"; missing, unparsable or not above 0: keeps 1 (logged).
  static float ReadDivisor(DbManager& db);

 private:
  struct Burst {
    int id = 0;
    Ref<GameObject> owner;
    int unpaid = 0;
    bool closed = false;
  };
  struct Flight {
    Ref<GameObject> coin;
    Ref<Rigidbody> body;
    int burst = 0;
    int value = 0;
    float age = 0;      // real seconds
    float gameAge = 0;  // game seconds
    bool homing = false;
    bool done = false;
  };
  Burst* FindBurst(int id);
  void PayFlight(Flight& f);
  void CloseBurst(Burst& b);
  GameObject* SpawnCoin(const Vec3& position);
  Vec3 ScreenPointWorld(float sx, float sy) const;
  void SaveRecord();
  void RefreshCounterText();
  DbManager* db();

  int currentCoins_ = 0;
  int nextBurst_ = 1;
  std::vector<Burst> bursts_;
  std::vector<Flight> flights_;
  bool loaded_ = false;
  // The database file stays reachable when the scene's DbManager goes first at a scene
  // load: the last save happens in OnDestroy.
  std::shared_ptr<CustomSQLManager> sql_;
  int recordId_ = 0;
  std::string recordCode_;
  Ref<Component> effects_;
  bool effectsLooked_ = false;
};

// A loose coin: extra gravity, pays one coin to the first body that may collect it, then
// hides.
class CoinPick : public Component {
 public:
  Ref<Rigidbody> rBody;

  void Awake() override;
  void FixedUpdate() override;
  void OnTriggerEnter(Collider& other) override;
  // A body that may collect it: a moving body's solid collider, not another coin.
  static bool MayCollect(Collider& other);
};

void RegisterEconomyComponents(ComponentRegistry& r);

}  // namespace sr
