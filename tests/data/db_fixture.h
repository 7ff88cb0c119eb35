// A temporary save folder with its own working database and preference file.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "data/check_device.h"
#include "data/custom_sql_manager.h"
#include "data/data.h"
#include "platform/fs/fs.h"
#include "platform/prefs/prefs.h"
#include "tests/support/scratch_dir.h"

namespace sr::testing {

class DbFixture : public ::testing::Test {
 public:
  void SetUp() override {
    working = dir / "cache.tmp";
    shipped = CustomSQLManager::ShippedDatabasePath();
    ASSERT_TRUE(std::filesystem::exists(shipped)) << shipped;
    prefs = std::make_unique<Prefs>(dir / "prefs.json");
    CheckDevice::ResetForTests();
  }
  void TearDown() override { prefs.reset(); }

  std::shared_ptr<CustomSQLManager> NewSql() {
    return std::make_shared<CustomSQLManager>(working, shipped);
  }
  std::unique_ptr<DbManager> NewDb(std::string appVersion = {}) {
    return std::make_unique<DbManager>(NewSql(), prefs.get(), std::move(appVersion));
  }

  // Runs SQL on the working file through a connection of its own (as another
  // process would see it). Creates the working copy first when needed.
  void Sql(const std::string& sql) {
    if (!std::filesystem::exists(working)) {
      ASSERT_TRUE(fs::CopyFileAtomic(shipped, working));
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(working.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    std::string message = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
  }
  // First column of the first row of a query on the working file, as text.
  std::string Query(const std::string& sql) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(working.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      sqlite3_close(db);
      return "<no database>";
    }
    sqlite3_stmt* s = nullptr;
    std::string out = "<error>";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK) {
      int rc = sqlite3_step(s);
      if (rc == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(s, 0);
        out = t ? reinterpret_cast<const char*>(t) : "<null>";
      } else {
        out = rc == SQLITE_DONE ? "<no row>" : "<error>";
      }
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return out;
  }

  test::ScratchDir dir{"sr_data"};
  std::filesystem::path working, shipped;
  std::unique_ptr<Prefs> prefs;
};

}  // namespace sr::testing
