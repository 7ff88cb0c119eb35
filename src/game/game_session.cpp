#include <algorithm>
#include <chrono>
#include <fstream>
#include <system_error>
#include <thread>

#include "challenges/challenges.h"
#include "characters/characters.h"
#include "chests/chests.h"
#include "data/check_device.h"
#include "data/custom_sql_manager.h"
#include "data/data.h"
#include "data/settings_keys.h"
#include "economy/economy.h"
#include "flow/flow.h"
#include "game/game.h"
#include "hazards/hazards.h"
#include "objects/objects.h"
#include "platform/anim/anim.h"
#include "platform/audio/audio.h"
#include "platform/fs/fs.h"
#include "platform/log/log.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"
#include "platform/window/window.h"
#include "presentation/presentation.h"
#include "results/results.h"
#include "screens/screens.h"
#include "services/services.h"
#include "shop/shop.h"
#include "web/web.h"
#ifdef SR_DEV_BUILD
#include "devtools/devtools.h"
#endif

namespace sr {

void SetGameLayers() {
  // Layer numbers are the game's for good: templates may name them or give the number.
  static const std::pair<int, const char*> kLayers[] = {
      {0, "Default"},
      {1, "TransparentFX"},
      {2, "Ignore Raycast"},
      {4, "Water"},
      {5, "UI"},
      {8, "Pickable"},
      {9, "NotPickableInteractive"},
      {10, "PickableNotObjective"},
      {11, "Candy"},
      {12, "Character"},
      {13, "CharacterObjective"},
      {14, "Floor"},
      {15, "StopsRope"},
      {16, "ActivableObject"},
      {17, "SuspendedObject"},
      {18, "Scenery"},
  };
  for (const auto& [layer, name] : kLayers) LayerMask::SetLayerName(layer, name);
}

void RegisterGameComponents(ComponentRegistry& r) {
  RegisterCoreComponents(r);
  RegisterPhysicsComponents(r);
  RegisterRenderComponents(r);
  RegisterAnimComponents(r);
  RegisterAudioComponents(r);
  RegisterUiComponents(r);
  RegisterTweenComponents(r);
  RegisterDataComponents(r);
  RegisterFlowComponents(r);
  RegisterObjectsComponents(r);
  RegisterEconomyComponents(r);
  RegisterWebComponents(r);
  RegisterCharactersComponents(r);
  RegisterHazardsComponents(r);
  RegisterPresentationComponents(r);
  RegisterServicesComponents(r);
  RegisterResultsComponents(r);
  RegisterScreensComponents(r);
#ifdef SR_DEV_BUILD
  RegisterDevtoolsComponents(r);
#endif
  RegisterChallengesComponents(r);
  RegisterShopComponents(r);
  RegisterChestsComponents(r);
}

namespace {

// A frame's preference changes go to disk in one atomic write at its end, written on the
// store's writer thread so that no frame waits for the disk; before a scene load replaces
// the scene that made them, and when the player pauses, the game waits until they are there.
class PrefsFlushSystem final : public EngineSystem, public ScreenListener {
 public:
  explicit PrefsFlushSystem(Prefs& prefs) : prefs_(prefs) {
    ListenerList<ScreenListener>::Join(this);
  }
  ~PrefsFlushSystem() override { ListenerList<ScreenListener>::Leave(this); }
  void SceneUnloaded(int) override { prefs_.Flush(); }
  void EndOfFrame() override { prefs_.FlushInBackground(); }
  void SetPauseState(bool paused) override {
    if (paused) prefs_.Flush();
  }

 private:
  Prefs& prefs_;
};

bool CheckSaveDir(const std::filesystem::path& dir, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec || !std::filesystem::is_directory(dir)) {
    error = "cannot use the save folder " + dir.string() + ": " +
            (ec ? ec.message() : std::string("not a folder"));
    return false;
  }
  const std::filesystem::path probe = dir / ".write_test";
  {
    std::ofstream out(probe);
    out << "ok";
    if (!out) {
      error = "cannot write into the save folder " + dir.string() +
              " (check its permissions or pass --save-dir DIR)";
      return false;
    }
  }
  std::filesystem::remove(probe, ec);
  return true;
}

// The installed game's assets sit beside it (<prefix>/bin/skyrescue and
// <prefix>/share/skyrescue/assets), wherever it was installed; else the build's own.
std::filesystem::path DefaultAssetDir() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const std::filesystem::path installed =
        exe.parent_path().parent_path() / "share" / "skyrescue" / "assets";
    if (std::filesystem::is_regular_file(installed / "scenes" / "build.json", ec)) return installed;
  }
  return SR_ASSET_DIR;
}

