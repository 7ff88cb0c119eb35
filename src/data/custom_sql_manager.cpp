/*
 * Looks after the player's SQLite database, a working copy made from the shipped one. The first
 * call of db() opens it through OpenWorking, which creates the file if needed and lets TryOpen
 * check it. A damaged file goes to Recover, which moves it aside and puts a new copy in its place;
 * CarryOverPending then merges the coins and skins that can still be read. A locked file or a
 * failing disk leads to retries instead, and the file stays where it is. The sqlmap functions
 * build statement text and touch no database.
 */
#include "data/custom_sql_manager.h"
#include "data/system_language.h"

#include <chrono>
#include <cstring>
#include <fstream>
#include <system_error>
#include <thread>

#include "platform/fs/fs.h"

namespace sr {

namespace sqlmap {

// Table and column names cannot be bound as parameters, so they are quoted here. An inner quote is
// doubled: a"b becomes "a""b".
std::string QuoteIdentifier(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// The condition is inserted as SQL text, unquoted. Ordering by id gives callers the same row order
// at each read.
std::string SelectSql(std::string_view table, std::string_view condition) {
  std::string sql = "SELECT * FROM " + QuoteIdentifier(table);
  if (!condition.empty()) sql += " WHERE " + std::string(condition);
  return sql + " ORDER BY id";
}

// Values are bound in column order and the id last: columns amount and name give ?1 and ?2, and
// the id is ?3. At least one column is needed for valid SQL.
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
  // A local static is built on first use, so the path can be set even while other globals are
  // still being initialised.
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
  // CopySave spells out the same file name, so the two must change together.
  return fs::SaveDir() / "cache.tmp";
}

std::filesystem::path CustomSQLManager::ShippedDatabasePath() {
  // An explicit override wins, then the packaged asset if it exists, then the path fixed at build
  // time.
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
  // SQLite keeps unfinished or recent work in these side files, so they belong to the database and
  // go with it. Errors are not reported; a caller that needs to know looks for the file, as
  // DeleteWorkingCopy does.
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
    std::filesystem::remove(WithSuffix(file, suffix), ec);
  }
}

SqlDatabase* CustomSQLManager::db() {
  return EnsureOpen() ? &db_ : nullptr;
}

// A failed open is not remembered, so the next request tries again.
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

// Frames a WAL should still hold: what the last writer's index counted (from the
// -shm file, when it belongs to this WAL) or the last commit frame of the WAL's own
// generation. SQLite's recovery quietly stops at a damaged frame; comparing the two
// tells when it did.
int CustomSQLManager::ExpectedWalFrames() const {
  auto read = [](const std::filesystem::path& p, size_t n) {
    std::string out;
    std::ifstream in(p, std::ios::binary);
    if (!in) return out;
    // The result shrinks to what was actually read, so the size checks below also catch missing
    // and short files.
    out.resize(n);
    in.read(out.data(), static_cast<std::streamsize>(n));
    out.resize(static_cast<size_t>(in.gcount()));
    return out;
  };
  // The WAL header is big-endian whatever the host. Going through uint8_t keeps bytes above 127
  // from being sign-extended.
  auto be32 = [](const std::string& b, size_t at) {
    return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) |
           (uint32_t(uint8_t(b[at + 2])) << 8) | uint32_t(uint8_t(b[at + 3]));
  };
  const auto walPath = WithSuffix(working_, "-wal");
  std::error_code ec;
  const auto walSize =
      std::filesystem::exists(walPath, ec) ? std::filesystem::file_size(walPath, ec) : 0;
  const std::string header = read(walPath, 32);
  // The WAL's magic number has two forms that differ in the lowest bit; the mask accepts both.
  const bool walHeader = header.size() == 32 && (be32(header, 0) & ~1u) == 0x377f0682u;

