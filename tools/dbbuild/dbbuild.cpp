// dbbuild: builds the shipped game database from its SQL sources.
//   dbbuild --version 14 --out database.bytes 00_schema.sql 10_settings.sql ...
// The files run in the order given, in one transaction; the "DatabaseVersion" row
// must read as the given version. The output is replaced only when all went well.
#include <sqlite3.h>

#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Returns the exit code, so main can report and leave in one statement.
int Fail(const std::string& message) {
  std::fprintf(stderr, "dbbuild: %s\n", message.c_str());
  return 1;
}

// Binary mode passes the script's bytes to SQLite without newline translation.
bool ReadAll(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

bool Exec(sqlite3* db, const std::string& sql, std::string& error) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
    // SQLite may leave err null, in which case the connection's own message is used. The string
    // belongs to SQLite and must go back through sqlite3_free, which accepts null.
    error = err ? err : sqlite3_errmsg(db);
    sqlite3_free(err);
    return false;
  }
  return true;
}

// "14" for 14.0, "14.5" for 14.5: the text a version of the database scale has.
std::string VersionText(double value) {
  char buf[64];
  // Trailing zeros are dropped and the comparison in main is by text, so --version must be written
  // "14", not "14.0".
  std::snprintf(buf, sizeof buf, "%.6g", value);
  return buf;
}

}  // namespace

int main(int argc, char** argv) {
  std::string version, out;
  std::vector<std::string> inputs;
  CLI::App app{"Builds the game database from its SQL sources, in the order given.", "dbbuild"};
  app.add_option("--version", version, "the build's version on the database scale")->type_name("V");
  app.add_option("--out", out, "the database file to write")->type_name("FILE")->required();
  app.add_option("sql", inputs, "SQL source files")->type_name("SQL...")->required();
  CLI11_PARSE(app, argc, argv);
  std::string tmp = out + ".tmp";
  // A leftover file from an earlier run would be opened as it is, and the scripts would then run
  // against its old tables.
  std::remove(tmp.c_str());
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(tmp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    return Fail("cannot create " + tmp);
  }
  std::string error;
  // From here ok short-circuits every later step, so error keeps the first failure. A script must
  // not issue its own BEGIN, since SQLite does not nest transactions.
  bool ok = Exec(db, "BEGIN", error);
  for (const auto& file : inputs) {
    std::string sql;
    if (!ok) break;
    if (!ReadAll(file, sql)) {
      error = "cannot read " + file;
      ok = false;
    } else if (!Exec(db, sql, error)) {
      error = file + ": " + error;
      ok = false;
    }
  }
  ok = ok && Exec(db, "COMMIT", error);
  // Without --version this comparison is skipped.
  if (ok && !version.empty()) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM GameSettings WHERE idName = 'DatabaseVersion'", -1,
                       &s, nullptr);
    // s stays null when the query cannot be prepared, for example without a GameSettings table,
    // and that is reported like a missing row.
    if (!s || sqlite3_step(s) != SQLITE_ROW) {
      error = "no DatabaseVersion row in GameSettings";
      ok = false;
    } else if (VersionText(sqlite3_column_double(s, 0)) != version) {
      error = "DatabaseVersion is " + VersionText(sqlite3_column_double(s, 0)) +
              " but the application version is " + version;
      ok = false;
    }
    // Must come before VACUUM, which SQLite refuses while a statement is still in progress.
    sqlite3_finalize(s);
  }
  // VACUUM cannot run inside a transaction, so it follows the COMMIT.
  ok = ok && Exec(db, "VACUUM", error);
  sqlite3_close(db);
  if (!ok) {
    std::remove(tmp.c_str());
    return Fail(error);
  }
  // The connection is closed by now, so the finished file is complete when it takes the output's
  // name.
  if (std::rename(tmp.c_str(), out.c_str()) != 0) return Fail("cannot write " + out);
  return 0;
}
