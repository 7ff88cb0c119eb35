/*
 * Finds the row whose start level is the nearest at or below the count, then measures how far the
 * count has come into that row's window.
 */
#include "chests/unlock_window.h"

namespace sr::chests {

namespace {

// The row before the first whose startLevel is greater than `a`; -1 when no row is.
int RowBefore(const std::vector<ProgressionUnlock>& rows, int a) {
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].startLevel > a) return static_cast<int>(i) - 1;
  return -1;
}

}  // namespace

UnlockWindow ChooseUnlockWindow(const std::vector<ProgressionUnlock>& rows, int reached) {
  UnlockWindow w;
  if (rows.empty() || reached < rows.front().startLevel) return w;
  const int n = static_cast<int>(rows.size());
  const int last = rows.back().startLevel;
  int a = reached;
  int b = 0;
  if (reached < last) {
    b = RowBefore(rows, a);
  } else if (reached < last + kUnlockWindow) {
    b = n - 1;
  } else {
    // With starts 3, 10 and 17, a count of 24 is past the last window and becomes 24 - 17 - 2 = 5,
    // which is row 0 at fill 3. Once the reduced count reaches 17 itself, RowBefore gives -1 and
    // nothing shows.
    a = reached - last - 2;
    if (a < rows.front().startLevel) return w;
    b = RowBefore(rows, a);
  }
  if (b < 0) return w;
  // The start level itself counts as 1. With starts 3 and 20, level 5 gives 3, while level 12
  // gives 10 and falls in the gap between windows.
  const int fill = a - rows[b].startLevel + 1;
  if (fill > kUnlockWindow) return w;
  w.row = b;
  w.fill = fill;
  return w;
}

}  // namespace sr::chests
