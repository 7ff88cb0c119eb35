/*
 * Serves settings, the player's row and localised texts from three caches, each loaded from the
 * database on first use, and passes table reads and saves to a shared CustomSQLManager. Changing a
 * setting updates the cached record and then saves that same record, so later reads need no query.
 * Localize joins two caches: the text comes from one, the language from the other. ClearBaseCaches
 * empties all three, and the next access loads again.
 */
#include "data/db_manager_base.h"

#include "data/custom_sql_manager.h"

#include "platform/log/log.h"
#include "platform/text/text.h"

namespace sr {

DbManagerBase::DbManagerBase(std::shared_ptr<CustomSQLManager> sql) : sqlManager_(std::move(sql)) {
  if (!sqlManager_) {
    // The methods below use sqlManager_ without testing it, so it must be non-null from here on.
    sqlManager_ = std::make_shared<CustomSQLManager>(CustomSQLManager::DefaultWorkingPath(),
                                                     CustomSQLManager::ShippedDatabasePath());
  }
}

DbManagerBase::~DbManagerBase() = default;

// False both when there is no database to run on and when Execute fails. The caches are not
// touched: a change made here to a cached table is not seen until ClearBaseCaches has run.
bool DbManagerBase::ExecuteQuery(SqlText statement) {
  SqlDatabase* d = sqlManager_->db();
  return d && d->Execute(statement);
}

// Destroys the cached records, so references and pointers taken from them earlier must not be used
// afterwards.
void DbManagerBase::ClearBaseCaches() {
  gameSettings_.reset();
  userSettings_.reset();
  texts_.reset();
}

std::map<std::string, GameSettings, std::less<>>& DbManagerBase::gameSettings() {
  if (!gameSettings_) {
    // Set before the query runs, so a failed query leaves an empty map that counts as loaded and
    // is not queried again until the cache is cleared.
    gameSettings_.emplace();
    for (auto& row : GetTable<GameSettings>().value_or(std::vector<GameSettings>{})) {
      // The key is copied before the row is moved from, because std::pair initialises its first
      // member first.
      gameSettings_->emplace(row.idName, std::move(row));  // the first row of a name wins
    }
  }
  return *gameSettings_;
}

float DbManagerBase::GetSetting(std::string_view name) {
  auto& s = gameSettings();
  auto it = s.find(name);
  if (it == s.end()) {
    LogError("There is no GameSettings with the key {}", name);
    return 0;
  }
  return it->second.value;
}

float DbManagerBase::SetSetting(std::string_view name, float value) {
  auto& s = gameSettings();
  auto it = s.find(name);
  if (it == s.end()) {
    LogError("There is no GameSettings with the key {}; adding it", name);
    // This row has no store link, so the save below goes through the manager and not through the
    // record's own Save.
    GameSettings row;
    row.idName = std::string(name);
    it = s.emplace(row.idName, std::move(row)).first;
  }
  float previous = it->second.value;
  it->second.value = value;
  Save(it->second);
  return previous;
}

// A missing row counts as 0: an increment of 5 then creates the row with 5 and returns 5.
float DbManagerBase::IncrementSetting(std::string_view name, float increment) {
  float sum = GetSetting(name) + increment;
  SetSetting(name, sum);
  return sum;
}

// Only exactly 1 is true: 0.5, 2 and a missing row, which reads 0, are all false.
bool DbManagerBase::IsSettingTrue(std::string_view name) {
  return GetSetting(name) == 1.0f;
}

UserSettings& DbManagerBase::userSettings() {
  if (!userSettings_) {
    auto rows = GetTable<UserSettings>();
    if (rows && !rows->empty()) {
      userSettings_ = std::move(rows->front());
    } else {
      LogError("The game database has no UserSettings row");
      userSettings_.emplace();
      // The setters of UserSettings save through this link; without it, changes to this default
      // row would belong to no store.
      userSettings_->store = sqlManager_;
    }
  }
  return *userSettings_;
}

std::vector<LocalizedText>& DbManagerBase::texts() {
  if (!texts_) texts_ = GetTable<LocalizedText>().value_or(std::vector<LocalizedText>{});
  return *texts_;
}

// Scans in table order, so the first of two equal keys wins. The pointer leads into the cache and
// ends with it.
const LocalizedText* DbManagerBase::GetTextByKey(std::string_view key) {
  for (const auto& t : texts()) {
    if (t.key == key) return &t;
  }
  return nullptr;
}

std::string DbManagerBase::Localize(std::string_view key) {
  const LocalizedText* t = GetTextByKey(key);
  if (!t) {
    LogError("There is no {} with the key {}", LocalizedText::kTableName, key);
    return std::string(key);
  }
  const std::string code = userSettings().shortLanguage();
  // Column gives nullptr for "xx", which then reads English. A column that exists but is empty is
  // returned as an empty string, without that fallback.
  const std::string* text = t->Column(code);
  if (!text) text = &t->en;  // a language we have no column for reads English
  // Han characters are drawn in the forms of the language they are read in.
  SetTextLanguage(text == &t->en ? "en" : code);
  return *text;
}

template <class T>
std::optional<std::vector<T>> DbManagerBase::GetTable() {
  return sqlManager_->Select<T>({});
}

template <class T>
bool DbManagerBase::Save(T& record) {
  return sqlManager_->Save(record);
}

// Every record type of records.h: other modules see only the declarations.
template std::optional<std::vector<Level>> DbManagerBase::GetTable<Level>();
// Each record type needs its three lines here; without them, code that sees only the declarations
// compiles but does not link.
template bool DbManagerBase::Save<Level>(Level&);
template bool DbRecord<Level>::Save();
template std::optional<std::vector<DailyChallenge>> DbManagerBase::GetTable<DailyChallenge>();
template bool DbManagerBase::Save<DailyChallenge>(DailyChallenge&);
template bool DbRecord<DailyChallenge>::Save();
template std::optional<std::vector<Currency>> DbManagerBase::GetTable<Currency>();
template bool DbManagerBase::Save<Currency>(Currency&);
template bool DbRecord<Currency>::Save();
template std::optional<std::vector<CurrentState>> DbManagerBase::GetTable<CurrentState>();
template bool DbManagerBase::Save<CurrentState>(CurrentState&);
template bool DbRecord<CurrentState>::Save();
template std::optional<std::vector<Prize>> DbManagerBase::GetTable<Prize>();
template bool DbManagerBase::Save<Prize>(Prize&);
template bool DbRecord<Prize>::Save();
template std::optional<std::vector<Skins>> DbManagerBase::GetTable<Skins>();
template bool DbManagerBase::Save<Skins>(Skins&);
template bool DbRecord<Skins>::Save();
template std::optional<std::vector<PriceBySkinNumber>> DbManagerBase::GetTable<PriceBySkinNumber>();
template bool DbManagerBase::Save<PriceBySkinNumber>(PriceBySkinNumber&);
template bool DbRecord<PriceBySkinNumber>::Save();
template std::optional<std::vector<ProgressionUnlock>> DbManagerBase::GetTable<ProgressionUnlock>();
template bool DbManagerBase::Save<ProgressionUnlock>(ProgressionUnlock&);
template bool DbRecord<ProgressionUnlock>::Save();
template std::optional<std::vector<GameSettings>> DbManagerBase::GetTable<GameSettings>();
template bool DbManagerBase::Save<GameSettings>(GameSettings&);
template bool DbRecord<GameSettings>::Save();
template std::optional<std::vector<RSettings>> DbManagerBase::GetTable<RSettings>();
template bool DbManagerBase::Save<RSettings>(RSettings&);
template bool DbRecord<RSettings>::Save();
template std::optional<std::vector<UserSettings>> DbManagerBase::GetTable<UserSettings>();
template bool DbManagerBase::Save<UserSettings>(UserSettings&);
// The setters in records.h reach this Save through Change.
template bool DbRecord<UserSettings>::Save();
template std::optional<std::vector<LocalizedText>> DbManagerBase::GetTable<LocalizedText>();
template bool DbManagerBase::Save<LocalizedText>(LocalizedText&);
template bool DbRecord<LocalizedText>::Save();

}  // namespace sr
