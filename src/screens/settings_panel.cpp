/*
 * Shows the stored sound, vibration and language settings and changes them on button presses. A
 * press on one of these writes the new value first and then calls Refresh, which reads the
 * database again, so the labels and tints follow what is stored. The privacy and tracking buttons
 * go to the publisher SDK or open a web page instead. Without a scene database the settings
 * buttons do nothing.
 */
#include "screens/settings_panel.h"

#include "data/auto_localized_text.h"
#include "data/data.h"
#include "data/settings_keys.h"
#include "data/system_language.h"
#include "platform/log/log.h"
#include "platform/sdk/sdk.h"
#include "platform/ui/ui.h"
#include "presentation/presentation.h"
#include "presentation/scene_db.h"
#include "screens/hide_in_android.h"

namespace sr {
namespace {

void PlayButton02() {
  if (SoundManager* s = Sounds()) s->PlayButton02();
}

}  // namespace

void SettingsPanel::OnEnable() {
  Refresh();
  // The data-settings option only where the platform asks before tracking.
  Services* s = ActiveServices();
  const bool tracking = s && s->publisher && s->publisher->IsTrackingAuthorizationRequired();
  // Both conditions share one SetActive, because showing the button for tracking alone would
  // override HideInAndroid on a platform where it hides.
  if (GameObject* b = dataSettingsButton.Get())
    b->SetActive(tracking && !(b->GetComponent<HideInAndroid>() && HideInAndroid::Hides()));
}

void SettingsPanel::Refresh() {
  DbManager* db = SceneDb();
  if (!db) return;
  const auto show = [&](const SettingKey& key, Ref<Text>& label, Ref<Image>& tint) {
    const bool on = db->IsSettingTrue(key);
    const std::string_view textKey = on ? "ON" : "OFF";
    if (Text* t = label.Get()) t->SetText(db->Localize(textKey));
    if (Image* i = tint.Get()) i->color = on ? onColor : offColor;
  };
  show(keys::AllowSound, soundLabel, soundSwitch);
  show(keys::AllowVibration, vibrationLabel, vibrationSwitch);
  if (Text* t = languageLabel.Get()) t->SetText(db->Localize("LANGUAGE_NAME"));
}

void SettingsPanel::OnLanguagePress(int step) {
  DbManager* db = SceneDb();
  if (!db) return;
  const std::span<const std::string_view> codes = LanguageCodes();
  const std::string current = db->userSettings().shortLanguage();
  // A current language that is not in the list counts as the first entry.
  int at = 0;
  for (size_t i = 0; i < codes.size(); ++i)
    if (codes[i] == current) at = static_cast<int>(i);
  const int n = static_cast<int>(codes.size());
  // The remainder of a negative number is negative in C++, so n is added and the remainder taken
  // again. With 5 languages, going back from index 0 gives -1, then 4, the last one. The list must
  // not be empty, or this divides by zero.
  db->userSettings().SetLanguage(std::string(codes[size_t(((at + step) % n + n) % n)]));
  // Every label of every screen, shown or waiting, in the new language.
  std::vector<AutoLocalizedText*> labels;
  FindObjectsOfType(labels, true);
  for (AutoLocalizedText* l : labels) l->Refresh(*db);
  // The ON and OFF texts and the language name are set by this panel, so they are translated again
  // here.
  Refresh();
  PlayButton02();
}

void SettingsPanel::OnVibrationPress() {
  DbManager* db = SceneDb();
  if (!db) return;
  db->SetSetting(keys::AllowVibration, db->IsSettingTrue(keys::AllowVibration) ? 0.0f : 1.0f);
  Refresh();
  PlayButton02();
}

void SettingsPanel::OnSoundPress() {
  DbManager* db = SceneDb();
  if (!db) return;
  // Read before the setting is written, since the lines below need the state from before the
  // press.
  const bool on = db->IsSettingTrue(keys::AllowSound);
  db->SetSetting(keys::AllowSound, on ? 0.0f : 1.0f);
  // The sound board sets both mixers (-80 dB off, 0 dB on) and stops what plays.
  if (SoundManager* s = Sounds()) s->SetSoundOn(!on);
  // The click is heard only when sound is being switched on, and after the sound board has been
  // told so.
  if (!on) PlayButton02();
  Refresh();
}

void SettingsPanel::OnPrivacyPolicyPress() {
  Services* s = ActiveServices();
  // The panel's own address comes first, then the one from the services; with neither, the SDK's
  // privacy screen takes the page's place.
  std::string url = privacyPolicyUrl;
  if (url.empty() && s) url = s->privacyUrl;
  if (url.empty()) {
    LogWarning("No privacy page is configured (\"privacy_url\" in services.json)");
    // The SDK's privacy screen says what this build does with data.
    if (s && s->publisher) s->publisher->ShowPrivacyScreen();
  } else if (s && s->urls) {
    s->urls->OpenUrl(url);
  }
  PlayButton02();
}

void SettingsPanel::OnPrivacySettings() {
  if (Services* s = ActiveServices(); s && s->publisher) s->publisher->ShowPrivacyScreen();
}

void SettingsPanel::OnDataSettings() {
  Services* s = ActiveServices();
  // One request at a time: asking_ stays set until the answer arrives, so further presses are
  // ignored.
  if (!s || !s->publisher || asking_) return;
  asking_ = true;
  Ref<SettingsPanel> self(this);
  s->publisher->RequestTrackingAuthorization([self](TrackingAuthorization) {
    SettingsPanel* p = self.Get();
    if (!p) return;
    p->asking_ = false;
    // The button goes away whatever the answer was; OnEnable decides anew whether to show it.
    if (GameObject* b = p->dataSettingsButton.Get()) b->SetActive(false);
  });
}

void SettingsPanel::OnClosePress() {
  PlayButton02();
  GameObject* p = panel.Get();
  (p ? p : &gameObject())->SetActive(false);
}

}  // namespace sr
