// The game's database manager: table caches, remote-setting look-ups, prices,
// the level table replacement and the start-up version check (reset or upgrade).
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/db_manager_base.h"
#include "platform/core/core.h"

namespace sr {

class Prefs;

// What the start-up check asks of the scene runtime and the device. Empty
// functions do nothing (free space then counts as plenty).
struct DbManagerHooks {
  std::function<void()> reloadActiveScene;
  std::function<void(int)> loadScene;
  std::function<long long()> freeSpaceMb;  // free space of external storage
  std::function<void()> showOutOfSpacePopup;
  // Called between the steps of an upgrade (1..5); tests stop or fail it there.
  // Returning false makes the step fail.
  std::function<bool(int)> upgradeStep;
};

// Unavailable: the working copy could not be read (locked, disk trouble); it is kept
// and the check does not finish.
enum class DbStartup { Kept, Reset, Upgraded, UpgradeFailed, OutOfSpace, Unavailable };

// A scene component: every scene that uses the database holds one. At creation
// (Awake) it registers as the scene's instance and runs the start-up check.
class DbManager : public Component, public DbManagerBase {
 public:
  // Without prefs the run's store is used; without an app version, ApplicationVersion().
  explicit DbManager(std::shared_ptr<CustomSQLManager> sql = nullptr, Prefs* prefs = nullptr,
                     const std::string& appVersion = {});

  // The scene's instance (the registered one, else the first in the loaded scene).
  static DbManager* get() { return SceneSingleton<DbManager>::Get(); }
  // A database to use instead of the scene's (tests, tools).
  static inline SessionValue<DbManager*> shared{nullptr};
  // The one look-up of the database in use: `shared`, else the scene's instance, else one
  // of the scene not switched on yet (it may sit after the caller); nullptr without any.
  static DbManager* Find();

  // Hooks every instance starts with, for those it was not given: the services
  // set the out-of-space pop-up, the app the free-space query. Scene loads
  // default to the scene manager.
  static inline DbManagerHooks defaultHooks;

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  // The version of this build on the database scale (dotted whole numbers); the
  // shipped "DatabaseVersion" equals it.
  static const std::string& ApplicationVersion();

  bool versionUpdateChecked = false;
  float minVersionToResetDB = 13;
  DbManagerHooks hooks;

  // Start-up check: keep, reset (below minVersionToResetDB) or upgrade (the app is
  // newer than the stored "DatabaseVersion").
  DbStartup CheckDBNeedToBeUpdated();
  bool CheckForTotalDbReset();  // true when it reset the database
  void ResetDB();
  bool UpdateDB();  // true when the new database is in place
  void PreloadTables();

  // Remote settings stored in "RSettings".
  std::string GetRemoteSetting(std::string_view name);
  bool CheckRemoteSetting(std::string_view name, std::string_view expected);
  void SetRemoteSetting(std::string_view name, std::string_view value);
  std::string GetRemoteSetting(const RemoteKey& key) { return GetRemoteSetting(key.name); }
  void SetRemoteSetting(const RemoteKey& key, std::string_view v) { SetRemoteSetting(key.name, v); }
  // Typed readers; a stored value that does not parse falls back to the shipped default.
  float GetRemoteDecimal(const RemoteKey& key);
  int GetRemoteInt(const RemoteKey& key);
  bool IsRemoteYes(const RemoteKey& key);  // upper-cased value is "YES"
  bool IsRemoteOne(const RemoteKey& key);  // value is exactly "1"

  bool allowRewardedVideos();
  bool isPremiumSkipLevel();
  bool allowSound();

  // Caches, each read whole on first use and kept.
  std::vector<RSettings>& remoteSettings();
  std::map<int, Level>& levels();
  std::vector<Prize>& prizes();
  std::vector<DailyChallenge>& dailyChallenges();
  std::vector<Currency>& currencies();
  Currency& coins();  // the first Currency row
  CurrentState& currentState();
  std::vector<PriceBySkinNumber>& pricesBySkinNumber();
  std::vector<Skins>& skins();
  std::vector<ProgressionUnlock>& progressionUnlock();

  void ResetLevelDictionary();
  // Replaces the level table in one transaction: the rows get id 1..N in order and
  // both item flags false. On failure the old table stays.
  bool ReplaceLevels(std::vector<Level> rows);

  // Prices for the number of owned web skins (row n-1, clamped into the table).
  int GetCurrentMarketRandomPrice();
  int GetCurrentMarketFixedPrice();
  int GetCurrentVideoReward();

  Prefs& prefs() { return *prefs_; }

 private:
  void ClearCaches();
  std::optional<float> StoredVersion(bool& unavailable);
  const PriceBySkinNumber* CurrentPriceRow();
  bool Step(int step);

  Prefs* prefs_;
  std::string appVersion_;
  std::optional<std::vector<RSettings>> remoteSettings_;
  std::optional<std::map<int, Level>> levels_;
  std::optional<std::vector<Prize>> prizes_;
  std::optional<std::vector<DailyChallenge>> dailyChallenges_;
  std::optional<std::vector<Currency>> currencies_;
  std::optional<CurrentState> currentState_;
  std::optional<std::vector<PriceBySkinNumber>> prices_;
  std::optional<std::vector<Skins>> skins_;
  std::optional<std::vector<ProgressionUnlock>> progressionUnlock_;
  Currency missingCoins_;
  bool paused_ = false;
};

}  // namespace sr
