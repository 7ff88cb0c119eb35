// The one long-lived object of the run: starts the publisher SDK, holds the game scene back
// until the SDK is ready (or 6 s), refreshes the stored remote settings, merges the A/B
// values and may replace the level table with a level set. Include "services/services.h".
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "flow/flow.h"
#include "platform/core/core.h"
#include "services/level_bundle.h"
#include "services/vardo_ads_manager.h"

namespace sr {

class DbManager;
enum class FetchStatus;

class ServicesManager : public Component, public RewardListener {
 public:
  static inline const char* kTemplateName = "Services Manager";

  // The registered instance, else the first one found (kept objects included).
  static ServicesManager* get();
  // Finds the services object, or creates it from the template "Services Manager" (kept
  // across scene loads for the whole run).
  static ServicesManager* Initialize();

  // ---- scene settings (the template)
  Ref<VardoAdsManager> adsManager;  // a child; found at creation when not set
  // Level bundles shipped with the game (asset paths); entry 0 means no configuration.
  std::vector<std::string> levelConfigs;
  Ref<GameObject> outOfSpacePopup;
  bool debugRemoteExperiments = false;
  std::string timingResultsButtonKey = "RV_Results_ButonType";
  bool exportTableToJson = false;
  int levelConfig = 1;  // remote bundles ("Override_Levels") are considered only when 0
  float bypassSeconds = 6;

  // ---- state
  bool remoteInfoRetrieved = false;
  bool isKelmirInit = false;
  bool isTrevaloReady = false;
  bool dailyChallengeEnabled = false;
  bool chestsEnabled = false;
  std::shared_ptr<AsyncLoad> sceneLoading;

  void Awake() override;
  // Hears the match while live.
  void OnEnable() override { JoinListeners<RewardListener>(this); }
  void OnDisable() override { LeaveListeners<RewardListener>(this); }
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Scene 0 asks for the game scene (each time it is loaded, also after an upgrade).
  void BeginStartup();
  // 0..1 for the loading bar: the background load and the SDK start-up together.
  float startupProgress() const;

  void ShowOutOfSpacePopup();
  bool showResultsTimingButton();
  bool showInterBeforeResults();
  bool ChestsEnabled() const override { return chestsEnabled; }

  // The merged integer for an A/B key: the publisher's value for players who never went
  // through an upgrade, then a remote value >= 0 wins. `found` tells whether either
  // source had one (else the default came back).
  int MergeValue(const std::string& key, int defaultValue, const std::string& altRemoteKey = {},
                 bool* found = nullptr);
  void SetupLevelConfigFromKelmir();
  // Queues the replacement; it is made at a safe point (before play). True when queued.
  bool RreplaceDBFromRemote(const LevelBundle& bundle, int configIndex = 0);
  // Replacements waiting for a safe point.
  size_t pendingReplacements() const { return pending_.size(); }

  // SDK events.
  void OnSettingsLoaded(bool success, const std::string& error);
  void OnTrevaloReadyEvent();
  void FetchRemoteFromKelmir();

 private:
  struct Pending {
    LevelBundle bundle;
    int configIndex = 0;
  };
  Sequence StartSdkSoon();
  Sequence EmergencyKelmirBypass();
  Sequence StartSceneWhenLoaded();
  Sequence LoadRemoteSettings();
  Sequence WaitForFetch();
  Sequence MergeKelmirAndRemote();
  void GetAndSetConfig(DbManager& db, std::string_view key);
  void ConsiderRemoteLevels(DbManager& db);
  void ExportLevelTable(DbManager& db);
  bool AtSafePoint() const;
  void ApplyPending();
  void Disconnect();
  void StartSdk();

  std::vector<Pending> pending_;
  bool gateOpen_ = false;
  bool sdkStarted_ = false;
  bool remoteStarted_ = false;
  bool fetchDone_ = false;
  int fetchStatus_ = 0;
  double startupBegan_ = 0;
  SequenceHandle gate_;
  class PublisherSdk* connected_ = nullptr;
  int settingsId_ = -1, readyId_ = -1, remoteId_ = -1;
};

// On the start-up scene: makes sure the services object exists, asks it for the game scene
// and shows the start-up progress on its bar (scaled along x).
class LoadServicesManagerOnStart : public Component {
 public:
  Ref<GameObject> loadingBar;
  void Start() override;
  void Update() override;

 private:
  float shown_ = 0.02f;
};

}  // namespace sr
