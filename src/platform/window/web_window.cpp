// The browser's window: a WebGL 2 context on the page's canvas, which fills the viewport.
// The drawable is the canvas's CSS size times the device pixel ratio; every finger is a touch
// (ids from 1, as on the desktop) and the mouse's left button is finger 0.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/render/render.h"
#include "platform/window/window.h"

namespace sr {

namespace {
// CSS selector of the page's canvas. Context creation, the touch and mouse-press listeners and the
// size measurement all look the element up by it, so the page's canvas must carry this id.
constexpr const char* kCanvas = "#canvas";

// A pointer event held back until PollEvents runs. The position stays in CSS pixels, because
// turning it into a game point needs the layout that holds at that time.
struct PagePointer {
  enum Kind { Down, Move, Up, Cancel } kind;
  int finger;
  float x, y;  // CSS pixels from the canvas's top-left
};

// What the page's callbacks saw since the last PollEvents.
struct PageEvents {
  // Kept in arrival order, so a press and release between two polls still reach the input as Down,
  // then Up.
  std::vector<PagePointer> pending;
  std::vector<std::pair<Key, bool>> keys;
  bool back = false;
  bool resized = false;
  // Unlike the other members this is lasting state and not a queued event: it survives PollEvents
  // and tells OnMouse whether a move or release belongs to a press that began on the canvas.
  bool mouseDown = false;
};

// One handler serves all four touch callbacks; a type that is not start, end or cancel counts as a
// move. It only queues, and PollEvents delivers.
EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
  auto* impl = static_cast<PageEvents*>(user);
  PagePointer::Kind kind = PagePointer::Move;
  if (type == EMSCRIPTEN_EVENT_TOUCHSTART) kind = PagePointer::Down;
  if (type == EMSCRIPTEN_EVENT_TOUCHEND) kind = PagePointer::Up;
  if (type == EMSCRIPTEN_EVENT_TOUCHCANCEL) kind = PagePointer::Cancel;
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    // The list also holds fingers that are down but had no part in this event; without the check
    // they would be queued as pressed, moved or lifted too.
    if (!t.isChanged) continue;
    // The mask and the added 1 keep ids within 1 to 65536, so a touch can't collide with the
    // mouse's finger 0. Identifier 0 becomes finger 1, identifier 3 becomes finger 4.
    impl->pending.push_back({kind, 1 + static_cast<int>(t.identifier & 0xffff),
                             static_cast<float>(t.targetX), static_cast<float>(t.targetY)});
  }
  return EM_TRUE;  // no scrolling, zooming or emulated mouse clicks
}

// Queues left-button presses, and moves and releases only while such a press is held. Returning
// EM_TRUE suppresses the browser's default action for the events taken.
EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
  auto* impl = static_cast<PageEvents*>(user);
  const float x = static_cast<float>(e->targetX), y = static_cast<float>(e->targetY);
  if (type == EMSCRIPTEN_EVENT_MOUSEDOWN && e->button == 0) {
    impl->mouseDown = true;
    impl->pending.push_back({PagePointer::Down, 0, x, y});
  } else if (type == EMSCRIPTEN_EVENT_MOUSEUP && e->button == 0 && impl->mouseDown) {
    impl->mouseDown = false;
    impl->pending.push_back({PagePointer::Up, 0, x, y});
  } else if (type == EMSCRIPTEN_EVENT_MOUSEMOVE && impl->mouseDown) {
    impl->pending.push_back({PagePointer::Move, 0, x, y});
  } else {
    // Hovering, other buttons and releases of presses that began elsewhere are left to the page.
    return EM_FALSE;
  }
  return EM_TRUE;
}

// Translates the browser's `code` string, which names the key's physical position, so the result
// does not follow the keyboard layout. Letters and digits are computed and the rest are looked up.
Key MapKey(const char* code) {
  const std::string c = code;
  // The length test comes first, so c[3] exists when it is read. "KeyC" gives 'C' - 'A' = 2, hence
  // Key::A + 2; this needs the letters to be consecutive in Key.
  if (c.size() == 4 && c.rfind("Key", 0) == 0 && c[3] >= 'A' && c[3] <= 'Z')
    return static_cast<Key>(static_cast<int>(Key::A) + (c[3] - 'A'));
  if (c.size() == 6 && c.rfind("Digit", 0) == 0 && c[5] >= '0' && c[5] <= '9')
    return static_cast<Key>(static_cast<int>(Key::Num0) + (c[5] - '0'));
  static const std::pair<const char*, Key> kNamed[] = {{"Escape", Key::Escape},
                                                       {"Space", Key::Space},
                                                       {"Enter", Key::Enter},
                                                       {"Backspace", Key::Backspace},
                                                       {"Tab", Key::Tab},
                                                       {"ArrowLeft", Key::Left},
                                                       {"ArrowRight", Key::Right},
                                                       {"ArrowUp", Key::Up},
                                                       {"ArrowDown", Key::Down},
                                                       {"ShiftLeft", Key::LeftShift},
                                                       {"ControlLeft", Key::LeftCtrl}};
  for (const auto& [name, key] : kNamed)
    if (c == name) return key;
  return Key::Unknown;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
  auto* impl = static_cast<PageEvents*>(user);
  const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
  // Auto-repeat is filtered here, so holding Escape asks for back once. The key itself is still
  // queued below, repeats included.
  if (down && !e->repeat && std::string(e->code) == "Escape") impl->back = true;
  const Key k = MapKey(e->code);
  if (k == Key::Unknown) return EM_FALSE;  // the browser's own keys stay the browser's
  impl->keys.push_back({k, down});
  return EM_TRUE;
}

