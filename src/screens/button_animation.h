// The press animation of the game's buttons: the button grows while pressed and its
// background takes finalColor; released, it returns. Include "screens/screens.h".
#pragma once

#include "platform/core/core.h"
#include "platform/math/math.h"
#include "platform/tween/tween.h"

namespace sr {

class Button;
class Image;

class ButtonAnimation : public Component {
 public:
  Ref<GameObject> button;  // the object that is scaled (this object when unset)
  Ref<Image> bg;           // tinted (optional)
  Color initialColor = Color::White();
  Color finalColor{0.86f, 0.86f, 0.86f, 1};
  bool isDisabled = false;
  bool animated = false;
  bool instantDisable = false;
  float grow = 0.25f;  // added to the noted scale on each axis
  float duration = 0.25f;

  void Awake() override;
  void Update() override;  // follows the press of the button on this object

  void OnPointerEnter();
  void OnPointerExit();
  void EnableAnimation(bool enable, bool animate);
  Vec3 notedScale() const { return initialScale_; }

 private:
  Button* OwnButton() const;
  bool Blocked() const;  // a present button that is not interactable
  void ReturnToInitial();
  Transform* Scaled();
  Vec3 initialScale_{1, 1, 1};
  Tween tween_;
  bool wasPressed_ = false;
};

}  // namespace sr
