/*
 * Finds the save and asset folders, reads and replaces whole files, and keeps a second game out of
 * a save folder. A write goes to a fresh temporary file beside its target and is renamed over it
 * once it is on disk, so readers see the old or the new file. Taking the folder lock also clears
 * temporary files left behind, and it recognises them by the length of the suffix the writer gives
 * them. The folder overrides are process-wide, and a changed save folder needs its lock taken
 * again.
 */
#include "platform/fs/fs.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>

#include "platform/log/log.h"

namespace sr::fs {
namespace {

// A static inside a function is built on first use, so the override also works when called while
// other globals are being set up.
std::filesystem::path& SaveOverride() {
  static std::filesystem::path p;
  return p;
}
std::filesystem::path& AssetOverride() {
  static std::filesystem::path p;
  return p;
}

// write() may take fewer bytes than offered, so the rest is offered again until nothing is left.
// On failure errno is left for the caller's log line.
bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// A rename lives in the folder's own data, so the folder must be flushed too before the new name
// is sure to survive a power loss. A bare file name has an empty parent, which means the current
// folder. Failure is ignored, since the file itself is already in place.
void SyncDir(const std::filesystem::path& dir) {
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

}  // namespace

std::filesystem::path SaveDir() {
  std::filesystem::path dir = SaveOverride();
  if (dir.empty()) {
    // A variable that is set but empty counts as unset.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
      dir = std::filesystem::path(xdg) / "skyrescue";
    } else if (const char* home = std::getenv("HOME"); home && *home) {
      dir = std::filesystem::path(home) / ".local/share/skyrescue";
    } else {
      dir = std::filesystem::current_path() / "skyrescue-save";
    }
  }
  // A failure to create the folder is not reported here; the path is returned all the same and the
  // first file opened in it fails instead.
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return dir;
}

void SetSaveDir(std::filesystem::path dir) {
  SaveOverride() = std::move(dir);
}

std::filesystem::path AssetDir() {
  const auto& o = AssetOverride();
  return o.empty() ? std::filesystem::path(SR_ASSET_DIR) : o;
}

void SetAssetDir(std::filesystem::path dir) {
  AssetOverride() = std::move(dir);
}

namespace {

// "<path>.tmp-XXXXXX", created exclusively: two writers of one file never share it.
int OpenTemporary(const std::filesystem::path& path, std::filesystem::path& tmp) {
  // One generator per thread: the preference store writes from its own thread.
  static thread_local std::mt19937_64 random{std::random_device{}() ^
                                             static_cast<uint64_t>(::getpid())};
  static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string suffix = ".tmp-";
    // sizeof counts the closing zero byte, so one is taken off to pick among the 36 letters and
    // digits. The eight characters here are part of the length test in SaveFolderLock::Acquire;
    // change both together.
    for (int i = 0; i < 8; ++i) suffix += kChars[random() % (sizeof kChars - 1)];
    tmp = path;
    tmp += suffix;
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    // Only a name already taken is worth another try. Other errors, such as a missing folder,
    // would repeat, so they go back at once with errno set.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

bool WriteFileAtomic(const std::filesystem::path& path, std::string_view content) {
  std::filesystem::path tmp;
  int fd = OpenTemporary(path, tmp);
  if (fd < 0) {
    LogError("Cannot write {}: {}", tmp.string(), std::strerror(errno));
    return false;
  }
  // The content must reach the disk before the rename; otherwise a crash could leave the final
  // name on an incomplete file.
  bool ok = WriteAll(fd, content) && ::fsync(fd) == 0;
  // close() stands first so that it runs even after a failed write, and its own error still counts
  // as a failed save.
  ok = (::close(fd) == 0) && ok;
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
    LogError("Cannot write {}: {}", path.string(), std::strerror(errno));
    ::unlink(tmp.c_str());
    return false;
  }
  SyncDir(path.parent_path());
  return true;
}

bool CopyFileAtomic(const std::filesystem::path& from, const std::filesystem::path& to) {
  auto content = ReadFile(from);
  if (!content) {
    LogError("Cannot read {}", from.string());
    return false;
  }
  return WriteFileAtomic(to, *content);
}

// Sized from fstat and read straight into the string: a font of 20 MB is read once, not
// copied through a growing stream buffer.
std::optional<std::string> ReadFile(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  // Opening a folder for reading succeeds, so folders are turned away here.
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  std::string out;
  // One byte more than the size, so the read that sees the end needs no second buffer.
  if (S_ISREG(st.st_mode)) out.resize(static_cast<size_t>(st.st_size) + 1);
  size_t have = 0;
  while (true) {
    // A regular file of 100 bytes starts with 101: the first read can fill 100 and the next finds
    // the end in the spare byte. Pipes, and files that grow while being read, get here with a full
    // buffer, which becomes 4096 bytes or doubles.
    if (have == out.size()) out.resize(std::max<size_t>(4096, out.size() * 2));
    const ssize_t n = ::read(fd, out.data() + have, out.size() - have);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    have += static_cast<size_t>(n);
  }
  ::close(fd);
  out.resize(have);
  return out;
}

std::optional<std::filesystem::path> JoinAssetPath(const std::filesystem::path& base,
                                                   std::string_view relative) {
  // A zero byte would end the path early in the system calls, so the file opened would differ from
  // the name checked.
  if (relative.empty() || relative.find('\0') != std::string_view::npos) return std::nullopt;
  const std::filesystem::path rel(relative);
  if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) return std::nullopt;
  // Whole parts are compared, so "a..b" passes while "a/../b" is refused.
  for (const auto& part : rel) {
    if (part == ".." || part == ".") return std::nullopt;
  }
  return base / rel;
}

std::unique_ptr<SaveFolderLock> SaveFolderLock::Acquire(const std::filesystem::path& folder,
                                                        std::string& error) {
  const std::filesystem::path file = folder / ".lock";
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot lock the save folder " + folder.string() + ": " + std::strerror(errno);
    return nullptr;
  }
  // LOCK_NB makes a held lock fail at once instead of waiting. The lock belongs to this open
  // descriptor, so it lasts until the descriptor is closed, and the system drops it when the
  // process dies.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first, because the read and close below may overwrite errno.
    const int err = errno;
    char holder[32] = {};
    ssize_t n = ::pread(fd, holder, sizeof holder - 1, 0);
    ::close(fd);
    std::string pid = n > 0 ? std::string(holder, static_cast<size_t>(n)) : std::string();
    while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
    error = err == EWOULDBLOCK
                ? "the save folder " + folder.string() + " is in use by another copy of the game" +
                      (pid.empty() ? std::string() : " (process " + pid + ")") +
                      "; close it first, or pass --save-dir DIR"
                : "cannot lock the save folder " + folder.string() + ": " + std::strerror(err);
    return nullptr;
  }
  const std::string me = std::to_string(::getpid()) + "\n";
  // Emptied first, or a shorter number would leave old digits behind: "99" written over "12345"
  // leaves "45" on a second line. The number only serves the message above, so a failed write does
  // not undo the lock.
  if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, me.data(), me.size(), 0);
  // Temporary files of writers that were killed before their rename: nobody else is
  // in the folder now, so none is being written.
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = e.path().filename().string();
    const size_t at = name.rfind(".tmp-");
    // 13 is the five characters of ".tmp-" plus eight random ones, so "save.tmp-ab12cd34" goes and
    // "save.tmp-old" stays.
    if (at != std::string::npos && name.size() == at + 13 && e.is_regular_file(ec))
      std::filesystem::remove(e.path(), ec);
  }
  return std::unique_ptr<SaveFolderLock>(new SaveFolderLock(folder, fd));
}

SaveFolderLock::~SaveFolderLock() {
  ::close(fd_);  // lets go of the lock
}

bool LockSaveDir(std::string& error) {
  static std::unique_ptr<SaveFolderLock> held;
  const std::filesystem::path dir = SaveDir();
  std::error_code ec;
  // Compares the folders themselves rather than their spelling, so another path to the same folder
  // keeps the present lock.
  if (held && std::filesystem::equivalent(held->folder(), dir, ec)) return true;
  // The old lock goes before the new one is tried: a second descriptor on the same lock file would
  // be refused even within this process. If the new folder cannot be locked, none is held.
  held.reset();
  held = SaveFolderLock::Acquire(dir, error);
  return held != nullptr;
}

std::optional<std::filesystem::path> MakeScratchDir(std::string_view prefix) {
  std::error_code ec;
  std::string pattern =
      (std::filesystem::temp_directory_path(ec) / (std::string(prefix) + "-XXXXXX")).string();
  // mkdtemp writes the chosen letters over the X's in place, so afterwards the pattern is the path
  // of the new folder.
  if (ec || !::mkdtemp(pattern.data())) return std::nullopt;
  return std::filesystem::path(pattern);
}

}  // namespace sr::fs
