/*
 * Keeps the coin balance and pays into it through bursts of physical coins that fly to the top
 * right of the screen. MakeCoinBundle plans a burst, records what it owes and adds one flight per
 * coin; Update steers the flights and pays each one through PayFlight and AddCoins. Bursts and
 * flights are linked by id, and a burst keeps the total it has not paid yet, so CloseBurst can
 * settle it at once when the owner goes or the scene ends. Awake reads the stored record first,
 * and nothing is saved unless that succeeded.
 */
#include <algorithm>
#include <cmath>

#include "data/custom_sql_manager.h"
#include "data/data.h"
#include "data/settings_keys.h"
#include "data/vardo_utilities.h"
#include "economy/coin_view.h"
#include "economy/economy.h"
#include "flow/flow.h"
#include "platform/log/log.h"
#include "platform/physics/physics.h"
#include "platform/tween/tween.h"

namespace sr {

namespace {

// Compared with a flight's game time, so a paused game holds the homing back, while
// coinArrivalTimeout runs on real time.
constexpr float kCoinHomingDelay = 0.3f;
constexpr float kArriveDistance = 0.35f;

// Pays what is left of a burst when its sequence goes away before every coin was made
// (its owner was deactivated or destroyed).
struct BurstGuard {
  Ref<CurrencyManager> manager;
  int id = 0;
  // Set when the loop has finished, and also when the burst was found closed, since then nothing
  // is left for the destructor to pay.
  bool spawnedAll = false;
  ~BurstGuard();
};

}  // namespace

void ShowFloatingScore(const Vec3& position, int amount, bool coin) {
  ListenerList<FloatingScores>::ForEach(
      [&](FloatingScores& s) { s.MakeFloatTingScore(position, amount, coin); });
}

DbManager* GameDatabase() {
  return DbManager::Find();
}

DbManager* CurrencyManager::db() {
  return GameDatabase();
}

// A bad value never stops the game: text that is no number, infinity, NaN, 0 and negatives are
// logged and give 1.
float CurrencyManager::ReadDivisor(DbManager& db) {
  const std::string text = db.GetRemoteSetting(keys::FallingCoinsDivisor);
  std::optional<float> v = ParseFloat(text);
  if (!v || !std::isfinite(*v)) {
    LogWarning("Remote setting {} = \"{}\" is not a decimal; coins per physical coin stay 1",
               keys::FallingCoinsDivisor.name, text);
    return 1;
  }
  if (*v <= 0) {
    LogError("Remote setting {} = \"{}\" must be above 0; coins per physical coin stay 1",
             keys::FallingCoinsDivisor.name, text);
    return 1;
  }
  return *v;
}

CurrencyManager::BurstPlan CurrencyManager::PlanBurst(float coins, float divisor,
                                                      bool ignoreDivisor) {
  BurstPlan plan;
  // Written as a negated comparison so that NaN is caught too; it would slip through a test for
  // divisor <= 0.
  if (!(divisor > 0) || !std::isfinite(divisor)) divisor = 1;
  if (!(coins > 0) || !std::isfinite(coins)) return plan;
  const float physical = coins / divisor;
  // Coin i is made while i < physical.
  plan.coinCount = static_cast<int>(std::ceil(physical - 1e-5f));
  if (plan.coinCount <= 0) return plan;
  // Without ignoreDivisor the coins are worth 1 each, so the same 5 at divisor 2 pay 3 in total.
  if (!ignoreDivisor) {
    plan.values.assign(plan.coinCount, 1);
    plan.total = plan.coinCount;
    return plan;
  }
  // Each coin is worth the divisor in whole coins: 5 at divisor 2 make three coins of 2. A
  // divisor below 1 would make coins worth nothing; they are worth 1.
  const int worth = std::max(1, static_cast<int>(divisor));
  plan.values.assign(plan.coinCount, worth);
  plan.total = plan.coinCount * worth;
  return plan;
}

void CurrencyManager::Awake() {
  SceneSingleton<CurrencyManager>::Register(this);
  if (DbManager* d = db()) {
    Currency& record = d->coins();
    currentCoins_ = record.amount;
    // The id and code are kept beside the balance so that SaveRecord can rebuild the record once
    // the DbManager is gone.
    recordId_ = record.id;
    recordCode_ = record.code;
    sql_ = d->sqlManager().shared_from_this();
    loaded_ = true;
  } else {
    LogError("CurrencyManager: no game database; the balance starts at 0 and is not saved");
  }
  RefreshCounterText();
}

void CurrencyManager::Start() {
  // With a database present this replaces the divisor set in the scene, even if only by the
  // default 1.
  if (DbManager* d = db()) fallingCounsAmountDivisor = ReadDivisor(*d);
}

void CurrencyManager::SetCurrentCoins(int value) {
  currentCoins_ = value;
  RefreshCounterText();
}

void CurrencyManager::AddCoins(int amountToAdd, bool earnedInLevel) {
  if (GameManager* gm = GameManager::get()) gm->totalEarnedPerPhase += amountToAdd;
  currentCoins_ += amountToAdd;
  UpdateCoinsUI();
  // Without a record read in Awake the balance started from 0, and it must not overwrite the
  // record of a database that turns up later.
  if (DbManager* d = db(); d && loaded_) d->coins().amount = currentCoins_;
  if (earnedInLevel) earnedCoinsThisLevel += amountToAdd;
}

void CurrencyManager::SubstractCoins(int amountToAdd) {
  currentCoins_ -= amountToAdd;
  UpdateCoinsUI();
  SaveRecord();
}

void CurrencyManager::SaveEarnedCoins() {
  SaveRecord();
}

void CurrencyManager::OnApplicationPause(bool paused) {
  if (paused) SaveRecord();
}

void CurrencyManager::SaveRecord() {
  if (!loaded_) return;
  bool saved = false;
  if (DbManager* d = db()) {
    Currency& record = d->coins();
    record.amount = currentCoins_;
    saved = d->Save(record);
  } else if (sql_) {
    Currency record;
    record.id = recordId_;
    record.code = recordCode_;
    record.amount = currentCoins_;
    saved = sql_->Save(record);
  }
  if (!saved) LogError("CurrencyManager: the balance {} was not saved", currentCoins_);
}

Vec3 CurrencyManager::ScreenPointWorld(float sx, float sy) const {
  Vec3 p;
  if (!coinview::ScreenFractionToWorld(sx, sy, &p)) return transform().position();
  return p;
}

GameObject* CurrencyManager::SpawnCoin(const Vec3& position) {
  if (coinPrefab) {
    if (GameObject* t = coinPrefab.Get()) {
      GameObject* c = Instantiate(*t, position, t->transform().rotation(), nullptr);
      if (c) return c;
    }
    LogError("CurrencyManager: coin template \"{}\" does not load; using a plain coin",
             coinPrefab.name);
    // Forgetting the template makes the error appear once; later coins go straight to the plain
    // body.
    coinPrefab = {};
  }
  // A plain coin: a small yellow body with no collider (it flies through everything).
  GameObject& c = CreateGameObject("Coin");
  c.transform().SetPosition(position);
  c.SetLayer(LayerMask::kIgnoreRaycast);
  coinview::DressPlainCoin(c);
  // MakeCoinBundle reads this scale back as the size the coin grows to, so it must be set before
  // the coin is returned.
  c.transform().SetLocalScale({0.15f, 0.15f, 0.15f});
  auto& rb = c.AddComponent<Rigidbody>();
  rb.SetMass(0.1f);
  return &c;
}

// Runs when the sequence's frame is destroyed, also while it is suspended between two coins. The
// manager is held by a Ref because it may be destroyed before the sequence is.
BurstGuard::~BurstGuard() {
  if (spawnedAll) return;
  if (CurrencyManager* m = manager.Get()) m->EndBurstEarly(id);
}

void CurrencyManager::EndBurstEarly(int id) {
  if (Burst* b = FindBurst(id)) CloseBurst(*b);
}

Sequence CurrencyManager::MakeCoinBundle(float coins, Vec3 position, Vec3 direction,
                                         bool ignoreDivisor, Ref<GameObject> owner) {
  (void)direction;  // the burst aims at the screen centre
  BurstPlan plan = PlanBurst(coins, fallingCounsAmountDivisor, ignoreDivisor);
  if (plan.coinCount == 0) co_return;
  Burst burst;
  burst.id = nextBurst_++;
  burst.owner = owner;
  // The whole total is owed before the first coin exists, so losing the owner halfway also pays
  // for the coins not made yet.
  burst.unpaid = plan.total;
  bursts_.push_back(burst);
  BurstGuard guard{Ref<CurrencyManager>(this), burst.id};

  const Vec3 target = ScreenPointWorld(0.5f, 0.5f);
  Vec3 toTarget = target - position;
  // A burst that starts at the screen centre has no direction to normalise; its coins get only the
  // random part of the impulse.
  Vec3 dir = toTarget.Length() < 1e-5f ? Vec3::Zero() : toTarget.Normalized();
  dir = dir * moneyBlastSpeed;
  bool superBoss = false;
  if (GameManager* gm = GameManager::get())
    if (LevelView* phase = gm->currentPhase.Get()) superBoss = phase->isSuperBossLevel;

  for (int i = 0; i < plan.coinCount; ++i) {
    // The first coin comes at once and later ones a frame apart, except that coins 10, 20 and so
    // on share the frame of the one before. Twelve coins therefore take ten waits.
    if (i % 10 != 0) co_await NextFrame();
    // The manager may have gone (scene end) or closed the burst (owner gone).
    Burst* b = FindBurst(burst.id);
    if (!b || b->closed) {
      guard.spawnedAll = true;
      co_return;
    }
    const float ox = superBoss ? Random::Range(-0.15f, 0.15f) : Random::Range(-0.05f, 0.05f);
    const float oy = Random::Range(-0.05f, 0.05f);
    GameObject* coin = SpawnCoin(position + Vec3{ox, oy, 0});
    Flight f;
    f.burst = burst.id;
    f.value = plan.values[i];
    if (coin) {
      coinsIngame.push_back(Ref<GameObject>(coin));
      f.coin = Ref<GameObject>(coin);
      const Vec3 full = coin->transform().localScale();
      coin->transform().SetLocalScale(Vec3::Zero());
      Scale(coin->transform(), full, 0.1f);
      if (Rigidbody* rb = coin->GetComponent<Rigidbody>()) {
        f.body = Ref<Rigidbody>(rb);
        Vec3 impulse{dir.x + Random::Range(-0.3f, 0.3f), dir.y + Random::Range(-0.5f, 0.5f), dir.z};
        if (superBoss) impulse.y -= 2.25f;
        rb->AddForce(impulse, ForceMode::Impulse);
        rb->AddTorque(Vec3::Up() * Random::Range(-25.0f, 25.0f) +
                          Vec3::Right() * Random::Range(-25.0f, 25.0f) +
                          Vec3::Forward() * Random::Range(-25.0f, 25.0f),
                      ForceMode::Impulse);
      }
    }
    // A flight is added even if no coin could be made; Update then finds no coin and pays its
    // value.
    flights_.push_back(f);
  }
  guard.spawnedAll = true;
}

// The pointer is good only until bursts_ next changes. Null means the burst is finished and
// removed.
CurrencyManager::Burst* CurrencyManager::FindBurst(int id) {
  for (Burst& b : bursts_)
    if (b.id == id) return &b;
  return nullptr;
}

// Adds the flight's value once and removes its coin. If CloseBurst has already paid the burst, the
// value is 0 and only the coin's arrival is left to handle.
void CurrencyManager::PayFlight(Flight& f) {
  if (Burst* b = FindBurst(f.burst); b && !b->closed && f.value > 0) {
    b->unpaid -= f.value;
    AddCoins(f.value, true);
  }
  f.value = 0;
  if (GameObject* c = f.coin.Get()) {
    if (!effectsLooked_) {
      std::vector<CoinEffects*> fx;
      FindObjectsOfType(fx);
      // CoinEffects is not a Component itself, so the object is cast across to one; the Ref then
      // notices when it is destroyed.
      effects_ = fx.empty() ? Ref<Component>() : Ref<Component>(dynamic_cast<Component*>(fx[0]));
      effectsLooked_ = true;
    }
    if (auto* e = dynamic_cast<CoinEffects*>(effects_.Get()))
      e->CoinArrived(c->transform().position());
    // Gone, not only hidden: a level makes thousands of coins.
    c->SetActive(false);
    Destroy(c);
  }
}

// Pays the rest of a burst in one sum: with 12 owed and 5 arrived it adds 7. Marking it closed and
// zeroing its flights first keeps coins still in the air from paying again.
void CurrencyManager::CloseBurst(Burst& b) {
  if (b.closed) return;
  b.closed = true;
  const int owed = b.unpaid;
  b.unpaid = 0;
  for (Flight& f : flights_)
    if (f.burst == b.id) f.value = 0;  // already paid below; they still fly
  if (owed > 0) AddCoins(owed, true);
}

int CurrencyManager::pendingCoins() const {
  int n = 0;
  for (const Burst& b : bursts_)
    if (!b.closed) n += b.unpaid;
  return n;
}

void CurrencyManager::Update() {
  // Bursts whose owner went away pay what is left at once.
  for (Burst& b : bursts_) {
    // A serial of 0 means no owner was given. Such a burst must be skipped, or its empty Ref would
    // look like a lost owner and pay out immediately.
    if (b.closed || b.owner.rawSerial() == 0) continue;
    GameObject* o = b.owner.Get();
    if (!o || !o->activeInHierarchy()) CloseBurst(b);
  }
  if (flights_.empty()) {
    bursts_.erase(std::remove_if(bursts_.begin(), bursts_.end(),
                                 [](const Burst& b) { return b.closed || b.unpaid <= 0; }),
                  bursts_.end());
    return;
  }
  effectsLooked_ = false;  // looked up again at most once a frame
  const float realDt = Time::UnscaledDeltaTime();
  const float gameDt = Time::DeltaTime();
  Vec3 target;
  const bool cam = coinview::ScreenFractionToWorld(1, 1, &target);
  const Vec3 aim = target + Vec3::Up() * 0.15f;
  for (Flight& f : flights_) {
    f.age += realDt;
    f.gameAge += gameDt;
    GameObject* coin = f.coin.Get();
    if (!coin || !coin->activeInHierarchy() || f.age >= coinArrivalTimeout || !cam) {
      // Gone, late or nowhere to fly to: it pays on its own.
      PayFlight(f);
      f.done = true;
      continue;
    }
    if (f.gameAge < kCoinHomingDelay) continue;
    Rigidbody* rb = f.body.Get();
    if (!f.homing) {
      f.homing = true;
      if (rb) rb->SetUseGravity(false);
    }
    const Vec3 p = coin->transform().position();
    // A coin flies on only while it is both far from the target and left of it, so one that shoots
    // past to the right counts as arrived instead of circling.
    if (Vec3::Distance(p, target) > kArriveDistance && p.x < target.x) {
      if (rb) {
        rb->AddForce((aim - p).Normalized() * foToForce, ForceMode::Impulse);
      } else {
        // With no body to push, the coin is moved directly: at foToForce 50 up to 1 unit per
        // frame.
        coin->transform().SetPosition(Vec3::MoveTowards(p, aim, foToForce * 0.02f));
      }
      continue;
    }
    PayFlight(f);
    f.done = true;
  }
  flights_.erase(
      std::remove_if(flights_.begin(), flights_.end(), [](const Flight& f) { return f.done; }),
      flights_.end());
  // A burst still making coins has an unpaid rest and stays, which is how MakeCoinBundle finds it
  // again after a wait.
  bursts_.erase(std::remove_if(bursts_.begin(), bursts_.end(),
                               [this](const Burst& b) {
                                 if (b.closed || b.unpaid <= 0) {
                                   for (const Flight& f : flights_)
                                     if (f.burst == b.id && f.value > 0) return false;
                                   return true;
                                 }
                                 return false;
                               }),
                bursts_.end());
}

void CurrencyManager::OnDestroy() {
  // The scene ends: every coin still owed is paid, and the balance is written.
  for (Burst& b : bursts_) CloseBurst(b);
  bursts_.clear();
  flights_.clear();
  SaveRecord();
  SceneSingleton<CurrencyManager>::Unregister(this);
}

}  // namespace sr

namespace sr {

Sequence CurrencyManager::SendToCeiling(Ref<Rigidbody> item, float multiplier) {
  (void)multiplier;  // the pull is 0.85 of foToForce whatever the caller asks
  // Ends the sequence when the body is destroyed, which is why item is used below without a check.
  co_await StopWhenGone(item);
  co_await WaitSeconds(0.05f);
  const Vec3 target = ScreenPointWorld(0.5f, 1);
  const Vec3 aim = target + Vec3::Up() * 0.15f;
  item->SetUseGravity(false);
  // The height is tested against target while the pull goes to a point 0.15 above it, so the
  // direction cannot shrink to zero before the loop ends.
  while (item->position().y < target.y) {
    item->AddForce((aim - item->position()).Normalized() * (0.85f * foToForce), ForceMode::Impulse);
    co_await NextFrame();
  }
}

}  // namespace sr
