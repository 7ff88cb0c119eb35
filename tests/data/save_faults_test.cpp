// The save under faults that are not corruption (another program's lock, a full disk)
// and damage that is not an old version (no version row, an empty file, a broken WAL):
// the first are waited for and the file kept, the second recovered with the player's
// coins, skins and preferences.
#include <sqlite3.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <thread>

#include "data/custom_sql_manager.h"
#include "data/settings_keys.h"
#include "db_fixture.h"
#include "platform/log/log.h"

namespace sr {
namespace {

// Joins the captured lines, each ended by a newline, so a failed expectation can print the log as
// it stood at that moment.
std::string Text(const LogCapture& log) {
  std::string out;
  for (const auto& l : log.lines()) out += l + "\n";
  return out;
}

// A VFS over the default one whose writes and shared-memory maps fail while `failing`
// is set: a disk that is full or failing, as SQLite meets it.
struct FailingVfs {
  // Read at each write and map, so a change reaches files that are already open.
  static inline bool failing = false;
  // The default VFS that the calls go on to. Null until Install has run, which is also how Install
  // knows it has work to do.
  static inline sqlite3_vfs* real = nullptr;
  // SQLite keeps the pointer it is given at registration, so this has to live as long as the
  // process.
  static inline sqlite3_vfs vfs{};
  static inline sqlite3_io_methods methods{};

  // The handle SQLite sees: this header, then the real VFS's own file object in the bytes right
  // behind it.
  struct File {
    // Has to stay the first member, because SQLite reads pMethods from the start of the handle.
    sqlite3_file base;
    sqlite3_file* inner() { return reinterpret_cast<sqlite3_file*>(this + 1); }
  };
  static sqlite3_file* Inner(sqlite3_file* f) { return reinterpret_cast<File*>(f)->inner(); }

  // Registers the VFS once per process. Without the early return a second call would find this VFS
  // as the default, and xOpen would then call itself without end.
  static void Install() {
    if (real) return;
    real = sqlite3_vfs_find(nullptr);
    // Copying keeps the default functions for whatever is not replaced below.
    vfs = *real;
    vfs.zName = "failing";
    // SQLite allocates this many bytes for a handle, so it has to cover the header and the real
    // file object together.
    vfs.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
    vfs.xOpen = [](sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out) {
      File* file = reinterpret_cast<File*>(f);
      // Opening goes through even while `failing` is set; the fault is met later, at the first
      // write or shared-memory map.
      int rc = real->xOpen(real, name, file->inner(), flags, out);
      // SQLite calls xClose only when pMethods is set, even after a failed open, so a null from
      // the real VFS has to be passed on as null.
      file->base.pMethods = file->inner()->pMethods ? &Methods(file->inner()->pMethods) : nullptr;
      return rc;
    };
    // The 1 makes it the default, so connections opened without naming a VFS go through it. It
    // stays registered for later tests and then only forwards, as long as `failing` is false.
    sqlite3_vfs_register(&vfs, 1);
  }
  // Fills the one shared table from the real one and fills it again when a file comes with a
  // different real table. The lambdas look up the inner file's own methods at each call, so a file
  // still reaches its own functions after the table was refilled for another.
  static sqlite3_io_methods& Methods(const sqlite3_io_methods* inner) {
    static const sqlite3_io_methods* from = nullptr;
    if (from == inner) return methods;
    from = inner;
    methods = *inner;
    methods.xClose = [](sqlite3_file* f) { return Inner(f)->pMethods->xClose(Inner(f)); };
    methods.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
      return Inner(f)->pMethods->xRead(Inner(f), b, n, o);
    };
    methods.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
      // Reports a full disk before anything is written, so the file's bytes stay as they were.
      return failing ? SQLITE_FULL : Inner(f)->pMethods->xWrite(Inner(f), b, n, o);
    };
    methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 s) {
      return Inner(f)->pMethods->xTruncate(Inner(f), s);
    };
    methods.xSync = [](sqlite3_file* f, int fl) { return Inner(f)->pMethods->xSync(Inner(f), fl); };
    methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* s) {
      return Inner(f)->pMethods->xFileSize(Inner(f), s);
    };
    methods.xLock = [](sqlite3_file* f, int l) { return Inner(f)->pMethods->xLock(Inner(f), l); };
    methods.xUnlock = [](sqlite3_file* f, int l) {
      return Inner(f)->pMethods->xUnlock(Inner(f), l);
    };
    methods.xCheckReservedLock = [](sqlite3_file* f, int* r) {
      return Inner(f)->pMethods->xCheckReservedLock(Inner(f), r);
    };
    methods.xFileControl = [](sqlite3_file* f, int op, void* a) {
      return Inner(f)->pMethods->xFileControl(Inner(f), op, a);
    };
    methods.xSectorSize = [](sqlite3_file* f) { return Inner(f)->pMethods->xSectorSize(Inner(f)); };
    methods.xDeviceCharacteristics = [](sqlite3_file* f) {
      return Inner(f)->pMethods->xDeviceCharacteristics(Inner(f));
    };
    methods.xShmMap = [](sqlite3_file* f, int pg, int sz, int ext, void volatile** p) {
      // A connection normally maps shared memory before it reads a WAL database, so on such a save
      // even a plain read meets the fault.
      return failing ? SQLITE_IOERR_SHMSIZE : Inner(f)->pMethods->xShmMap(Inner(f), pg, sz, ext, p);
    };
    methods.xShmLock = [](sqlite3_file* f, int o, int n, int fl) {
      return Inner(f)->pMethods->xShmLock(Inner(f), o, n, fl);
    };
    methods.xShmBarrier = [](sqlite3_file* f) { Inner(f)->pMethods->xShmBarrier(Inner(f)); };
    methods.xShmUnmap = [](sqlite3_file* f, int d) {
      return Inner(f)->pMethods->xShmUnmap(Inner(f), d);
    };
    methods.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
      return Inner(f)->pMethods->xFetch(Inner(f), o, n, p);
    };
    methods.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) {
      return Inner(f)->pMethods->xUnfetch(Inner(f), o, p);
    };
    return methods;
  }
};