bool CheckDatabase(std::string& error) {
  const std::filesystem::path shipped = CustomSQLManager::ShippedDatabasePath();
  if (!std::filesystem::exists(shipped)) {
    error = "the game database is missing: " + shipped.string() + " (build the game first)";
    return false;
  }
  auto sql = std::make_shared<CustomSQLManager>(CustomSQLManager::DefaultWorkingPath(), shipped);
  if (!sql->EnsureOpen()) {
    error = "cannot open the game database " + CustomSQLManager::DefaultWorkingPath().string() +
            (sql->openProblem().empty() ? " (from " + shipped.string() + ")"
                                        : ": it " + sql->openProblem());
    return false;
  }
  sql->Close();
  return true;
}

}  // namespace

bool LoadScreenTemplates(Engine& engine) {
  // The game scene copies the main screen and the results panel by template name.
  bool ok = LoadResultsScreens(engine);
  const std::filesystem::path dir = engine.assetDir() / "screens";
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    if (entry.path().extension() != ".json") continue;
    LoadResult r = engine.LoadTemplateFile(entry.path());
    if (!r.ok) {
      LogError("Screen {} refused: {}", entry.path().string(),
               r.errors.empty() ? "" : r.errors.front());
      ok = false;
    }
  }
  if (ec) {
    LogError("Screens: cannot read {}: {}", dir.string(), ec.message());
    return false;
  }
  return ok;
}

std::unique_ptr<GameSession> GameSession::Create(const GameOptions& options, std::string& error) {
  std::unique_ptr<GameSession> s(new GameSession());
  s->options_ = options;
  const std::filesystem::path assets =
      options.assetDir.empty() ? DefaultAssetDir() : options.assetDir;
  if (!std::filesystem::is_regular_file(assets / "scenes" / "build.json")) {
    error =
        "the asset folder " + assets.string() + " is missing or incomplete (no scenes/build.json)";
    return nullptr;
  }
  fs::SetAssetDir(assets);
  LogInfo("Assets from {}", assets.string());
  if (!options.saveDir.empty()) fs::SetSaveDir(options.saveDir);
  if (!CheckSaveDir(fs::SaveDir(), error)) return nullptr;
  if (!fs::LockSaveDir(error)) return nullptr;  // one game per save folder
  if (!CheckDatabase(error)) return nullptr;

  s->prefs_ = std::make_unique<Prefs>(Prefs::DefaultPath());
  s->prefs_->SetDeferWrites(true);
  Prefs::SetRun(s->prefs_.get());
  if (options.startLevel >= 0) {
    // As if that many levels were completed on the first pass of the table.
    Set(*s->prefs_, keys::CurrentLevel, options.startLevel);
    Set(*s->prefs_, keys::CurrentFakeLevel, options.startLevel);
    Set(*s->prefs_, keys::RealLevel, options.startLevel);
    s->prefs_->SetString(LevelIndexPatchedKeyName(DbManager::ApplicationVersion()), "Yes");
  }

  ServicesOptions so = options.services;
  so.headless = options.headless;
  if (so.remoteDefaultsFile.empty()) so.remoteDefaultsFile = assets / "remote_defaults.json";
  s->services_ = CreateLocalServices(so);
  SetActiveServices(s->services_.get());
  CheckDevice::UseDevice(*s->services_->device);

  if (!options.headless) {
    WindowSettings ws;
    ws.width = options.width;
    ws.height = options.height;
    ws.hidden = options.hiddenWindow;
    s->window_ = Window::Create(ws);
    if (!s->window_) {
      error = "cannot open a window with OpenGL 3.3 (no display?); run with --headless";
      return nullptr;
    }
    s->renderer_ = Renderer::CreateGL(options.width, options.height);
    s->window_->AttachRenderer(s->renderer_.get());
    AudioSystem::Install(std::make_unique<AudioSystem>(CreateSdlAudioDevice()));
  } else {
    s->renderer_ = Renderer::CreateNull(options.width, options.height);
  }

  // The web packs name their throw sound "WebThrow": the built-in whoosh under that name.
  if (ClipRef whoosh = MakeProceduralSound("web_throw")) {
    auto named = std::make_shared<AudioClip>(*whoosh);
    named->name = "WebThrow";
    AudioSystem::Get().AddClip(named);
  }

  EngineConfig config;
  config.seed = options.seed;
  config.assetDir = assets;
  s->engine_ = std::make_unique<Engine>(config);
  Engine& e = *s->engine_;
  SetGameLayers();
  RegisterGameComponents(e.registry());
  // Every system now: none may be created later from inside another system's hook.
  e.AddSystem<InputSystem>(s->input_);
  e.AddSystem<PhysicsSystem>();
  AddTweenSystem(e);
  e.AddSystem<UiSystem>(s->renderer_.get(), &s->input_);
  e.AddSystem<ServicesSystem>(*s->services_, &s->input_);
  e.AddSystem<AudioFrameSystem>();
  e.AddSystem<RenderSystem>(s->renderer_.get());
  e.AddSystem<PrefsFlushSystem>(*s->prefs_);
  ServicePanelView::Create(*s->services_);
  if (!LoadScreenTemplates(e)) {
    error = "the screens in " + (assets / "screens").string() + " are missing or refused";
    return nullptr;
  }
  if (!e.LoadBuildList()) {
    error = "cannot read the scene list " + (assets / "scenes" / "build.json").string();
    return nullptr;
  }
  return s;
}

