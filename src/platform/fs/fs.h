// Files and folders the game reads and writes: the asset folder, the save folder,
// and atomic whole-file writes (temporary file, flush, rename).
#pragma once

#include <filesystem>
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
// content, never a mix: write "<path>.tmp", fsync, rename over <path>, fsync the folder.
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view content);

// Copies a file atomically (copy to a temporary name, fsync, rename).
bool CopyFileAtomic(const std::filesystem::path& from, const std::filesystem::path& to);

std::optional<std::string> ReadFile(const std::filesystem::path& path);

}  // namespace sr::fs