// Sets only a flag, so a burst of resize events between two polls costs one layout.
EM_BOOL OnResize(int, const EmscriptenUiEvent*, void* user) {
  static_cast<PageEvents*>(user)->resized = true;
  return EM_FALSE;
}

}  // namespace

struct Window::Impl {
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
  // The callbacks hold the address of this member. Moving the unique_ptr into the Window leaves
  // the Impl where it is on the heap, so that address stays valid.
  PageEvents events;
  ~Impl() {
    if (context) emscripten_webgl_destroy_context(context);
  }
};

std::unique_ptr<Window> Window::Create(const WindowSettings& s) {
  auto impl = std::make_unique<Impl>();
  EmscriptenWebGLContextAttributes attrs;
  // Fills in every default, so it has to come before the assignments below.
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.majorVersion = 2;
  attrs.minorVersion = 0;
  attrs.alpha = EM_FALSE;
  attrs.depth = EM_TRUE;
  attrs.antialias = EM_FALSE;  // the desktop's look: no multisampling there either
  // The browser may discard the picture once it has been shown, so each frame has to be drawn in
  // full.
  attrs.preserveDrawingBuffer = EM_FALSE;
  impl->context = emscripten_webgl_create_context(kCanvas, &attrs);
  // A valid handle is positive; zero or a negative result code means failure.
  if (impl->context <= 0) {
    LogError("Window: this browser gives no WebGL 2 context ({})", impl->context);
    return nullptr;
  }
  emscripten_webgl_make_context_current(impl->context);
  PageEvents* raw = &impl->events;
  emscripten_set_touchstart_callback(kCanvas, raw, EM_TRUE, OnTouch);
  emscripten_set_touchmove_callback(kCanvas, raw, EM_TRUE, OnTouch);
  emscripten_set_touchend_callback(kCanvas, raw, EM_TRUE, OnTouch);
  emscripten_set_touchcancel_callback(kCanvas, raw, EM_TRUE, OnTouch);
  emscripten_set_mousedown_callback(kCanvas, raw, EM_TRUE, OnMouse);
  emscripten_set_mousemove_callback(kCanvas, raw, EM_TRUE, OnMouse);
  // A release outside the canvas still ends the press.
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, raw, EM_TRUE, OnMouse);
  // Keys are listened for on the document because a canvas gets key events only while it has the
  // focus.
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, raw, EM_TRUE, OnKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, raw, EM_TRUE, OnKey);
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, raw, EM_FALSE, OnResize);
  return std::unique_ptr<Window>(new Window(std::move(impl), s));
}

Window::Window(std::unique_ptr<Impl> impl, const WindowSettings& s)
    : impl_(std::move(impl)), settings_(s) {
  UpdateLayout();
}

Window::~Window() = default;

// Measures the canvas in CSS pixels and sizes its drawing buffer to match the screen's pixels. A
// 400 x 800 canvas at ratio 2.5 gets a 1000 x 2000 buffer.
void Window::UpdateLayout() {
  double cssW = 0, cssH = 0;
  emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
  // A page zoomed out below ratio 1 still gets at least one buffer pixel per CSS pixel.
  const double ratio = std::max(1.0, emscripten_get_device_pixel_ratio());
  // Keeps the buffer at least one pixel wide when the canvas measures zero, for example while it
  // is not displayed.
  const int drawW = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
  const int drawH = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
  emscripten_set_canvas_element_size(kCanvas, drawW, drawH);
  ApplyLayout(WindowLayout::Fit(static_cast<int>(std::lround(cssW)),
                                static_cast<int>(std::lround(cssH)), drawW, drawH, settings_.aspect,
                                settings_.narrowestAspect));
}

// Hands over what the callbacks queued since the last call. The resize goes first, so that the
// points below are mapped with the new layout.
bool Window::PollEvents(Input* input) {
  if (impl_->events.resized) {
    impl_->events.resized = false;
    UpdateLayout();
  }
  if (input) {
    for (const PagePointer& p : impl_->events.pending) {
      const Vec2 g = ToGamePoint(p.x, p.y);
      switch (p.kind) {
        case PagePointer::Down:
          input->PointerDown(p.finger, g);
          break;
        case PagePointer::Move:
          input->PointerMove(p.finger, g);
          break;
        case PagePointer::Up:
          input->PointerUp(p.finger, g);
          break;
        case PagePointer::Cancel:
          // A cancelled touch passes no position, as it ended without a real release.
          input->PointerCancel(p.finger);
          break;
      }
    }
    for (const auto& [k, down] : impl_->events.keys) input->SetKey(k, down);
    if (impl_->events.back) input->PressBack();
  }
  // Cleared even when there is no input, so old events are not replayed to one passed in later.
  impl_->events.pending.clear();
  impl_->events.keys.clear();
  impl_->events.back = false;
  // No event here stands for closing, so a loop that waits for false does not end through this
  // back end.
  return true;
}

// The browser shows the picture when the animation-frame callback returns.
void Window::Present() {}

// The page decides the canvas's size; the game area follows it.
void Window::SetSize(int, int) {
  // The requested size is ignored, but measuring again picks up a CSS size that has changed in the
  // meantime.
  UpdateLayout();
}

// Does nothing, in keeping with fullscreen(), which reports false.
void Window::ToggleFullscreen() {}

bool Window::fullscreen() const {
  return false;
}

}  // namespace sr
