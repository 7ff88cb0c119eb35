/*
 * Walks everything under the given parent in three passes: buttons, other images, texts. Disabling
 * notes each colour before tinting it; enabling puts the noted colours back. Buttons also lose or
 * regain their shadow, press animation and interactivity along the way.
 */
#include "screens/button_state.h"

#include <vector>

#include "platform/ui/ui.h"
#include "screens/button_animation.h"

namespace sr {
namespace {

Color Mul(Color a, Color b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace

void ButtonStateSetter::SetButtonState(Transform& buttonParent, bool isEnabled) {
  GameObject& root = buttonParent.gameObject();
  if (shoudRewardButtonsDisappear) root.SetActive(isEnabled);
  // emplace keeps an existing entry, so greying twice in a row doesn't store the grey as the
  // original colour.
  auto store = [this](Graphic& g) { colorsList.emplace(g.gameObject().serial(), g.color); };
  auto restore = [this](Graphic& g) {
    auto it = colorsList.find(g.gameObject().serial());
    // An element that was never greyed has no entry and keeps its colour.
    if (it != colorsList.end()) g.color = it->second;
  };
  std::vector<Button*> buttons;
  root.GetComponentsInChildren(buttons, true);
  for (Button* b : buttons) {
    Image* img = b->gameObject().GetComponent<Image>();
    Shadow* shadow = b->gameObject().GetComponent<Shadow>();
    if (auto* anim = b->gameObject().GetComponent<ButtonAnimation>()) anim->SetEnabled(isEnabled);
    if (isEnabled) {
      if (shadow) shadow->SetEnabled(true);
      if (img) restore(*img);
    } else {
      if (img) {
        store(*img);
        img->color = disabledButtonColor;
      }
      if (shadow) shadow->SetEnabled(false);
    }
    b->SetInteractable(isEnabled);
  }
  std::vector<Image*> images;
  root.GetComponentsInChildren(images, true);
  for (Image* img : images) {
    // The first pass has already handled the images of buttons.
    if (img->gameObject().GetComponent<Button>()) continue;
    if (isEnabled) {
      restore(*img);
      continue;
    }
    store(*img);
    const bool direct = img->transform().parent() == &buttonParent;
    // Images directly under the parent come out darker than deeper ones: red is 0.85 * 0.85 =
    // 0.7225 against 0.85 * 0.93 = 0.7905.
    img->color = Mul(disabledBgColor, direct ? disabledBgColor : disabledTextColor);
  }
  std::vector<Text*> texts;
  root.GetComponentsInChildren(texts, true);
  for (Text* t : texts) {
    if (isEnabled) {
      restore(*t);
    } else {
      store(*t);
      t->color = disabledTextColor;
    }
  }
}

}  // namespace sr
