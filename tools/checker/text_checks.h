// Checks of the texts a player reads: the text table has every column filled, and every text
// on screen is a text of the table in the language shown.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "data/data.h"

namespace sr::checker {

// One line per empty column of a text.
std::vector<std::string> EmptyTextColumns(const std::vector<LocalizedText>& texts);

// Every Text shown in the loaded scene, in each language of the table: every word of two
// letters or more (numbers and one-letter units such as "x3" or "10s" aside) must come from
// that language's column. One line per text that does not.
std::vector<std::string> ShownTextsNotInTheTable(DbManagerBase& db);

// The same on the screens a player meets, in a game started on a fresh save folder and moved
// by taps: the landing screen with the HUD, the shop, the HUD in play, the pause and lose
// panels and a won level's results. One line per text, named by its screen.
std::vector<std::string> ScreenTextsNotInTheTable(const std::filesystem::path& assets,
                                                  const std::filesystem::path& save);

}  // namespace sr::checker
