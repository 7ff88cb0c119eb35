// The desktop window: SDL2 with an OpenGL 3.3 core context. Portrait game area kept at its
// aspect inside the window (bars where needed), high-DPI aware, vsync, F11 toggles fullscreen,
// Escape is the back button. The mouse's left button is finger 0; touch screens give fingers.
#pragma once

#include <memory>
#include <string>

#include "platform/math/math.h"

namespace sr {

class Input;
class Renderer;

struct WindowSettings {
  std::string title = "Sky Rescue";
  int width = 540, height = 960;  // window size in screen points
  float aspect = 9.0f / 16.0f;    // width / height of the game area
  bool resizable = true;
  bool vsync = true;
  bool fullscreen = false;
  bool hidden = false;  // for off-screen runs (screenshots under Xvfb)
};

class Window {
 public:
  // Null (logged) when there is no display or no usable OpenGL 3.3 context.
  static std::unique_ptr<Window> Create(const WindowSettings& settings);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Handles pending events: pointer, key and text events go to `input` (text input runs while
  // `input->textInputWanted()`), resizes move the game area
  // (and the renderer's screen when one is attached). False once the window was closed.
  bool PollEvents(Input* input);
  // Shows the drawn frame (take screenshots before this).
  void Present();
  // The renderer follows the game area's size from now on.
  void AttachRenderer(Renderer* renderer);

  // Resizes the window (in screen points); the game area follows at once.
  void SetSize(int width, int height);
  // A window point (screen points, y down from the top) in game-area pixels (y up).
  Vec2 ToGamePoint(float windowX, float windowY) const;

  void ToggleFullscreen();
  bool fullscreen() const;
  bool closeRequested() const { return closeRequested_; }
  // Game area in drawable pixels (bottom-left origin) and the drawable size.
  Rect gameArea() const { return gameArea_; }
  int drawableWidth() const { return drawW_; }
  int drawableHeight() const { return drawH_; }

 private:
  struct Impl;
  explicit Window(std::unique_ptr<Impl> impl, const WindowSettings& settings);
  void UpdateLayout();

  std::unique_ptr<Impl> impl_;
  WindowSettings settings_;
  Renderer* renderer_ = nullptr;
  Rect gameArea_;
  int drawW_ = 0, drawH_ = 0, winW_ = 0, winH_ = 0;
  bool closeRequested_ = false;
};

}  // namespace sr
