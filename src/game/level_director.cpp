#include "data/data.h"
#include "economy/economy.h"
#include "flow/flow.h"
#include "game/game.h"
#include "platform/log/log.h"
#include "screens/screens.h"
#include "web/web.h"

namespace sr {

namespace {
// The balance as the counter shows it (coins still flying to it are not in yet).
int ShownCoins(GameManager& gm) {
  if (CurrencyManager* c = CurrencyManager::get()) return c->currentCoins();
  return gm.db().coins().amount;
}
}  // namespace

LevelDirector& LevelDirector::Create() {
  GameObject& g = CreateGameObject("Level Director");
  KeepAcrossLoads(g);
  return g.AddComponent<LevelDirector>();
}

void LevelDirector::BeginLevel(GameManager& gm) {
  seen_ = &gm;
  tracking_ = false;
  decided_ = false;
  finished_ = false;
  sceneRealStart_ = Time::RealTime();
  current_ = LevelResult{};
}

void LevelDirector::NoteDecision() {
  // Read while the level's scene is still there: the next one counts from zero.
  current_.gameSeconds = Time::GameTime() - startGame_;
  current_.frames = Time::FrameCount() - startFrame_;
  if (ShooterManager* shooter = ShooterManager::get()) current_.webs = shooter->throwCount;
}

void LevelDirector::FinishLevel(GameManager& gm, bool won) {
  if (finished_) return;
  finished_ = true;
  current_.won = won;
  if (!decided_) NoteDecision();
  current_.coins = ShownCoins(gm) - startCoins_;
  results.push_back(current_);
  if (onLevelEnd) onLevelEnd(current_);
}

void LevelDirector::Update() {
  GameManager* gm = GameManager::get();
  if (!gm) return;
  if (seen_.Get() != gm) {
    // A screen reloaded the scene after a decided level: it is over now.
    if (tracking_ && decided_ && !finished_) FinishLevel(*gm, current_.won);
    BeginLevel(*gm);
  }
  const double real = Time::RealTime();
  // With the screens in the scene a player (or the bot) presses their buttons; the
  // fallbacks then only guard against a run that stalls.
  const bool screens = UIManager::get() != nullptr;
  const float startAfter = screens ? stallGuard : startFallback;
  const float continueAfter = screens ? stallGuard : continueFallback;
  if (!tracking_) {
    if (gm->areWePlaying) {
      tracking_ = true;
      startGame_ = Time::GameTime();
      startFrame_ = Time::FrameCount();
      startCoins_ = ShownCoins(*gm);
      current_.levelIndex = gm->currentLevelIndex;
      current_.number = gm->currentFakeLevelIndex + 1;
      current_.phases = gm->numOfPhases;
      current_.composition = gm->currentDBLevel.composition;
    } else if (real - sceneRealStart_ > startAfter && !gm->levelDecided) {
      // No start screen pressed start: press it for the player.
      if (screens) LogWarning("Level not started from the landing screen: started");
      gm->StartGame();
    }
    return;
  }
  if (!decided_) {
    if (gm->levelDecided) {
      NoteDecision();
      decided_ = true;
      decidedReal_ = real;
      // A win has advanced the counters; the results may still credit the reward, so the
      // coins are read when the level is left.
      current_.won = Get(gm->db().prefs(), keys::CurrentFakeLevel) > gm->currentFakeLevelIndex;
    } else if (Time::GameTime() - startGame_ > levelTimeLimit) {
      LogWarning("Level {} not decided after {} game seconds: counted lost", current_.number,
                 levelTimeLimit);
      NoteDecision();
      decided_ = true;
      decidedReal_ = real;
      current_.won = false;
      gm->EndGame(false);
    }
    return;
  }
  if (real - decidedReal_ > continueAfter && !finished_) {
    if (screens) LogWarning("Level {} left on screen: moved on", current_.number);
    FinishLevel(*gm, current_.won);
    // No screen moved on: do what its buttons would.
    if (current_.won || !skipLostLevels)
      SceneManager::ReloadActiveScene();
    else
      gm->GoToNextLevel(1);
  }
}

}  // namespace sr
