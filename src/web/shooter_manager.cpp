/*
 * Turns presses into thrown webs while the game is being played. Update settles the turbo clock
 * first, so that the press, release and hold checks after it see the current mode, and ends with
 * the idle hint. ThrowNewHook works out where a web starts and where it aims on the z = 0 plane,
 * copies the pack chosen in Awake and hands it the target, then trims old packs. Turbo time is a
 * value shared across scenes, loaded in Awake and saved on refill, pause, quit and destruction.
 */
#include "web/shooter_manager.h"

#include <algorithm>
#include <cmath>

#include "data/data.h"
#include "data/settings_keys.h"
#include "flow/flow.h"
#include "platform/haptics/haptics.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render.h"
#include "platform/sdk/sdk.h"
#include "platform/ui/ui.h"
#include "web/hook_behaviour.h"
#include "web/hook_pack.h"
#include "web/web_seams.h"

namespace sr {

namespace {

DbManager* SceneDb() {
  return DbManager::Find();
}

bool TutorialShowing() {
  return GameManager::AnyListener([](TutorialListener& l) { return l.IsShowingTutorial(); });
}

}  // namespace

void ShooterManager::Awake() {
  std::string skin;
  if (DbManager* db = SceneDb()) skin = db->currentState().currentWebSkin;
  for (const TemplateRef& t : hookSkinPrefabList)
    if (t.name == skin) {
      hookPackPrefab = t;
      break;
    }
  if (!hookPackPrefab) {
    if (hookSkinPrefabList.empty()) {
      LogError("ShooterManager: no web packs in hookSkinPrefabList; touches throw nothing");
    } else {
      // A skin without its pack still throws webs: the first pack stands in.
      hookPackPrefab = hookSkinPrefabList.front();
      LogWarning("ShooterManager: no web pack named \"{}\"; using \"{}\"", skin,
                 hookPackPrefab.name);
    }
  }
  *powerModeRemainingTime = Get(Prefs::Run(), keys::PowerRemainingTime);
}

void ShooterManager::OnDestroy() {
  SavePowerTime();
}

// Awake loads this key over the session value, so a change not saved here is gone at the next
// Awake.
void ShooterManager::SavePowerTime() const {
  Set(Prefs::Run(), keys::PowerRemainingTime, *powerModeRemainingTime);
}

void ShooterManager::OnApplicationPause(bool paused) {
  if (paused) SavePowerTime();
}

void ShooterManager::OnApplicationQuit() {
  SavePowerTime();
}

void ShooterManager::AddTurboTime() {
  *powerModeRemainingTime = powerModeDuration;
  SavePowerTime();
}

// Expects whole seconds, which ControlPowerMode keeps whole by taking off 1 at a time: 9 is padded
// to "09", 10 is not.
std::string ShooterManager::TimerText(float remaining) {
  return fmt::format("00:{}{}", remaining <= 9 ? "0" : "", remaining);
}

void ShooterManager::ControlPowerMode() {
#ifdef SR_DEV_BUILD
  if (Input* in = Input::Current(); in && in->GetKeyDown(Key::P))
    *powerModeRemainingTime = powerModeDuration;
#endif
  Text* label = powerUpTimer.Get();
  if (*powerModeRemainingTime <= 0) {
    continuousMode = false;
    if (label) label->gameObject().SetActive(false);
    return;
  }
  if (label) {
    label->gameObject().SetActive(true);
    label->SetText(TimerText(*powerModeRemainingTime));
  }
  continuousMode = true;
  // Unscaled time keeps slow motion from stretching turbo, while a time scale of 0.1 or less, as
  // in a pause, stops the count.
  if (Time::TimeScale() > 0.1f) {
    currentCheck += Time::UnscaledDeltaTime();
    if (currentCheck >= powerModeCheckInterval) {
      *powerModeRemainingTime -= 1;
      currentCheck = 0;
    }
  }
}

bool ShooterManager::TouchAllowed() const {
  Input* in = Input::Current();
  if (!in || in->IsPointerOverUI()) return false;
  if (Services* s = ActiveServices(); s && s->panelVisible()) return false;
  GameManager* gm = GameManager::get();
  LevelView* phase = gm ? gm->currentPhase.Get() : nullptr;
  // In a tutorial phase touches count only while a tutorial is on screen.
  return !(phase && phase->isTutorial) || TutorialShowing();
}

void ShooterManager::Update() {
  GameManager* gm = GameManager::get();
  if (!gm || !gm->areWePlaying) return;
  ControlPowerMode();
  Input* in = Input::Current();
  if (in && in->GetMouseButtonDown(0) && TouchAllowed()) {
    ThrowNewHook(holdingDown);
    if (continuousMode) holdingDown = true;
    currentTimeToShowAfkMessage = 0;
    if (showingAfkMessage) {
      TellWebListeners([](WebListener& l) { l.HideAfkMessage(); });
      showingAfkMessage = false;
    }
  }
  if (in && in->GetMouseButtonUp(0) && continuousMode) {
    holdingDown = false;
    // Starting below zero delays the first repeat of the next hold: with the default interval it
    // comes after 0.07 s, later ones after 0.02 s at the soonest.
    currentHookTime = -0.05f;
  }
  if (holdingDown && continuousMode) {
    currentHookTime += Time::DeltaTime();
    // The timer restarts from 0, so a frame makes at most one held throw; at 60 frames a second a
    // 0.02 s interval throws on every second frame.
    if (currentHookTime >= continuosHookInterval) {
      ++throwCount;
      ThrowNewHook(true);
      currentHookTime = 0;
      TellWebListeners([](WebListener& l) { l.HideTurboWebHold(); });
    }
  }
  if (continuousMode && !holdingDown)
    TellWebListeners([](WebListener& l) { l.ShowTurboWebHold(); });
  currentTimeToShowAfkMessage += Time::DeltaTime();
  if (currentTimeToShowAfkMessage >= timeToShowAfkMessage && !showingAfkMessage &&
      gm->currentPhaseIndex == 0 && !TutorialShowing()) {
    TellWebListeners([](WebListener& l) { l.ShowAfkMessage(); });
    showingAfkMessage = true;
  }
}

void ShooterManager::ThrowNewHook(bool isContinuous) {
  if (Time::TimeScale() == 0) return;
  GameManager* gm = GameManager::get();
  currentLevel = gm ? gm->currentPhase : Ref<LevelView>();
  Camera* cam = gm && gm->mainCam ? gm->mainCam.Get() : Camera::main();
  if (!cam) return;
  // With the camera at z -10 looking along z, a depth of 10 puts converted screen points on the z
  // = 0 plane.
  const float depth = -cam->transform().position().z;
  const float w = static_cast<float>(cam->pixelWidth());
  const float h = static_cast<float>(cam->pixelHeight());
  Input* in = Input::Current();
  const Vec2 touch = in ? in->mousePosition() : Vec2{w * 0.5f, h * 0.5f};

  Vec3 originScreen{throwCount % 2 == 0 ? w * 0.25f : w * 0.75f, h, depth};
  float outwards = 0;
  LevelView* phase = currentLevel.Get();
  if (phase && (phase->hooksFromLeft || phase->hooksFromRight) &&
      !phase->lateralHookHeights.empty()) {
    const std::vector<float>& heights = phase->lateralHookHeights;
    // A phase with one height uses it for both sides of the alternation.
    const size_t index =
        std::min(static_cast<size_t>(std::abs(throwCount % 2)), heights.size() - 1);
    // With both sides allowed, the touched half of the screen picks the side; otherwise it is the
    // one side that is set.
    const bool both = phase->hooksFromLeft && phase->hooksFromRight;
    bool right = !phase->hooksFromLeft;
    if (both) right = cam->ScreenToViewportPoint({touch.x, touch.y, depth}).x > 0.5f;
    // Heights are percentages of the screen: 60 on a screen 960 pixels high starts the web at 576.
    originScreen = {right ? w : 0.0f, h * heights[index] / 100.0f, depth};
    if (!both) outwards = right ? 0.15f : -0.15f;
  }
  Vec3 origin = cam->ScreenToWorldPoint(originScreen);
  origin.x += outwards;
  origin.z = 0;
  Vec3 target = cam->ScreenToWorldPoint({touch.x, touch.y, depth});
  target.z = 0;
  // A touch in the top tenth, above 864 of 960 pixels, ends here, before the effects, the sound
  // and the throw count.
  if (touch.y > h - h / 10.0f) return;

  GameObject* tpl = hookPackPrefab.Get();
  HookPack* tplPack = tpl ? tpl->GetComponent<HookPack>() : nullptr;
  const std::string sound = tplPack ? tplPack->webSound : std::string();
  TellWebListeners([&](WebListener& l) {
    l.MakePressEffects(target);
    l.PlayWebThrow(sound);
  });
  if (!tpl) return;
  GameObject* copy = Instantiate(hookPackPrefab, origin, Quat::Identity());
  HookPack* pack = copy ? copy->GetComponent<HookPack>() : nullptr;
  wholeHook = Ref<HookPack>(pack);
  if (pack) {
    if (HookBehaviour* hook = pack->hook.Get())
      hook->SetTargetDirection(this, pack, target, isContinuous);
    livePacks_.push_back(Ref<HookPack>(pack));
    TrimPacks();
  }
  ++throwCount;
  // Turbo pulses only on its third, sixth, ninth web and so on, counted on from one turbo run to
  // the next.
  if (!continuousMode) {
    Vibrate();
  } else if (++vibrationHookIndex % 3 == 0) {
    Vibrate();
  }
}

void ShooterManager::TrimPacks() {
  std::erase_if(livePacks_, [](const Ref<HookPack>& p) { return !p; });
  // Oldest first, and only a pack whose web holds nothing (broken, trapped, let go): a web
  // that holds weight or is stuck to scenery stays until the level ends.
  while (static_cast<int>(livePacks_.size()) > kMaxLivePacks) {
    auto victim = livePacks_.end();
    for (auto it = livePacks_.begin(); it != livePacks_.end(); ++it) {
      HookBehaviour* hook = (*it)->hook.Get();
      // A pack without a web goes too; a web still in flight has not impacted and is spared.
      if (!hook || (hook->hasImpacted && !hook->IsStuck())) {
        victim = it;
        break;
      }
    }
    // When no pack qualifies the list stays over the limit; the erase below needs a real element.
    if (victim == livePacks_.end()) break;
    if (HookPack* p = victim->Get()) Destroy(&p->gameObject());
    livePacks_.erase(victim);
  }
}

void ShooterManager::Vibrate() {
  PlayHapticPulse(HapticPulse::LightImpact, SceneDb());
}

}  // namespace sr
