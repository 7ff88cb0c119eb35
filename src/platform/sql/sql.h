// A thin RAII layer over the SQLite C API: one connection, prepared statements
// with bound parameters, transactions. Nothing outside this module sees sqlite3.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace sr {

// SQL text that can only come from a literal in our own source: the constructor
// runs at compile time, so a remote value or file content can never become one.
class SqlText {
 public:
  template <size_t N>
  consteval SqlText(const char (&text)[N]) : text_(text, N - 1) {}  // NOLINT: implicit on purpose
  std::string_view view() const { return text_; }

 private:
  std::string_view text_;
};

class SqlStatement {
 public:
  SqlStatement() = default;
  explicit SqlStatement(sqlite3_stmt* stmt) : stmt_(stmt) {}

  explicit operator bool() const { return stmt_ != nullptr; }

  // Parameters are 1-based, as in SQLite.
  void Bind(int index, int value);
  void Bind(int index, bool value) { Bind(index, value ? 1 : 0); }
  void Bind(int index, double value);
  void Bind(int index, float value) { Bind(index, static_cast<double>(value)); }
  void Bind(int index, std::string_view value);
  void Bind(int index, const char* value) { Bind(index, std::string_view(value)); }
  void Bind(int index, const std::string& value) { Bind(index, std::string_view(value)); }

  // Steps once: true while a row is available; false at the end or on error
  // (error() tells them apart).
  bool Step();
  bool error() const { return error_; }
  void Reset();

  int ColumnCount() const;
  std::string_view ColumnName(int column) const;
  bool IsNull(int column) const;
  int ColumnInt(int column) const;
  double ColumnDouble(int column) const;
  std::string ColumnText(int column) const;

  sqlite3_stmt* raw() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  bool error_ = false;
};

// What a failed open or check says about the file: only Damaged means its content is
// bad; Busy and Unavailable are about the moment (a lock, a full or failing disk).
enum class SqlFailure { None, Damaged, Busy, Unavailable };

class SqlDatabase {
 public:
  SqlDatabase() = default;
  ~SqlDatabase();
  SqlDatabase(const SqlDatabase&) = delete;
  SqlDatabase& operator=(const SqlDatabase&) = delete;

  enum class Mode { ReadWrite, ReadOnly };
  // Opens an existing file (never creates one).
  bool Open(const std::filesystem::path& file, Mode mode = Mode::ReadWrite);
  void Close();
  bool IsOpen() const { return db_ != nullptr; }
  const std::filesystem::path& file() const { return file_; }

  // Runs statements written in our code; logs "Query Error: " + text on failure.
  bool Execute(SqlText sql);

  // A statement kept for the life of the connection; parameters are reset on
  // every call. Returns an empty statement (and logs) when the text does not prepare.
  SqlStatement& Prepare(std::string_view sql);

  // "ok" for a sound file, else the first problem SQLite reports; lastFailure() tells
  // a damaged file from one that could not be read just now.
  std::string IntegrityCheck();
  // Of the last Open or IntegrityCheck.
  SqlFailure lastFailure() const { return lastFailure_; }
  // Classifies an SQLite result code.
  static SqlFailure FailureOf(int code);
  // Number of tables in the file (0 for an empty file), -1 when it cannot be read.
  int TableCount();
  // Copies the WAL into the database file and empties it; false when another
  // connection keeps it from finishing. `framesBefore` gets the frames the WAL held.
  bool Checkpoint(int* framesBefore = nullptr);

  int Changes() const;
  long long LastInsertRowId() const;
  std::string LastError() const;
  int LastErrorCode() const;

  // Writes a consistent copy of the open database to `file` (even while another
  // connection writes it); false when it cannot.
  bool BackupTo(const std::filesystem::path& file);

  bool Begin();
  bool Commit();
  void Rollback();

  // Same as Execute but for text assembled from record type names only.
  bool ExecuteInternal(std::string_view sql);

 private:
  sqlite3* db_ = nullptr;
  std::filesystem::path file_;
  std::unordered_map<std::string, SqlStatement> statements_;
  SqlStatement failed_;
  SqlFailure lastFailure_ = SqlFailure::None;
};

// Begins on construction; rolls back unless Commit() was called.
class SqlTransaction {
 public:
  explicit SqlTransaction(SqlDatabase& db) : db_(db), active_(db.Begin()) {}
  ~SqlTransaction() {
    if (active_) db_.Rollback();
  }
  SqlTransaction(const SqlTransaction&) = delete;
  SqlTransaction& operator=(const SqlTransaction&) = delete;
  bool active() const { return active_; }
  bool Commit() {
    bool ok = active_ && db_.Commit();
    active_ = false;
    return ok;
  }

 private:
  SqlDatabase& db_;
  bool active_;
};

}  // namespace sr
