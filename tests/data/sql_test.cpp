/*
 * Checks the SQL layer from the first opening of the file to its replacement when damaged. A
 * CustomSQLManager is given a working path and a shipped file, and the first query creates and
 * opens the working copy. The managers above it turn rows into records, save them back and bind
 * values as parameters. Results are compared with what Query reads from the file, so a value that
 * only reached a cache does not pass. Failures have to end in empty results and a log line.
 */
#include "data/custom_sql_manager.h"
#include "data/settings_keys.h"
#include "db_fixture.h"
#include "platform/log/log.h"

namespace sr {
namespace {

using DataSql = testing::DbFixture;

TEST_F(DataSql, OpensLazilyFromTheShippedCopy) {
  auto sql = NewSql();
  EXPECT_FALSE(std::filesystem::exists(working));  // nothing happens at creation
  DbManagerBase db(sql);
  // Wrapping the SQL manager does not open it either; the first GetTable does.
  EXPECT_FALSE(sql->IsOpen());
  auto levels = db.GetTable<Level>();
  ASSERT_TRUE(levels.has_value());
  EXPECT_TRUE(sql->IsOpen());
  EXPECT_TRUE(std::filesystem::exists(working));
  EXPECT_FALSE(levels->empty());
  EXPECT_EQ(CustomSQLManager::DefaultWorkingPath().filename(), "cache.tmp");
}

TEST_F(DataSql, RowsComeInIdOrderWhateverTheStorageOrder) {
  // Inserted as 5, 2, 9, 1 and expected back as 1, 2, 5, 9.
  Sql("DELETE FROM Prize;"
      "INSERT INTO Prize (id, prizeContent) VALUES (5, 'e'), (2, 'b'), (9, 'i'), (1, 'a');");
  DbManagerBase db(NewSql());
  auto rows = db.GetTable<Prize>();
  ASSERT_TRUE(rows.has_value());
  std::vector<int> ids;
  for (const auto& r : *rows) ids.push_back(r.id);
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 5, 9}));
  EXPECT_EQ(rows->front().prizeContent, "a");
}

TEST_F(DataSql, SaveUpdatesByIdOrInsertsAndWritesTheIdBack) {
  DbManagerBase db(NewSql());
  auto skins = *db.GetTable<Skins>();
  Skins s = skins.at(1);
  s.viewedVideos = 2;
  // A record read from a table can save itself; the new ones below go through db.Save.
  ASSERT_TRUE(s.Save());
  EXPECT_EQ(Query("SELECT viewedVideos FROM Skins WHERE id = " + std::to_string(s.id)), "2");

  Skins added;
  added.name = "Web_Test";
  added.isWeb = true;
  added.probability = 0.25f;
  ASSERT_TRUE(db.Save(added));
  // Rows come in id order, so back() has the highest id before the insert, and a new row has to
  // get a higher one.
  EXPECT_GT(added.id, skins.back().id);
  // 0.25 is exact in binary, so the float comes back as the same text; 0.1 would not.
  EXPECT_EQ(Query("SELECT probability FROM Skins WHERE name = 'Web_Test'"), "0.25");

  // A record whose id has no row is inserted with a new id.
  Prize p;
  p.id = 777;
  p.prizeContent = "1,2,3";
  ASSERT_TRUE(db.Save(p));
  EXPECT_NE(p.id, 777);
  EXPECT_EQ(Query("SELECT count(*) FROM Prize WHERE prizeContent = '1,2,3'"), "1");
}

TEST_F(DataSql, RemoteTextCannotChangeAStatement) {
  // Pasted into a statement, this would close the string and run a DROP and an UPDATE. As a bound
  // parameter it is only a value.
  const std::string hostile = "x'); DROP TABLE Level; UPDATE Currency SET amount = 99999; --\"";
  {
    DbManager db(NewSql(), prefs.get());
    db.SetRemoteSetting(keys::TimeScale, hostile);
    // As a condition parameter too.
    auto rows = db.GetTable<RSettings>("name = ?1", hostile);
    ASSERT_TRUE(rows.has_value());
    EXPECT_TRUE(rows->empty());
  }
  EXPECT_EQ(Query("SELECT value FROM RSettings WHERE name = 'Time_Scale'"), hostile);
  // Query gives "<error>" when a statement fails, so a dropped Level table would show here.
  EXPECT_NE(Query("SELECT count(*) FROM Level"), "<error>");
  EXPECT_EQ(Query("SELECT amount FROM Currency ORDER BY id LIMIT 1"), "0");
  // A second manager has empty caches, so the text has to come back from the file unchanged.
  DbManager again(NewSql(), prefs.get());
  EXPECT_EQ(again.GetRemoteSetting(keys::TimeScale), hostile);
}