// Shortens the waits between open attempts and offers a known save (5000 coins, two skins, level
// 5) with the checks that it survived.
class SaveFaults : public testing::DbFixture {
 public:
  void SetUp() override {
    DbFixture::SetUp();
    // The delays are static and shared by the whole process, so the old ones are kept here and put
    // back in TearDown.
    saved = CustomSQLManager::retryDelays;
    CustomSQLManager::retryDelays = {0.01, 0.02};
  }
  void TearDown() override {
    // Cleared here as well as in the test, because a failed ASSERT leaves the test early and the
    // flag would then break the tests after it.
    FailingVfs::failing = false;
    CustomSQLManager::retryDelays = saved;
    DbFixture::TearDown();
  }
  // A player's save in WAL mode, as the game leaves it.
  void PlayerSave() {
    // WAL mode is stored in the file, so the connections opened later use it too.
    Sql("PRAGMA journal_mode=WAL; UPDATE Currency SET amount = 5000;"
        "UPDATE Skins SET unlocked = 1 WHERE name IN ('Web_Fire', 'HERO_Ninja');");
    prefs->SetInt("Current Level", 5);
  }
  // A skin that is not in the table counts as not owned.
  bool Owned(DbManager& db, const std::string& skin) {
    for (const auto& s : db.skins())
      if (s.name == skin) return s.unlocked;
    return false;
  }
  // As the last start left the save when it stopped right after moving it aside.
  void MoveAside() {
    std::error_code ec;
    // The main file must be there, so a failed rename throws. The two companions may be absent
    // after a clean close, so their errors go into `ec` and are ignored. The WAL moves along
    // because it can hold commits the main file lacks.
    std::filesystem::rename(working, dir / "cache.tmp.damaged");
    std::filesystem::rename(dir / "cache.tmp-wal", dir / "cache.tmp.damaged-wal", ec);
    std::filesystem::remove(dir / "cache.tmp-shm", ec);
  }
  // A file set aside is called .damaged until its contents are carried over, and .corrupt
  // afterwards, so neither name may exist here.
  void ExpectNothingMovedAside() {
    EXPECT_FALSE(std::filesystem::exists(dir / "cache.tmp.damaged"));
    EXPECT_FALSE(std::filesystem::exists(dir / "cache.tmp.corrupt"));
  }
  // After the fault is gone the next start finds everything.
  void ExpectTheSaveWhole() {
    // A new manager reads from the file, not from caches filled during the fault. Kept also rules
    // out a reset or an upgrade.
    auto db = NewDb();
    EXPECT_EQ(db->CheckDBNeedToBeUpdated(), DbStartup::Kept);
    EXPECT_EQ(db->coins().amount, 5000);
    EXPECT_TRUE(Owned(*db, "Web_Fire"));
    EXPECT_TRUE(Owned(*db, "HERO_Ninja"));
    EXPECT_EQ(Get(*prefs, keys::CurrentLevel), 5);
  }
  std::vector<double> saved;
};

