// UI components: every UI element is a GameObject under a Canvas, placed by its RectTransform.
// Include "platform/ui/ui.h", not this file.
#pragma once

#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/ui/layout.h"
#include "platform/ui/text.h"

namespace sr {

class Renderer;
class Input;
class UiSystem;
struct UiDrawContext;

// Anchors, pivot, anchored position and size of an element in its parent's rect. Scale and
// z rotation come from the object's Transform; the layout writes the pivot's place into the
// Transform's local position, and a move of that local position (a tween) shifts the
// anchored position by as much.
class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};

  RectLayout layout() const { return {anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta}; }
  void SetLayout(const RectLayout& l);
  void SetSize(Vec2 size) { sizeDelta = size; }  // for fixed-anchor elements
  void SetAnchoredPosition(Vec2 p) { anchoredPosition = p; }

  // From the last layout pass (UiSystem::Layout runs before hit tests and drawing).
  const Rect& rect() const { return rect_; }  // own space, pivot at the origin
  const Affine2& localToScreen() const { return toScreen_; }
  Rect ScreenBounds() const;                                       // screen pixels, axis-aligned
  Vec2 ScreenPosition() const { return toScreen_.Apply({0, 0}); }  // of the pivot
  bool ContainsScreenPoint(Vec2 screen) const;
  // Moves the element so its pivot lands on a screen point (floating numbers over the world).
  void SetScreenPosition(Vec2 screen);

 private:
  friend class UiSystem;
  Rect rect_;
  Affine2 toScreen_;
  Affine2 parentToScreen_;
  Vec2 parentReference_;  // the anchor reference point in the parent's space
  Vec2 writtenLocal_;
  bool placed_ = false;
};

enum class CanvasRenderMode { ScreenSpaceOverlay };

// The root of a screen: scaled from its reference resolution to the screen.
class Canvas : public Component {
 public:
  int sortingOrder = 0;
  Vec2 referenceResolution{1080, 1920};
  CanvasScaleMode scaleMode = CanvasScaleMode::Expand;
  float matchWidthOrHeight = 0;

  CanvasScaler scaler() const { return {referenceResolution, scaleMode, matchWidthOrHeight}; }
  float scaleFactor() const { return scaleFactor_; }  // screen pixels per canvas unit
  Vec2 size() const { return size_; }                 // canvas units

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class UiSystem;
  float scaleFactor_ = 1;
  Vec2 size_;
};

// Fades and locks a subtree.
class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  void SetAlpha(float a) { alpha = a; }
  void SetInteractable(bool v) { interactable = v; }
  void SetBlocksRaycasts(bool v) { blocksRaycasts = v; }
};

// Clips the subtree to this element's rect.
class RectMask : public Component {};

// Something drawn: a colour, and whether it takes pointers (and so blocks the game's touches).
class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;
  void SetColor(Color c) { color = c; }
  void SetAlpha(float a) { color.a = a; }
  void SetRaycastTarget(bool v) { raycastTarget = v; }

  // Appends this graphic's quads for its rect (own space); `tint` carries button and group
  // colour.
  virtual void Emit(UiDrawContext& ctx, const Rect& rect, Color tint) = 0;

 private:
  friend class UiSystem;
  friend class Button;
  Color stateTint_ = Color::White();  // set by a Button targeting this graphic
};

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

// A sprite (procedural by name, see docs/ui.md; empty = plain colour). Filled images show a
// fillAmount part: horizontal (origin 0 left, 1 right), vertical (0 bottom, 1 top) or radial
// (origin 0 bottom, 1 right, 2 top, 3 left). A sliceable sprite keeps its corners when
// sliced; filled horizontally or vertically it is drawn whole into the filled part, so a
// progress bar keeps its rounded ends.
class Image : public Graphic {
 public:
  std::string sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  float fillAmount = 1;
  bool fillClockwise = true;
  bool preserveAspect = false;
  float pixelsPerUnitMultiplier = 1;  // larger: smaller slice borders

  void SetSprite(const std::string& name) { sprite = name; }
  void SetFillAmount(float f) { fillAmount = Clamp01(f); }
  void Emit(UiDrawContext& ctx, const Rect& rect, Color tint) override;
};

// A label. Rich text: <color=#RRGGBB>..</color>, <b>..</b>.
class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }  // labels on buttons must not steal the press
  std::string text;
  float fontSize = 40;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool bold = false;
  bool richText = true;
  bool wrap = true;
  float lineSpacing = 1;
  // Shrinks the font (not below minFontSize) until the text fits its rect without breaking a
  // word: one layout for every language and number.
  bool bestFit = false;
  float minFontSize = 10;

  void SetText(const std::string& t) { text = t; }
  TextStyle style() const;
  void Emit(UiDrawContext& ctx, const Rect& rect, Color tint) override;
  // The layout of the last draw or hit test (canvas units, own space) and its rect.
  const TextLayoutResult& lastLayout() const { return cache_; }
  const Rect& lastRect() const { return cacheRect_; }
  // The font size of the last draw (below fontSize when best fit shrank it).
  float shownFontSize() const { return shownFontSize_; }
  // Why the text, as last drawn, does not fit its rect: a character no font has, a word
  // broken between letters, or ink more than `tolerance` canvas units outside. Empty when it fits
  // (or was not drawn).
  std::string FitProblem(float tolerance = 2) const;

 private:
  TextLayoutResult cache_;
  std::string cacheText_;
  TextStyle cacheStyle_;
  Rect cacheRect_;
  float cacheScale_ = 0;
  uint32_t cacheGeneration_ = 0;
  float shownFontSize_ = 0;
};

