// The rules over the "Prize" rows: which list a chest screen uses, what each entry pays, the
// best prize and what makes a row unusable. Pure functions over the records.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/data.h"

namespace sr::chests {

constexpr int kChestCount = 9;

// A skin prize begins with "HERO" (upper-cased, blanks trimmed).
bool IsSkinPrize(std::string_view entry);
// The chest skin (isChestReward) named by a prize, compared in upper case; null when none.
const Skins* ChestSkin(const std::vector<Skins>& skins, std::string_view entry);
// A coin prize's amount; nullopt when the entry is not a whole number of 0 or more.
std::optional<int> CoinPrize(std::string_view entry);

// prizeContent while it names a chest skin that is still locked, else prizeContentAfterLoop;
// split at commas, entries trimmed.
std::vector<std::string> PrizesOf(const Prize& row, const std::vector<Skins>& skins);

// Why a prize list cannot fill the nine chests (fewer than nine entries, a skin prize that
// names no chest skin, a coin entry that is not a number); empty when it can.
std::string PrizeListFault(const std::vector<std::string>& prizes, const std::vector<Skins>& skins);

// The first skin prize, else the largest coin amount (0 for none).
struct BestPrize {
  const Skins* skin = nullptr;
  int coins = 0;
};
BestPrize FindBestPrize(const std::vector<std::string>& prizes, const std::vector<Skins>& skins);

}  // namespace sr::chests