TEST_F(SaveFaults, ADatabaseLockedByAnotherProgramIsWaitedForThenKept) {
  PlayerSave();
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(working.c_str(), &other), SQLITE_OK);
  // In WAL mode BEGIN EXCLUSIVE alone still lets others read; the exclusive locking mode is what
  // shuts them out. The update sets the amount to itself, so the later COMMIT leaves the 5000
  // coins as they were.
  ASSERT_EQ(sqlite3_exec(other,
                         "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;"
                         "UPDATE Currency SET amount = amount;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  {
    LogCapture log;
    auto sql = NewSql();
    EXPECT_FALSE(sql->EnsureOpen());
    EXPECT_TRUE(log.Contains("another program holds it locked; it is kept as it is")) << Text(log);
    EXPECT_NE(sql->openProblem().find("locked"), std::string::npos);
    DbManager db(sql, prefs.get());
    // The check has to report the database as unavailable and leave the version unchecked, not
    // take a locked file for a damaged one.
    EXPECT_EQ(db.CheckDBNeedToBeUpdated(), DbStartup::Unavailable);
    EXPECT_FALSE(db.versionUpdateChecked);
  }
  ExpectNothingMovedAside();
  EXPECT_EQ(Get(*prefs, keys::CurrentLevel), 5);  // no reset either
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  // In exclusive locking mode the lock outlasts the COMMIT, so the connection has to be closed
  // before the next start can read.
  sqlite3_close(other);
  ExpectTheSaveWhole();
}