  int fromIndex = 0;
  // The index header is kept twice, in the host's byte order; mxFrame is at 16, the
  // salts at 32.
  const std::string shm = read(WithSuffix(working_, "-shm"), 96);
  // The two 48-byte copies must agree, since a process killed while writing can leave them
  // different and the count would then mean nothing.
  if (shm.size() == 96 && shm.compare(0, 48, shm, 48, 48) == 0 && shm[12] != 0) {
    uint32_t mxFrame = 0;
    std::memcpy(&mxFrame, shm.data() + 16, 4);
    // Equal salts show that index and WAL belong together. With no readable WAL header the index
    // counts only if the WAL is empty or gone, which is how a removed WAL is noticed.
    const bool sameWal = walHeader ? shm.compare(32, 8, header, 16, 8) == 0 : walSize == 0;
    if (sameWal && mxFrame < (1u << 30)) fromIndex = static_cast<int>(mxFrame);
  }
  int fromWal = 0;
  if (walHeader) {
    const uint32_t pageSize = be32(header, 8);
    if (pageSize >= 512 && pageSize <= 65536 && (pageSize & (pageSize - 1)) == 0) {
      std::ifstream in(walPath, std::ios::binary);
      const uint64_t frameSize = pageSize + 24;
      // A frame is a 24-byte header and one page. With 4096-byte pages, a WAL of 12392 bytes holds
      // (12392 - 32) / 4120 = 3 frames.
      const uint64_t frames = walSize > 32 ? (walSize - 32) / frameSize : 0;
      std::string fh(24, '\0');
      for (uint64_t f = 0; f < frames && f < (1u << 30); ++f) {
        in.seekg(static_cast<std::streamoff>(32 + f * frameSize));
        if (!in.read(fh.data(), 24)) break;
        if (fh.compare(8, 8, header, 16, 8) != 0) break;  // an older generation from here on
        // Frames after the last commit belong to an unfinished transaction, which recovery rightly
        // drops, so they are not expected back.
        if (be32(fh, 4) != 0) fromWal = static_cast<int>(f + 1);  // a commit frame
      }
    }
  }
  return std::max(fromIndex, fromWal);
}

CustomSQLManager::Attempt CustomSQLManager::TryOpen() {
  Attempt a;
  // Must come before Open, because opening lets SQLite recover and rewrite the side files that
  // this reads.
  const int expectedFrames = ExpectedWalFrames();
  if (!db_.Open(working_)) {
    a.failure = db_.lastFailure();
    a.problem = "cannot be opened";
    return a;
  }
  if (std::string check = db_.IntegrityCheck(); check != "ok") {
    a.failure = db_.lastFailure();
    a.problem = "fails its integrity check (" + check + ")";
    db_.Close();
    return a;
  }
  if (db_.TableCount() == 0) {  // a 0-byte file reads as an empty database
    a.failure = SqlFailure::Damaged;
    a.problem = "is empty";
    db_.Close();
    return a;
  }
  // WAL: a commit is one append, and a killed process never loses a committed save.
  db_.Execute("PRAGMA journal_mode=WAL");
  db_.Execute("PRAGMA synchronous=NORMAL");
  int kept = 0;
  db_.Checkpoint(&kept);
  // Loss of WAL pages is logged but does not fail the opening: the database passed its check and
  // is merely older. With 12 expected and 9 kept, the log reports 3 of 12.
  if (kept < expectedFrames) {
    LogError(
        "Game database {}: its WAL was damaged or removed; recovery dropped {} of {} pages "
        "written since the last checkpoint",
        working_.string(), expectedFrames - kept, expectedFrames);
  }
  return a;
}

bool CustomSQLManager::OpenWorking() {
  bool fresh = false;
  recovered_ = false;
  openProblem_.clear();
  std::error_code ec;
  if (!std::filesystem::exists(working_, ec)) {
    // Companions left by another file of the same name must not be replayed into the copy.
    RemoveWithCompanions(working_);
    if (!CopyShipped()) {
      openProblem_ = "cannot be created from the shipped database";
      return false;
    }
    fresh = true;
  }
  // Tries once more than there are delays: two delays allow three attempts. Damage ends the loop
  // at once, since waiting does not mend it.
  for (size_t attempt = 0;; ++attempt) {
    Attempt a = TryOpen();
    if (a.failure == SqlFailure::None) break;
    if (a.failure == SqlFailure::Damaged) {
      Recover(a.problem);
      // Recover has already opened the replacement, so the loop ends without another TryOpen. If
      // it could not, openProblem_ tells why.
      if (!db_.IsOpen()) return false;
      break;
    }
    // Locked by another program, or a full or failing disk: the file is likely whole.
    // Wait and try again; in the end stop and keep it as it is.
    if (attempt < retryDelays.size()) {
      std::this_thread::sleep_for(std::chrono::duration<double>(retryDelays[attempt]));
      continue;
    }
    openProblem_ = a.problem + (a.failure == SqlFailure::Busy ? ": another program holds it locked"
                                                              : ": the disk is full or failing");
    LogError(
        "Game database {} {}; it is kept as it is. Free the disk or close the other program, "
        "then start again",
        working_.string(), openProblem_);
    return false;
  }
  // Done for a newly made copy alone, so a language the player chose later is not overwritten.
  // Recover does the same for its own copy.
  if (fresh) TakeSystemLanguage();
  // Called at each opening to pick up a file left waiting by an earlier start. After a recovery
  // that already merged, it finds nothing and returns.
  CarryOverPending();
  return true;
}

