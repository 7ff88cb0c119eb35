// Shared by the fuzz targets: the input as a file (for readers that take a path) in a
// folder of the process's own, and quiet logs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace sr::fuzz {

// A folder for this process's files, made on first use.
const std::filesystem::path& Folder();
// Writes the input to `name` in Folder() and returns its path.
std::filesystem::path WriteInput(std::string_view name, const uint8_t* data, size_t size);
// Log lines are dropped (the targets exercise error paths all the time).
void QuietLogs();

}  // namespace sr::fuzz
