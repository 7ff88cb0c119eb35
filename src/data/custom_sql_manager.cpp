#include "data/custom_sql_manager.h"

#include <system_error>

#include "platform/fs/fs.h"

namespace sr {

namespace sqlmap {

std::string QuoteIdentifier(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string SelectSql(std::string_view table, std::string_view condition) {
  std::string sql = "SELECT * FROM " + QuoteIdentifier(table);
  if (!condition.empty()) sql += " WHERE " + std::string(condition);
  return sql + " ORDER BY id";
}

std::string UpdateSql(std::string_view table, const std::vector<std::string>& columns) {
  std::string sql = "UPDATE " + QuoteIdentifier(table) + " SET ";
  for (size_t i = 0; i < columns.size(); ++i) {
    if (i) sql += ", ";
    sql += QuoteIdentifier(columns[i]) + " = ?" + std::to_string(i + 1);
  }
  return sql + " WHERE id = ?" + std::to_string(columns.size() + 1);
}

std::string InsertSql(std::string_view table, const std::vector<std::string>& columns) {
  std::string sql = "INSERT INTO " + QuoteIdentifier(table) + " (";
  std::string values;
  for (size_t i = 0; i < columns.size(); ++i) {
    if (i) {
      sql += ", ";
      values += ", ";
    }
    sql += QuoteIdentifier(columns[i]);
    values += "?" + std::to_string(i + 1);
  }
  return sql + ") VALUES (" + values + ")";
}

}  // namespace sqlmap

namespace {

std::filesystem::path& ShippedOverride() {
  static std::filesystem::path p;
  return p;
}

std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix) {
  std::filesystem::path p = file;
  p += std::string(suffix);
  return p;
}

}  // namespace

CustomSQLManager::CustomSQLManager(std::filesystem::path working, std::filesystem::path shipped)
    : working_(std::move(working)), shipped_(std::move(shipped)) {}

CustomSQLManager::~CustomSQLManager() {
  Close();
}

std::filesystem::path CustomSQLManager::DefaultWorkingPath() {
  return fs::SaveDir() / "cache.tmp";
}

std::filesystem::path CustomSQLManager::ShippedDatabasePath() {
  if (!ShippedOverride().empty()) return ShippedOverride();
  std::error_code ec;
  auto packaged = fs::AssetDir() / "Scripts/Database/database.bytes";
  if (std::filesystem::exists(packaged, ec)) return packaged;
  return SR_DATABASE_FILE;
}

void CustomSQLManager::SetShippedDatabasePath(std::filesystem::path path) {
  ShippedOverride() = std::move(path);
}

void CustomSQLManager::RemoveWithCompanions(const std::filesystem::path& file) {
  std::error_code ec;
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
    std::filesystem::remove(WithSuffix(file, suffix), ec);
  }
}

SqlDatabase* CustomSQLManager::db() {
  return EnsureOpen() ? &db_ : nullptr;
}

bool CustomSQLManager::EnsureOpen() {
  return db_.IsOpen() || OpenWorking();
}

void CustomSQLManager::Close() {
  db_.Close();
}

bool CustomSQLManager::Reinitialise() {
  Close();
  return OpenWorking();
}

bool CustomSQLManager::DeleteWorkingCopy() {
  Close();
  RemoveWithCompanions(working_);
  std::error_code ec;
  return !std::filesystem::exists(working_, ec);
}

bool CustomSQLManager::CopyShipped() {
  // Copied under a temporary name and renamed, so a kill never leaves half a copy.
  if (!fs::CopyFileAtomic(shipped_, working_)) {
    LogError("Cannot create the game database {} from {}", working_.string(), shipped_.string());
    return false;
  }
  return true;
}

bool CustomSQLManager::OpenWorking() {
  recovered_ = false;
  std::error_code ec;
  if (!std::filesystem::exists(working_, ec)) {
    // Companions left by another file of the same name must not be replayed into the copy.
    RemoveWithCompanions(working_);
    if (!CopyShipped()) return false;
  }
  std::string problem;
  if (!db_.Open(working_)) {
    problem = "cannot be opened";
  } else if (std::string check = db_.IntegrityCheck(); check != "ok") {
    problem = "fails its integrity check (" + check + ")";
  }
  if (!problem.empty()) {
    Recover(problem);
    if (!db_.IsOpen()) return false;
  }
  // WAL: a commit is one append, and a killed process never loses a committed save.
  db_.Execute("PRAGMA journal_mode=WAL");
  db_.Execute("PRAGMA synchronous=NORMAL");
  return true;
}

void CustomSQLManager::Recover(const std::string& problem) {
  db_.Close();
  auto aside = WithSuffix(working_, ".corrupt");
  RemoveWithCompanions(aside);
  std::error_code ec;
  std::filesystem::rename(working_, aside, ec);
  std::filesystem::rename(WithSuffix(working_, "-wal"), WithSuffix(aside, "-wal"), ec);
  RemoveWithCompanions(working_);  // a stale -shm or journal must not meet the fresh copy
  LogError("Game database {} {}; moved to {} and replaced by the shipped copy", working_.string(),
           problem, aside.string());
  if (!CopyShipped() || !db_.Open(working_)) return;
  recovered_ = true;

  // Carry over what can still be read of the player's coins and skins.
  SqlDatabase old;
  if (!old.Open(aside, SqlDatabase::Mode::ReadOnly)) return;
  std::optional<int> coins;
  struct SkinProgress {
    int id, unlocked, viewedVideos;
  };
  std::vector<SkinProgress> skins;
  if (SqlStatement& s = old.Prepare("SELECT amount FROM Currency ORDER BY id LIMIT 1"); s) {
    if (s.Step()) coins = s.ColumnInt(0);
    s.Reset();
  }
  if (SqlStatement& s = old.Prepare("SELECT id, unlocked, viewedVideos FROM Skins ORDER BY id");
      s) {
    while (s.Step()) skins.push_back({s.ColumnInt(0), s.ColumnInt(1), s.ColumnInt(2)});
    s.Reset();
  }
  old.Close();
  SqlTransaction t(db_);
  if (coins) {
    SqlStatement& u =
        db_.Prepare("UPDATE Currency SET amount = ?1 WHERE id = (SELECT MIN(id) FROM Currency)");
    u.Bind(1, *coins);
    u.Step();
    u.Reset();
  }
  SqlStatement& u = db_.Prepare("UPDATE Skins SET unlocked = ?1, viewedVideos = ?2 WHERE id = ?3");
  for (const auto& skin : skins) {
    if (!skin.unlocked && skin.viewedVideos <= 0) continue;
    u.Bind(1, skin.unlocked != 0);
    u.Bind(2, skin.viewedVideos);
    u.Bind(3, skin.id);
    u.Step();
    u.Reset();
  }
  if (t.Commit()) {
    LogInfo("Recovered {} coins and {} skin rows from the damaged game database",
            coins ? std::to_string(*coins) : "no", skins.size());
  }
}

bool CustomSQLManager::InTransaction(const std::function<bool()>& work) {
  SqlDatabase* d = db();
  if (!d) return false;
  SqlTransaction t(*d);
  if (!t.active()) return false;
  if (!work()) return false;
  return t.Commit();
}

}  // namespace sr