void CustomSQLManager::TakeSystemLanguage() {
  const std::string locale = SystemLocale();
  const std::string code = LanguageOfLocale(locale);
  // There is no WHERE, so whatever settings rows exist get the language.
  SqlStatement& update = db_.Prepare("UPDATE UserSettings SET language = ?");
  if (!update) return;
  update.Bind(1, code);
  update.Step();
  update.Reset();
  LogInfo("First start: the game speaks \"{}\" (system locale \"{}\")", code, locale);
}

bool CustomSQLManager::RecoverDamaged(const std::string& problem) {
  Recover(problem);
  return db_.IsOpen();
}

void CustomSQLManager::Recover(const std::string& problem) {
  // Closed first, because some systems refuse to rename an open file.
  db_.Close();
  const auto pending = PendingPath();
  RemoveWithCompanions(pending);
  std::error_code ec;
  std::filesystem::rename(working_, pending, ec);
  // The WAL travels with its database, as it may hold committed saves that have not reached the
  // main file yet.
  std::filesystem::rename(WithSuffix(working_, "-wal"), WithSuffix(pending, "-wal"), ec);
  RemoveWithCompanions(working_);  // a stale -shm or journal must not meet the fresh copy
  LogError("Game database {} {}; moved to {} and replaced by the shipped copy", working_.string(),
           problem, pending.string());
  // On failure db_ stays closed, and callers learn of it through IsOpen.
  if (!CopyShipped() || !db_.Open(working_)) {
    openProblem_ = problem + "; the shipped copy could not replace it";
    return;
  }
  db_.Execute("PRAGMA journal_mode=WAL");
  db_.Execute("PRAGMA synchronous=NORMAL");
  recovered_ = true;
  TakeSystemLanguage();
  CarryOverPending();
}

std::filesystem::path CustomSQLManager::PendingPath() const {
  return WithSuffix(working_, ".damaged");
}

