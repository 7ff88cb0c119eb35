/*
 * Turns JSON text into a checked level table and back, and checks single remote settings by their
 * format. ParseLevelBundle tests the size first, then the JSON shape, then each level through
 * ReadInt, ReadText and CheckLevel; the first problem ends the run with a message, so the caller
 * gets a whole bundle or none. The caller supplies the test for phase names, and
 * PhaseTemplateExists is one that searches the engine's templates. No state is kept between calls.
 */
#include "services/level_bundle.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "data/data.h"
#include "data/vardo_utilities.h"
#include "flow/flow.h"
#include "flow/level_math.h"
#include "platform/core/core.h"
#include "platform/log/log.h"

namespace sr {
namespace {

using nlohmann::json;

// An absent or null field counts as success and leaves `out` as it was, so the struct's default
// stays. A number written as 2.0 is refused, because JSON parsing makes it a float.
bool ReadInt(const json& o, const char* field, int& out, std::string& error) {
  auto it = o.find(field);
  if (it == o.end() || it->is_null()) return true;
  if (!it->is_number_integer()) {
    error = fmt::format("\"{}\" is not an integer", field);
    return false;
  }
  // Read as long long so that the range test comes before the narrowing to int. The same limit
  // holds for ids, rewards and the bundle version.
  const auto v = it->get<long long>();
  if (v < -kMaxCoins || v > kMaxCoins) {
    error = fmt::format("\"{}\" = {} is out of range", field, v);
    return false;
  }
  out = static_cast<int>(v);
  return true;
}

bool ReadText(const json& o, const char* field, std::string& out, std::string& error) {
  auto it = o.find(field);
  if (it == o.end() || it->is_null()) return true;
  if (!it->is_string()) {
    error = fmt::format("\"{}\" is not a string", field);
    return false;
  }
  out = it->get<std::string>();
  return true;
}

// An empty `known` function skips the template test, but an empty name in the composition is still
// refused.
bool CheckLevel(const RemoteLevel& l, const PhaseNameKnown& known, std::string& error) {
  const std::vector<std::string> names = SplitComposition(l.composition);
  if (names.empty()) {
    error = "empty composition";
    return false;
  }
  for (const std::string& n : names) {
    if (n.empty() || (known && !known(n))) {
      error = fmt::format("unknown phase '{}'", n);
      return false;
    }
  }
  if (l.completionReward < 0) {
    error = fmt::format("negative completionReward {}", l.completionReward);
    return false;
  }
  // A blank day/night list is allowed; otherwise one entry that is not an integer refuses the
  // level.
  if (!Trim(l.isNightLevel).empty()) {
    for (const std::string& e : Split(l.isNightLevel, ','))
      if (!ParseInt(e)) {
        error = fmt::format("isNightLevel \"{}\" is not a list of integers", l.isNightLevel);
        return false;
      }
  }
  return true;
}

}  // namespace

std::optional<LevelBundle> ParseLevelBundle(std::string_view text, const PhaseNameKnown& known,
                                            std::string& error) {
  if (text.size() > kMaxBundleBytes) {
    error = fmt::format("{} bytes, more than the limit of {}", text.size(), kMaxBundleBytes);
    return std::nullopt;
  }
  // With exceptions turned off, bad JSON comes back as a discarded value, which the next test
  // catches.
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = "not a JSON object";
    return std::nullopt;
  }
  LevelBundle b;
  if (!ReadInt(j, "bundleVersion", b.bundleVersion, error)) return std::nullopt;
  auto levels = j.find("levels");
  if (levels == j.end() || !levels->is_array() || levels->empty()) {
    error = "\"levels\" is missing, not an array or empty";
    return std::nullopt;
  }
  if (levels->size() > kMaxBundleLevels) {
    error = fmt::format("{} levels, more than the limit of {}", levels->size(), kMaxBundleLevels);
    return std::nullopt;
  }
  for (size_t i = 0; i < levels->size(); ++i) {
    const json& o = (*levels)[i];
    RemoteLevel l;
    std::string why;
    // The chain stops at the first failure, so `why` keeps the first problem found.
    bool ok = o.is_object() && ReadInt(o, "id", l.id, why) &&
              ReadText(o, "composition", l.composition, why) &&
              ReadText(o, "isNightLevel", l.isNightLevel, why) &&
              ReadInt(o, "completionReward", l.completionReward, why) &&
              ReadText(o, "type", l.type, why) && CheckLevel(l, known, why);
    if (!o.is_object()) why = "not an object";
    if (!ok) {
      // Levels are counted from 1 in the message: a fault at index 0 is reported as "level 1".
      error = fmt::format("level {}: {}", i + 1, why);
      return std::nullopt;
    }
    b.levels.push_back(std::move(l));
  }
  return b;
}

// Writes the field names that ParseLevelBundle reads, so the two must change together.
std::string LevelBundleJson(const LevelBundle& bundle) {
  json levels = json::array();
  for (const RemoteLevel& l : bundle.levels) {
    levels.push_back({{"id", l.id},
                      {"composition", l.composition},
                      {"isNightLevel", l.isNightLevel},
                      {"completionReward", l.completionReward},
                      {"type", l.type}});
  }
  return json{{"bundleVersion", bundle.bundleVersion}, {"levels", levels}}.dump(1);
}

// A leading 'c' marks a connector: "c3" is reduced by ConnectorKey and compared with part 2 of the
// "Phase" templates whose part 1 is "Connector". "16E" is compared as it stands with part 1.
bool PhaseTemplateExists(const std::string& name) {
  const bool connector = !name.empty() && name.front() == 'c';
  const std::string key = connector ? ConnectorKey(name) : name;
  for (const std::string& t : Engine::Get().TemplateNames()) {
    if (NamePart(t, 0) != "Phase") continue;
    const bool isConnector = NamePart(t, 1) == "Connector";
    if (isConnector == connector && NamePart(t, connector ? 2 : 1) == key) return true;
  }
  return false;
}

bool IsValidRemoteValue(RemoteFormat format, std::string_view value) {
  const std::string upper = ToUpper(Trim(value));
  switch (format) {
    case RemoteFormat::Decimal: {
      auto d = ParseDecimal(value);
      // The finite test keeps infinity and NaN out of the stored settings.
      return d && std::isfinite(*d);
    }
    case RemoteFormat::Integer:
      return ParseInt(value).has_value();
    case RemoteFormat::IntegerList: {
      if (Trim(value).empty()) return false;
      for (const std::string& e : Split(value, ','))
        if (!ParseInt(e)) return false;
      return true;
    }
    case RemoteFormat::YesSwitch:
      // Case and outer spaces do not matter here, while the "0"/"1" switch below must match
      // exactly.
      return upper == "YES" || upper == "NO";
    case RemoteFormat::OneSwitch:
      return value == "0" || value == "1";
    case RemoteFormat::Json:
      return !nlohmann::json::parse(value, nullptr, false).is_discarded();
  }
  return false;
}

// "3,x,,7" becomes "3,7": the empty entry goes silently and "x" with a warning.
std::string CleanExcludeLevels(std::string_view text) {
  std::string out;
  for (const std::string& e : Split(text, ',')) {
    if (e.empty()) continue;
    if (!ParseInt(e)) {
      LogWarning("Exclude_levels: \"{}\" is not a level index; dropped", e);
      continue;
    }
    if (!out.empty()) out += ",";
    out += e;
  }
  return out;
}

}  // namespace sr
