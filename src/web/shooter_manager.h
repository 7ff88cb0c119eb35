// Touches to thrown webs, turbo mode and the idle hint. Include "web/web.h", not this file.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "objects/objects.h"
#include "platform/core/core.h"
#include "platform/math/math.h"

namespace sr {

class HookPack;
class LevelView;
class Text;
class Camera;

class ShooterManager : public Component, public ObjectsListener {
 public:
  // Seconds of turbo left: survives scene loads, stored under "PowerRemainingTime".
  static inline SessionValue<float> powerModeRemainingTime{0.0f};
  // Stuck packs kept alive at most (webs holding weight that their object needs are never
  // cleared, so the count can pass this while they hold).
  static constexpr int kMaxLivePacks = 64;

  static ShooterManager* get() { return SceneSingleton<ShooterManager>::Get(); }

  // ---- scene settings
  float shootSpeed = 5;
  float bossSpeedAfterSave = 6;
  float timeToShowAfkMessage = 5;
  std::vector<TemplateRef> hookSkinPrefabList;
  Ref<Text> powerUpTimer;
  float continuosHookInterval = 0.02f;
  float powerModeDuration = 20;
  float powerModeCheckInterval = 1;

  // ---- run-time
  TemplateRef hookPackPrefab;
  int throwCount = 0;
  Ref<HookPack> wholeHook;
  float currentTimeToShowAfkMessage = 0;
  bool showingAfkMessage = false;
  bool holdingDown = false;
  float currentHookTime = -0.05f;
  bool continuousMode = false;
  float currentCheck = 0;
  int vibrationHookIndex = 0;
  Ref<LevelView> currentLevel;

  void Awake() override;
  void OnEnable() override { JoinListeners<ObjectsListener>(this); }
  void OnDisable() override { LeaveListeners<ObjectsListener>(this); }
  void Update() override;
  void OnDestroy() override;

  void ThrowNewHook(bool isContinuous);
  void AddTurboTime() override;  // also heard from secured turbo items
  void Vibrate();
  void ControlPowerMode();
  // The label text for a remaining time ("00:20", "00:09").
  static std::string TimerText(float remaining);
  // The app forwards these: turbo time is stored so a crash or a kill loses none.
  void OnApplicationPause(bool paused);
  void OnApplicationQuit();
  void SavePowerTime() const;

  // Live packs, oldest first (empty handles already dropped).
  const std::deque<Ref<HookPack>>& livePacks() const { return livePacks_; }

 private:
  bool TouchAllowed() const;
  void TrimPacks();
  std::deque<Ref<HookPack>> livePacks_;
};

}  // namespace sr
