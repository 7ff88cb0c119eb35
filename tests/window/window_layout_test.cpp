/*
 * Checks WindowLayout with two tables of cases: how Fit places the game area within the drawable,
 * and how ToGamePoint turns a window point into game coordinates. Both tests build a fresh layout
 * for each case with the same two aspect limits, and name the case in a failure.
 */
#include <gtest/gtest.h>

#include "platform/window/window.h"

namespace sr {
namespace {

// Width over height, 0.5625 and about 0.4286. A drawable between the two is filled whole; outside
// them bars appear.
constexpr float kWidest = 9.0f / 16.0f, kNarrowest = 9.0f / 21.0f;

// Window sizes are in window units, while drawable sizes and the area are in pixels.
struct FitCase {
  const char* what;
  int winW, winH, drawW, drawH;
  Rect area;
};

TEST(WindowLayout, FitsTheGameAreaToEveryWindow) {
  // For 1170x1992 the ratio 0.587 is too wide: 1992 * 9 / 16 = 1120.5 gives width 1121 and a left
  // bar of 24. For 300x1000 the height is 300 * 21 / 9 = 700, with bars of 150.
  const FitCase cases[] = {
      {"the game's own frame", 540, 960, 540, 960, {0, 0, 540, 960}},
      {"a high-DPI desktop window", 540, 960, 1080, 1920, {0, 0, 1080, 1920}},
      {"390x844 at 3: the whole screen", 390, 844, 1170, 2532, {0, 0, 1170, 2532}},
      {"360x800 at 2: the whole screen", 360, 800, 720, 1600, {0, 0, 720, 1600}},
      {"412x915 at 2.625: the whole screen", 412, 915, 1082, 2402, {0, 0, 1082, 2402}},
      {"a phone's browser with its toolbars: thin side bars",
       390,
       664,
       1170,
       1992,
       {24, 0, 1121, 1992}},
      {"landscape: the portrait frame between side bars", 1280, 720, 1280, 720, {437, 0, 405, 720}},
      {"a square", 800, 800, 800, 800, {175, 0, 450, 800}},
      {"taller than any phone: bars above and below", 300, 1000, 300, 1000, {0, 150, 300, 700}},
      {"nothing measured yet", 0, 0, 0, 0, {0, 0, 1, 1}},
  };
  for (const FitCase& c : cases) {
    const WindowLayout l = WindowLayout::Fit(c.winW, c.winH, c.drawW, c.drawH, kWidest, kNarrowest);
    EXPECT_EQ(l.gameArea.x, c.area.x) << c.what;
    EXPECT_EQ(l.gameArea.y, c.area.y) << c.what;
    EXPECT_EQ(l.gameArea.width, c.area.width) << c.what;
    EXPECT_EQ(l.gameArea.height, c.area.height) << c.what;
    // Compared with the layout's own drawable size, so the unmeasured case needs at least 1 there
    // to hold its 1x1 area.
    EXPECT_LE(l.gameArea.x + l.gameArea.width, l.drawableWidth) << c.what;
    EXPECT_LE(l.gameArea.y + l.gameArea.height, l.drawableHeight) << c.what;
  }
}

struct PointCase {
  const char* what;
  int winW, winH, drawW, drawH;
  Vec2 window, game;
};

TEST(WindowLayout, MapsWindowPointsIntoTheGameArea) {
  // Window y runs down from the top, game y up from the area's bottom. At ratio 3, (195, 422)
  // becomes x 585 and y 2532 - 1266 = 1266. Points in a bar are not clamped: 100 - 437 = -337.
  const PointCase cases[] = {
      {"top-left of a full phone screen", 390, 844, 1170, 2532, {0, 0}, {0, 2532}},
      {"its middle, at the pixel ratio", 390, 844, 1170, 2532, {195, 422}, {585, 1266}},
      {"a high-DPI desktop window", 540, 960, 1080, 1920, {270, 480}, {540, 960}},
      {"the side bar's edge is the area's left", 1280, 720, 1280, 720, {437, 720}, {0, 0}},
      {"a point in the side bar is outside", 1280, 720, 1280, 720, {100, 360}, {-337, 360}},
      {"the lower bar's edge is the area's bottom", 300, 1000, 300, 1000, {0, 850}, {0, 0}},
  };
  for (const PointCase& c : cases) {
    const WindowLayout l = WindowLayout::Fit(c.winW, c.winH, c.drawW, c.drawH, kWidest, kNarrowest);
    const Vec2 p = l.ToGamePoint(c.window.x, c.window.y);
    EXPECT_NEAR(p.x, c.game.x, 1e-3) << c.what;
    EXPECT_NEAR(p.y, c.game.y, 1e-3) << c.what;
  }
}

}  // namespace
}  // namespace sr
