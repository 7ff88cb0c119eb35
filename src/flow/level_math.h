// Level arithmetic shared by loading and the level bar: which table index and which
// position in the endless repetition a number of completed levels leads to.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sr {

struct LevelPosition {
  int index = 0;      // "Current Level": 0-based row of the level table
  int realLevel = 0;  // "Real Level": loop * N + index
  bool operator==(const LevelPosition&) const = default;
};

// True when the level at this table index may be played in the first pass only
// (its composition names the phase "16E").
using FirstPassOnlyTest = std::function<bool(int index)>;

// From the second pass on (realLevel / n >= 1 before the call), index 0 and
// first-pass-only levels are stepped over; each step also advances realLevel.
// The first-pass-only step wraps at n and then re-applies the index-0 rule.
// Applied once: the level after a skipped one is not tested again.
LevelPosition SkipFirstPassOnlyLevels(LevelPosition pos, int n,
                                      const FirstPassOnlyTest& firstPassOnly);

// The level reached after `completions` levels completed from the start of the table,
// with the skips above applied to every step. completions < 1 gives (0, 0).
LevelPosition PositionAfterCompletions(int completions, int n,
                                       const FirstPassOnlyTest& firstPassOnly);

// "Exclude_levels": comma-separated level indexes. Entries are trimmed; an entry that is
// not an integer is skipped with a logged warning.
std::vector<int> ParseExcludedLevels(std::string_view text);

bool IsExcluded(const std::vector<int>& excluded, int index);

// True when skipping from `pos` one level at a time (each skip followed by the loading
// skips above) reaches a level that is not excluded. False when every reachable level is
// excluded, in which case the caller plays the level it has instead of reloading for ever.
bool ExclusionSkipReachesPlayableLevel(LevelPosition pos, int n,
                                       const FirstPassOnlyTest& firstPassOnly,
                                       const std::vector<int>& excluded);

// "Level_" + fake level zero-padded to three digits + "_r" + index (analytics).
std::string LevelAndIndexName(int fakeLevel, int levelIndex);

// Composition text -> trimmed phase names (a name beginning with "c" is a connector).
std::vector<std::string> SplitComposition(std::string_view composition);

// Connector name "c3" -> "3" (leading and trailing 'c' removed).
std::string ConnectorKey(std::string_view name);

// Phase and connector names of a template's object name: "Phase_16E" -> second part
// "16E"; "Phase_Connector_3" -> third part "3". Empty when the part does not exist.
std::string NamePart(std::string_view objectName, size_t part);

// Lay-out of a level's phases along x. An ordinary phase sits kPhaseSpacing after the one
// before it; a connector sits distanceBetweenLevels after it and leaves kConnectorLength
// more to the next; a chain that opens with a connector starts at kConnectorStartX; a
// vertical phase lifts every later phase by its rise (its levelHeight).
inline constexpr float kConnectorStartX = 4.0f;
inline constexpr float kPhaseSpacing = 5.0f;
inline constexpr float kConnectorLength = 2.75f;
struct PhaseSlot {
  bool connector = false;
  float rise = 0;
};
struct PhasePlace {
  float x = 0, y = 0;
  bool operator==(const PhasePlace&) const = default;
};
std::vector<PhasePlace> LayOutPhases(const std::vector<PhaseSlot>& slots,
                                     float distanceBetweenLevels);

// Day/night value of a level for a pass through the table: a single integer applies
// to every pass; a comma list gives one per pass. Returns false when the list has no
// entry for this pass or the entry is not an integer (the camera is then left alone).
bool DayOrNightForLoop(std::string_view isNightLevel, int levelLoop, int* value);

}  // namespace sr
