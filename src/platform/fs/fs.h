// Files and folders the game reads and writes: the asset folder, the save folder,
// and atomic whole-file writes (temporary file, flush, rename).
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace sr::fs {

// The save folder: the override if one was set (--save-dir), else
// $XDG_DATA_HOME/skyrescue, else ~/.local/share/skyrescue. Created on first use.
std::filesystem::path SaveDir();
void SetSaveDir(std::filesystem::path dir);  // empty path: back to the default

// The asset folder: the override if set (--assets), else the build's asset folder.
std::filesystem::path AssetDir();
void SetAssetDir(std::filesystem::path dir);

// Writes the whole file so that a crash at any point leaves the old or the new
// content, never a mix: write a temporary file of a name no other writer uses
// ("<path>.tmp-<random>"), fsync, rename over <path>, fsync the folder.
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view content);

// Copies a file atomically (copy to a temporary name, fsync, rename).
bool CopyFileAtomic(const std::filesystem::path& from, const std::filesystem::path& to);

std::optional<std::string> ReadFile(const std::filesystem::path& path);

// `relative` (a name from content: a sound, an animator) under `base`, or nullopt when it
// is empty, absolute, or has a "." or ".." part (so it never leaves `base`).
std::optional<std::filesystem::path> JoinAssetPath(const std::filesystem::path& base,
                                                   std::string_view relative);

// One game per save folder: an exclusive lock on "<folder>/.lock", held while the
// object lives (and by the process until it ends). The lock file names the holder.
class SaveFolderLock {
 public:
  // Null with `error` set to one line when another process holds the folder.
  static std::unique_ptr<SaveFolderLock> Acquire(const std::filesystem::path& folder,
                                                 std::string& error);
  ~SaveFolderLock();
  SaveFolderLock(const SaveFolderLock&) = delete;
  SaveFolderLock& operator=(const SaveFolderLock&) = delete;
  const std::filesystem::path& folder() const { return folder_; }

 private:
  SaveFolderLock(std::filesystem::path folder, int fd) : folder_(std::move(folder)), fd_(fd) {}
  std::filesystem::path folder_;
  int fd_;
};

// Locks SaveDir() for the rest of the run (again for a new save folder, letting go of
// the old one). False with `error` set when another game holds it.
bool LockSaveDir(std::string& error);

// A new empty folder under the system's temporary folder, named after `prefix`.
std::optional<std::filesystem::path> MakeScratchDir(std::string_view prefix);

}  // namespace sr::fs
