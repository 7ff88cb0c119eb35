/*
 * Runs the start-up and the remote refresh of the game. Awake connects to the publisher SDK,
 * BeginStartup loads scene 1 but holds its activation, and StartSceneWhenLoaded lets it go once
 * the load and the SDK are ready, or EmergencyKelmirBypass does so after a time limit. When the
 * remote service is up, LoadRemoteSettings and WaitForFetch store the checked values, then
 * MergeKelmirAndRemote combines them with A/B values. New level tables from either path queue in
 * pending_ and replace the old one only at a safe point, before play.
 */
#include "services/services_manager.h"

#include <algorithm>
#include <cmath>

#include "data/data.h"
#include "data/settings_keys.h"
#include "data/vardo_utilities.h"
#include "platform/fs/fs.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/sdk/sdk.h"

namespace sr {
namespace {

DbManager* Db() {
  return DbManager::Find();
}

// The database counts as ready only after its version check. The sequences below wait for this
// before they touch stored settings.
bool DbReady() {
  DbManager* db = Db();
  return db && db->versionUpdateChecked;
}

PublisherSdk* Publisher() {
  Services* s = ActiveServices();
  return s ? s->publisher.get() : nullptr;
}

RemoteConfig* Remote() {
  Services* s = ActiveServices();
  return s ? s->remoteConfig.get() : nullptr;
}

// Returns null for a key without a row in the table; GetAndSetConfig then falls back to a format
// of its own.
const RemoteKey* RowKey(std::string_view name) {
  for (const RemoteKey& k : AllRemoteKeys())
    if (k.name == name) return &k;
  return nullptr;
}

// The keys refreshed from the remote service, in the order they are fetched.
constexpr std::string_view kFetchedKeys[] = {
    keys::TimeBeforeContinue.name,   keys::AllowRewardedVideos.name,
    keys::PremiumSkipLevel.name,     keys::LoopItems.name,
    keys::LoopCandies.name,          keys::LoopBombs.name,
    keys::DelayAfterClaimBonus.name, keys::CrosspromoEnabled.name,
    keys::ChallengeStartLevel.name,  keys::InterstitialsLevelEnd1.name};

}  // namespace

ServicesManager* ServicesManager::get() {
  if (ServicesManager* m = SceneSingleton<ServicesManager>::Get()) return m;
  return FindObjectOfType<ServicesManager>(true);
}

ServicesManager* ServicesManager::Initialize() {
  // An existing manager is returned as it is, so calling this again does not create a second one.
  if (ServicesManager* m = get()) return m;
  GameObject* copy = nullptr;
  if (GameObject* t = LoadTemplate(kTemplateName)) copy = Instantiate(*t);
  if (!copy) {
    // Without the template (tests, tools) a bare services object still runs the start-up.
    LogError("No template \"{}\"; starting the services without it", kTemplateName);
    copy = &CreateGameObject(kTemplateName);
    GameObject& ads = CreateGameObject("Ads Manager", &copy->transform());
    ads.AddComponent<VardoAdsManager>();
    copy->AddComponent<ServicesManager>();
  }
  copy->SetName(kTemplateName);
  // The object must outlive scene 0, because the remote refresh and the pending level sets carry
  // on in the game scene.
  KeepAcrossLoads(*copy);
  copy->SetActive(true);
  ServicesManager* m = copy->GetComponent<ServicesManager>();
  if (!m) LogError("The template \"{}\" has no ServicesManager", kTemplateName);
  return m;
}

void ServicesManager::Awake() {
  SceneSingleton<ServicesManager>::Register(this);
  if (!adsManager) adsManager = gameObject().GetComponentInChildren<VardoAdsManager>(true);
  // The hook looks the manager up when it is called and does nothing if there is none, so it holds
  // no pointer to this object.
  DbManager::defaultHooks.showOutOfSpacePopup = [] {
    if (ServicesManager* m = ServicesManager::get()) m->ShowOutOfSpacePopup();
  };
  if (PublisherSdk* p = Publisher()) {
    // The handlers hold a handle: the SDK may answer after this object is gone.
    connected_ = p;
    Ref<ServicesManager> self(this);
    settingsId_ = p->onSettingsLoaded.Connect([self](bool ok, const std::string& error) {
      if (ServicesManager* m = self.Get()) m->OnSettingsLoaded(ok, error);
    });
    readyId_ = p->onReady.Connect([self] {
      if (ServicesManager* m = self.Get()) m->OnTrevaloReadyEvent();
    });
    remoteId_ = p->onRemoteServiceInitialized.Connect([self] {
      if (ServicesManager* m = self.Get()) m->FetchRemoteFromKelmir();
    });
  }
  // The time limit counts from here, whether or not the SDK has been started yet.
  StartSequence(EmergencyKelmirBypass());
}

void ServicesManager::Start() {
  // LoadServicesManagerOnStart also calls BeginStartup; whichever comes second returns early while
  // the first load is still running.
  if (SceneManager::ActiveSceneIndex() == 0) BeginStartup();
  StartSequence(StartSdkSoon());
}

Sequence ServicesManager::StartSdkSoon() {
  // The start-up scene starts the SDK when it asks for the game scene; without one (tools,
  // tests) it starts a frame later all the same.
  co_await NextFrame();
  StartSdk();
}

// Reached from BeginStartup and from StartSdkSoon, so the flag lets only the first call through.
// The handlers are connected in Awake, before Initialize can raise an event.
void ServicesManager::StartSdk() {
  if (sdkStarted_) return;
  sdkStarted_ = true;
  if (PublisherSdk* p = Publisher()) {
    p->Initialize();
  } else {
    LogWarning("No publisher SDK: starting without it");
    // Without an SDK no event will come, so both flags are set here; otherwise the gate would stay
    // shut until the bypass.
    isKelmirInit = isTrevaloReady = true;
  }
}

void ServicesManager::OnDestroy() {
  Disconnect();
  SceneSingleton<ServicesManager>::Unregister(this);
}

void ServicesManager::Disconnect() {
  // The stored pointer is compared with the active SDK before it is used, so handlers are removed
  // only from the object that is still in service.
  if (connected_ && connected_ == Publisher()) {
    connected_->onSettingsLoaded.Disconnect(settingsId_);
    connected_->onReady.Disconnect(readyId_);
    connected_->onRemoteServiceInitialized.Disconnect(remoteId_);
  }
  connected_ = nullptr;
}

// ---------------------------------------------------------------- start-up gate

void ServicesManager::BeginStartup() {
  if (sceneLoading && !sceneLoading->isDone()) return;  // this scene 0 already asked
  StartSdk();
  // The gate is closed and the clock restarted for every new load, since startupProgress reads
  // both.
  gateOpen_ = false;
  startupBegan_ = Time::RealTime();
  sceneLoading = SceneManager::LoadSceneAsync(1);
  // Holds the loaded scene back until the gate or the bypass allows it.
  sceneLoading->allowSceneActivation = false;
  // Ends the watcher of an earlier load, so that only one sequence decides about the current one.
  StopSequence(gate_);
  gate_ = StartSequence(StartSceneWhenLoaded());
}

Sequence ServicesManager::StartSceneWhenLoaded() {
  while (true) {
    // The local copy keeps the load object alive for this pass, even if sceneLoading is replaced.
    std::shared_ptr<AsyncLoad> load = sceneLoading;
    if (!load || load->isDone()) co_return;
    if (load->failed()) {
      Engine::Get().ReportContentFault("The game scene could not be loaded");
      co_return;
    }
    // A progress of 0.9 is taken as loaded while activation is held back; startupProgress uses the
    // same scale. Only isTrevaloReady is needed here, not isKelmirInit.
    if (load->progress() >= 0.9f && isTrevaloReady) {
      gateOpen_ = true;
      load->allowSceneActivation = true;
      co_return;
    }
    co_await NextFrame();
  }
}

Sequence ServicesManager::EmergencyKelmirBypass() {
  co_await WaitRealSeconds(bypassSeconds);
  // Acts only while the gate is shut, scene 0 is still active and at least one SDK flag is
  // missing. If both flags are set and just the load is slow, the gate is left to do its work.
  if (!gateOpen_ && SceneManager::ActiveSceneIndex() == 0 && !(isKelmirInit && isTrevaloReady)) {
    LogWarning("The publisher SDK took more than {} s to initialise: bypassed", bypassSeconds);
    // Open the load that is waiting rather than start a second one.
    StopSequence(gate_);
    // This also makes startupProgress count the SDK half as complete, though isTrevaloReady may
    // still be false.
    gateOpen_ = true;
    if (sceneLoading && !sceneLoading->failed() && !sceneLoading->isDone())
      sceneLoading->allowSceneActivation = true;
    else
      SceneManager::LoadScene(1);
  }
  // Set whether or not the bypass was needed.
  isKelmirInit = true;
}

float ServicesManager::startupProgress() const {
  const float load = sceneLoading ? std::min(1.0f, sceneLoading->progress() / 0.9f) : 0.0f;
  float sdk = 1;
  if (!isTrevaloReady && !gateOpen_) {
    // Most SDKs answer within a second or two: the bar moves on, never quite to the end.
    const double waited = Time::RealTime() - startupBegan_;
    // The estimate reaches its cap of 0.95 after about 4.5 s; with the scene loaded the bar then
    // stands at 0.975 until the SDK answers.
    sdk = static_cast<float>(std::min(0.95, 1.0 - std::exp(-waited / 1.5)));
  }
  return 0.5f * load + 0.5f * sdk;
}

// Each SDK event comes once: its handler leaves when it has run.
void ServicesManager::OnSettingsLoaded(bool success, const std::string& error) {
  if (!success) LogWarning("Publisher SDK settings not loaded: {}", error);
  isKelmirInit = true;
  if (connected_) connected_->onSettingsLoaded.Disconnect(settingsId_);
}

void ServicesManager::OnTrevaloReadyEvent() {
  isTrevaloReady = true;
  if (connected_) connected_->onReady.Disconnect(readyId_);
}

void ServicesManager::ShowOutOfSpacePopup() {
  if (GameObject* p = outOfSpacePopup.Get()) p->SetActive(true);
}

bool ServicesManager::showResultsTimingButton() {
  DbManager* db = Db();
  return db && db->CheckRemoteSetting(timingResultsButtonKey, "1");
}

bool ServicesManager::showInterBeforeResults() {
  DbManager* db = Db();
  return db && db->IsRemoteOne(keys::InterstitialsLevelEnd1);
}

// ---------------------------------------------------------------- remote refresh

void ServicesManager::FetchRemoteFromKelmir() {
  if (connected_) connected_->onRemoteServiceInitialized.Disconnect(remoteId_);
  // A second event must not start another fetch and merge.
  if (remoteStarted_) return;
  remoteStarted_ = true;
  StartSequence(LoadRemoteSettings());
  // Both sequences can start together, because the merge first waits for remoteInfoRetrieved.
  StartSequence(MergeKelmirAndRemote());
}

Sequence ServicesManager::LoadRemoteSettings() {
  co_await WaitUntil(DbReady);
  co_await NextFrame();
  co_await WaitUntil(DbReady);  // a reset or upgrade may have reloaded a scene meanwhile
  RemoteConfig* remote = Remote();
  DbManager* db = Db();
  if (!remote || !db) {
    LogWarning("No remote configuration service: the stored remote settings stay");
    remoteInfoRetrieved = true;
    co_return;
  }
  // The stored values are registered as the service's defaults. The excluded levels are stored
  // under one key and fetched under another, so they are mapped by hand.
  std::map<std::string, std::string> defaults;
  defaults[std::string(keys::ExcludeLevelsRemote.name)] =
      std::string(Get(db->prefs(), keys::ExcludeLevels));
  for (const RemoteKey* k :
       {&keys::TimeBeforeContinue, &keys::AllowRewardedVideos, &keys::PremiumSkipLevel,
        &keys::TimeScale, &keys::BossCoinsMultiplier, &keys::CrosspromoEnabled, &keys::LoopItems,
        &keys::LoopCandies, &keys::LoopBombs, &keys::LoopKeys, &keys::DelayAfterClaimBonus,
        &keys::ChallengeStartLevel, &keys::InterstitialsLevelEnd1}) {
    defaults[std::string(k->name)] = db->GetRemoteSetting(*k);
  }
  defaults[timingResultsButtonKey] = db->GetRemoteSetting(timingResultsButtonKey);
  defaults[std::string(keys::NewFeaturesDefault.name)] = "-1";
  remote->SetDefaults(defaults);
  // Cleared before the request, so that an answer arriving at once is not wiped out.
  fetchDone_ = false;
  Ref<ServicesManager> self(this);
  // The callback only records the outcome; the settings are written later by WaitForFetch, once
  // the database is ready.
  remote->FetchAndActivate([self](FetchStatus status) {
    if (ServicesManager* m = self.Get()) {
      m->fetchDone_ = true;
      m->fetchStatus_ = static_cast<int>(status);
    }
  });
  StartSequence(WaitForFetch());
}

Sequence ServicesManager::WaitForFetch() {
  while (!fetchDone_) co_await WaitRealSeconds(0.1f);
  // The database is waited for and looked up again, since it may have changed while the fetch was
  // running.
  co_await WaitUntil(DbReady);
  DbManager* db = Db();
  RemoteConfig* remote = Remote();
  if (!db || !remote) co_return;
  const auto status = static_cast<FetchStatus>(fetchStatus_);
  if (status != FetchStatus::Succeeded) {
    LogInfo("Remote settings fetch {}: the stored remote settings stay", FetchStatusName(status));
  } else {
    for (std::string_view key : kFetchedKeys) GetAndSetConfig(*db, key);
    GetAndSetConfig(*db, timingResultsButtonKey);
  }
  // Done before the remote levels are considered, so the file shows the table as it was before
  // this fetch could replace it.
  if (exportTableToJson) ExportLevelTable(*db);
  if (status == FetchStatus::Succeeded) ConsiderRemoteLevels(*db);
  if (Services* s = ActiveServices(); s && s->attribution) s->attribution->SetCurrencyCode("USD");
  if (status == FetchStatus::Succeeded) {
    if (remote->HasKey(keys::ExcludeLevelsRemote.name)) {
      Set(db->prefs(), keys::ExcludeLevels,
          CleanExcludeLevels(remote->GetString(keys::ExcludeLevelsRemote.name)));
    } else {
      LogInfo("There's no Grab Mode Key in remote config");
    }
  }
  // Set after a failed fetch too, so that MergeKelmirAndRemote can go on with the stored settings.
  // It comes last because the merge may overwrite what was stored above.
  remoteInfoRetrieved = true;
  VardoAdsManager::remoteValuesRetrieved = true;
}

void ServicesManager::GetAndSetConfig(DbManager& db, std::string_view key) {
  RemoteConfig* remote = Remote();
  if (!remote || !remote->HasKey(key)) {
    LogInfo("There's no {} Key in remote config", key);
    return;
  }
  const std::string value = remote->GetString(key);
  const RemoteKey* k = RowKey(key);
  // A key without a row is held to the strict "0"/"1" format.
  const RemoteFormat format = k ? k->format : RemoteFormat::OneSwitch;
  if (!IsValidRemoteValue(format, value)) {
    LogWarning("Remote value {} = \"{}\" is malformed; the stored \"{}\" stays", key, value,
               db.GetRemoteSetting(key));
    return;
  }
  db.SetRemoteSetting(key, value);
}

void ServicesManager::ConsiderRemoteLevels(DbManager& db) {
  RemoteConfig* remote = Remote();
  // A levelConfig other than 0 turns remote levels off.
  if (levelConfig != 0 || !remote || !remote->HasKey(keys::OverrideLevels.name)) return;
  const std::string text = remote->GetString(keys::OverrideLevels.name);
  if (Trim(text).empty()) return;
  std::string error;
  std::optional<LevelBundle> bundle = ParseLevelBundle(text, PhaseTemplateExists, error);
  if (!bundle) {
    LogError("Remote levels refused ({}); the level table stays", error);
    return;
  }
  const int last = Get(db.prefs(), keys::LastBundle);
  // Any positive version that differs from the last one applied is taken, even a lower one: after
  // 5, version 4 replaces the table and 5 is skipped.
  bool apply = bundle->bundleVersion > 0 && bundle->bundleVersion != last;
#ifdef SR_DEV_BUILD
  // In development builds version -1 is also accepted, unless -1 was the last one applied.
  if (bundle->bundleVersion == -1 && last != -1) apply = true;
#endif
  if (apply) {
    RreplaceDBFromRemote(*bundle);
  } else {
    LogInfo("Remote levels skipped: bundle version {} (last applied {})", bundle->bundleVersion,
            last);
  }
}

void ServicesManager::ExportLevelTable(DbManager& db) {
  // bundleVersion stays 0 in the exported file, so ConsiderRemoteLevels would skip it until it is
  // given a positive version.
  LevelBundle b;
  for (const auto& [id, l] : db.levels())
    b.levels.push_back({id, l.composition, l.isNightLevel, l.completionReward, l.type});
  const auto path = fs::SaveDir() / "NewLevels.txt";
  if (fs::WriteFileAtomic(path, LevelBundleJson(b)))
    LogInfo("Level table written to {}", path.string());
}

// ---------------------------------------------------------------- A/B merge

int ServicesManager::MergeValue(const std::string& key, int defaultValue,
                                const std::string& altRemoteKey, bool* found) {
  // Three layers, the later one winning: the default, the publisher's A/B value, then the remote
  // value if it is not negative. With default 0, A/B "2" and remote "3" the result is 3; with
  // remote "-1" it stays 2.
  int result = defaultValue;
  bool any = false;
  DbManager* db = Db();
  PublisherSdk* p = Publisher();
  // A/B values are read only for users whose IsUpdatedUser setting is "No"; the others get the
  // remote value or the default.
  if (db && p && Get(db->prefs(), keys::IsUpdatedUser) == "No") {
    if (auto v = ParseInt(p->AbValue(key, ""))) {
      result = *v;
      any = true;
    }
  }
  bool fromRemote = false;
  if (RemoteConfig* r = Remote()) {
    // Only what the service sent: a registered default (the stored value) must not
    // hide the publisher's A/B value.
    const std::string& remoteKey = altRemoteKey.empty() ? key : altRemoteKey;
    std::optional<int> v;
    if (r->HasKey(remoteKey)) v = ParseInt(r->GetString(remoteKey));
    if (v && *v >= 0) {
      result = *v;
      any = fromRemote = true;
    }
  }
  if (debugRemoteExperiments)
    LogInfo("[Remote value] {} : {}{}", key, result, fromRemote ? " (remote value taken)" : "");
  // Lets the caller tell a real 0 from a default of 0.
  if (found) *found = any;
  return result;
}

Sequence ServicesManager::MergeKelmirAndRemote() {
  co_await WaitUntil([this] { return remoteInfoRetrieved && DbReady(); });
  DbManager* db = Db();
  if (!db) co_return;
  // One number carries two switches: 1 turns on the daily challenge, 2 the chests, 3 both, and
  // other values neither.
  const int meta = MergeValue(std::string(keys::MetaFeatures.name), 0);
  dailyChallengeEnabled = meta == 1 || meta == 3;
  chestsEnabled = meta == 2 || meta == 3;
  const int features = MergeValue(std::string(keys::NewFeatures.name), 0);
  // Written on every merge, so the stored switch goes back to 0 when neither side sends 1 or 3.
  Set(db->prefs(), keys::TurboWebEnabled, features == 1 || features == 3 ? 1 : 0);
  SetupLevelConfigFromKelmir();
  int dimension = 2;
  for (const std::string& key :
       {std::string(keys::InterstitialsLevelEnd1.name), timingResultsButtonKey}) {
    bool found = false;
    const int v = MergeValue(key, 0, {}, &found);
    // Nothing from either side: the stored value stays.
    if (found && (v == 0 || v == 1)) {
      db->SetRemoteSetting(key, std::to_string(v));
      if (Services* s = ActiveServices(); s && s->analytics)
        s->analytics->SetCustomDimension(dimension, key + std::to_string(v));
    }
    // Advances even when a key had no value, so the first key keeps dimension 2 and the second
    // dimension 3.
    ++dimension;
  }
}

void ServicesManager::SetupLevelConfigFromKelmir() {
  DbManager* db = Db();
  if (!db) return;
  const int v = MergeValue(std::string(keys::LevelConfig.name), 0);
  const int count = static_cast<int>(levelConfigs.size());
  if (v < 0 || v >= count) {
    // With an empty levelConfigs even 0 is out of range; as it asks for no replacement, it passes
    // without a warning.
    if (v != 0)
      LogWarning("Config index ({}) from ABTest is out of range ({}), be careful", v, count);
    return;
  }
  // A configuration that was already applied is not applied again on the next start.
  if (v == 0 || v == Get(db->prefs(), keys::LastLevelConfig)) {
    LogInfo("Skipping level override because configIndex = 0 or already having new index ({})", v);
    return;
  }
  const auto path = Engine::Get().assetDir() / levelConfigs[static_cast<size_t>(v)];
  std::optional<std::string> text = fs::ReadFile(path);
  // Set in advance for a file that cannot be read; ParseLevelBundle puts its own message here if
  // the content is refused.
  std::string error = "cannot read " + path.string();
  std::optional<LevelBundle> bundle;
  if (text) bundle = ParseLevelBundle(*text, PhaseTemplateExists, error);
  if (!bundle) {
    LogError("Level configuration {} refused ({}); the level table stays", v, error);
    return;
  }
  LogInfo("<b>Replacing levels with config num </b>{}", v);
  RreplaceDBFromRemote(*bundle, v);
}

// ---------------------------------------------------------------- replacement

bool ServicesManager::RreplaceDBFromRemote(const LevelBundle& bundle, int configIndex) {
  if (bundle.levels.empty()) {
    LogError("A level set without levels is refused; the level table stays");
    return false;
  }
  // Returning true means only that the set was accepted. If play has begun it waits here, and
  // Update applies it at the next safe point.
  pending_.push_back({bundle, configIndex});
  if (AtSafePoint()) ApplyPending();
  return true;
}

bool ServicesManager::AtSafePoint() const {
  if (!DbReady()) return false;
  // Before play: the start-up scene, or a game scene whose level has not started.
  GameManager* gm = GameManager::get();
  // Without a game manager, any scene but the game scene is safe; scene 1 has to wait until its
  // manager exists.
  if (!gm) return SceneManager::ActiveSceneIndex() != 1;
  return !gm->areWePlaying && !gm->levelDecided;
}

void ServicesManager::Update() {
  if (!pending_.empty() && AtSafePoint()) ApplyPending();
}

void ServicesManager::ApplyPending() {
  DbManager* db = Db();
  if (!db) return;
  std::vector<Pending> todo;
  // The queue is emptied before the work starts, so a set is tried once and one that ReplaceLevels
  // refuses is not retried each frame.
  todo.swap(pending_);
  bool replaced = false;
  // Sets are applied in the order they arrived, so with several waiting the last successful one
  // decides the final table.
  for (const Pending& p : todo) {
    std::vector<Level> rows;
    for (const RemoteLevel& l : p.bundle.levels) {
      Level row;
      row.composition = l.composition;
      row.isNightLevel = l.isNightLevel;
      row.completionReward = l.completionReward;
      row.type = l.type;
      rows.push_back(std::move(row));
    }
    if (!db->ReplaceLevels(std::move(rows))) continue;
    // Recorded only once the new table is committed.
    Set(db->prefs(), keys::LastBundle, p.bundle.bundleVersion);
    // Only sets that came from levelConfigs carry a positive index; a remote bundle leaves the
    // last configuration number alone.
    if (p.configIndex > 0) Set(db->prefs(), keys::LastLevelConfig, p.configIndex);
    LogInfo("<b>Levels replaced! </b>");
    replaced = true;
  }
  // The game scene restarts with the new table; the start-up scene goes on to it anyway.
  if (replaced && SceneManager::ActiveSceneIndex() == 1) SceneManager::LoadScene(1);
}

// ---------------------------------------------------------------- scene 0

void LoadServicesManagerOnStart::Start() {
  if (ServicesManager* m = ServicesManager::Initialize()) m->BeginStartup();
}

void LoadServicesManagerOnStart::Update() {
  GameObject* bar = loadingBar.Get();
  ServicesManager* m = ServicesManager::get();
  if (!bar || !m) return;
  // Eased towards the progress so the bar fills smoothly at any frame rate.
  const float target = std::max(0.02f, m->startupProgress());
  // At 60 frames a second each step covers a fifth of the remaining distance (12 / 60). The cap at
  // 1 keeps a long frame from overshooting: 0.1 s would give 1.2.
  shown_ += (target - shown_) * std::min(1.0f, Time::UnscaledDeltaTime() * 12.0f);
  Vec3 s = bar->transform().localScale();
  s.x = shown_;
  bar->transform().SetLocalScale(s);
}

}  // namespace sr
