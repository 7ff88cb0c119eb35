// Level bundles: the JSON form of a whole level table ("Override_Levels" on the remote
// service, and the level configurations shipped with the services object). A bundle from
// outside is checked whole before it may touch the table.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sr {

struct RemoteLevel {
  int id = 0;
  std::string composition;
  std::string isNightLevel;
  int completionReward = 0;
  std::string type;
};

struct LevelBundle {
  int bundleVersion = 0;  // <= 0: never replaces the table; > 0: once per version
  std::vector<RemoteLevel> levels;
};

inline constexpr size_t kMaxBundleBytes = 512 * 1024;
inline constexpr size_t kMaxBundleLevels = 5000;

// True when a composition name ("16E", "c3") has a phase template.
using PhaseNameKnown = std::function<bool(const std::string& name)>;

// The bundle, or nothing with `error` naming the first problem: not JSON, wrong types,
// no levels, an unknown phase, a negative reward, a malformed day/night list, too big.
// Absent fields take their zero values.
std::optional<LevelBundle> ParseLevelBundle(std::string_view text, const PhaseNameKnown& known,
                                            std::string& error);
std::string LevelBundleJson(const LevelBundle& bundle);

// The phase templates of the asset folder (what the game manager lays out).
bool PhaseTemplateExists(const std::string& name);

// Remote settings are checked by their format before they are stored: a decimal, an
// integer, a comma list of integers, a "YES"/"NO" switch or a "0"/"1" switch.
enum class RemoteFormat;
bool IsValidRemoteValue(RemoteFormat format, std::string_view value);
// "Exclude_levels" without the entries that are not integers (each logged); trimmed.
std::string CleanExcludeLevels(std::string_view text);

}  // namespace sr
