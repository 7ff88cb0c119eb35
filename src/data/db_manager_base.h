// Generic access to the game database: record tables, the "GameSettings"
// numbers, the player's settings row and localised texts.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/key_types.h"
#include "data/records.h"

namespace sr {

class CustomSQLManager;
class SqlText;

class DbManagerBase {
 public:
  // Without a manager, one is made for the save folder's working copy and the
  // build's shipped database. Nothing is opened until the first query.
  explicit DbManagerBase(std::shared_ptr<CustomSQLManager> sql = nullptr);
  virtual ~DbManagerBase();
  DbManagerBase(const DbManagerBase&) = delete;
  DbManagerBase& operator=(const DbManagerBase&) = delete;

  CustomSQLManager& sqlManager() { return *sqlManager_; }

  // Every row of T's table, in id order; nullopt when the query fails (logged). For the
  // record types of records.h (instantiated in db_manager_base.cpp).
  template <class T>
  std::optional<std::vector<T>> GetTable();
  template <class T>
  bool Save(T& record);
  // The rows matching a condition written in our code; values go in as
  // parameters: GetTable<Skins>("isWeb = ?1 AND unlocked = ?2", true, true).
  // Defined in custom_sql_manager.h, with:
  template <class T, class... Params>
  std::optional<std::vector<T>> GetTable(SqlText condition, const Params&... params);
  // "DELETE FROM <T>"; the table name only ever comes from a record type.
  template <class T>
  bool DeleteTableContent();
  bool ExecuteQuery(SqlText statement);

  // "GameSettings" values. A missing row reads 0 (logged); setting it creates it.
  float GetSetting(std::string_view name);
  float SetSetting(std::string_view name, float value);            // returns the previous value
  float IncrementSetting(std::string_view name, float increment);  // returns the new value
  bool IsSettingTrue(std::string_view name);                       // value is exactly 1
  float GetSetting(const SettingKey& key) { return GetSetting(key.idName); }
  float SetSetting(const SettingKey& key, float value) { return SetSetting(key.idName, value); }
  bool IsSettingTrue(const SettingKey& key) { return IsSettingTrue(key.idName); }

  // The text of `key` in the player's language ("en" when the language has no
  // column); the key itself, with an error logged, when there is no such text.
  std::string Localize(std::string_view key);
  const LocalizedText* GetTextByKey(std::string_view key);

  // Caches, filled on first use. References stay valid until the cache is
  // refilled (PreloadTables): hold a record only within one call.
  std::map<std::string, GameSettings, std::less<>>& gameSettings();
  UserSettings& userSettings();
  std::vector<LocalizedText>& texts();

 protected:
  void ClearBaseCaches();

  std::shared_ptr<CustomSQLManager> sqlManager_;
  std::optional<std::map<std::string, GameSettings, std::less<>>> gameSettings_;
  std::optional<UserSettings> userSettings_;
  std::optional<std::vector<LocalizedText>> texts_;
};

}  // namespace sr
