#include <gtest/gtest.h>

#include "platform/ui/ui.h"

namespace sr {
namespace {

void ExpectRect(const Rect& r, Rect e) {
  EXPECT_NEAR(r.x, e.x, 1e-3f);
  EXPECT_NEAR(r.y, e.y, 1e-3f);
  EXPECT_NEAR(r.width, e.width, 1e-3f);
  EXPECT_NEAR(r.height, e.height, 1e-3f);
}

TEST(UiLayout, PlaceRectByAnchorsAndPivot) {
  const Rect parent{-540, -960, 1080, 1920};  // a canvas with its pivot in the middle
  struct Case {
    const char* what;
    RectLayout layout;
    Vec2 position;
    Rect rect;
  } cases[] = {
      {"centred fixed size",
       {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}},
       {0, 0},
       {-100, -50, 200, 100}},
      {"stretched with 20 margins",
       {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}},
       {0, 0},
       {-520, -940, 1040, 1880}},
      {"top-right corner, pivot top-right, 30 in",
       {{1, 1}, {1, 1}, {1, 1}, {-30, -30}, {160, 160}},
       {510, 930},
       {-160, -160, 160, 160}},
      {"bottom strip 300 high",
       {{0, 0}, {1, 0}, {0.5f, 0}, {0, 50}, {0, 300}},
       {0, -910},
       {-540, 0, 1080, 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlacedRect p = PlaceRect(c.layout, parent);
    EXPECT_NEAR(p.localPosition.x, c.position.x, 1e-3f);
    EXPECT_NEAR(p.localPosition.y, c.position.y, 1e-3f);
    ExpectRect(p.rect, c.rect);
  }
}

TEST(UiLayout, CanvasScaleKeepsPortraitScreensRight) {
  CanvasScaler expand;
  struct Case {
    Vec2 screen;
    float scale;
  } cases[] = {{{540, 960}, 0.5f},    // the reference shape
               {{1080, 2400}, 1.0f},  // a taller phone: width decides
               {{1600, 960}, 0.5f},   // a wide window: height decides, nothing cut off
               {{0, 0}, 1.0f}};       // a window being created
  for (auto c : cases) EXPECT_FLOAT_EQ(expand.ScaleFor(c.screen), c.scale);

  CanvasScaler match{{1080, 1920}, CanvasScaleMode::MatchWidthOrHeight, 0.5f};
  // Halfway in log space between 0.5 (width) and 2 (height).
  EXPECT_NEAR(match.ScaleFor({540, 3840}), 1.0f, 1e-5f);
  match.matchWidthOrHeight = 0;
  EXPECT_NEAR(match.ScaleFor({540, 3840}), 0.5f, 1e-5f);
}

TEST(UiLayout, AffineInverseAndHitTargetsTopmostFirst) {
  Affine2 m = Affine2::TRS({100, 50}, 90, {2, 2});
  Vec2 p = m.Apply({10, 0});
  EXPECT_NEAR(p.x, 100, 1e-4f);
  EXPECT_NEAR(p.y, 70, 1e-4f);
  Vec2 back = m.Inverse().Apply(p);
  EXPECT_NEAR(back.x, 10, 1e-4f);
  EXPECT_NEAR(back.y, 0, 1e-4f);

  std::vector<HitTarget> targets(3);
  targets[0].rect = {0, 0, 100, 100};
  targets[1].rect = {50, 50, 100, 100};
  targets[2].rect = {0, 0, 10, 10};
  targets[2].toScreen = Affine2::TRS({0, 0}, 0, {0, 0});  // scaled to nothing: never hit
  targets[1].clipped = true;
  targets[1].clip = {0, 0, 120, 120};
  EXPECT_EQ(HitTestTopmost(targets, {60, 60}), 1);
  EXPECT_EQ(HitTestTopmost(targets, {130, 130}), -1);  // inside 1 but clipped away
  EXPECT_EQ(HitTestTopmost(targets, {20, 20}), 0);
  EXPECT_EQ(HitTestTopmost(targets, {5, 5}), 0);
}

TEST(UiLayout, PagedSnapPicksNearestPageOrFlings) {
  PageSnap snap{1000, 3, 800};
  struct Case {
    int start;
    float offset, velocity;
    int page;
  } cases[] = {
      {0, -400, 0, 0},      // under half a page: back
      {0, -600, 0, 1},      // over half: next
      {1, -1450, 0, 1},     // still nearest 1
      {1, -1100, -900, 2},  // a fast fling left turns one page
      {1, -900, 900, 0},    // and right
      {2, -2100, -900, 2},  // no page after the last
      {0, 300, 0, 0},       // pulled past the start
      {0, -5000, 0, 2},     // far past the end: the last page
      {0, -900, 900, 1},    // a fling back that had already travelled: nearest wins
  };
  for (auto c : cases)
    EXPECT_EQ(SnapPageOnRelease(snap, c.start, c.offset, c.velocity), c.page)
        << c.start << " " << c.offset << " " << c.velocity;
  EXPECT_EQ(NearestPage({0, 3}, -100), 0);
  EXPECT_FLOAT_EQ(PageOffset(snap, 2), -2000);
}

}  // namespace
}  // namespace sr
