/*
 * Drops keys, turbo items and candy into the running level and picks item templates by weight.
 * Which lists and chances apply depends on loops, numbers worked out from the player's level and
 * remote settings. Awake pairs up the probability lists and reads the divisors, and
 * CheckIfLoopsLoaded fixes the loops on first use, so it has to run before a loop is read. Every
 * drop ends in Drop, which puts the copy in play at once, while GetItemByWeight returns a template
 * and leaves the copying to its caller.
 */
#include <algorithm>
#include <sstream>

#include "data/data.h"
#include "data/settings_keys.h"
#include "data/vardo_utilities.h"
#include "objects/object_view.h"
#include "objects/objects.h"
#include "platform/log/log.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "services/services.h"

namespace sr {

namespace {

// "10, 20,30" -> {10, 20, 30}; nothing when an entry is not an integer.
std::optional<std::vector<int>> ParseLevels(const std::string& text) {
  std::vector<int> out;
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, ',')) {
    std::optional<int> v = ParseInt(part);
    // One bad entry rejects the whole list, so a half-read list cannot shift the loops.
    if (!v) return std::nullopt;
    out.push_back(*v);
  }
  return out;
}

std::vector<int> ReadLevels(DbManager* db, const RemoteKey& key) {
  const std::string text = db ? db->GetRemoteSetting(key) : std::string(key.defaultValue);
  // A text without entries is a valid, empty list; LoopIndexFor then gives 0 for each level.
  if (auto v = ParseLevels(text)) return *v;
  LogError("Remote setting {} = \"{}\" is not a list of integers; using {}", key.name, text,
           key.defaultValue);
  return ParseLevels(std::string(key.defaultValue)).value_or(std::vector<int>{});
}

int ReadDivisor(DbManager* db, const RemoteKey& key, int fallback) {
  if (!db) return fallback;
  const std::string text = db->GetRemoteSetting(key);
  // Zero and negative numbers pass as well, and CheckIfLoopsLoaded guards the division against
  // them.
  if (std::optional<int> v = ParseInt(text)) return *v;
  LogError("Remote setting {} = \"{}\" is not an integer; keeping {}", key.name, text, fallback);
  return fallback;
}

template <class T>
const T& Clamped(const std::vector<T>& list, int index) {
  // The list must not be empty, which both callers test first. Index 5 in a list of three gives
  // the last entry, index 2.
  return list[std::clamp(index, 0, static_cast<int>(list.size()) - 1)];
}

int ObjectWeightOf(const GameObject& g) {
  const HookingObject* h = g.GetComponent<HookingObject>();
  // No HookingObject gives -1, so such a template does not match an ordinary weight.
  return h ? h->objectWeight : -1;
}

}  // namespace

void ItemsManager::Awake() {
  candiesByLoop.clear();
  // Only complete pairs are kept: four maxima with three probabilities give three loops.
  for (size_t i = 0; i < std::min(maxCandies.size(), candyProbs.size()); ++i)
    candiesByLoop.push_back({maxCandies[i], candyProbs[i]});
  keysByLoop.clear();
  for (size_t i = 0; i < std::min(maxKeys.size(), keyProbs.size()); ++i)
    keysByLoop.push_back({maxKeys[i], keyProbs[i]});
  probsByLoop.clear();
  const size_t n =
      std::max({smallExplosiveProbs.size(), mediumExplosiveProbs.size(), bigExplosiveProbs.size()});
  // Here missing values become 0 instead of cutting the list short, and a probability of 0 is not
  // drawn in ReplaceByExplosive.
  auto at = [](const std::vector<float>& v, size_t i) { return i < v.size() ? v[i] : 0.0f; };
  for (size_t i = 0; i < n; ++i)
    probsByLoop.push_back(
        {at(smallExplosiveProbs, i), at(mediumExplosiveProbs, i), at(bigExplosiveProbs, i)});
  if (explosivePrefabs.size() != 3 && !explosivePrefabs.empty())
    LogError("{}: explosivePrefabs holds {} templates, not 3 (small, medium, big)", name(),
             explosivePrefabs.size());
  DbManager* db = GameDatabase();
  // The value set on the component serves as the fallback when the setting cannot be read.
  candiesLoopLevels = ReadDivisor(db, keys::LoopCandies, candiesLoopLevels);
  keysLoopLevels = ReadDivisor(db, keys::LoopKeys, keysLoopLevels);
}

