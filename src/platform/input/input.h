// Touches, keys and the back button. Every source (mouse, touch screen, a script, a replay, the
// bot) feeds pointer events; once per frame BeginFrame() turns them into the frame's touches.
// Positions are screen pixels of the game area, origin bottom-left, y up.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/core.h"
#include "platform/math/math.h"

namespace sr {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position;
  Vec2 deltaPosition;  // since the last frame
  TouchPhase phase = TouchPhase::Began;
};

// Development keys (the desktop window maps its keyboard onto these).
enum class Key {
  Unknown,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Num0,
  Num1,
  Num2,
  Num3,
  Num4,
  Num5,
  Num6,
  Num7,
  Num8,
  Num9,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Escape,
  Space,
  Enter,
  Backspace,
  Tab,
  Left,
  Right,
  Up,
  Down,
  LeftShift,
  LeftCtrl,
  Count
};

enum class PointerEventType { Down, Move, Up, Cancel };

struct PointerEvent {
  PointerEventType type = PointerEventType::Down;
  int fingerId = 0;
  Vec2 position;
};

// One event with the frame it was applied in (what a replay stores).
struct RecordedPointerEvent {
  int frame = 0;
  PointerEvent event;
};

class Input {
 public:
  Input();
  ~Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // The input created last and still alive (engine-wide service), or null.
  static Input* Current();

  // Sources. Events wait until the next BeginFrame().
  void PointerDown(int fingerId, Vec2 position);
  void PointerMove(int fingerId, Vec2 position);
  void PointerUp(int fingerId, Vec2 position);
  void PointerCancel(int fingerId);
  void Push(const PointerEvent& e);
  // Scripted events: applied at the start of the given frame (see frameCount()).
  void Schedule(int frame, const PointerEvent& e);
  // A tap: down at `frame`, up `holdFrames` later at the same point.
  void ScheduleTap(int frame, Vec2 position, int holdFrames = 1, int fingerId = 0);
  void SetKey(Key key, bool down);
  void PressBack();  // Escape on a desktop, the back button on a phone
  // Typed text (UTF-8) from a keyboard or an on-screen keyboard; it waits for BeginFrame().
  void PushText(std::string_view utf8);

  // The frame step (first thing in a frame). Events of one finger that cannot share a frame
  // (a press and its release) are spread over consecutive frames so no phase is lost.
  void BeginFrame();
  int frameCount() const { return frame_; }

  // This frame's touches.
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int index) const { return touches_.at(static_cast<size_t>(index)); }
  const std::vector<Touch>& touches() const { return touches_; }

  // The primary pointer, mouse style (button 0 = one finger): down this frame, held, up this
  // frame; its position (last known when no finger is down).
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButton(int button) const;
  bool GetMouseButtonUp(int button) const;
  Vec2 mousePosition() const { return mousePosition_; }

  bool GetKey(Key key) const;
  bool GetKeyDown(Key key) const;
  bool GetKeyUp(Key key) const;
  bool BackPressed() const { return backThisFrame_; }  // this frame
  // The text typed for this frame (empty when nothing was typed).
  const std::string& inputString() const { return text_; }

  // Whether something takes typed text now (a focused input field): the UI sets it, the window
  // starts or stops its text input (and an on-screen keyboard) to match.
  void SetTextInputWanted(bool on) { textWanted_ = on; }
  bool textInputWanted() const { return textWanted_; }

  // Pointer over the UI: the UI registers a test "does this screen point hit a blocking UI
  // element?". Without a test nothing is over the UI.
  using PointerOverUiTest = std::function<bool(Vec2 screenPoint)>;
  void SetPointerOverUiTest(PointerOverUiTest test) { overUi_ = std::move(test); }
  bool IsPointerOverUI(Vec2 screenPoint) const;
  // Over the finger's current position (false when that finger is not down this frame).
  bool IsPointerOverUI(int fingerId) const;
  // Over the primary pointer's position.
  bool IsPointerOverUI() const;

  // Every pointer event applied so far, with its frame (for replay files). Off by default.
  void SetRecording(bool on) { recording_ = on; }
  const std::vector<RecordedPointerEvent>& recorded() const { return recorded_; }

  // Forgets fingers, keys and queued events (a scene load does not: touches carry over).
  void Reset();

 private:
  void Apply(const PointerEvent& e, std::vector<int>& busy);

  int frame_ = 0;
  std::vector<PointerEvent> pending_;
  std::vector<RecordedPointerEvent> scheduled_;
  std::vector<Touch> touches_;
  Vec2 mousePosition_;
  bool mouseDown_ = false, mouseHeld_ = false, mouseUp_ = false;
  std::vector<uint8_t> keys_, keysPrev_, keysNext_;
  bool backPending_ = false, backThisFrame_ = false;
  std::string textPending_, text_;
  bool textWanted_ = false;
  PointerOverUiTest overUi_;
  bool recording_ = false;
  std::vector<RecordedPointerEvent> recorded_;
};

// Joins the input to the frame: BeginFrame() first thing each frame.
//   engine.AddSystem<InputSystem>(input);
class InputSystem : public EngineSystem {
 public:
  explicit InputSystem(Input& input) : input_(input) {}
  void BeginFrame() override { input_.BeginFrame(); }
  Input& input() { return input_; }

 private:
  Input& input_;
};

}  // namespace sr
