// Greys out or restores a reward button and everything under it, remembering the colours
// it had. The shop screen owns one of these; the lose panel uses its own.
#pragma once

#include <map>

#include "platform/core/core.h"
#include "platform/math/math.h"

namespace sr {

class ButtonStateSetter : public Component {
 public:
  bool shoudRewardButtonsDisappear = false;
  Color disabledButtonColor{0.62f, 0.64f, 0.7f, 1};
  Color disabledBgColor{0.85f, 0.86f, 0.9f, 1};
  Color disabledTextColor{0.93f, 0.94f, 0.96f, 1};

  void SetButtonState(Transform& buttonParent, bool isEnabled);
  size_t storedColors() const { return colorsList.size(); }

 private:
  // Colour of each element before it was first greyed, by object.
  std::map<uint32_t, Color> colorsList;
};

}  // namespace sr