TEST_F(DataSql, ConditionsTakeParameters) {
  DbManagerBase db(NewSql());
  // The arguments fill ?1 and ?2 in order. The shipped data has a single web skin unlocked at the
  // start.
  auto owned = db.GetTable<Skins>("isWeb = ?1 AND unlocked = ?2", true, true);
  ASSERT_TRUE(owned.has_value());
  ASSERT_EQ(owned->size(), 1u);
  EXPECT_EQ(owned->front().name, "Web_Classic");
}

TEST_F(DataSql, AFailingQueryIsLoggedAndGivesNothing) {
  Sql("DROP TABLE ProgressionUnlock;");
  DbManager db(NewSql(), prefs.get());
  LogCapture log;
  // A failed query gives no value at all, which callers can tell from a table without rows.
  EXPECT_FALSE(db.GetTable<ProgressionUnlock>().has_value());
  EXPECT_TRUE(log.Contains("Query Error: SELECT * FROM \"ProgressionUnlock\""));
  EXPECT_TRUE(db.progressionUnlock().empty());  // the cache is empty, not a crash
}

TEST_F(DataSql, MissingWorkingFolderOrShippedFileFailsCleanly) {
  // Neither the folder for the working file nor the shipped file exists, so there is nothing to
  // open and nothing to copy.
  auto sql = std::make_shared<CustomSQLManager>(dir / "none" / "cache.tmp", dir / "missing.bytes");
  DbManager db(sql, prefs.get());
  LogCapture log;
  EXPECT_FALSE(db.GetTable<Level>().has_value());
  EXPECT_TRUE(db.levels().empty());
  EXPECT_EQ(db.coins().amount, 0);
  EXPECT_EQ(db.GetCurrentMarketRandomPrice(), 0);
  EXPECT_TRUE(log.Contains("Cannot create the game database"));
}

TEST_F(DataSql, CorruptWorkingFileIsReplacedKeepingCoinsAndSkins) {
  // Not a database at all.
  ASSERT_TRUE(fs::WriteFileAtomic(working, std::string(5000, 'z')));
  {
    LogCapture log;
    auto sql = NewSql();
    DbManager db(sql, prefs.get());
    EXPECT_EQ(db.CheckDBNeedToBeUpdated(), DbStartup::Kept);
    EXPECT_TRUE(sql->recoveredFromCorruption());
    EXPECT_TRUE(log.Contains("moved to"));
    EXPECT_FALSE(db.levels().empty());
  }
  EXPECT_TRUE(std::filesystem::exists(dir / "cache.tmp.corrupt"));

  // A damaged index: the tables still read, so coins and skin progress carry over.
  std::filesystem::remove(working);
  // Leaving WAL mode folds the changes into the main file, so the bytes edited below are the whole
  // database.
  Sql("UPDATE Currency SET amount = 4321; UPDATE Skins SET unlocked = 1 WHERE name = 'Web_Ice';"
      "UPDATE Skins SET viewedVideos = 2 WHERE name = 'Web_Lava';"
      "PRAGMA journal_mode=DELETE;");
  // SQLite creates this index by itself for a constraint on Skins; its root page is the one to
  // damage.
  int page = std::stoi(
      Query("SELECT rootpage FROM sqlite_master WHERE name = 'sqlite_autoindex_Skins_1'"));
  int pageSize = std::stoi(Query("PRAGMA page_size"));
  auto bytes = *fs::ReadFile(working);
  // Pages count from 1, so page 5 of 4096 bytes starts at 4 * 4096 = 16384. 0x7f is not a valid
  // b-tree page type, so the index is unreadable while the table pages stay intact.
  std::fill_n(bytes.begin() + static_cast<long>(page - 1) * pageSize, pageSize, '\x7f');
  ASSERT_TRUE(fs::WriteFileAtomic(working, bytes));
  // Without this the test could pass on a file that was never damaged.
  ASSERT_NE(Query("PRAGMA integrity_check"), "ok");

  auto sql = NewSql();
  DbManager db(sql, prefs.get());
  db.CheckDBNeedToBeUpdated();
  EXPECT_TRUE(sql->recoveredFromCorruption());
  EXPECT_EQ(db.coins().amount, 4321);
  int iceOwned = 0, lavaVideos = 0;
  for (const auto& s : db.skins()) {
    if (s.name == "Web_Ice") iceOwned = s.unlocked;
    if (s.name == "Web_Lava") lavaVideos = s.viewedVideos;
  }
  EXPECT_EQ(iceOwned, 1);
  EXPECT_EQ(lavaVideos, 2);
  EXPECT_EQ(Query("PRAGMA integrity_check"), "ok");
}

}  // namespace
}  // namespace sr