GameSession::~GameSession() {
  engine_.reset();
  SetActiveServices(nullptr);
  Prefs::SetRun(nullptr);
}

int FramePacer::FramesDue(double now) {
  if (!started_) {
    started_ = true;
    last_ = now;
    owed_ = frameSeconds_;  // the first picture shows the first frame
  } else {
    owed_ += std::max(0.0, now - last_);
    last_ = now;
  }
  // The tolerance keeps float rounding from splitting a frame across two pictures.
  int n = static_cast<int>(owed_ / frameSeconds_ + 1e-6);
  if (n > maxFrames_) {
    n = maxFrames_;
    owed_ = 0;  // a stall is not made up for
  } else {
    owed_ = std::max(0.0, owed_ - n * frameSeconds_);
  }
  return n;
}

double GameSession::Now() const {
  if (options_.clock) return options_.clock();
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void GameSession::Start() {
  // The services object (and the rewarded videos under it) lives for the whole run.
  ServicesManager::Initialize();
#ifdef SR_DEV_BUILD
  DevManager::Create();
#endif
  engine_->LoadScene(0);
  lastTime_ = Now();
}

bool GameSession::Frame(const std::function<void()>& afterStep) {
  using clock = std::chrono::steady_clock;
  if (window_) {
    if (!window_->PollEvents(&input_)) return false;
    // Fixed 1/60 s logic frames, as many as the real clock calls for: real speed at any
    // refresh rate, and a recorded run still replays frame for frame.
    const int n = options_.realPace ? pacer_.FramesDue(Now()) : 1;
    RenderSystem* render = engine_->GetSystem<RenderSystem>();
    for (int i = 0; i < n; ++i) {
      // Only the last frame before the picture is drawn.
      if (render) render->drawing = i + 1 == n;
      engine_->Step();
      if (afterStep) afterStep();
    }
    if (render) {
      render->drawing = true;
      // No frame due yet (a display faster than 60 Hz): the same world drawn again.
      if (n == 0) render->Draw();
    }
    window_->Present();
    return !window_->closeRequested() && engine_->contentFault().empty();
  }
  engine_->Step();
  if (afterStep) afterStep();
  if (!engine_->contentFault().empty()) return false;
  if (options_.realtime) {
    lastTime_ += 1.0 / 60.0;
    std::this_thread::sleep_until(clock::time_point(
        std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(lastTime_))));
  }
  return true;
}

}  // namespace sr