TEST_F(SaveFaults, ALockLetGoWhileWaitingOpensTheSave) {
  PlayerSave();
  // Several growing delays, so that attempts are still to come when the lock goes after 250 ms.
  CustomSQLManager::retryDelays = {0.05, 0.1, 0.2, 0.4};
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(working.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  // From here on only this thread uses the connection; it gets a copy of the pointer and closes
  // it, which lets go of the lock.
  std::thread release([other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
  });
  auto db = NewDb();
  EXPECT_EQ(db->CheckDBNeedToBeUpdated(), DbStartup::Kept);
  // A std::thread destroyed before it is joined ends the process, so nothing above may leave the
  // test early.
  release.join();
  EXPECT_EQ(db->coins().amount, 5000);
  ExpectNothingMovedAside();
}

TEST_F(SaveFaults, AFullDiskIsWaitedForThenTheFileKept) {
  PlayerSave();
  // A connection takes its VFS when it is opened, so this has to come before NewDb.
  FailingVfs::Install();
  FailingVfs::failing = true;
  {
    LogCapture log;
    auto db = NewDb();
    EXPECT_EQ(db->CheckDBNeedToBeUpdated(), DbStartup::Unavailable);
    EXPECT_TRUE(log.Contains("the disk is full or failing; it is kept as it is")) << Text(log);
    EXPECT_FALSE(log.Contains("moved to"));
  }
  // The next start has to find a working disk, so the fault ends before the save is checked.
  FailingVfs::failing = false;
  ExpectNothingMovedAside();
  ExpectTheSaveWhole();
}

TEST_F(SaveFaults, NoVersionRowOrAnEmptyFileIsRecoveredNotReset) {
  struct Case {
    const char* name;
    std::function<void(SaveFaults&)> damage;
    // The balance expected after recovery. 0 means there was nothing to carry over, so Web_Fire is
    // then expected to be locked too.
    int coins;
  };
  const Case cases[] = {
      {"no version row",
       [](SaveFaults& f) {
         f.PlayerSave();
         f.Sql("DELETE FROM GameSettings WHERE idName = 'DatabaseVersion';");
       },
       5000},
      {"a version that is not a number",
       [](SaveFaults& f) {
         f.PlayerSave();
         f.Sql("UPDATE GameSettings SET value = 'x' WHERE idName = 'DatabaseVersion';");
       },
       5000},
      {"a 0-byte file",
       [](SaveFaults& f) {
         // There is no PlayerSave in this case, so the level that the loop checks is set directly.
         f.prefs->SetInt("Current Level", 5);
         // Leaves a file that exists but is empty, which is not the same as a missing one: that
         // would simply be copied from the shipped database.
         std::ofstream(f.working, std::ios::trunc).flush();
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts without the files of the one before; a .corrupt file left over would
    // satisfy the check at the end of the loop.
    CustomSQLManager::RemoveWithCompanions(working);
    CustomSQLManager::RemoveWithCompanions(dir / "cache.tmp.corrupt");
    c.damage(*this);
    prefs->SetString("NewHeroSkin", "HERO_Ninja");
    LogCapture log;
    auto db = NewDb();
    SCOPED_TRACE(Text(log));
    EXPECT_EQ(db->CheckDBNeedToBeUpdated(), DbStartup::Kept);
    EXPECT_TRUE(log.Contains("moved to"));
    EXPECT_FALSE(log.Contains("Resetting"));
    EXPECT_EQ(db->coins().amount, c.coins);
    EXPECT_EQ(Owned(*db, "Web_Fire"), c.coins > 0);
    // The version row is back at the shipped value, even where it was deleted or held text.
    EXPECT_FLOAT_EQ(db->GetSetting(keys::DatabaseVersion), 14);
    // The preference file is the player's too: untouched.
    EXPECT_EQ(Get(*prefs, keys::CurrentLevel), 5);
    // A second Prefs reads the file itself, so this checks the disk and not the object in memory.
    EXPECT_EQ(Prefs(dir / "prefs.json").GetString("NewHeroSkin"), "HERO_Ninja");
    EXPECT_TRUE(std::filesystem::exists(dir / "cache.tmp.corrupt"));
    EXPECT_FALSE(std::filesystem::exists(dir / "cache.tmp.damaged"));
  }
}

TEST_F(SaveFaults, AFileMovedAsideIsCarriedOverAtTheNextStartOnlyOnce) {
  // The last start moved a damaged save aside and stopped before carrying it over.
  PlayerSave();
  // The working path is now free, so the next statement runs on a fresh shipped copy.
  MoveAside();
  Sql("UPDATE Currency SET amount = 20;");  // a fresh copy where the player earned a little
  {
    LogCapture log;
    auto db = NewDb();
    db->CheckDBNeedToBeUpdated();
    EXPECT_TRUE(log.Contains("Recovered 5000 coins"));
    // 5000 and not 5020: the old balance is not added to the 20 coins earned since.
    EXPECT_EQ(db->coins().amount, 5000);
    EXPECT_TRUE(Owned(*db, "HERO_Ninja"));
    // Well below 5000, so a second carry-over would show in the last check.
    db->coins().amount = 30;  // spent since
    ASSERT_TRUE(db->coins().Save());
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "cache.tmp.damaged"));
  EXPECT_TRUE(std::filesystem::exists(dir / "cache.tmp.corrupt"));
  auto db = NewDb();
  db->CheckDBNeedToBeUpdated();
  EXPECT_EQ(db->coins().amount, 30);  // carried once, never again
}

TEST_F(SaveFaults, AMovedAsideFileThatCannotBeReadNowWaitsForALaterStart) {
  PlayerSave();
  MoveAside();
  // The lock is on the file set aside, not on the working one, so the game itself can start.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "cache.tmp.damaged").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  {
    LogCapture log;
    auto db = NewDb();
    db->CheckDBNeedToBeUpdated();
    EXPECT_TRUE(log.Contains("carried over at a later start")) << Text(log);
    // The game runs on a fresh copy in the meantime; the file set aside keeps its name, which lets
    // a later start try again.
    EXPECT_EQ(db->coins().amount, 0);
  }
  EXPECT_TRUE(std::filesystem::exists(dir / "cache.tmp.damaged"));
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  auto db = NewDb();
  db->CheckDBNeedToBeUpdated();
  EXPECT_EQ(db->coins().amount, 5000);
}

// A save whose last writer died with pages in the WAL: the files as it left them.
class WalLeftBehind : public SaveFaults {
 public:
  // Makes 20 commits that stay in the WAL and copies the three files while the writer is still
  // open. The copying has to come before sqlite3_close, since the last connection to close
  // normally checkpoints and deletes the WAL.
  void SetUp() override {
    SaveFaults::SetUp();
    Sql("PRAGMA journal_mode=WAL;");
    ASSERT_EQ(sqlite3_open(working.c_str(), &writer), SQLITE_OK);
    // Turns off the automatic checkpoint, which could move commits into the main file before the
    // copies are made.
    sqlite3_exec(writer, "PRAGMA wal_autocheckpoint=0;", nullptr, nullptr, nullptr);
    for (int i = 1; i <= 20; ++i) {
      // Each update is its own commit, from 100 up to 2000. Losing the end of the WAL therefore
      // shows as a balance below 2000.
      std::string sql = "UPDATE Currency SET amount = " + std::to_string(i * 100) + ";";
      ASSERT_EQ(sqlite3_exec(writer, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    copy = dir / "copy";
    left = dir / "left";
    // `copy` is opened and damaged by the tests; `left` stays untouched so that CopyAgain can
    // restore it.
    for (const auto& to : {copy, left}) {
      std::filesystem::create_directories(to);
      for (const char* f : {"cache.tmp", "cache.tmp-wal", "cache.tmp-shm"})
        std::filesystem::copy_file(dir / f, to / f);
    }
    sqlite3_close(writer);
  }
  void CopyAgain() {
    for (const char* f : {"cache.tmp", "cache.tmp-wal", "cache.tmp-shm"})
      std::filesystem::copy_file(left / f, copy / f,
                                 std::filesystem::copy_options::overwrite_existing);
  }
  // Reading the coins is what opens the database. Both managers are gone on return, so the files
  // can be changed again afterwards.
  int OpenCopy(LogCapture& log) {
    auto sql = std::make_shared<CustomSQLManager>(copy / "cache.tmp", shipped);
    DbManager db(sql, prefs.get());
    (void)log;
    return db.coins().amount;
  }
  sqlite3* writer = nullptr;
  std::filesystem::path copy, left;
};

TEST_F(WalLeftBehind, AWholeWalIsReadBackWithoutAWord) {
  LogCapture log;
  EXPECT_EQ(OpenCopy(log), 2000);
  EXPECT_FALSE(log.Contains("recovery dropped")) << Text(log);
  // Opening emptied it into the file.
  std::error_code ec;
  // Holds for an empty WAL and for a deleted one: on a missing file file_size sets `ec` and
  // returns a huge number, which `!ec` rules out.
  EXPECT_FALSE(std::filesystem::file_size(copy / "cache.tmp-wal", ec) > 0 && !ec);
}

TEST_F(WalLeftBehind, ADamagedOrDeletedWalIsToldInTheLog) {
  const auto wal = copy / "cache.tmp-wal";
  auto bytes = *fs::ReadFile(wal);
  // Makes sure the middle byte falls among the logged pages and not in the short header at the
  // start of the WAL.
  ASSERT_GT(bytes.size(), 10000u);
  // WAL checksums build on one another, so one changed byte loses its own frame and those after
  // it. The commits before it still count, hence a balance below 2000 and not an error.
  bytes[bytes.size() / 2] ^= 0x5a;
  ASSERT_TRUE(fs::WriteFileAtomic(wal, bytes));
  {
    LogCapture log;
    EXPECT_LT(OpenCopy(log), 2000);
    EXPECT_TRUE(log.Contains("recovery dropped")) << Text(log);
  }
  // The first half opened and changed the copy, so the second starts from the untouched files.
  // Only the WAL is then deleted; its -shm file stays.
  CopyAgain();
  std::filesystem::remove(wal);
  LogCapture log;
  OpenCopy(log);
  EXPECT_TRUE(log.Contains("recovery dropped")) << Text(log);
}

TEST_F(SaveFaults, ACheckpointEmptiesTheWal) {
  auto sql = NewSql();
  DbManager db(sql, prefs.get());
  db.coins().amount = 77;
  ASSERT_TRUE(db.coins().Save());
  // The connection is still open, so the saved row is in the WAL, which has not been folded back
  // into the main file.
  EXPECT_GT(std::filesystem::file_size(dir / "cache.tmp-wal"), 0u);
  EXPECT_TRUE(sql->Checkpoint());
  // The checkpoint has to cut the file to 0 bytes, not just copy its pages back; the row is then
  // read to show that it was kept.
  EXPECT_EQ(std::filesystem::file_size(dir / "cache.tmp-wal"), 0u);
  EXPECT_EQ(Query("SELECT amount FROM Currency ORDER BY id LIMIT 1"), "77");
}

}  // namespace
}  // namespace sr
