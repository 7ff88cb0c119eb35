// Internal: flat JSON objects of string values read from the command line's files.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace sr::detail {

// Reads {"key": value, ...}; strings stay as they are, numbers and booleans become
// their JSON text, anything nested its compact JSON. Missing or malformed files log
// one error (naming `what`) and give an empty map; `ok` tells which.
std::map<std::string, std::string, std::less<>> LoadStringMap(const std::filesystem::path& file,
                                                              const char* what, bool* ok);

}  // namespace sr::detail