// A file moved aside waits under the pending name until what can be read of it (coins,
// skin progress) is merged into the working copy; then it keeps the ".corrupt" name. A
// file that cannot be read just now (locked, disk trouble) waits for the next start.
// Merging never takes anything away: the larger balance, every owned skin, the larger
// video count.
void CustomSQLManager::CarryOverPending() {
  const auto pending = PendingPath();
  std::error_code ec;
  if (!std::filesystem::exists(pending, ec) || !db_.IsOpen()) return;
  SqlDatabase old;
  std::optional<int> coins;
  struct SkinProgress {
    int id, unlocked, viewedVideos;
  };
  std::vector<SkinProgress> skins;
  SqlFailure failure = SqlFailure::None;
  if (!old.Open(pending, SqlDatabase::Mode::ReadOnly)) {
    failure = old.lastFailure();
  } else {
    auto note = [&](SqlStatement& s) {
      // Keeps the greatest failure seen, so the result depends on the order of the SqlFailure
      // values.
      if (s.error()) failure = std::max(failure, SqlDatabase::FailureOf(old.LastErrorCode()));
    };
    // The two tables are read separately, so damage in one does not keep the other from being
    // saved.
    if (SqlStatement& s = old.Prepare("SELECT amount FROM Currency ORDER BY id LIMIT 1"); s) {
      if (s.Step()) coins = s.ColumnInt(0);
      note(s);
      s.Reset();
    } else {
      failure = std::max(failure, SqlDatabase::FailureOf(old.LastErrorCode()));
    }
    if (SqlStatement& s = old.Prepare("SELECT id, unlocked, viewedVideos FROM Skins ORDER BY id");
        s) {
      while (s.Step()) skins.push_back({s.ColumnInt(0), s.ColumnInt(1), s.ColumnInt(2)});
      note(s);
      s.Reset();
    } else {
      failure = std::max(failure, SqlDatabase::FailureOf(old.LastErrorCode()));
    }
    // Released here because the file is renamed at the end.
    old.Close();
  }
  // Waits for a later start when the trouble may pass and nothing was read. A file that is simply
  // damaged goes on even with nothing found, and is then put away rather than tried at each start.
  if ((failure == SqlFailure::Busy || failure == SqlFailure::Unavailable) && !coins &&
      skins.empty()) {
    LogWarning(
        "The damaged game database {} cannot be read now; its coins and skins are "
        "carried over at a later start",
        pending.string());
    return;
  }
  // Coins and skins are merged in one transaction, so a failed commit leaves the pending file for
  // another try.
  SqlTransaction t(db_);
  if (coins && *coins > 0) {
    // Taking the larger value makes a repeated merge harmless: 50 against an old 300 gives 300,
    // and a second pass leaves 300.
    SqlStatement& u = db_.Prepare(
        "UPDATE Currency SET amount = max(amount, ?1) WHERE id = (SELECT MIN(id) FROM Currency)");
    u.Bind(1, std::min(*coins, kMaxCoins));
    u.Step();
    u.Reset();
  }
  SqlStatement& u = db_.Prepare(
      "UPDATE Skins SET unlocked = max(unlocked, ?1), viewedVideos = max(viewedVideos, ?2) "
      "WHERE id = ?3");
  // Rows are matched by id and none are inserted, so an old skin unknown to the new copy is passed
  // over.
  for (const auto& skin : skins) {
    if (!skin.unlocked && skin.viewedVideos <= 0) continue;
    // Stored as 0 or 1 whatever nonzero value the old file held, which keeps max() meaningful.
    u.Bind(1, skin.unlocked != 0);
    u.Bind(2, skin.viewedVideos);
    u.Bind(3, skin.id);
    u.Step();
    u.Reset();
  }
  if (!t.Commit()) return;  // tried again at the next start
  LogInfo("Recovered {} coins and {} skin rows from the damaged game database",
          coins ? std::to_string(*coins) : "no", skins.size());
  const auto done = WithSuffix(working_, ".corrupt");
  RemoveWithCompanions(done);
  std::filesystem::rename(pending, done, ec);
  std::filesystem::rename(WithSuffix(pending, "-wal"), WithSuffix(done, "-wal"), ec);
  RemoveWithCompanions(pending);
}

bool CustomSQLManager::Checkpoint() {
  // Does not open a closed database; it just reports false.
  return db_.IsOpen() && db_.Checkpoint();
}

bool CopySave(const std::filesystem::path& from, const std::filesystem::path& to,
              std::string& error) {
  std::error_code ec;
  const auto db = from / "cache.tmp";
  if (std::filesystem::exists(db, ec)) {
    SqlDatabase source;
    // Copied through SQLite rather than as a file, because recent saves may still sit in the WAL
    // and a plain copy would miss them. A folder without a database or preferences is not an
    // error.
    if (!source.Open(db, SqlDatabase::Mode::ReadOnly) || !source.BackupTo(to / "cache.tmp")) {
      error = "cannot copy the game database " + db.string();
      return false;
    }
  }
  const auto prefs = from / "prefs.json";
  if (std::filesystem::exists(prefs, ec) && !fs::CopyFileAtomic(prefs, to / "prefs.json")) {
    error = "cannot copy the preferences " + prefs.string();
    return false;
  }
  return true;
}

bool CustomSQLManager::InTransaction(const std::function<bool()>& work) {
  SqlDatabase* d = db();
  if (!d) return false;
  SqlTransaction t(*d);
  if (!t.active()) return false;
  // Work that returns false leaves before the Commit, so the caller's result decides whether its
  // changes are kept.
  if (!work()) return false;
  return t.Commit();
}

}  // namespace sr
