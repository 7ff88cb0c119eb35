/*
 * Opens an SDL window with an OpenGL context and turns SDL's event queue into calls on the game's
 * input. Create sets up video, window and context in that order, and the constructor measures the
 * first layout. After that PollEvents drains the queue once per call, and every pointer position
 * passes through ToGamePoint, so the layout has to be current before a point is mapped. For this
 * reason each size change made or noticed here ends in UpdateLayout. Keys, back presses and text
 * go to the input without mapping.
 */
#include "platform/window/window.h"

#include <SDL.h>

#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/render/render.h"

namespace sr {

// Tears down in reverse order of creation: the context needs its window, and both need the video
// subsystem. The null checks let it clean up after a Create that stopped halfway.
struct Window::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  ~Impl() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

std::unique_ptr<Window> Window::Create(const WindowSettings& s) {
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");  // touches come as touches only
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // and never twice as mouse clicks
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    LogError("Window: no display ({})", SDL_GetError());
    return nullptr;
  }
  // Made only once video has started, so the destructor's SDL_QuitSubSystem pairs with exactly one
  // successful init.
  auto impl = std::make_unique<Impl>();
  // SDL reads these attributes when it creates the window and context, so they must be set before
  // both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  // With high DPI allowed, the drawable can have more pixels than the window has screen points, so
  // UpdateLayout asks for both sizes.
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (s.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (s.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  flags |= s.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  impl->window = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  s.width, s.height, flags);
  if (!impl->window) {
    LogError("Window: cannot open a window ({})", SDL_GetError());
    return nullptr;
  }
  impl->context = SDL_GL_CreateContext(impl->window);
  if (!impl->context) {
    LogError("Window: no OpenGL 3.3 core context ({})", SDL_GetError());
    return nullptr;
  }
  SDL_GL_MakeCurrent(impl->window, impl->context);
  // Tries adaptive sync (-1) first, which lets a late frame swap at once; where the driver refuses
  // it, ordinary vsync (1) is used.
  if (s.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  if (!s.vsync) SDL_GL_SetSwapInterval(0);
  std::unique_ptr<Window> w(new Window(std::move(impl), s));
  return w;
}

Window::Window(std::unique_ptr<Impl> impl, const WindowSettings& s)
    : impl_(std::move(impl)), settings_(s) {
  UpdateLayout();
}

Window::~Window() = default;

// On a 2x display a 540 x 960 window can report a 1080 x 1920 drawable. Mouse events arrive in the
// first unit and drawing uses the second.
void Window::UpdateLayout() {
  int drawW = 0, drawH = 0, winW = 0, winH = 0;
  SDL_GL_GetDrawableSize(impl_->window, &drawW, &drawH);
  SDL_GetWindowSize(impl_->window, &winW, &winH);
  ApplyLayout(
      WindowLayout::Fit(winW, winH, drawW, drawH, settings_.aspect, settings_.narrowestAspect));
}

namespace {
// Works on keycodes, which follow the keyboard layout. Each range relies on consecutive values on
// both sides: SDLK_c - SDLK_a = 2 gives Key::A + 2.
Key MapKey(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9)
    return static_cast<Key>(static_cast<int>(Key::Num0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12)
    return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_ESCAPE:
      return Key::Escape;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_RETURN:
      return Key::Enter;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_LSHIFT:
      return Key::LeftShift;
    case SDLK_LCTRL:
      return Key::LeftCtrl;
    default:
      return Key::Unknown;
  }
}
// Touch-screen fingers get ids after the mouse's finger 0.
int FingerId(SDL_FingerID id) {
  // The mask keeps the sum within 1 to 65536, so it neither overflows an int nor yields 0.
  return 1 + static_cast<int>(id & 0xffff);
}
}  // namespace

bool Window::PollEvents(Input* input) {
  // Text events only while something takes text (no on-screen keyboard or IME otherwise).
  if (input && input->textInputWanted() != (SDL_IsTextInputActive() == SDL_TRUE)) {
    if (input->textInputWanted())
      SDL_StartTextInput();
    else
      SDL_StopTextInput();
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        // The loop goes on, so events queued behind the close request are still handled before
        // false is returned.
        closeRequested_ = true;
        break;
      // Applied in queue order, so pointer events that follow a resize in the same poll already
      // use the new layout.
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            e.window.event == SDL_WINDOWEVENT_RESIZED)
          UpdateLayout();
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        bool down = e.type == SDL_KEYDOWN;
        // Handled before the input check, so F11 works with a null input. Skipping repeats stops a
        // held key from flipping the mode back and forth.
        if (down && !e.key.repeat && e.key.keysym.sym == SDLK_F11) ToggleFullscreen();
        if (!input) break;
        // Escape counts twice: as one back press here, and as an ordinary key through SetKey
        // below.
        if (down && !e.key.repeat && e.key.keysym.sym == SDLK_ESCAPE) input->PressBack();
        if (e.key.keysym.sym == SDLK_AC_BACK && down) input->PressBack();
        Key k = MapKey(e.key.keysym.sym);
        if (k != Key::Unknown) input->SetKey(k, down);
        break;
      }
      case SDL_TEXTINPUT:
        if (input) input->PushText(e.text.text);
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (input && e.button.button == SDL_BUTTON_LEFT)
          input->PointerDown(
              0, ToGamePoint(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
      case SDL_MOUSEBUTTONUP:
        if (input && e.button.button == SDL_BUTTON_LEFT)
          input->PointerUp(
              0, ToGamePoint(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
      case SDL_MOUSEMOTION:
        // Motion without the left button held is hovering and is not passed on.
        if (input && (e.motion.state & SDL_BUTTON_LMASK))
          input->PointerMove(
              0, ToGamePoint(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        // A touch at x 0.5 in a 540-point window becomes 270, the same unit the mouse reports, so
        // both share one mapping.
        if (!input) break;
        // Finger positions are 0..1 of the window.
        Vec2 p = ToGamePoint(e.tfinger.x * layout_.windowWidth, e.tfinger.y * layout_.windowHeight);
        int id = FingerId(e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN)
          input->PointerDown(id, p);
        else if (e.type == SDL_FINGERUP)
          input->PointerUp(id, p);
        else
          input->PointerMove(id, p);
        break;
      }
      default:
        break;
    }
  }
  return !closeRequested_;
}

void Window::Present() {
  SDL_GL_SwapWindow(impl_->window);
}

void Window::SetSize(int w, int h) {
  // Clamps to one point, so zero or negative sizes never reach SDL. The layout is then measured
  // right away and does not wait for the size event.
  SDL_SetWindowSize(impl_->window, std::max(1, w), std::max(1, h));
  UpdateLayout();
}

void Window::ToggleFullscreen() {
  // The current mode is read from the window itself, so there is no separate flag to keep in step.
  bool on = !fullscreen();
  SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  UpdateLayout();
}

bool Window::fullscreen() const {
  // SDL's desktop mask includes the plain fullscreen bit, so either kind of fullscreen gives true.
  return (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

}  // namespace sr
