/*
 * Feeds pointer, key, text and back events into an Input and checks what can be read from it frame
 * by frame. Events wait in a queue until BeginFrame, which turns them into touch phases, button
 * edges and typed text, so each test queues first, begins a frame and then reads. Edges such as
 * Began, Ended or a key going down last one frame, while held states stay until the release. The
 * last test reaches the same path through an engine step.
 */
#include <gtest/gtest.h>

#include "platform/input/input.h"

namespace sr {
namespace {

TEST(Input, TouchPhasesFromPointerEvents) {
  Input in;
  in.PointerDown(0, {10, 20});
  in.BeginFrame();
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_TRUE(in.GetMouseButtonDown(0));
  EXPECT_TRUE(in.GetMouseButton(0));
  EXPECT_EQ(in.mousePosition(), Vec2(10, 20));

  in.BeginFrame();
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_FALSE(in.GetMouseButtonDown(0));

  in.PointerMove(0, {15, 25});
  // Both moves fall into one frame and are reported as one touch with the summed delta: from (10,
  // 20) to (18, 30) is (8, 10).
  in.PointerMove(0, {18, 30});
  in.BeginFrame();
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(in.GetTouch(0).deltaPosition, Vec2(8, 10));

  in.PointerUp(0, {18, 30});
  in.BeginFrame();
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(in.GetMouseButtonUp(0));
  EXPECT_FALSE(in.GetMouseButton(0));

  in.BeginFrame();
  EXPECT_EQ(in.touchCount(), 0);
  EXPECT_FALSE(in.GetMouseButtonUp(0));
}

TEST(Input, PressAndReleaseInOneFrameAreSpreadOverTwo) {
  Input in;
  in.PointerDown(0, {1, 1});
  // The release has to wait for the next frame. Otherwise a quick tap would end before a reader
  // had seen it begin.
  in.PointerUp(0, {1, 1});
  in.BeginFrame();
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
  in.BeginFrame();
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
}

TEST(Input, SeveralFingersAndCancel) {
  Input in;
  in.PointerDown(3, {100, 100});
  in.PointerDown(1, {50, 50});
  in.BeginFrame();
  EXPECT_EQ(in.touchCount(), 2);
  EXPECT_EQ(in.mousePosition(), Vec2(50, 50));  // the lowest finger is the primary pointer
  in.PointerCancel(3);
  in.PointerDown(1, {60, 60});  // a repeated press of a held finger changes nothing
  in.BeginFrame();
  EXPECT_EQ(in.touchCount(), 2);
  // Looks at each touch by its finger id, so the test does not depend on the order of the list.
  for (const Touch& t : in.touches()) {
    EXPECT_EQ(t.phase, t.fingerId == 3 ? TouchPhase::Canceled : TouchPhase::Stationary)
        << "finger " << t.fingerId;
  }
  // Finger 1 is still down, so cancelling finger 3 leaves the button held.
  EXPECT_TRUE(in.GetMouseButton(0));
}

TEST(Input, ScheduledTapsForScriptsAndReplays) {
  Input in;
  in.SetRecording(true);
  // Pressed on frame 3 and held for 2 frames, so the release comes on frame 5.
  in.ScheduleTap(3, {200, 300}, 2);
  std::vector<TouchPhase> seen;
  for (int f = 1; f <= 7; ++f) {
    in.BeginFrame();
    // Canceled stands in for a frame without a touch. The entry at index i belongs to frame i + 1.
    seen.push_back(in.touchCount() ? in.GetTouch(0).phase : TouchPhase::Canceled);
  }
  // Frames 1, 2 nothing; 3 began; 4 held; 5 ended; then nothing.
  EXPECT_EQ(seen[2], TouchPhase::Began);
  EXPECT_EQ(seen[3], TouchPhase::Stationary);
  EXPECT_EQ(seen[4], TouchPhase::Ended);
  EXPECT_EQ(seen[0], TouchPhase::Canceled);
  EXPECT_EQ(seen[5], TouchPhase::Canceled);
  ASSERT_EQ(in.recorded().size(), 2u);
  EXPECT_EQ(in.recorded()[0].frame, 3);
  EXPECT_EQ(in.recorded()[1].frame, 5);
  EXPECT_EQ(in.recorded()[1].event.type, PointerEventType::Up);
}

TEST(Input, PointerOverUiAsksTheRegisteredTest) {
  Input in;
  EXPECT_FALSE(in.IsPointerOverUI(Vec2{10, 10}));  // no UI: never over it
  in.SetPointerOverUiTest([](Vec2 p) { return p.y > 900; });
  EXPECT_TRUE(in.IsPointerOverUI(Vec2{10, 950}));
  EXPECT_FALSE(in.IsPointerOverUI(Vec2{10, 100}));
  in.PointerDown(0, {5, 920});
  in.BeginFrame();
  EXPECT_TRUE(in.IsPointerOverUI(0));
  EXPECT_TRUE(in.IsPointerOverUI());
  EXPECT_FALSE(in.IsPointerOverUI(4));  // no such finger
}

TEST(Input, KeysAndBack) {
  Input in;
  in.SetKey(Key::P, true);
  in.PressBack();
  in.BeginFrame();
  EXPECT_TRUE(in.GetKeyDown(Key::P));
  EXPECT_TRUE(in.GetKey(Key::P));
  EXPECT_TRUE(in.BackPressed());
  in.BeginFrame();
  // The down edge is over after one frame although the key is still held; the back press has no
  // held state and simply ends.
  EXPECT_FALSE(in.GetKeyDown(Key::P));
  EXPECT_TRUE(in.GetKey(Key::P));
  EXPECT_FALSE(in.BackPressed());
  in.SetKey(Key::P, false);
  in.BeginFrame();
  EXPECT_TRUE(in.GetKeyUp(Key::P));
}

TEST(Input, TypedTextLastsOneFrame) {
  Input in;
  // The two escaped bytes are one character in UTF-8. The pieces pushed before a frame are joined
  // in order, with the bytes unchanged.
  in.PushText("h\xC3\xA9");
  in.PushText("llo");
  EXPECT_EQ(in.inputString(), "");  // not before the frame
  in.BeginFrame();
  EXPECT_EQ(in.inputString(), "h\xC3\xA9llo");
  in.BeginFrame();
  EXPECT_EQ(in.inputString(), "");
  in.PushText("x");
  // Reset also drops text still waiting for its frame, so the x never appears.
  in.Reset();
  in.BeginFrame();
  EXPECT_EQ(in.inputString(), "");
}

TEST(Input, JoinsTheFrameThroughItsSystem) {
  Engine engine;
  Input in;
  engine.AddSystem<InputSystem>(in);
  in.ScheduleTap(1, {1, 1});
  engine.Step();
  EXPECT_TRUE(in.GetMouseButtonDown(0));
}

}  // namespace
}  // namespace sr
