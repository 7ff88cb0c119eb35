/*
 * Turns the text of a prize row into decisions: which list applies, whether it can fill the
 * chests, and what its best prize is. Every comparison goes through Trim and Upper, so blanks and
 * letter case in the data do not matter.
 */
#include "chests/chest_prizes.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace sr::chests {

namespace {

// Returns a view into the caller's text, so the result must not outlive it. The casts matter
// because isspace is undefined for negative char values.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

std::string Upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

}  // namespace

// With a start position of 0, rfind can only match at the front, so this is a prefix test: "
// hero_a " passes, "superhero" does not.
bool IsSkinPrize(std::string_view entry) {
  return Upper(Trim(entry)).rfind("HERO", 0) == 0;
}

// The result points into the given vector and is valid only while that vector keeps its elements
// in place.
const Skins* ChestSkin(const std::vector<Skins>& skins, std::string_view entry) {
  const std::string name = Upper(Trim(entry));
  for (const Skins& s : skins)
    if (s.isChestReward && Upper(s.name) == name) return &s;
  return nullptr;
}

std::optional<int> CoinPrize(std::string_view entry) {
  entry = Trim(entry);
  int v = 0;
  const auto [end, ec] = std::from_chars(entry.data(), entry.data() + entry.size(), v);
  // The whole entry must be used up, so "50x" is refused, as are "-5" and a number too large for
  // int; " 50 " gives 50.
  if (entry.empty() || ec != std::errc() || end != entry.data() + entry.size() || v < 0)
    return std::nullopt;
  return v;
}

std::vector<std::string> PrizesOf(const Prize& row, const std::vector<Skins>& skins) {
  auto split = [](std::string_view text) {
    std::vector<std::string> out;
    size_t start = 0;
    // The <= keeps the piece after a last comma: "5," gives "5" and "", and an empty text gives
    // one empty entry.
    while (start <= text.size()) {
      const size_t comma = std::min(text.find(',', start), text.size());
      out.emplace_back(Trim(text.substr(start, comma - start)));
      start = comma + 1;
    }
    return out;
  };
  std::vector<std::string> first = split(row.prizeContent);
  const bool lockedSkin = std::any_of(first.begin(), first.end(), [&](const std::string& e) {
    if (Upper(e).find("HERO") == std::string::npos) return false;
    const Skins* s = ChestSkin(skins, e);
    return s && !s->unlocked;
  });
  return lockedSkin ? first : split(row.prizeContentAfterLoop);
}

// Only the first nine entries are checked, as later ones have no chest.
std::string PrizeListFault(const std::vector<std::string>& prizes,
                           const std::vector<Skins>& skins) {
  if (static_cast<int>(prizes.size()) < kChestCount)
    return std::to_string(prizes.size()) + " prizes for " + std::to_string(kChestCount) + " chests";
  for (int i = 0; i < kChestCount; ++i) {
    const std::string& e = prizes[i];
    if (IsSkinPrize(e)) {
      if (!ChestSkin(skins, e)) return "prize \"" + e + "\" names no chest skin";
    } else if (!CoinPrize(e)) {
      return "prize \"" + e + "\" is neither a coin amount nor a hero skin";
    }
  }
  return {};
}

// A known skin wins over any coin amount and ends the search, so coins then covers only the
// entries before it.
BestPrize FindBestPrize(const std::vector<std::string>& prizes, const std::vector<Skins>& skins) {
  BestPrize best;
  for (const std::string& e : prizes) {
    if (IsSkinPrize(e)) {
      if (const Skins* s = ChestSkin(skins, e)) {
        best.skin = s;
        return best;
      }
      continue;
    }
    if (std::optional<int> c = CoinPrize(e)) best.coins = std::max(best.coins, *c);
  }
  return best;
}

}  // namespace sr::chests
