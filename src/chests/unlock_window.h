// Which "ProgressionUnlock" row the skin-unlock bar shows for a level count, and how full.
#pragma once

#include <vector>

#include "data/data.h"

namespace sr::chests {

constexpr int kUnlockWindow = 7;  // levels per skin; each fills a seventh of the bar

struct UnlockWindow {
  int row = -1;  // -1: nothing to show
  int fill = 0;  // levels of the row's window reached (1..7 when shown)
};

// `reached` is the completed levels plus the acceleration bonuses. Rows in table order
// (ascending startLevel). Past the last window the count starts over at
// reached - lastStart - 2; a fill beyond the window shows nothing.
UnlockWindow ChooseUnlockWindow(const std::vector<ProgressionUnlock>& rows, int reached);

}  // namespace sr::chests
