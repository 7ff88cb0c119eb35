/*
 * Wraps one SQLite connection and keeps the statements made by Prepare in a map keyed by their SQL
 * text. A caller gets a statement by reference, binds, steps and reads columns; the next Prepare
 * of the same text resets it for reuse. Open has to succeed first: without a connection, calls
 * such as Execute and TableCount just report failure. Close finalizes the cached statements, so no
 * reference from Prepare may be used after it.
 */
#include "platform/sql/sql.h"

#include <sqlite3.h>

#include <algorithm>

#include "platform/log/log.h"

namespace sr {

void SqlStatement::Bind(int index, int value) {
  sqlite3_bind_int(stmt_, index, value);
}
void SqlStatement::Bind(int index, double value) {
  sqlite3_bind_double(stmt_, index, value);
}
void SqlStatement::Bind(int index, std::string_view value) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the view may point at a
  // temporary string. The explicit length means no terminator is needed.
  sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
}

bool SqlStatement::Step() {
  if (!stmt_) {
    error_ = true;
    return false;
  }
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  // SQLITE_DONE is the normal end. Any other code that is not a row, a busy timeout included, sets
  // the error flag.
  error_ = rc != SQLITE_DONE;
  return false;
}

void SqlStatement::Reset() {
  if (!stmt_) return;
  sqlite3_reset(stmt_);
  // sqlite3_reset keeps the bound values, so they are cleared separately; a parameter left unbound
  // next time then reads as NULL rather than as the previous value.
  sqlite3_clear_bindings(stmt_);
  error_ = false;
}

int SqlStatement::ColumnCount() const {
  return stmt_ ? sqlite3_column_count(stmt_) : 0;
}
std::string_view SqlStatement::ColumnName(int column) const {
  const char* n = sqlite3_column_name(stmt_, column);
  return n ? std::string_view(n) : std::string_view();
}
bool SqlStatement::IsNull(int column) const {
  return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}
int SqlStatement::ColumnInt(int column) const {
  return sqlite3_column_int(stmt_, column);
}
double SqlStatement::ColumnDouble(int column) const {
  return sqlite3_column_double(stmt_, column);
}
std::string SqlStatement::ColumnText(int column) const {
  const unsigned char* t = sqlite3_column_text(stmt_, column);
  // The byte count is asked for after the text, so it measures the UTF-8 form just produced. Using
  // it keeps embedded zero bytes; SQL NULL becomes an empty string.
  int n = sqlite3_column_bytes(stmt_, column);
  return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(n)) : std::string();
}

SqlDatabase::~SqlDatabase() {
  Close();
}

bool SqlDatabase::Open(const std::filesystem::path& file, Mode mode) {
  Close();
  // Without SQLITE_OPEN_CREATE a missing file is an error. NOMUTEX drops SQLite's own locking of
  // the connection, so two threads must not use it at the same time.
  int flags =
      (mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
  int rc = sqlite3_open_v2(file.c_str(), &db_, flags, nullptr);
  lastFailure_ = FailureOf(rc);
  if (rc != SQLITE_OK) {
    LogError("Cannot open database {}: {}", file.string(),
             db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    // SQLite usually hands back a handle even when opening fails. It has to be closed too, but
    // only after its message has been logged.
    sqlite3_close(db_);
    db_ = nullptr;
    return false;
  }
  file_ = file;
  sqlite3_extended_result_codes(db_, 1);
  // A locked database is retried for up to 200 ms before a call gives up with SQLITE_BUSY.
  sqlite3_busy_timeout(db_, 200);
  return true;
}

void SqlDatabase::Close() {
  // Statements go first because sqlite3_close refuses to close a connection that still has
  // unfinalized ones. If it refuses anyway, sqlite3_close_v2 defers the release until the last one
  // is gone.
  for (auto& [text, stmt] : statements_) sqlite3_finalize(stmt.raw());
  statements_.clear();
  if (db_) {
    if (sqlite3_close(db_) != SQLITE_OK) {
      LogError("Closing database {}: {}", file_.string(), sqlite3_errmsg(db_));
      sqlite3_close_v2(db_);
    }
    db_ = nullptr;
  }
}

bool SqlDatabase::ExecuteInternal(std::string_view sql) {
  if (!db_) {
    LogError("Query Error: {} (database not open)", sql);
    return false;
  }
  char* err = nullptr;
  // sqlite3_exec needs a zero-terminated string, which a string_view does not promise, hence the
  // copy.
  std::string text(sql);
  if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
    LogError("Query Error: {} ({})", sql, err ? err : "unknown");
    sqlite3_free(err);
    return false;
  }
  return true;
}

bool SqlDatabase::Execute(SqlText sql) {
  return ExecuteInternal(sql.view());
}

// The returned reference stays valid until Close, since unordered_map does not move its elements
// when it grows. Equal text yields the same statement, so preparing it again inside a loop over
// its rows restarts that loop.
SqlStatement& SqlDatabase::Prepare(std::string_view sql) {
  // All failing calls share this one empty statement; replacing it clears an error flag left by an
  // earlier user.
  failed_ = SqlStatement();
  if (!db_) {
    LogError("Query Error: {} (database not open)", sql);
    return failed_;
  }
  auto it = statements_.find(std::string(sql));
  if (it != statements_.end()) {
    it->second.Reset();
    return it->second;
  }
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                         &stmt, nullptr) != SQLITE_OK) {
    LogError("Query Error: {} ({})", sql, sqlite3_errmsg(db_));
    sqlite3_finalize(stmt);
    return failed_;
  }
  return statements_.emplace(std::string(sql), SqlStatement(stmt)).first->second;
}

