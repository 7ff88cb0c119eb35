#include "flow/level_math.h"

#include <fmt/format.h>

#include <charconv>

#include "platform/log/log.h"

namespace sr {

namespace {

std::string_view Trim(std::string_view s) {
  const char* blanks = " \t\r\n";
  size_t b = s.find_first_not_of(blanks);
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(blanks);
  return s.substr(b, e - b + 1);
}

bool ParseInt(std::string_view text, int* out) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), *out);
  return ec == std::errc() && ptr == text.data() + text.size();
}

std::vector<std::string_view> Split(std::string_view text, char sep) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    size_t at = text.find(sep, start);
    parts.push_back(text.substr(start, at == std::string_view::npos ? at : at - start));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  return parts;
}

}  // namespace

LevelPosition SkipFirstPassOnlyLevels(LevelPosition pos, int n,
                                      const FirstPassOnlyTest& firstPassOnly) {
  // With one level there is nothing to step over to.
  if (n <= 1 || pos.realLevel / n < 1) return pos;
  auto skipIndexZero = [&] {
    if (pos.index <= 0) {
      pos.index = 1;
      pos.realLevel += 1;
    }
  };
  skipIndexZero();
  if (firstPassOnly && firstPassOnly(pos.index % n)) {
    pos.index = (pos.index + 1) % n;
    pos.realLevel += 1;
    skipIndexZero();
  }
  return pos;
}

LevelPosition PositionAfterCompletions(int completions, int n,
                                       const FirstPassOnlyTest& firstPassOnly) {
  if (completions < 1 || n <= 0) return {0, 0};
  LevelPosition pos{0, 1};
  int previous = 0;
  for (int k = 1; k <= completions; ++k) {
    pos.index = (previous + 1) % n;
    pos = SkipFirstPassOnlyLevels(pos, n, firstPassOnly);
    if (k < completions) {
      pos.realLevel += 1;
      previous = pos.index;
    }
  }
  return pos;
}

std::vector<int> ParseExcludedLevels(std::string_view text) {
  std::vector<int> result;
  if (Trim(text).empty()) return result;
  for (std::string_view entry : Split(text, ',')) {
    int value = 0;
    if (ParseInt(entry, &value)) {
      result.push_back(value);
    } else {
      LogWarning("Exclude_levels: skipping entry '{}', not a level index", entry);
    }
  }
  return result;
}

bool IsExcluded(const std::vector<int>& excluded, int index) {
  for (int e : excluded)
    if (e == index) return true;
  return false;
}

bool ExclusionSkipReachesPlayableLevel(LevelPosition pos, int n,
                                       const FirstPassOnlyTest& firstPassOnly,
                                       const std::vector<int>& excluded) {
  if (n <= 0) return false;
  // The walk depends only on (index, first pass or not), so 2n + 2 skips visit every
  // state it can reach.
  for (int step = 0; step < 2 * n + 2; ++step) {
    pos.index = (pos.index + 1) % n;
    pos.realLevel += 1;
    pos = SkipFirstPassOnlyLevels(pos, n, firstPassOnly);
    if (!IsExcluded(excluded, pos.index)) return true;
  }
  return false;
}

std::string LevelAndIndexName(int fakeLevel, int levelIndex) {
  return fmt::format("Level_{:03}_r{}", fakeLevel, levelIndex);
}

std::vector<std::string> SplitComposition(std::string_view composition) {
  std::vector<std::string> names;
  for (std::string_view part : Split(composition, ',')) names.emplace_back(Trim(part));
  return names;
}

std::string ConnectorKey(std::string_view name) {
  size_t b = name.find_first_not_of('c');
  if (b == std::string_view::npos) return {};
  size_t e = name.find_last_not_of('c');
  return std::string(name.substr(b, e - b + 1));
}

std::string NamePart(std::string_view objectName, size_t part) {
  std::vector<std::string_view> parts = Split(objectName, '_');
  return part < parts.size() ? std::string(parts[part]) : std::string();
}

bool DayOrNightForLoop(std::string_view isNightLevel, int levelLoop, int* value) {
  if (isNightLevel.find(',') == std::string_view::npos) {
    if (ParseInt(isNightLevel, value)) return true;
    LogError("isNightLevel '{}' is not an integer; day/night left unchanged", isNightLevel);
    return false;
  }
  std::vector<std::string_view> entries = Split(isNightLevel, ',');
  if (levelLoop < 0 || levelLoop >= static_cast<int>(entries.size())) return false;
  if (ParseInt(entries[levelLoop], value)) return true;
  LogError("isNightLevel entry '{}' is not an integer; day/night left unchanged",
           entries[levelLoop]);
  return false;
}

}  // namespace sr