// Draws the graphic on the same object once more behind itself, offset and recoloured.
class Shadow : public Component {
 public:
  Color effectColor{0, 0, 0, 0.5f};
  Vec2 effectDistance{4, -4};  // canvas units
};
// Four copies around the graphic.
class Outline : public Shadow {
 public:
  Outline() { effectDistance = {2, 2}; }
};

// A tap target with colour tint. The tap is "over the UI", so the game never throws a web
// through a button.
class Button : public Component {
 public:
  bool interactable = true;
  Color normalColor = Color::White();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  Ref<GameObject> targetGraphic;  // empty: the graphic on this object
  Event<> onClick;

  void SetInteractable(bool v) { interactable = v; }
  bool IsInteractable() const;  // also false under a non-interactable canvas group
  bool isPressed() const { return pressed_; }
  // What a completed tap does: onClick when interactable and active.
  void Click();
  // How much it grows while held (1: not at all); it springs back when let go.
  float pressScale = 1.06f;
  // The drawn scale now, stepped by the real time since the last call.
  float PressScaleNow();

 private:
  friend class UiSystem;
  bool pressed_ = false;
  float press_ = 0, pressSpeed_ = 0;  // 0 at rest, 1 held
  double pressTime_ = -1;
};

// A panel or banner that leaves with eased motion: switched off, it goes at once (no taps,
// nothing waits for it), while the UI draws its last picture for `duration` real seconds,
// fading out as `shrink` (a child by name; empty: the whole object) shrinks to `scale`.
class ExitMotion : public Component {
 public:
  float duration = 0.2f;
  float scale = 0.85f;
  std::string shrink;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class UiSystem;
  std::vector<Quad2D> picture_;  // what it drew in frame_
  size_t shrinkFrom_ = 0, shrinkTo_ = 0;
  Vec2 centre_;
  int64_t frame_ = -1;
  uint32_t glyphGeneration_ = 0;
};

// A one-line text box. Focused by a tap; typed text arrives through UiSystem::SubmitText and
// the Backspace and Enter keys.
class InputField : public Component {
 public:
  std::string text;
  int characterLimit = 0;  // 0: no limit
  bool interactable = true;
  Ref<GameObject> textComponent;  // a Text showing the value
  Ref<GameObject> placeholder;    // shown while the value is empty
  Event<std::string> onValueChanged;
  Event<std::string> onEndEdit;

  bool isFocused() const { return focused_; }
  void Focus();
  void Unfocus();  // ends the edit (onEndEdit)
  void SetText(const std::string& t);
  void TypeText(std::string_view utf8);
  void Backspace();
  void LateUpdate() override;  // shows the value and the caret

 private:
  friend class UiSystem;
  bool focused_ = false;
  float caretTime_ = 0;
};

// A horizontally paged scroll view. Its content (first child unless set) holds one page per
// active child; pages are sized to the view and laid side by side. A drag moves the content;
// the release snaps to the nearest page (a quick swipe turns one page), and settling on a
// different page raises onPageChanged with the page object. Runs on real time, so it works
// while the game is paused.
class PagedScrollView : public Component {
 public:
  Ref<GameObject> content;
  int startingPage = 0;
  float flingVelocity = 800;  // canvas units per second
  float snapSpeed = 12;       // 1/s: how quickly the content settles
  Event<GameObject*> onPageChanged;

  int currentPage() const { return page_; }  // the page settled on (or heading to)
  int pageCount() const;
  GameObject* Page(int index) const;
  void ScrollTo(int page);  // animates
  void JumpTo(int page);    // at once, raises onPageChanged when the page changes
  void NextPage() { ScrollTo(page_ + 1); }
  void PreviousPage() { ScrollTo(page_ - 1); }
  void ResetToStart();    // at once to startingPage, no event
  void ArrangePages() {}  // pages are arranged by every layout pass
  float contentOffset() const { return offset_; }
  bool isDragging() const { return dragging_; }

  void Awake() override;
  void Update() override;

  // Pointer drags (UiSystem), in canvas units.
  void BeginDrag();
  void Drag(float delta);
  void EndDrag(float velocity);

 private:
  friend class UiSystem;
  GameObject* Content() const;
  void Arrange(const Rect& viewRect);
  void Settle();
  float pageWidth_ = 0;
  float offset_ = 0, target_ = 0;
  int page_ = 0, reported_ = 0, dragStartPage_ = 0;
  bool dragging_ = false, animating_ = false, initialised_ = false;
};

void RegisterUiComponents(ComponentRegistry& r);

}  // namespace sr
