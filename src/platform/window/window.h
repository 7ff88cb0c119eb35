// The desktop window: SDL2 with an OpenGL 3.3 core context (the browser build: WebGL 2 on the
// page's canvas). The portrait game area takes the whole window while its aspect lies between
// the settings' two (bars where it does not), high-DPI aware, vsync, F11 toggles fullscreen,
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
  // Width / height of the game area: the window's own between these two (a tall phone sees
  // more above and below), else the nearer one.
  float aspect = 9.0f / 16.0f;  // the widest: the game's portrait frame
  float narrowestAspect = 9.0f / 21.0f;
  bool resizable = true;
  bool vsync = true;
  bool fullscreen = false;
  bool hidden = false;  // for off-screen runs (screenshots under Xvfb)
};

// Where the game area sits in a window: the fit rule and the point mapping of every back end.
struct WindowLayout {
  int windowWidth = 1, windowHeight = 1;      // screen points (CSS pixels in the page)
  int drawableWidth = 1, drawableHeight = 1;  // pixels
  Rect gameArea;                              // drawable pixels, bottom-left origin

  // The whole drawable while its aspect lies within [narrowest, widest]; else the largest
  // area of the nearer aspect, centred.
  static WindowLayout Fit(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight,
                          float widest, float narrowest);
  // A window point (screen points, y down from the top) in game-area pixels (y up).
  Vec2 ToGamePoint(float windowX, float windowY) const;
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
  Rect gameArea() const { return layout_.gameArea; }
  int drawableWidth() const { return layout_.drawableWidth; }
  int drawableHeight() const { return layout_.drawableHeight; }

 private:
  struct Impl;
  explicit Window(std::unique_ptr<Impl> impl, const WindowSettings& settings);
  void UpdateLayout();  // measures the window (each back end) and applies the fit
  void ApplyLayout(const WindowLayout& layout);

  std::unique_ptr<Impl> impl_;
  WindowSettings settings_;
  Renderer* renderer_ = nullptr;
  WindowLayout layout_;
  bool closeRequested_ = false;
};

}  // namespace sr
