// Screens and HUD of the game scene: UIManager and its screens (assets/screens), the
// reward-button greying. docs/screens.md describes them.
#pragma once

#include <string_view>

#include "platform/core/core.h"
#include "screens/button_animation.h"
#include "screens/button_state.h"
#include "screens/countdown_controller.h"
#include "screens/hide_in_android.h"
#include "screens/levels_bar_manager.h"
#include "screens/map_manager.h"
#include "screens/rate_game.h"
#include "screens/settings_panel.h"
#include "screens/tutorial_helper1.h"
#include "screens/tutorial_manager.h"
#include "screens/tutorial_text_hider.h"
#include "screens/tutorial_trigger.h"
#include "screens/ui_manager.h"

namespace sr {

// Copies the screen assets/screens/<name>.json into the scene (under parent when given);
// null with one logged error when the file is missing or refused.
GameObject* LoadScreen(std::string_view name, Transform* parent = nullptr);

// Loads its screens at creation (the game scene holds one).
class ScreenLoader : public Component {
 public:
  std::vector<std::string> screens;
  void Awake() override;
};

void RegisterScreensComponents(ComponentRegistry& r);
// Parts of the above: the spotlight tutorial; settings, rating prompt and small widgets.
void RegisterTutorialComponents(ComponentRegistry& r);
void RegisterSettingsComponents(ComponentRegistry& r);
// The landing screen's level bar and the map (levels_bar_manager.h, map_manager.h).
void RegisterBarMapComponents(ComponentRegistry& r);

}  // namespace sr
