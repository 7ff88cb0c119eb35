/*
 * Shows the ad overlay or the current dialog as one UI panel and keeps the services running each
 * frame. Create builds a hidden canvas once and sets panelsDrawnByUi, after which BeginFrame stops
 * passing raw touches on and the panel's button does the closing. LateUpdate then copies the
 * overlay or dialog state into the canvas every frame, so the view holds no panel state of its
 * own.
 */
#include "platform/input/input.h"
#include "platform/sdk/sdk.h"
#include "platform/ui/ui.h"

namespace sr {

void ServicesSystem::BeginFrame() {
  // Without this flag test a press on the close button would be handled twice, once here and once
  // by the button's listener.
  if (input_ && !services_.panelsDrawnByUi && services_.panelVisible()) {
    for (const Touch& t : input_->touches()) {
      // Only the start of a touch counts, so holding or dragging a finger does not act again.
      if (t.phase == TouchPhase::Began) services_.HandleTouch(t.position);
    }
  }
  services_.Update(Time::UnscaledDeltaTime());
}

namespace {

GameObject& Element(const char* name, GameObject& parent) {
  GameObject& o = CreateGameObject(name, &parent.transform());
  auto& rt = o.AddComponent<RectTransform>();
  // Placed in screen pixels from the bottom-left corner (the canvas is one unit a pixel).
  rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
  return o;
}

Text& Label(GameObject& o, TextAnchor alignment) {
  Text& t = o.AddComponent<Text>();
  t.alignment = alignment;
  t.color = Color::White();
  return t;
}

}  // namespace

ServicePanelView& ServicePanelView::Create(Services& services) {
  GameObject& holder = CreateGameObject("Service Panels");
  // The listener and the services pointer have to survive a change of scene, so the holder is kept
  // and the canvas with it, as its child.
  KeepAcrossLoads(holder);
  auto& view = holder.AddComponent<ServicePanelView>();
  view.services_ = &services;
  services.panelsDrawnByUi = true;

  GameObject& canvasObj = CreateGameObject("Service Panels Canvas", &holder.transform());
  canvasObj.AddComponent<RectTransform>();
  Canvas& canvas = canvasObj.AddComponent<Canvas>();
  canvas.sortingOrder = 1000;  // above every game screen
  canvas.scaleMode = CanvasScaleMode::ConstantPixelSize;

  GameObject& backdrop = Element("Backdrop", canvasObj);
  auto& brt = *backdrop.GetComponent<RectTransform>();
  brt.anchorMin = {0, 0};
  brt.anchorMax = {1, 1};
  brt.sizeDelta = {0, 0};
  backdrop.AddComponent<Image>().color = {0, 0, 0, 0.7f};

  GameObject& p = Element("Panel", canvasObj);
  Image& pi = p.AddComponent<Image>();
  pi.sprite = "rounded_rect";
  pi.type = ImageType::Sliced;
  pi.color = {0.16f, 0.2f, 0.3f, 1};
  GameObject& t = Element("Title", canvasObj);
  Text& titleText = Label(t, TextAnchor::UpperCenter);
  titleText.bold = true;
  titleText.bestFit = true;
  titleText.minFontSize = 12;
  GameObject& b = Element("Body", canvasObj);
  Label(b, TextAnchor::MiddleCenter);
  GameObject& btn = Element("Close Button", canvasObj);
  Image& bi = btn.AddComponent<Image>();
  bi.sprite = "rounded_rect";
  bi.type = ImageType::Sliced;
  bi.color = {0.9f, 0.35f, 0.3f, 1};
  // The listener holds a Ref, not a plain reference, so a click after the view is destroyed finds
  // null and does nothing.
  Ref<ServicePanelView> self = view;
  btn.AddComponent<Button>().onClick.AddListener([self] {
    ServicePanelView* v = self.Get();
    if (!v || !v->services_) return;
    // The ad is tested first, as in LateUpdate, so the button acts on the panel that is on screen.
    if (v->services_->adOverlay.visible()) {
      v->services_->adOverlay.CloseEarly();
    } else {
      v->services_->dialogs.Dismiss();
    }
  });
  GameObject& bl = Element("Label", btn);
  Label(bl, TextAnchor::MiddleCenter).bold = true;

  view.root = canvasObj;
  view.panel = p;
  view.title = t;
  view.body = b;
  view.button = btn;
  view.buttonLabel = bl;
  canvasObj.SetActive(false);
  return view;
}

void ServicePanelView::OnDestroy() {
  // Hands touches back to BeginFrame, which would otherwise leave an open panel with nothing to
  // close it.
  if (services_) services_->panelsDrawnByUi = false;
}

void ServicePanelView::Place(const Ref<GameObject>& o, const Rect& r) {
  auto* rt = o ? o->GetComponent<RectTransform>() : nullptr;
  if (!rt) return;
  rt->anchoredPosition = {r.x, r.y};
  rt->sizeDelta = {r.width, r.height};
}

void ServicePanelView::LateUpdate() {
  if (!services_ || !root) return;
  Services& s = *services_;
  if (UiSystem* ui = UiSystem::Current()) {
    Vec2 size = ui->screenSize();
    // HandleTouch uses this same size, so drawing and hit testing follow one screen.
    s.screen = {static_cast<int>(size.x), static_cast<int>(size.y)};
  }
  const bool video = s.adOverlay.visible();
  // A dialog that is open during an ad stays hidden and appears once the overlay is gone.
  const DialogHost::Dialog* dialog = video ? nullptr : s.dialogs.current();
  root->SetActive(video || dialog);
  if (!video && !dialog) return;

  PanelLayout l = LayoutPanel(s.screen, video);
  Place(panel, l.panel);
  // For a panel 500 high with a 60 high button, line is 90: the title starts 394 above the panel's
  // bottom edge, and the body spans 92 to 352, clear of both.
  const float line = l.panel.height * 0.18f;
  // The title keeps clear of the close button in the top-right corner (and stays centred).
  const float side = video ? l.closeButton.width + 24 : 16;
  Place(title,
        {l.panel.x + side, l.panel.y + l.panel.height - line - 16, l.panel.width - 2 * side, line});
  Place(body, {l.panel.x + 24, l.panel.y + l.closeButton.height + 32, l.panel.width - 48,
               l.panel.height - 2 * line - l.closeButton.height});
  Place(button, l.closeButton);
  // The label is a child of the button, so its position counts from the button's corner, not the
  // screen's.
  Place(buttonLabel, {0, 0, l.closeButton.width, l.closeButton.height});

  Text* tt = title->GetComponent<Text>();
  Text* bt = body->GetComponent<Text>();
  Text* lt = buttonLabel->GetComponent<Text>();
  // Font sizes are given for a screen 540 wide; at 1080 the unit is 2 and the button label gets
  // 60.
  const float unit = static_cast<float>(s.screen.width) / 540.0f;
  tt->fontSize = 34 * unit;
  lt->fontSize = 30 * unit;
  if (video) {
    tt->SetText(s.adOverlay.caption());
    bt->fontSize = 120 * unit;
    bt->SetText(std::to_string(s.adOverlay.countdownNumber()));
    lt->SetText("X");
  } else {
    tt->SetText(dialog->title);
    bt->fontSize = 26 * unit;
    bt->SetText(dialog->message);
    lt->SetText(dialog->button);
  }
}

}  // namespace sr
