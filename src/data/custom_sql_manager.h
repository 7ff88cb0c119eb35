// The game's SQL component: owns the connection to the working copy of the game
// database, opens it on first use (copying the shipped database when there is no
// working copy yet) and maps record types to their tables.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "data/db_manager_base.h"
#include "data/db_table.h"
#include "data/key_types.h"
#include "platform/log/log.h"
#include "platform/sql/sql.h"

namespace sr {

namespace sqlmap {

// Reads one column into a record field of the matching type.
inline void Read(const SqlStatement& s, int column, int& out) {
  out = s.ColumnInt(column);
}
inline void Read(const SqlStatement& s, int column, bool& out) {
  out = s.ColumnInt(column) != 0;
}
inline void Read(const SqlStatement& s, int column, float& out) {
  out = static_cast<float>(s.ColumnDouble(column));
}
inline void Read(const SqlStatement& s, int column, std::string& out) {
  out = s.ColumnText(column);
}

// Column names of a record type in declaration order (built once per type).
template <class T>
const std::vector<std::string>& ColumnNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    T probe;
    probe.Columns([&](const char* name, auto&) { n.emplace_back(name); });
    return n;
  }();
  return names;
}

std::string QuoteIdentifier(std::string_view name);
std::string SelectSql(std::string_view table, std::string_view condition);
std::string UpdateSql(std::string_view table, const std::vector<std::string>& columns);
std::string InsertSql(std::string_view table, const std::vector<std::string>& columns);

}  // namespace sqlmap

class CustomSQLManager : public std::enable_shared_from_this<CustomSQLManager> {
 public:
  // `working`: the player's copy; `shipped`: the read-only database of the build.
  CustomSQLManager(std::filesystem::path working, std::filesystem::path shipped);
  ~CustomSQLManager();

  // The save folder + "/cache.tmp".
  static std::filesystem::path DefaultWorkingPath();
  // The shipped database: an override if set, else "Scripts/Database/database.bytes"
  // under the asset folder when present, else the one this build generated.
  static std::filesystem::path ShippedDatabasePath();
  static void SetShippedDatabasePath(std::filesystem::path path);

  const std::filesystem::path& persistentDbPath() const { return working_; }
  const std::filesystem::path& shippedDbPath() const { return shipped_; }

  // Opens the working copy unless it is open. A missing copy is created from the
  // shipped database (atomically); a copy that is not a sound database is moved
  // aside and replaced, keeping coins and skins where they can still be read.
  bool EnsureOpen();
  bool IsOpen() const { return db_.IsOpen(); }
  void Close();
  // Close, then open again (copying the shipped database if the copy is gone).
  bool Reinitialise();
  // Closes and deletes the working copy with its journal and WAL companions.
  bool DeleteWorkingCopy();

  // The open connection (opening it if needed); nullptr when it cannot be opened.
  SqlDatabase* db();

  // "SELECT * FROM <T> [WHERE <condition>] ORDER BY id" with bound parameters.
  // nullopt (and "Query Error: ..." logged) when the query fails.
  template <class T, class... Params>
  std::optional<std::vector<T>> Select(std::string_view condition, const Params&... params);

  // Update by id; insert (and write the new id back) when no row was updated.
  template <class T>
  bool Save(T& record);

  // Runs `work` inside one transaction; commits only when it returns true.
  bool InTransaction(const std::function<bool()>& work);

  // Companion files SQLite may keep next to a database file.
  static void RemoveWithCompanions(const std::filesystem::path& file);

  // Which of the start-up repairs happened on the last open (for logs and tests).
  bool recoveredFromCorruption() const { return recovered_; }
  // Why the last open failed ("" when it did not): one line a player can act on.
  const std::string& openProblem() const { return openProblem_; }

  // For a working copy that opens but cannot be the game's (no version row): moves it
  // aside, puts the shipped copy in its place and carries over coins and skins.
  bool RecoverDamaged(const std::string& problem);

  // Empties the WAL into the database file (scene loads, pauses), so a damaged or lost
  // WAL can only cost what was saved since.
  bool Checkpoint();

  // Seconds waited before each new try when the working copy is locked or the disk
  // fails; after the last, the open fails and the file is kept.
  static inline std::vector<double> retryDelays{0.2, 0.5, 1.0, 2.0};

