#include "autoplay/autoplay.h"
#include "data/data.h"
#include "data/settings_keys.h"
#include "economy/economy.h"
#include "flow/flow.h"
#include "platform/prefs/prefs.h"
#include "web/shooter_manager.h"
#include "web/web.h"

namespace sr {

namespace {
// The balance as the counter shows it (coins still flying to it are not in yet).
int ShownCoins(GameManager& gm) {
  if (CurrencyManager* c = CurrencyManager::get()) return c->currentCoins();
  return gm.db().coins().amount;
}
// The balance as the database file holds it: what a player finds after quitting.
int StoredCoins() {
  DbManager db(nullptr, &Prefs::Run());
  return db.coins().amount;
}
}  // namespace

LevelLog& LevelLog::Create() {
  GameObject& g = CreateGameObject("Level Log");
  KeepAcrossLoads(g);
  return g.AddComponent<LevelLog>();
}

void LevelLog::BeginLevel(GameManager& gm) {
  seen_ = &gm;
  tracking_ = false;
  decided_ = false;
  current_ = LevelResult{};
}

void LevelLog::Note(GameManager& gm) {
  // Read while the level's scene is still there: the next one counts from zero.
  current_.gameSeconds = Time::GameTime() - startGame_;
  current_.frames = Time::FrameCount() - startFrame_;
  current_.earned = ShownCoins(gm) - startShown_;
  if (ShooterManager* shooter = ShooterManager::get()) current_.webs = shooter->throwCount;
}

void LevelLog::FinishLevel() {
  current_.coins = StoredCoins() - startStored_;
  results.push_back(current_);
  if (onLevelEnd) onLevelEnd(current_);
}

void LevelLog::Update() {
  GameManager* gm = GameManager::get();
  if (!gm) return;
  if (seen_.Get() != gm) {
    // The scene was loaded again: the level seen before is over.
    if (tracking_) {
      if (!decided_) current_.abandoned = true;
      FinishLevel();
    }
    BeginLevel(*gm);
  }
  if (!tracking_) {
    if (!gm->areWePlaying) return;
    tracking_ = true;
    startGame_ = Time::GameTime();
    startFrame_ = Time::FrameCount();
    startShown_ = ShownCoins(*gm);
    startStored_ = StoredCoins();
    current_.levelIndex = gm->currentLevelIndex;
    current_.number = gm->currentFakeLevelIndex + 1;
    current_.phases = gm->numOfPhases;
    current_.composition = gm->currentDBLevel.composition;
    current_.reward = gm->currentDBLevel.completionReward;
    return;
  }
  if (decided_) return;
  Note(*gm);
  if (gm->levelDecided) {
    decided_ = true;
    // A win has advanced the counters.
    current_.won = Get(gm->db().prefs(), keys::CurrentFakeLevel) > gm->currentFakeLevelIndex;
  }
}

}  // namespace sr