int ItemsManager::LoopIndexFor(const std::vector<int>& levels, int level) {
  // The count of thresholds passed: the most advanced players stay in the last loop.
  return static_cast<int>(
      std::count_if(levels.begin(), levels.end(), [level](int t) { return t <= level; }));
}

void ItemsManager::CheckIfLoopsLoaded() {
  // The level is read once, so the loops stay the same for as long as this manager lives, even if
  // the player's level rises.
  if (loopsLoaded) return;
  loopsLoaded = true;
  DbManager* db = GameDatabase();
  const int level = db ? Get(db->prefs(), keys::RealLevel) : 0;
  bombsLoopLevels = ReadLevels(db, keys::LoopBombs);
  itemLoopLevels = ReadLevels(db, keys::LoopItems);
  bombLoop = LoopIndexFor(bombsLoopLevels, level);
  itemLoop = LoopIndexFor(itemLoopLevels, level);
  // Division drops the rest: level 25 with 10 levels per loop gives loop 2. A divisor of 0 or less
  // keeps loop 0.
  keyLoop = keysLoopLevels > 0 ? level / keysLoopLevels : 0;
  candyLoop = candiesLoopLevels > 0 ? level / candiesLoopLevels : 0;
}

Vec3 ItemsManager::DropPoint(bool intoConnector) {
  return objview::ScreenDropPoint(intoConnector ? 0.9f : 2.0f, 1.25f);
}

bool ItemsManager::CurrentPhaseIsConnector() const {
  GameManager* g = GameManager::get();
  LevelView* phase = g ? g->currentPhase.Get() : nullptr;
  return phase && phase->isConnectionLevel;
}

HookingObject* ItemsManager::Drop(const TemplateRef& prefab, bool intoConnector, bool keepRotation,
                                  bool spin) {
  GameObject* source = prefab.Get();
  // A template that does not load costs one item and a log entry; callers get null.
  if (!source) {
    LogError("{}: item template \"{}\" does not load", name(), prefab.name);
    return nullptr;
  }
  const Quat rotation = keepRotation ? source->transform().rotation() : Quat();
  GameObject* item = Instantiate(*source, DropPoint(intoConnector), rotation, nullptr);
  if (!item) return nullptr;
  item->SetActive(true);
  HookingObject* h = item->GetComponent<HookingObject>();
  if (spin)
    if (Rigidbody* rb = item->GetComponent<Rigidbody>())
      rb->AddRelativeTorque({Random::Range(-0.25f, 0.25f), Random::Range(-0.25f, 0.25f),
                             Random::Range(-0.25f, 0.25f)},
                            ForceMode::Impulse);
  if (h) {
    // A dropped item skips StartInteraction, so the steps that put it in play are done here:
    // Update runs for it and it can be aimed at.
    h->isTemplate = false;
    if (GameManager* g = GameManager::get()) g->AddToAutoAim(*h);
    dropped.emplace_back(h);
  }
  return h;
}

void ItemsManager::SpawnKey() {
  GameManager* g = GameManager::get();
  // Both the level and some reward listener have to allow it, or a key would lead to no chest.
  if (!g || !g->currentDBLevel.keysAvaliable) return;
  if (!GameManager::AnyListener([](RewardListener& l) { return l.ChestsEnabled(); })) return;
  StartSequence(DelayedDrop(keyPrefab, true, false));
}

void ItemsManager::SpawnTurboItem() {
  GameManager* g = GameManager::get();
  DbManager* db = GameDatabase();
  if (!g || !g->currentDBLevel.turboWebAvaliable || !db) return;
  ServicesManager* services = ServicesManager::get();
  // Without a services manager there is nothing to wait for, and the stored switch decides right
  // away.
  if (services && !services->remoteInfoRetrieved) {
    // A first start: the remote switch is still on its way.
    StartSequence(TurboDropOnceTheSwitchIsKnown());
    return;
  }
  if (Get(db->prefs(), keys::TurboWebEnabled) == 0) return;
  StartSequence(DelayedDrop(turboWebItemPrefab, false, true));
}

