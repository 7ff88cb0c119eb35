// The settings panel of the landing screen: sound and vibration switches and the language
// (stored at once, so they survive a restart), the privacy page, and the publisher SDK's privacy
// and tracking options. Include "screens/screens.h", not this file.
#pragma once

#include <string>

#include "platform/core/core.h"
#include "platform/math/math.h"

namespace sr {

class Text;
class Image;

class SettingsPanel : public Component {
 public:
  // ---- scene references and settings
  Ref<GameObject> panel;  // what the close button hides (this object when unset)
  Ref<Text> soundLabel, vibrationLabel;
  Ref<Image> soundSwitch, vibrationSwitch;  // tinted by the state
  Ref<GameObject> dataSettingsButton;
  Ref<Text> languageLabel;  // the chosen language, in its own words
  Color onColor{0.23f, 0.71f, 0.29f, 1};
  Color offColor{0.62f, 0.64f, 0.7f, 1};
  // The privacy page; empty: the services' "privacy_url" setting.
  std::string privacyPolicyUrl;

  void OnEnable() override;

  void OnVibrationPress();
  void OnSoundPress();
  void OnPrivacyPolicyPress();
  void OnPrivacySettings();
  void OnDataSettings();
  void OnClosePress();
  // The next (step 1) or previous (step -1) language; every text on screen follows at once.
  void OnLanguagePress(int step);

  // Labels and tints from the stored switches.
  void Refresh();

 private:
  bool asking_ = false;
};

}  // namespace sr
