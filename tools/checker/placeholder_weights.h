#pragma once

#include <filesystem>
#include <string>
#include <vector>

// One line per placeholder weight that an item loop of the game scene cannot fill.
std::vector<std::string> CheckPlaceholderWeights(const std::filesystem::path& assets);
