#include "platform/fs/fs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/log/log.h"

namespace sr::fs {
namespace {

std::filesystem::path& SaveOverride() {
  static std::filesystem::path p;
  return p;
}
std::filesystem::path& AssetOverride() {
  static std::filesystem::path p;
  return p;
}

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
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
      dir = std::filesystem::path(xdg) / "skyrescue";
    } else if (const char* home = std::getenv("HOME"); home && *home) {
      dir = std::filesystem::path(home) / ".local/share/skyrescue";
    } else {
      dir = std::filesystem::current_path() / "skyrescue-save";
    }
  }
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

bool WriteFileAtomic(const std::filesystem::path& path, std::string_view content) {
  std::filesystem::path tmp = path;
  tmp += ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    LogError("Cannot write {}: {}", tmp.string(), std::strerror(errno));
    return false;
  }
  bool ok = WriteAll(fd, content) && ::fsync(fd) == 0;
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

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(ss).str();
}

}  // namespace sr::fs