 private:
  struct Attempt {
    SqlFailure failure = SqlFailure::None;
    std::string problem;
  };
  bool OpenWorking();
  Attempt TryOpen();
  bool CopyShipped();
  // A first start speaks the system's language; later choices stand.
  void TakeSystemLanguage();
  void Recover(const std::string& problem);
  void CarryOverPending();
  std::filesystem::path PendingPath() const;
  int ExpectedWalFrames() const;

  std::filesystem::path working_;
  std::filesystem::path shipped_;
  SqlDatabase db_;
  bool recovered_ = false;
  std::string openProblem_;
};

// Copies a save folder's game database (a consistent snapshot, even while a game writes
// it) and preference file into `to`; what `from` does not have is left out. False with
// `error` set when a file cannot be copied.
bool CopySave(const std::filesystem::path& from, const std::filesystem::path& to,
              std::string& error);

template <class T, class... Params>
std::optional<std::vector<T>> CustomSQLManager::Select(std::string_view condition,
                                                       const Params&... params) {
  std::string sql = sqlmap::SelectSql(T::kTableName, condition);
  SqlDatabase* d = db();
  if (!d) {
    LogError("Query Error: {}", sql);
    return std::nullopt;
  }
  SqlStatement& s = d->Prepare(sql);
  if (!s) return std::nullopt;
  int index = 0;
  (s.Bind(++index, params), ...);
  // Column positions by name, so the field order of the type never matters.
  const auto& names = sqlmap::ColumnNames<T>();
  std::vector<int> positions(names.size(), -1);
  int idColumn = -1;
  for (int c = 0; c < s.ColumnCount(); ++c) {
    std::string_view n = s.ColumnName(c);
    if (n == "id") idColumn = c;
    for (size_t k = 0; k < names.size(); ++k) {
      if (names[k] == n) positions[k] = c;
    }
  }
  std::vector<T> rows;
  auto self = weak_from_this();
  while (s.Step()) {
    T& r = rows.emplace_back();
    if (idColumn >= 0) r.id = s.ColumnInt(idColumn);
    size_t k = 0;
    r.Columns([&](const char*, auto& field) {
      int c = positions[k++];
      if (c >= 0) sqlmap::Read(s, c, field);
    });
    r.store = self;
  }
  bool failed = s.error();
  s.Reset();
  if (failed) {
    LogError("Query Error: {} ({})", sql, d->LastError());
    return std::nullopt;
  }
  return rows;
}

template <class T>
bool CustomSQLManager::Save(T& record) {
  if constexpr (requires { record.amount; }) {
    if (record.amount < 0 || record.amount > kMaxCoins) {
      LogError("A {} balance of {} is outside 0..{}; not saved", T::kTableName, record.amount,
               kMaxCoins);
      return false;
    }
  }
  SqlDatabase* d = db();
  if (!d) return false;
  const auto& names = sqlmap::ColumnNames<T>();
  static const std::string update = sqlmap::UpdateSql(T::kTableName, names);
  static const std::string insert = sqlmap::InsertSql(T::kTableName, names);
  auto bindAll = [&](SqlStatement& s) {
    int index = 0;
    record.Columns([&](const char*, auto& field) { s.Bind(++index, field); });
    return index;
  };
  SqlStatement& u = d->Prepare(update);
  if (!u) return false;
  u.Bind(bindAll(u) + 1, record.id);
  u.Step();
  bool failed = u.error();
  u.Reset();
  if (failed) {
    LogError("Query Error: {} ({})", update, d->LastError());
    return false;
  }
  record.store = weak_from_this();
  if (d->Changes() > 0) return true;
  SqlStatement& i = d->Prepare(insert);
  if (!i) return false;
  bindAll(i);
  i.Step();
  failed = i.error();
  i.Reset();
  if (failed) {
    LogError("Query Error: {} ({})", insert, d->LastError());
    return false;
  }
  record.id = static_cast<int>(d->LastInsertRowId());
  return true;
}

template <class T, class... Params>
std::optional<std::vector<T>> DbManagerBase::GetTable(SqlText condition, const Params&... params) {
  return sqlManager_->Select<T>(condition.view(), params...);
}

template <class T>
bool DbManagerBase::DeleteTableContent() {
  SqlDatabase* d = sqlManager_->db();
  return d && d->ExecuteInternal("DELETE FROM " + sqlmap::QuoteIdentifier(T::kTableName));
}

template <class T>
bool DbRecord<T>::Save() {
  auto s = store.lock();
  if (!s) {
    LogError("Cannot save a {} row: it belongs to no open database", T::kTableName);
    return false;
  }
  return s->Save(static_cast<T&>(*this));
}

}  // namespace sr