Sequence ItemsManager::TurboDropOnceTheSwitchIsKnown() {
  co_await WaitUntil([] {
    ServicesManager* s = ServicesManager::get();
    // A manager that has gone counts as ready, otherwise the wait would have no end.
    return !s || s->remoteInfoRetrieved;
  });
  co_await NextFrame();  // the switch is stored right after the values come in
  // Asked for again after the waits, since a pointer taken earlier might no longer hold.
  DbManager* db = GameDatabase();
  if (!db || Get(db->prefs(), keys::TurboWebEnabled) == 0) co_return;
  co_await WaitSeconds(static_cast<float>(Random::Range(1, 3)));
  Drop(turboWebItemPrefab, CurrentPhaseIsConnector(), true, false);
}

// The template is taken by value: the sequence goes on after the caller has returned, and a
// reference could dangle by then.
Sequence ItemsManager::DelayedDrop(TemplateRef prefab, bool spin, bool keepRotation) {
  // The upper bound is exclusive for integers, so the wait is 1 or 2 seconds.
  co_await WaitSeconds(static_cast<float>(Random::Range(1, 3)));
  // The phase is asked after the wait, because it can change meanwhile and the drop point depends
  // on it.
  Drop(prefab, CurrentPhaseIsConnector(), keepRotation, spin);
}

void ItemsManager::SpawnCandy(bool fromConnector) {
  if (candiesOnCooldown || candyPrefabs.empty()) return;
  CheckIfLoopsLoaded();
  // Set before the drop, so a second request in the same frame is refused. The cooldown runs even
  // if the template fails to load.
  candiesOnCooldown = true;
  StartSequence(CandyCooldown());
  const TemplateRef& pick = candyPrefabs[Random::Range(0, static_cast<int>(candyPrefabs.size()))];
  Drop(pick, fromConnector, false, true);
}

Sequence ItemsManager::CandyCooldown() {
  co_await WaitSeconds(candyCooldown);
  candiesOnCooldown = false;
}

void ItemsManager::ViewVideoForTurbo() {
  if (VardoAdsManager* ads = VardoAdsManager::get()) ads->ShowVideoForTurboReward();
}

GameObject* ItemsManager::GetItemByWeight(float weight) {
  CheckIfLoopsLoaded();
  GameManager* g = GameManager::get();
  // A bonus level gives candy whatever the weight. Elsewhere an explosive has the first chance,
  // and an item of the wanted weight comes after it.
  if (g && g->isBonusLevel) return OverrideWithCandy();
  if (GameObject* bomb = ReplaceByExplosive()) return bomb;
  if (itemsByLoop.empty()) return nullptr;
  LoopItemList* list = Clamped(itemsByLoop, itemLoop).Get();
  if (!list) return nullptr;
  std::vector<GameObject*> fits;
  for (const TemplateRef& t : list->itemPrefabs)
    if (GameObject* g2 = t.Get(); g2 && ObjectWeightOf(*g2) == static_cast<int>(weight))
      fits.push_back(g2);
  if (fits.empty()) return nullptr;
  return fits[Random::Range(0, static_cast<int>(fits.size()))];
}

GameObject* ItemsManager::ReplaceByExplosive() {
  if (probsByLoop.empty() || explosivePrefabs.size() < 3) return nullptr;
  const LoopExplosiveProbabilities& p = Clamped(probsByLoop, bombLoop);
  // The draw runs from 0 to 99, so a value of 20 wins for 0 to 19, a chance of 20 percent. Each
  // size draws anew after the one before it failed: with 20 for both, the medium one comes up in
  // 0.8 * 0.2, or 16 percent.
  if (p.smallExplosiveProbs > Random::Range(0, 100)) return explosivePrefabs[0].Get();
  if (p.mediumExplosiveProbs > Random::Range(0, 100)) return explosivePrefabs[1].Get();
  if (p.bigExplosiveProbs > Random::Range(0, 100)) return explosivePrefabs[2].Get();
  return nullptr;
}

GameObject* ItemsManager::OverrideWithCandy() {
  if (candyPrefabs.empty()) return nullptr;
  return candyPrefabs[Random::Range(0, static_cast<int>(candyPrefabs.size()))].Get();
}

}  // namespace sr
