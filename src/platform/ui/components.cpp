/*
 * Implements the behaviour behind the UI components and registers their settings and operations by
 * name. A layout pass supplies the rects and transforms that RectTransform reads back. Canvases,
 * exit ghosts and text focus are handed to the current UiSystem, and each such call tolerates
 * there being none. PagedScrollView is a small state machine: Arrange places the pages and
 * starting page, drags or ScrollTo set a target, Update eases towards it, and Settle reports the
 * page once it has arrived. Button and InputField keep their own press and caret state and raise
 * events from it.
 */
#include <algorithm>
#include <cmath>

#include "platform/log/log.h"
#include "platform/ui/ui.h"

namespace sr {

// ---- RectTransform

void RectTransform::SetLayout(const RectLayout& l) {
  anchorMin = l.anchorMin;
  anchorMax = l.anchorMax;
  pivot = l.pivot;
  anchoredPosition = l.anchoredPosition;
  sizeDelta = l.sizeDelta;
}

// Takes the extremes of all four transformed corners, because under rotation any corner can be the
// outermost. A 100 by 100 square turned by 45 degrees gives a box about 141 wide and high.
Rect RectTransform::ScreenBounds() const {
  Vec2 c[4] = {toScreen_.Apply({rect_.x, rect_.y}),
               toScreen_.Apply({rect_.x + rect_.width, rect_.y}),
               toScreen_.Apply({rect_.x + rect_.width, rect_.y + rect_.height}),
               toScreen_.Apply({rect_.x, rect_.y + rect_.height})};
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (Vec2 p : c) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
  HitTarget t{rect_, toScreen_};
  return t.Contains(screen);
}

// Inverts the layout: the screen point is taken into the parent's space, and its distance from the
// anchor reference point is the anchored position. A parent-space point of (300, 500) with a
// reference of (100, 200) gives (200, 300). The element's own toScreen_ is not updated here, so
// ScreenPosition() still reports the old place until the next layout pass.
void RectTransform::SetScreenPosition(Vec2 screen) {
  // An element no layout pass has reached yet has no usable parentToScreen_ or parentReference_,
  // so a pass is run first.
  if (!placed_)
    if (UiSystem* ui = UiSystem::Current()) ui->Layout();
  Vec2 local = parentToScreen_.Inverse().Apply(screen);
  anchoredPosition = local - parentReference_;
}

// ---- Canvas

void Canvas::OnEnable() {
  if (UiSystem* ui = UiSystem::Current()) ui->AddCanvas(this);
}

void Canvas::OnDisable() {
  if (UiSystem* ui = UiSystem::Current()) ui->RemoveCanvas(this);
}

// ---- Button

bool Button::IsInteractable() const {
  if (!interactable) return false;
  // The walk starts at the button's own object and goes up to the root, so one locked group at any
  // level is enough to refuse. A disabled CanvasGroup is passed over.
  for (const Transform* t = &transform(); t; t = t->parent())
    if (const CanvasGroup* g = t->gameObject().GetComponent<CanvasGroup>())
      if (g->enabled() && !g->interactable) return false;
  return true;
}

// The state is checked again here, so a call through the registered "Click" operation obeys the
// same rules as a tap.
void Button::Click() {
  if (IsInteractable() && isActiveAndEnabled()) onClick.Invoke();
}

float Button::PressScaleNow() {
  const double now = Time::RealTime();
  // The first call only starts the clock, with a dt of 0. Later gaps are capped at 0.25 s, which
  // bounds the loop below to about 60 steps after a long pause.
  float dt = pressTime_ < 0 ? 0 : static_cast<float>(std::min(0.25, now - pressTime_));
  pressTime_ = now;
  // A spring: quick to grow, past rest once when let go, then still.
  const float target = pressed_ ? 1.0f : 0.0f;
  // The spring is integrated in steps of at most 1/240 s, with a shorter last step for the
  // remainder, so a slow frame neither makes it unstable nor changes its feel much.
  constexpr float kStep = 1.0f / 240;
  for (; dt > 0; dt -= kStep) {
    const float h = std::min(dt, kStep);
    // Speed is updated before position, which keeps the integration stable. Damping of 24 is below
    // the critical 2 * sqrt(420), about 41, and that is what lets the spring overshoot. From rest
    // with the button held, the first full step gives a speed of 1.75 and a press_ of about 0.007.
    pressSpeed_ += (420 * (target - press_) - 24 * pressSpeed_) * h;
    press_ += pressSpeed_ * h;
  }
  // Both position and speed must be tiny: while swinging past rest press_ is near 0 but still
  // moving, and stopping there would cut off the overshoot.
  if (!pressed_ && std::fabs(press_) < 1e-3f && std::fabs(pressSpeed_) < 1e-2f)
    press_ = pressSpeed_ = 0;
  // Maps press_ to a scale: with pressScale 1.06, a press_ of 0.5 draws at 1.03. Values outside 0
  // to 1 during overshoot pass through.
  return 1 + (pressScale - 1) * press_;
}

// ---- ExitMotion

void ExitMotion::OnEnable() {
  // An object shown again must not appear together with its own fading picture, so the ghost goes
  // first.
  if (UiSystem* ui = UiSystem::Current()) ui->DropGhost(gameObject());
}

void ExitMotion::OnDisable() {
  if (UiSystem* ui = UiSystem::Current()) ui->AddGhost(*this);
}

// ---- InputField

void InputField::Focus() {
  if (!interactable || !isActiveAndEnabled()) return;
  if (UiSystem* ui = UiSystem::Current()) {
    ui->Focus(this);
  } else {
    // Without a UiSystem the field keeps its focus by itself; Unfocus has the matching branch.
    focused_ = true;
  }
}

void InputField::Unfocus() {
  if (!focused_) return;
  UiSystem* ui = UiSystem::Current();
  if (ui && ui->focusedField() == this) {
    ui->Focus(nullptr);
  } else {
    // The flag is cleared before the event, so a handler that calls Unfocus again returns at once.
    focused_ = false;
    onEndEdit.Invoke(text);
  }
}

// An equal value raises no event, so a handler that writes the same text back does not loop.
// characterLimit is not applied here.
void InputField::SetText(const std::string& t) {
  if (t == text) return;
  text = t;
  onValueChanged.Invoke(text);
}

// Builds the whole result in a copy and hands it over once, so a long string raises onValueChanged
// at most once, and not at all if every character was dropped.
void InputField::TypeText(std::string_view utf8) {
  std::string next = text;
  for (char32_t cp : DecodeUtf8(utf8)) {
    if (cp < 0x20 || cp == 0x7F) continue;  // control characters never enter the value
    // The limit counts code points, not bytes: a two-character value such as "é€" takes 5 bytes
    // yet still leaves room for one more under a limit of 3.
    if (characterLimit > 0 && CodepointCount(next) >= size_t(characterLimit)) break;
    AppendUtf8(next, cp);
  }
  SetText(next);
}

void InputField::Backspace() {
  if (text.empty()) return;
  // Decoding first removes a whole code point; dropping the last byte could leave broken UTF-8.
  std::u32string chars = DecodeUtf8(text);
  chars.pop_back();
  SetText(EncodeUtf8(chars));
}

void InputField::LateUpdate() {
  // Zeroing the time while unfocused makes the caret visible at the start of each edit. Unscaled
  // time keeps it blinking while the game is paused.
  caretTime_ = focused_ ? caretTime_ + Time::UnscaledDeltaTime() : 0;
  if (GameObject* o = textComponent.Get())
    if (Text* t = o->GetComponent<Text>()) {
      t->richText = false;  // what the player types is shown as typed
      // Shown for the first half of each second: a caretTime_ of 2.3 shows it, 2.7 hides it. The
      // bar goes only into the displayed text, never into the value.
      bool caret = focused_ && std::fmod(caretTime_, 1.0f) < 0.5f;
      t->text = caret ? text + "|" : text;
    }
  if (GameObject* p = placeholder.Get()) {
    bool show = text.empty();
    if (p->activeSelf() != show) p->SetActive(show);
  }
}

// ---- PagedScrollView

GameObject* PagedScrollView::Content() const {
  if (GameObject* c = content.Get()) return c;
  Transform* first = transform().GetChild(0);
  return first ? &first->gameObject() : nullptr;
}

int PagedScrollView::pageCount() const {
  GameObject* c = Content();
  if (!c) return 0;
  int n = 0;
  for (Transform* t : c->transform().children()) n += t->gameObject().activeSelf() ? 1 : 0;
  return n;
}

// The index counts active children only: with children A, B (inactive) and C, Page(1) is C. A
// negative index or one past the end gives nullptr.
GameObject* PagedScrollView::Page(int index) const {
  GameObject* c = Content();
  if (!c || index < 0) return nullptr;
  for (Transform* t : c->transform().children())
    if (t->gameObject().activeSelf() && index-- == 0) return &t->gameObject();
  return nullptr;
}

void PagedScrollView::Awake() {
  // Only the lower bound is applied here; the first Arrange clamps against the real page count.
  // Setting reported_ as well means the starting page raises no event.
  page_ = reported_ = std::max(0, startingPage);
}

void PagedScrollView::ScrollTo(int page) {
  // The inner max keeps the upper bound at 0 when there are no pages, since std::clamp needs low
  // <= high.
  page_ = std::clamp(page, 0, std::max(0, pageCount() - 1));
  // Higher pages lie to the right, so the content moves left to show them: page 2 at a width of
  // 1080 has the offset -2160.
  target_ = -float(page_) * pageWidth_;
  animating_ = true;
  dragging_ = false;
}

void PagedScrollView::JumpTo(int page) {
  page_ = std::clamp(page, 0, std::max(0, pageCount() - 1));
  offset_ = target_ = -float(page_) * pageWidth_;
  animating_ = false;
  Settle();
}

void PagedScrollView::ResetToStart() {
  // reported_ moves along with page_, so a later Settle finds nothing to announce.
  page_ = reported_ = std::clamp(startingPage, 0, std::max(0, pageCount() - 1));
  offset_ = target_ = -float(page_) * pageWidth_;
  animating_ = dragging_ = false;
}

void PagedScrollView::BeginDrag() {
  dragging_ = true;
  animating_ = false;
  dragStartPage_ = page_;
}

void PagedScrollView::Drag(float delta) {
  if (!dragging_) return;
  // Past either end the content follows at half speed, so the edge is felt.
  float minOffset = -float(std::max(0, pageCount() - 1)) * pageWidth_;
  // Only movement further out is slowed; pulling back runs at full speed. With three pages of
  // width 100 the range is -200 to 0, so at offset 10 a delta of 20 moves the content by 10.
  bool beyond = (offset_ > 0 && delta > 0) || (offset_ < minOffset && delta < 0);
  offset_ += beyond ? delta * 0.5f : delta;
}

void PagedScrollView::EndDrag(float velocity) {
  if (!dragging_) return;
  dragging_ = false;
  // page_ changes at release, but onPageChanged waits until Update has brought the content to
  // rest. A drag that snaps back to the reported page raises nothing.
  page_ = SnapPageOnRelease({pageWidth_, pageCount(), flingVelocity}, dragStartPage_, offset_,
                            velocity);
  target_ = -float(page_) * pageWidth_;
  animating_ = true;
}

void PagedScrollView::Settle() {
  if (page_ == reported_) return;
  // Recorded before the event, so a handler that jumps to the same page does not raise it again.
  // The handler receives nullptr when no active page is left.
  reported_ = page_;
  onPageChanged.Invoke(Page(page_));
}

void PagedScrollView::Update() {
  if (!animating_ || dragging_) return;
  float dt = Time::UnscaledDeltaTime();
  // The exponential makes the easing independent of frame rate: two half-length frames cover the
  // same distance as one full one. With snapSpeed 12 at 60 frames per second, k is about 0.18.
  float k = 1.0f - std::exp(-snapSpeed * dt);
  offset_ += (target_ - offset_) * k;
  // The easing only approaches its target, so the last half unit is closed in one step; without
  // this the page would not be reported.
  if (std::fabs(target_ - offset_) < 0.5f) {
    offset_ = target_;
    animating_ = false;
    Settle();
  }
}

void PagedScrollView::Arrange(const Rect& view) {
  pageWidth_ = view.width;
  GameObject* c = Content();
  if (!c) return;
  int n = pageCount();
  if (!initialised_) {
    page_ = reported_ = std::clamp(startingPage, 0, std::max(0, n - 1));
    offset_ = -float(page_) * pageWidth_;
    initialised_ = true;
  }
  // Happens when pages were removed or deactivated. Animating to the new last page lets Update
  // finish the move and Settle report it.
  if (page_ > std::max(0, n - 1)) {
    page_ = std::max(0, n - 1);
    animating_ = true;
  }
  target_ = -float(page_) * pageWidth_;
  if (!dragging_ && !animating_) offset_ = target_;  // also follows a resized view
  RectTransform* crt = c->GetComponent<RectTransform>();
  if (!crt) crt = &c->AddComponent<RectTransform>();
  // Pinned to the view's left edge and stretched over its full height, with the scroll offset as
  // position. Three pages in a 1080 wide view make the content 3240 wide.
  crt->SetLayout({{0, 0}, {0, 1}, {0, 0.5f}, {offset_, 0}, {pageWidth_ * float(n), 0}});
  int k = 0;
  for (Transform* t : c->transform().children()) {
    GameObject& page = t->gameObject();
    if (!page.activeSelf()) continue;
    RectTransform* prt = page.GetComponent<RectTransform>();
    if (!prt) prt = &page.AddComponent<RectTransform>();
    // k advances only for active pages, so a hidden one leaves no gap: the active pages sit at 0,
    // 1080, 2160 and so on for a width of 1080.
    prt->SetLayout({{0, 0}, {0, 1}, {0, 0.5f}, {pageWidth_ * float(k++), 0}, {pageWidth_, 0}});
  }
}

// ---- Text

TextStyle Text::style() const {
  // bestFit and minFontSize are not part of the style, so it carries the requested fontSize rather
  // than a shrunken one.
  TextStyle s;
  s.fontSize = fontSize;
  s.alignment = alignment;
  s.color = color;
  s.bold = bold;
  s.richText = richText;
  s.wrap = wrap;
  s.lineSpacing = lineSpacing;
  return s;
}

// ---- registration

namespace {
// A pointer to an inherited member has the base's type, here Color Graphic::*, so each is cast to
// a member of T, the component being registered.
template <class T>
void GraphicSettings(ComponentTypeBuilder<T>& b) {
  b.Field("color", static_cast<Color T::*>(&Graphic::color))
      .Field("raycastTarget", static_cast<bool T::*>(&Graphic::raycastTarget))
      .Operation("SetAlpha", static_cast<void (T::*)(float)>(&Graphic::SetAlpha))
      .Operation("SetRaycastTarget", static_cast<void (T::*)(bool)>(&Graphic::SetRaycastTarget));
}
template <class T>
void ShadowSettings(ComponentTypeBuilder<T>& b) {
  b.Field("effectColor", static_cast<Color T::*>(&Shadow::effectColor))
      .Field("effectDistance", static_cast<Vec2 T::*>(&Shadow::effectDistance));
}
}  // namespace

// The strings are independent of the C++ names, as with "imageType" for Image::type, so renaming a
// member leaves its registered name alone. Runtime state such as offsets, focus and press values
// is not registered.
void RegisterUiComponents(ComponentRegistry& r) {
  r.Register<RectTransform>("RectTransform")
      .Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("pivot", &RectTransform::pivot)
      .Field("anchoredPosition", &RectTransform::anchoredPosition)
      .Field("sizeDelta", &RectTransform::sizeDelta);
  r.Register<Canvas>("Canvas")
      .Field("sortingOrder", &Canvas::sortingOrder)
      .Field("referenceResolution", &Canvas::referenceResolution)
      .Enum("scaleMode", &Canvas::scaleMode,
            {{"Expand", CanvasScaleMode::Expand},
             {"MatchWidthOrHeight", CanvasScaleMode::MatchWidthOrHeight},
             {"ConstantPixelSize", CanvasScaleMode::ConstantPixelSize}})
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
  r.Register<CanvasGroup>("CanvasGroup")
      .Field("alpha", &CanvasGroup::alpha)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .Operation("SetAlpha", &CanvasGroup::SetAlpha)
      .Operation("SetInteractable", &CanvasGroup::SetInteractable)
      .Operation("SetBlocksRaycasts", &CanvasGroup::SetBlocksRaycasts);
  r.Register<RectMask>("RectMask");

  auto image = r.Register<Image>("Image");
  GraphicSettings(image);
  image.Field("sprite", &Image::sprite)
      .Enum("imageType", &Image::type,
            {{"Simple", ImageType::Simple},
             {"Sliced", ImageType::Sliced},
             {"Filled", ImageType::Filled}})
      .Enum("fillMethod", &Image::fillMethod,
            {{"Horizontal", FillMethod::Horizontal},
             {"Vertical", FillMethod::Vertical},
             {"Radial360", FillMethod::Radial360}})
      .Field("fillOrigin", &Image::fillOrigin)
      .Field("fillAmount", &Image::fillAmount)
      .Field("fillClockwise", &Image::fillClockwise)
      .Field("preserveAspect", &Image::preserveAspect)
      .Field("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier)
      .Operation("SetFillAmount", &Image::SetFillAmount)
      .Operation("SetSprite", &Image::SetSprite);

  auto text = r.Register<Text>("Text");
  GraphicSettings(text);
  text.Field("text", &Text::text)
      .Field("fontSize", &Text::fontSize)
      .Enum("alignment", &Text::alignment, kTextAnchorNames)
      .Field("bold", &Text::bold)
      .Field("richText", &Text::richText)
      .Field("wrap", &Text::wrap)
      .Field("lineSpacing", &Text::lineSpacing)
      .Field("bestFit", &Text::bestFit)
      .Field("minFontSize", &Text::minFontSize)
      .Operation("SetText", &Text::SetText);

  auto raw = r.Register<RawImage>("RawImage");
  GraphicSettings(raw);

  auto shadow = r.Register<Shadow>("Shadow");
  ShadowSettings(shadow);
  auto outline = r.Register<Outline>("Outline");
  // Outline gets the same two settings as its base Shadow; only its default distance differs, set
  // in its constructor.
  ShadowSettings(outline);

  r.Register<Button>("Button")
      .Field("interactable", &Button::interactable)
      .Field("normalColor", &Button::normalColor)
      .Field("pressedColor", &Button::pressedColor)
      .Field("disabledColor", &Button::disabledColor)
      .Field("targetGraphic", &Button::targetGraphic)
      .Field("pressScale", &Button::pressScale)
      .Field("onClick", &Button::onClick)
      .Operation("SetInteractable", &Button::SetInteractable)
      .Operation("Click", &Button::Click);

  r.Register<ExitMotion>("ExitMotion")
      .Field("duration", &ExitMotion::duration)
      .Field("scale", &ExitMotion::scale)
      .Field("shrink", &ExitMotion::shrink);

  r.Register<InputField>("InputField")
      .Field("text", &InputField::text)
      .Field("characterLimit", &InputField::characterLimit)
      .Field("interactable", &InputField::interactable)
      .Field("textComponent", &InputField::textComponent)
      .Field("placeholder", &InputField::placeholder)
      .Field("onValueChanged", &InputField::onValueChanged)
      .Field("onEndEdit", &InputField::onEndEdit)
      .Operation("SetText", &InputField::SetText)
      .Operation("Focus", &InputField::Focus)
      .Operation("Unfocus", &InputField::Unfocus);

  r.Register<PagedScrollView>("PagedScrollView")
      .Field("content", &PagedScrollView::content)
      .Field("startingPage", &PagedScrollView::startingPage)
      .Field("flingVelocity", &PagedScrollView::flingVelocity)
      .Field("snapSpeed", &PagedScrollView::snapSpeed)
      .Field("onPageChanged", &PagedScrollView::onPageChanged)
      .Operation("ScrollTo", &PagedScrollView::ScrollTo)
      .Operation("JumpTo", &PagedScrollView::JumpTo)
      .Operation("NextPage", &PagedScrollView::NextPage)
      .Operation("PreviousPage", &PagedScrollView::PreviousPage)
      .Operation("ResetToStart", &PagedScrollView::ResetToStart)
      .Operation("ArrangePages", &PagedScrollView::ArrangePages);
}

}  // namespace sr
