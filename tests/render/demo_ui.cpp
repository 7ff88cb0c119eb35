// The UI panel of the render demo: a button with a label and a filled bar in the bottom-left
// corner (screen x 20..340, y 20..170 at 540 x 960), drawn by the UI over the 3D scene.
#include "platform/input/input.h"
#include "platform/ui/ui.h"
#include "tests/render/demo_scene.h"

namespace sr {
namespace {

GameObject& Element(GameObject& parent, const char* name, RectLayout layout) {
  GameObject& o = CreateGameObject(name, &parent.transform());
  o.AddComponent<RectTransform>().SetLayout(layout);
  return o;
}

Image& Sliced(GameObject& o, Color c) {
  Image& img = o.AddComponent<Image>();
  img.sprite = "rounded_rect";
  img.type = ImageType::Sliced;
  img.color = c;
  return img;
}

}  // namespace

void AddDemoUi(Renderer* renderer) {
  Engine& engine = Engine::Get();
  RegisterUiComponents(engine.registry());
  // The system is added only if the engine has none, so building the demo twice in one engine does
  // not draw the UI through two systems.
  if (!engine.GetSystem<UiSystem>()) engine.AddSystem<UiSystem>(renderer, Input::Current());

  GameObject& canvas = CreateGameObject("Demo UI");
  canvas.AddComponent<RectTransform>();
  canvas.AddComponent<Canvas>();
  // Anchors at opposite corners with zero offset and size make the element fill its parent.
  const RectLayout stretch{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
  // Layout units here are half a pixel on a 540 x 960 screen: x runs from 40 / 2 = 20 to (40 +
  // 640) / 2 = 340, and y from 20 to (40 + 300) / 2 = 170.
  GameObject& panel = Element(canvas, "Panel", {{0, 0}, {0, 0}, {0, 0}, {40, 40}, {640, 300}});
  Sliced(panel, {1, 1, 1, 0.92f});
  panel.AddComponent<Shadow>().effectDistance = {0, -8};

  GameObject& button =
      Element(panel, "Button", {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -30}, {560, 130}});
  Sliced(button, {0.23f, 0.71f, 0.29f, 1});
  button.AddComponent<Button>();
  Text& label = Element(button, "Label", stretch).AddComponent<Text>();
  label.text = "PLAY";
  label.fontSize = 64;
  label.bold = true;

  GameObject& bar = Element(panel, "Bar", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 40}, {560, 60}});
  Sliced(bar, {0.17f, 0.18f, 0.29f, 1});
  // With stretched anchors the size is added to the parent's, so -12 leaves a border of 6 on each
  // side.
  Image& fill = Sliced(Element(bar, "Fill", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-12, -12}}),
                       {1, 0.79f, 0.16f, 1});
  // Replaces the Sliced type set by the helper, so that fillAmount takes effect. The percentage
  // text is a separate string and must be changed along with it.
  fill.type = ImageType::Filled;
  fill.fillAmount = 0.65f;
  Text& percent = Element(bar, "Percent", stretch).AddComponent<Text>();
  percent.text = "65%";
  percent.fontSize = 40;
  percent.bold = true;
}

}  // namespace sr