SqlFailure SqlDatabase::FailureOf(int code) {
  // Extended codes keep the primary code in the low byte: SQLITE_IOERR_READ is 266, and 266 & 0xff
  // gives 10, SQLITE_IOERR, which ends up as Unavailable.
  switch (code & 0xff) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
      return SqlFailure::None;
    case SQLITE_ERROR:  // a table or column the file should have is not there
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
      return SqlFailure::Damaged;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return SqlFailure::Busy;
    default:  // I/O errors, a full disk, permissions, memory: the file may be whole
      return SqlFailure::Unavailable;
  }
}

std::string SqlDatabase::IntegrityCheck() {
  lastFailure_ = SqlFailure::Unavailable;
  if (!db_) return "not open";
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &stmt, nullptr);
  if (rc != SQLITE_OK) {
    std::string e = sqlite3_errmsg(db_);
    // The code is read before the statement is finalized, while it still describes the failed
    // prepare.
    lastFailure_ = FailureOf(sqlite3_extended_errcode(db_));
    sqlite3_finalize(stmt);
    return e;
  }
  std::string result;
  rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) {
    const unsigned char* t = sqlite3_column_text(stmt, 0);
    result = t ? reinterpret_cast<const char*>(t) : "";
    // The check ran to its end: anything but "ok" is a problem in the file itself.
    lastFailure_ = result == "ok" ? SqlFailure::None : SqlFailure::Damaged;
  } else {
    result = sqlite3_errmsg(db_);
    lastFailure_ = FailureOf(sqlite3_extended_errcode(db_));
    // A step that gave neither a row nor a failure code still counts as damage, so None is only
    // ever paired with "ok".
    if (lastFailure_ == SqlFailure::None) lastFailure_ = SqlFailure::Damaged;
  }
  sqlite3_finalize(stmt);
  return result;
}

int SqlDatabase::TableCount() {
  if (!db_) return -1;
  sqlite3_stmt* stmt = nullptr;
  int count = -1;
  if (sqlite3_prepare_v2(db_, "SELECT count(*) FROM sqlite_master WHERE type = 'table'", -1, &stmt,
                         nullptr) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW) {
    count = sqlite3_column_int(stmt, 0);
  }
  sqlite3_finalize(stmt);
  return count;
}

bool SqlDatabase::Checkpoint(int* framesBefore) {
  if (!db_) return false;
  int log = 0, done = 0;
  // Passive first: it reports what the WAL held before the truncating one empties it.
  sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &log, &done);
  // SQLite reports -1 frames when the database is not in WAL mode; callers get 0 instead.
  if (framesBefore) *framesBefore = std::max(log, 0);
  int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  return rc == SQLITE_OK;
}

int SqlDatabase::Changes() const {
  return db_ ? sqlite3_changes(db_) : 0;
}
long long SqlDatabase::LastInsertRowId() const {
  return db_ ? sqlite3_last_insert_rowid(db_) : 0;
}
int SqlDatabase::LastErrorCode() const {
  return db_ ? sqlite3_extended_errcode(db_) : SQLITE_CANTOPEN;
}
std::string SqlDatabase::LastError() const {
  return db_ ? sqlite3_errmsg(db_) : "not open";
}

bool SqlDatabase::BackupTo(const std::filesystem::path& file) {
  if (!db_) return false;
  sqlite3* dest = nullptr;
  int rc =
      sqlite3_open_v2(file.c_str(), &dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_backup* b = sqlite3_backup_init(dest, "main", db_, "main");
    if (b) {
      // A page count of -1 copies the whole database in one step, for which success is
      // SQLITE_DONE; that is mapped to SQLITE_OK for the shared check below.
      rc = sqlite3_backup_step(b, -1);
      sqlite3_backup_finish(b);
      rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
    } else {
      rc = sqlite3_errcode(dest);
    }
  }
  if (rc != SQLITE_OK)
    LogError("Cannot copy the database {} to {}: {}", file_.string(), file.string(),
             sqlite3_errstr(rc));
  sqlite3_close(dest);
  return rc == SQLITE_OK;
}

bool SqlDatabase::Begin() {
  // IMMEDIATE takes the write lock now, so a competing writer makes Begin fail instead of a later
  // statement halfway through the work.
  return Execute("BEGIN IMMEDIATE");
}
bool SqlDatabase::Commit() {
  return Execute("COMMIT");
}
void SqlDatabase::Rollback() {
  // SQLite can end a transaction by itself after some errors, such as a full disk. Autocommit is
  // then back on, and a ROLLBACK would only log a needless error.
  if (db_ && !sqlite3_get_autocommit(db_)) Execute("ROLLBACK");
}

}  // namespace sr
