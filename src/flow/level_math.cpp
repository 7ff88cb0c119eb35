/*
 * Turns counts of completed levels into table positions, checks whether excluded levels can be
 * stepped past, and lays out a level's phases. Both position walks advance index and realLevel
 * together and pass each step through SkipFirstPassOnlyLevels, so they follow the same skip rules.
 * The remaining helpers take level text apart; numbers that do not parse are logged and leave the
 * caller's value alone or the entry out.
 */
#include "flow/level_math.h"

#include "data/data.h"
#include "data/vardo_utilities.h"
#include "platform/log/log.h"

namespace sr {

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
    // With n = 10, {9, 19} on a first-pass-only row wraps to {0, 20}, and the second index-0 check
    // makes it {1, 21}.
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
    // The last round must not advance realLevel, which already started at 1. With n = 3 and three
    // completions the rounds give {1, 1}, {2, 2}, then {0, 3}, which the skip turns into {1, 4}.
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
  for (const std::string& entry : Split(text, ',', false)) {
    if (std::optional<int> value = ParseInt(entry)) {
      result.push_back(*value);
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
  // Guards the modulo below; pos is a copy, so the caller's position does not move.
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
  return "Level_" + VardoUtilities::Zerotize(fakeLevel) + "_r" + std::to_string(levelIndex);
}

std::vector<std::string> SplitComposition(std::string_view composition) {
  return Split(composition, ',');
}

std::string ConnectorKey(std::string_view name) {
  // Only the ends are stripped, so "c3c1" gives "3c1"; a name of nothing but 'c' gives an empty
  // key.
  size_t b = name.find_first_not_of('c');
  if (b == std::string_view::npos) return {};
  size_t e = name.find_last_not_of('c');
  return std::string(name.substr(b, e - b + 1));
}

std::string NamePart(std::string_view objectName, size_t part) {
  std::vector<std::string> parts = Split(objectName, '_', false);
  return part < parts.size() ? parts[part] : std::string();
}

std::vector<PhasePlace> LayOutPhases(const std::vector<PhaseSlot>& slots,
                                     float distanceBetweenLevels) {
  std::vector<PhasePlace> out;
  out.reserve(slots.size());
  float x = !slots.empty() && slots.front().connector ? kConnectorStartX : 0.0f;
  float y = 0;
  for (size_t i = 0; i < slots.size(); ++i) {
    const PhaseSlot& s = slots[i];
    // The first slot keeps its start x. An opening connector followed by a phase gives 4, then 4 +
    // 2.75 + 5 = 11.75.
    if (i > 0) x += s.connector ? distanceBetweenLevels : kPhaseSpacing;
    out.push_back({x, y});
    if (s.connector) {
      x += kConnectorLength;
    } else {
      // Added after the push, so a phase does not lift itself; a connector's rise is ignored.
      y += s.rise;
    }
  }
  return out;
}

bool DayOrNightForLoop(std::string_view isNightLevel, int levelLoop, int* value) {
  if (isNightLevel.find(',') == std::string_view::npos) {
    if (std::optional<int> v = ParseInt(isNightLevel)) {
      *value = *v;
      return true;
    }
    LogError("isNightLevel '{}' is not an integer; day/night left unchanged", isNightLevel);
    return false;
  }
  std::vector<std::string> entries = Split(isNightLevel, ',', false);
  // A pass beyond the list is refused without a log: "0,1" answers loops 0 and 1, while loop 2
  // leaves value untouched.
  if (levelLoop < 0 || levelLoop >= static_cast<int>(entries.size())) return false;
  if (std::optional<int> v = ParseInt(entries[levelLoop])) {
    *value = *v;
    return true;
  }
  LogError("isNightLevel entry '{}' is not an integer; day/night left unchanged",
           entries[levelLoop]);
  return false;
}

}  // namespace sr
