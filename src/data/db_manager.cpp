/*
 * Keeps typed in-memory copies of the game's tables on top of the SQL component and decides at
 * start-up whether the player's database is kept, recovered, reset or upgraded. Awake fills in the
 * hooks, runs that check and then checkpoints; a check that completes leaves the main tables
 * preloaded. Later reads go through lazily filled caches, and writes go to the database by Save.
 * The caches must be dropped whenever the file underneath changes, so reset, recovery and upgrade
 * clear them and read again. Rows are handed out as references into those caches, which end when a
 * cache is cleared.
 */
#include "data/db_manager.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "data/custom_sql_manager.h"
#include "data/settings_keys.h"
#include "data/vardo_utilities.h"
#include "platform/fs/fs.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"

namespace sr {
namespace {

template <class T>
std::vector<T>& Fill(DbManager& db, std::optional<std::vector<T>>& cache) {
  // A failed query is cached as an empty table, so it is not tried again until this cache is
  // reset.
  if (!cache) cache = db.GetTable<T>().value_or(std::vector<T>{});
  return *cache;
}

// The stored number goes through its decimal text so that it compares part by part like the app
// version; text that does not parse counts as version 0, below any real one.
std::vector<int> VersionOf(float stored) {
  return ParseVersion(FormatDecimal(stored)).value_or(std::vector<int>{0});
}

// A rename lives in the folder's own data, so the folder has to be flushed for the swap to survive
// a power cut. This is best effort: a folder that cannot be opened is skipped.
void SyncFolder(const std::filesystem::path& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

}  // namespace

DbManager::DbManager(std::shared_ptr<CustomSQLManager> sql, Prefs* prefs,
                     const std::string& appVersion)
    : DbManagerBase(std::move(sql)),
      prefs_(prefs ? prefs : &Prefs::Run()),
      appVersion_(appVersion.empty() ? ApplicationVersion() : appVersion) {}

DbManager* DbManager::Find() {
  // The order matters: an explicitly shared database wins over the registered instance, and the
  // wider search comes last.
  if (DbManager* d = shared.get()) return d;
  if (DbManager* d = get()) return d;
  return FindObjectOfType<DbManager>(true);
}

void DbManager::Awake() {
  SceneSingleton<DbManager>::Register(this);
  // Only hooks left empty are filled, so those set on this instance before Awake stay. This must
  // come before the check below, which may already load a scene or ask for the free space.
  if (!hooks.reloadActiveScene) {
    hooks.reloadActiveScene = defaultHooks.reloadActiveScene ? defaultHooks.reloadActiveScene : [] {
      SceneManager::ReloadActiveScene();
    };
  }
  if (!hooks.loadScene) {
    hooks.loadScene =
        defaultHooks.loadScene ? defaultHooks.loadScene : [](int i) { SceneManager::LoadScene(i); };
  }
  if (!hooks.freeSpaceMb) hooks.freeSpaceMb = defaultHooks.freeSpaceMb;
  if (!hooks.showOutOfSpacePopup) hooks.showOutOfSpacePopup = defaultHooks.showOutOfSpacePopup;
  if (!hooks.upgradeStep) hooks.upgradeStep = defaultHooks.upgradeStep;
  CheckDBNeedToBeUpdated();
  // Every scene load starts with what the last scene saved in the file itself.
  sqlManager_->Checkpoint();
}

void DbManager::OnDestroy() {
  SceneSingleton<DbManager>::Unregister(this);
  // The checkpoint needs the connection, so it comes before the close.
  sqlManager_->Checkpoint();
  sqlManager_->Close();
}

void DbManager::Update() {
  // A pause (the game's time stopped) writes the WAL into the file: a player who leaves
  // from the pause screen keeps everything even if the WAL is lost.
  const bool paused = Time::TimeScale() == 0;
  // Only the change from running to paused triggers the checkpoint; without paused_ it would run
  // on each frame of a pause.
  if (paused && !paused_) sqlManager_->Checkpoint();
  paused_ = paused;
}

const std::string& DbManager::ApplicationVersion() {
  static const std::string v = SR_DB_APP_VERSION;
  return v;
}

// Ends the life of references and pointers handed out from these caches, such as those of skins()
// or CurrentPriceRow(); callers must fetch them again.
void DbManager::ClearCaches() {
  ClearBaseCaches();
  remoteSettings_.reset();
  levels_.reset();
  prizes_.reset();
  dailyChallenges_.reset();
  currencies_.reset();
  currentState_.reset();
  prices_.reset();
  skins_.reset();
  progressionUnlock_.reset();
}

// --- caches

std::vector<RSettings>& DbManager::remoteSettings() {
  return Fill(*this, remoteSettings_);
}
std::vector<Prize>& DbManager::prizes() {
  return Fill(*this, prizes_);
}
std::vector<DailyChallenge>& DbManager::dailyChallenges() {
  return Fill(*this, dailyChallenges_);
}
std::vector<Currency>& DbManager::currencies() {
  if (!currencies_) {
    Fill(*this, currencies_);
    for (Currency& c : *currencies_) {
      // The clamp changes only the cached row: a stored -5 reads as 0 while the database keeps -5
      // until the row is saved. It also brings the row into the range that CustomSQLManager::Save
      // accepts.
      if (c.amount >= 0 && c.amount <= kMaxCoins) continue;
      LogError("The saved {} balance {} is outside 0..{}; read as {}", c.code, c.amount, kMaxCoins,
               std::clamp(c.amount, 0, kMaxCoins));
      c.amount = std::clamp(c.amount, 0, kMaxCoins);
    }
  }
  return *currencies_;
}
std::vector<PriceBySkinNumber>& DbManager::pricesBySkinNumber() {
  return Fill(*this, prices_);
}
std::vector<Skins>& DbManager::skins() {
  return Fill(*this, skins_);
}
std::vector<ProgressionUnlock>& DbManager::progressionUnlock() {
  return Fill(*this, progressionUnlock_);
}

std::map<int, Level>& DbManager::levels() {
  if (!levels_) {
    levels_.emplace();
    for (auto& row : GetTable<Level>().value_or(std::vector<Level>{})) {
      // Keyed by row id, so look-ups do not depend on position. A failed query leaves an empty
      // map, which counts as loaded.
      levels_->emplace(row.id, std::move(row));
    }
  }
  return *levels_;
}

Currency& DbManager::coins() {
  auto& rows = currencies();
  if (rows.empty()) {
    LogError("The game database has no Currency row");
    // A stand-by member row keeps the returned reference valid; it is not part of currencies().
    return missingCoins_;
  }
  // Select orders by id, so this is the row with the lowest id.
  return rows.front();
}

CurrentState& DbManager::currentState() {
  if (!currentState_) {
    auto rows = GetTable<CurrentState>();
    if (rows && !rows->empty()) {
      currentState_ = std::move(rows->front());
    } else {
      LogError("The game database has no CurrentState row");
      // A default state is cached in place of the missing row, so the error is logged once per
      // load and not at each call.
      currentState_.emplace();
    }
  }
  return *currentState_;
}

void DbManager::PreloadTables() {
  // Resetting first forces a fresh read; changes made to cached rows but not saved are lost here.
  // Tables not named here keep their cache, so a caller that replaced the file must use
  // ClearCaches first.
  currentState_.reset();
  currencies_.reset();
  levels_.reset();
  gameSettings_.reset();
  userSettings_.reset();
  skins_.reset();
  currentState();
  currencies();
  levels();
  gameSettings();
  userSettings();
  skins();
}

void DbManager::ResetLevelDictionary() {
  levels_.reset();
  levels();
}

bool DbManager::ReplaceLevels(std::vector<Level> rows) {
  // Any false return rolls back the delete, the counter and the rows inserted so far together.
  bool ok = sqlManager_->InTransaction([&] {
    if (!DeleteTableContent<Level>()) return false;
    // SQLite keeps the last AUTOINCREMENT id of a table here. Without this delete, a table that
    // had reached id 200 would number its new rows from 201 instead of 1.
    if (!ExecuteQuery("DELETE FROM sqlite_sequence where name='Level'")) return false;
    for (auto& row : rows) {
      // Save updates by id before it inserts. Were the incoming ids kept, rows with ids 5 and 1
      // would clash: the first is inserted as 1, then the second would overwrite it. Id 0 matches
      // no row, so each one is inserted.
      row.id = 0;
      row.turboWebAvaliable = false;
      row.keysAvaliable = false;
      if (!Save(row)) return false;
    }
    return true;
  });
  if (!ok) LogError("Replacing the level table failed; the old levels stay");
  // Needed on both outcomes: the cache then shows either the new rows or the old ones that the
  // rollback kept.
  ResetLevelDictionary();
  return ok;
}

// --- remote settings

std::string DbManager::GetRemoteSetting(std::string_view name) {
  for (const auto& r : remoteSettings()) {
    if (r.name == name) return r.value;
  }
  LogError("There is no RSettings with the key {}", name);
  // A missing key and a stored empty value look the same to the caller, apart from the log line.
  return {};
}

bool DbManager::CheckRemoteSetting(std::string_view name, std::string_view expected) {
  return GetRemoteSetting(name) == expected;
}

void DbManager::SetRemoteSetting(std::string_view name, std::string_view value) {
  for (auto& r : remoteSettings()) {
    if (r.name == name) {
      r.value = std::string(value);
      Save(r);
      return;
    }
  }
  LogError("There is no RSettings with the key {}; adding it", name);
  RSettings row;
  row.name = std::string(name);
  row.value = std::string(value);
  // Saved before it joins the cache, so the cached copy carries its new id and a later change
  // updates that row instead of inserting a second one.
  Save(row);
  remoteSettings().push_back(std::move(row));
}

float DbManager::GetRemoteDecimal(const RemoteKey& key) {
  std::string v = GetRemoteSetting(key);
  auto f = ParseFloat(v);
  // Both bounds are allowed. A value outside them is replaced by the default, not clamped: with
  // bounds 0..10, a stored 12 gives the default and not 10. NaN fails both comparisons and also
  // ends at the default.
  if (f && *f >= key.lo && *f <= key.hi) return *f;
  LogError("Remote setting {} = \"{}\" is {}; using {}", key.name, v,
           f ? fmt::format("outside {}..{}", key.lo, key.hi) : "not a decimal", key.defaultValue);
  return ParseFloat(key.defaultValue).value_or(0.0f);
}

int DbManager::GetRemoteInt(const RemoteKey& key) {
  std::string v = GetRemoteSetting(key);
  auto i = ParseInt(v);
  if (i && *i >= key.lo && *i <= key.hi) return *i;
  LogError("Remote setting {} = \"{}\" is {}; using {}", key.name, v,
           i ? fmt::format("outside {}..{}", key.lo, key.hi) : "not an integer", key.defaultValue);
  return ParseInt(key.defaultValue).value_or(0);
}

bool DbManager::allowRewardedVideos() {
  return IsRemoteYes(keys::AllowRewardedVideos);
}
bool DbManager::isPremiumSkipLevel() {
  return IsRemoteYes(keys::PremiumSkipLevel);
}
bool DbManager::allowSound() {
  return IsSettingTrue(keys::AllowSound);
}

bool DbManager::IsRemoteYes(const RemoteKey& key) {
  // Case does not matter, so "yes" and "Yes" count too; a missing setting reads as empty and
  // therefore as no.
  return ToUpper(GetRemoteSetting(key)) == "YES";
}
bool DbManager::IsRemoteOne(const RemoteKey& key) {
  return GetRemoteSetting(key) == "1";
}

// --- prices

const PriceBySkinNumber* DbManager::CurrentPriceRow() {
  auto& rows = pricesBySkinNumber();
  // This check also protects the clamp below, whose upper bound would be -1 for an empty table.
  if (rows.empty()) {
    LogError("The game database has no PriceBySkinNumber row");
    return nullptr;
  }
  long owned = std::count_if(skins().begin(), skins().end(),
                             [](const Skins& s) { return s.unlocked && s.isWeb; });
  // With ten rows, 3 owned web skins give index 2, none gives -1 raised to 0, and 12 give 11
  // lowered to 9.
  long index = std::clamp(owned - 1, 0L, static_cast<long>(rows.size()) - 1);
  return &rows[static_cast<size_t>(index)];
}

int DbManager::GetCurrentMarketRandomPrice() {
  auto* r = CurrentPriceRow();
  return r ? r->randomSkinPrice : 0;
}
int DbManager::GetCurrentMarketFixedPrice() {
  auto* r = CurrentPriceRow();
  return r ? r->fixedSkinPrice : 0;
}
int DbManager::GetCurrentVideoReward() {
  auto* r = CurrentPriceRow();
  return r ? r->rewardByVideo : 0;
}

// --- start-up version handling

std::optional<float> DbManager::StoredVersion(bool& unavailable) {
  // An empty result has two meanings, told apart by this flag: true means the file could not be
  // read now and must be left alone, false means it was read but holds no usable version.
  unavailable = false;
  SqlDatabase* d = sqlManager_->db();
  if (!d) {
    unavailable = true;
    return std::nullopt;
  }
  // Queried directly, not through the settings cache, so the answer reflects the file as it is
  // now.
  auto rows = GetTable<GameSettings>("idName = ?1", keys::DatabaseVersion.idName);
  if (!rows) {
    // No table is damage; a lock or a failing disk says nothing about the file.
    unavailable = SqlDatabase::FailureOf(d->LastErrorCode()) != SqlFailure::Damaged;
    return std::nullopt;
  }
  // Zero, negative, infinite and NaN versions are treated like a missing row.
  if (rows->empty() || !std::isfinite(rows->front().value) || rows->front().value <= 0) {
    return std::nullopt;
  }
  return rows->front().value;
}

DbStartup DbManager::CheckDBNeedToBeUpdated() {
  // Stays false when the check ends as Unavailable or OutOfSpace, so it tells whether the check
  // ran to its end.
  versionUpdateChecked = false;
  bool unavailable = false;
  if (!StoredVersion(unavailable)) {
    if (unavailable) {
      // The working copy cannot be read now: nothing is reset or moved, nothing goes on.
      LogError("The game database cannot be read ({}); it is kept as it is",
               sqlManager_->openProblem().empty() ? "locked or disk trouble"
                                                  : sqlManager_->openProblem());
      return DbStartup::Unavailable;
    }
    // A file that is not the game's database (empty, no version) is damage, not an old
    // version: recovered like a corrupt file, the preferences untouched.
    ClearCaches();
    if (!sqlManager_->RecoverDamaged("has no usable \"DatabaseVersion\" row")) {
      return DbStartup::Unavailable;
    }
    ClearCaches();
  }
  // Tested before the upgrade, because a database below the minimum is replaced outright, with
  // nothing carried over.
  if (CheckForTotalDbReset()) return DbStartup::Reset;

  float stored = GetSetting(keys::DatabaseVersion);
  auto app = ParseVersion(appVersion_);
  if (!app) {
    LogError("Application version \"{}\" is not a version; keeping the database", appVersion_);
  } else if (CompareVersions(*app, VersionOf(stored)) > 0) {
    LogInfo("Updating DB because  App version: {} Database Version: {}", appVersion_,
            FormatDecimal(stored));
    if (UpdateDB()) {
      // UpdateDB has already reopened and preloaded the new database, so the first scene starts on
      // the new data.
      if (hooks.loadScene) hooks.loadScene(0);
      versionUpdateChecked = true;
      return DbStartup::Upgraded;
    }
    // Without a query the space counts as plenty, so the failure is reported as UpgradeFailed and
    // not as OutOfSpace.
    long long freeMb = hooks.freeSpaceMb ? hooks.freeSpaceMb() : 1LL << 30;
    if (freeMb >= 0 && freeMb <= 4) {  // -1: the query failed, which says nothing
      LogError("Database upgrade failed with {} MB free; waiting for space", freeMb);
      if (hooks.showOutOfSpacePopup) hooks.showOutOfSpacePopup();
      return DbStartup::OutOfSpace;
    }
    // The old database is still in place and whole: play on with it, retry next start.
    PreloadTables();
    versionUpdateChecked = true;
    return DbStartup::UpgradeFailed;
  }
  PreloadTables();
  versionUpdateChecked = true;
  return DbStartup::Kept;
}

bool DbManager::CheckForTotalDbReset() {
  float stored = GetSetting(keys::DatabaseVersion);
  // With the default minimum of 13, a stored 12 is reset and a stored 13 is kept.
  if (CompareVersions(VersionOf(stored), VersionOf(minVersionToResetDB)) >= 0) return false;
  LogInfo("Resetting the game database: version {} is below {}", FormatDecimal(stored),
          FormatDecimal(minVersionToResetDB));
  ResetDB();
  return true;
}

void DbManager::ResetDB() {
  ClearCaches();
  // Preferences first: a kill before the database is replaced only repeats the reset.
  prefs_->DeleteAll();
  sqlManager_->DeleteWorkingCopy();  // closed first, companions too
  // The working copy is gone by now, so opening again copies the shipped database.
  sqlManager_->Reinitialise();
  PreloadTables();
  if (hooks.reloadActiveScene) hooks.reloadActiveScene();
  versionUpdateChecked = true;
}

bool DbManager::Step(int step) {
  return !hooks.upgradeStep || hooks.upgradeStep(step);
}

bool DbManager::UpdateDB() {
  PreloadTables();
  // Taken by value before the build: these are the progress to carry over, and they must outlast
  // the old connection, which is closed before the swap.
  const std::vector<Currency> oldCurrencies = currencies();
  const std::vector<Skins> oldSkins = skins();
  UserSettings oldUser = userSettings();

  const auto working = sqlManager_->persistentDbPath();
  auto next = working;
  next += ".new";
  std::string failure;
  // The new database is built beside the old one and swapped in by one rename, so a
  // kill at any point leaves either the old or the new file, whole.
  auto fail = [&](std::string why) {
    failure = std::move(why);
    return false;
  };
  auto build = [&]() -> bool {
    // Clears what an interrupted earlier upgrade may have left under this name.
    CustomSQLManager::RemoveWithCompanions(next);
    if (!Step(1)) return fail("stopped before the copy");
    if (!fs::CopyFileAtomic(sqlManager_->shippedDbPath(), next)) return fail("cannot copy");
    if (!Step(2)) return fail("stopped after the copy");
    // A second manager works on the new file while the old one stays untouched. It has to be held
    // by a shared_ptr, because Select and Save store a weak link to it in the rows.
    auto fresh = std::make_shared<CustomSQLManager>(next, sqlManager_->shippedDbPath());
    bool carried = fresh->InTransaction([&] {
      auto newCurrencies = fresh->Select<Currency>({});
      if (!newCurrencies) return false;
      if (!newCurrencies->empty() && !oldCurrencies.empty()) {
        // Only the first row's balance moves, the one coins() uses; the other columns keep their
        // shipped values.
        newCurrencies->front().amount = oldCurrencies.front().amount;
        if (!fresh->Save(newCurrencies->front())) return false;
      }
      auto newSkins = fresh->Select<Skins>({});
      if (!newSkins) return false;
      for (const auto& old : oldSkins) {
        // Skins without progress keep the shipped state, so one that the new database unlocks for
        // everybody stays unlocked.
        if (old.viewedVideos <= 0 && !old.unlocked) continue;
        for (auto& s : *newSkins) {
          // Matched by id, so progress on a skin that the new database lacks is dropped.
          if (s.id != old.id) continue;
          s.unlocked = old.unlocked;
          s.viewedVideos = old.viewedVideos;
          if (!fresh->Save(s)) return false;
        }
      }
      UserSettings user = oldUser;
      if (!fresh->Save(user)) return false;
      // Still inside the transaction: a false here rolls back all that was carried.
      return Step(3);
    });
    // Closing lets SQLite fold the WAL into the file, so that the rename below moves the complete
    // data in a single file.
    fresh->Close();
    if (!carried) return fail("cannot carry the player's progress over");
    if (!Step(4)) return fail("stopped before the swap");
    sqlManager_->Close();
    std::error_code ec;
    auto wal = working;
    wal += "-wal";
    // A WAL with content after the close means that changes have not reached the old file.
    // Deleting it would lose them, so the upgrade stops while the old database is still in place.
    if (std::filesystem::exists(wal, ec) && std::filesystem::file_size(wal, ec) > 0) {
      return fail("the old database still has unsaved changes");
    }
    // Only the empty -wal/-shm of a closed file: they must not meet the new file.
    auto shm = working;
    shm += "-shm";
    std::filesystem::remove(wal, ec);
    std::filesystem::remove(shm, ec);
    // Set before the rename, so the new level table is never in place while the preferences still
    // name a level set applied to the old one.
    Set(*prefs_, keys::IsUpdatedUser, "Yes");
    // The new file holds the shipped level table: no level set is applied any more.
    Set(*prefs_, keys::LastBundle, 0);
    Set(*prefs_, keys::LastLevelConfig, 0);
    // Both names are in the same folder, hence on one file system, where the rename replaces the
    // old file in one step.
    std::filesystem::rename(next, working, ec);
    if (ec) return fail("cannot replace the old database: " + ec.message());
    SyncFolder(working.parent_path());
    // The result is ignored because the swap is done and can no longer fail.
    Step(5);
    return true;
  };

  bool ok = build();
  if (!ok) {
    CustomSQLManager::RemoveWithCompanions(next);
    LogError("Database upgrade failed ({}); keeping the old database", failure);
  }
  ClearCaches();
  // Needed after a failure too, since the build may have closed the connection already; it opens
  // whichever file now has the working name.
  sqlManager_->Reinitialise();
  PreloadTables();
  return ok;
}

}  // namespace sr
