// Look-ups over the skin catalogue that the shop, the chest and the challenge rewards share.
// Pure functions over the records, so every rule has one place and a test of its own.
#pragma once

#include <string>
#include <vector>

#include "data/data.h"

namespace sr {

namespace catalogue {

constexpr int kCellsPerPage = 6;

// The skins of one shop mode, in page order: the web shop sells "Diamonds" skins; the hero
// shop shows "Quest" skins, then "Video" skins, each group in table order; both ordered by
// `order` (stable).
std::vector<const Skins*> ShopSkins(const std::vector<Skins>& all, bool webs);
int PageCount(int skinCount);

// Locked "Diamonds" web skins that the random unlock may give: probability above 0 and not
// a chest reward. The button and the pick both use this one rule.
bool RandomUnlockable(const Skins& s);
std::vector<const Skins*> AvailableSkins(const std::vector<Skins>& all);
// Of the available skins, the one with the smallest probability (first in table order
// among equals); null when none is left.
const Skins* RandomAvailableSkin(const std::vector<Skins>& all);

// "owned with probability > 0, plus one" / "rows".
std::string SkinsCounterText(const std::vector<Skins>& all);

// The progress-bar skins the player let pass (their 7-level window is over) and still lacks:
// `reached` is the fake level + acceleration bonuses + 1.
std::vector<std::string> PassedLockedSkins(const std::vector<ProgressionUnlock>& rows,
                                           const std::vector<Skins>& all, int reached);

const Skins* FindByName(const std::vector<Skins>& all, const std::string& name);
Skins* FindById(std::vector<Skins>& all, int id);

// Videos still to watch for a skin (never below 0).
int VideosLeft(const Skins& s);

}  // namespace catalogue

}  // namespace sr
