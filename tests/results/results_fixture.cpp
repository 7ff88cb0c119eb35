/*
 * Prepares the world the results tests play in and drives a level up to the win panel. SetUp makes
 * the services, systems, templates and level rows, but only registers the Game scene, whose
 * builder is BuildGameScene. A test then calls LoadGame, PlayToWin and UntilResults in that order.
 * Each load of the scene assigns panel, screen, finalScene and gm again, while the ads manager is
 * kept across loads.
 */
#include "results_fixture.h"
#include "data/custom_sql_manager.h"

#include "platform/fs/fs.h"
#include "platform/sdk_fakes/sdk_fakes.h"

namespace sr::testing {

void ResultsTest::SetUp() {
  fs::SetSaveDir(dir.dir());
  if (localServices) {
    ServicesOptions options;
    options.headless = true;
    options.adPolicy = adPolicy;
    options.adFirstLoadDelay = 0.5;
    local = CreateLocalServices(options);
  }
  // The local services must exist before this call, which takes their pointer; it is null when the
  // fakes are used.
  OpenWorld(SR_RESULTS_FIXTURES, true, local.get());
  if (local) {
    services = local.get();
  } else {
    fakes.ads->SetAvailable(true);
    services = fakes.services.get();
  }
  renderer = MakeRenderer();
  ASSERT_TRUE(renderer);
  engine->AddSystem<InputSystem>(input);
  engine->AddSystem<UiSystem>(renderer.get(), &input);
  engine->AddSystem<ServicesSystem>(*services, &input);
  engine->AddSystem<RenderSystem>(renderer.get());
  ComponentRegistry& r = engine->registry();
  RegisterFlowComponents(r);
  RegisterDataComponents(r);
  RegisterRenderComponents(r);
  RegisterAnimComponents(r);
  RegisterUiComponents(r);
  RegisterTweenComponents(r);
  RegisterAudioComponents(r);
  RegisterEconomyComponents(r);
  RegisterServicesComponents(r);
  RegisterResultsComponents(r);
  const std::filesystem::path assets = SR_ASSET_DIR;
  for (const char* t : {"FinalScene_Flash", "FinalScene_MoneyText", "FinalScene"}) {
    LoadResult lr =
        engine->LoadTemplateFile(assets / "templates" / "finalscene" / (std::string(t) + ".json"));
    ASSERT_TRUE(lr.ok) << t << ": " << (lr.errors.empty() ? "" : lr.errors[0]);
  }
  LoadResult lr =
      engine->LoadTemplateFile(assets / "screens" / "results" / "Results_WinPanel.json");
  ASSERT_TRUE(lr.ok) << (lr.errors.empty() ? "" : lr.errors[0]);

  GameObject& kept = CreateGameObject("Services Manager");
  ads = &kept.AddComponent<VardoAdsManager>();
  ads->devInstantRewards = false;
  KeepAcrossLoads(kept);

  // reward and levelType are copied into the rows here, so changing them after SetUp does not
  // reach the levels. Both rows are alike, so the next level pays the same.
  std::vector<Level> levels(2);
  for (Level& l : levels) {
    l.composition = "R";
    l.isNightLevel = "0";
    l.completionReward = reward;
    l.type = levelType;
  }
  ASSERT_TRUE(db->ReplaceLevels(levels));
  prefs->SetString(LevelIndexPatchedKeyName(DbManager::ApplicationVersion()), "Yes");
  engine->SetBuildList({{"Startup", "", [] {}}, {"Game", "", [this] { BuildGameScene(); }}});
}

void ResultsTest::TearDown() {
  // The engine goes first because its systems were given the renderer, the input and the services.
  // The active services pointer is cleared before local is destroyed, so it is not left pointing
  // at a dead object.
  engine.reset();
  renderer.reset();
  SetActiveServices(nullptr);
  local.reset();
  CloseWorld();
}

void ResultsTest::SetCoins(int amount) {
  db->coins().amount = amount;
  ASSERT_TRUE(db->Save(db->coins()));
}

void ResultsTest::BuildGameScene() {
  // Counts reloads too, so a test sees the next level start when this rises by one.
  ++sceneLoads;
  GameObject& cam = CreateGameObject("Main Camera");
  cam.SetTag("MainCamera");
  cam.transform().SetPosition({0, 3.9f, -8.6f});
  cam.AddComponent<Camera>().backgroundColor = {0.55f, 0.8f, 0.96f, 1};
  GameObject& sun = CreateGameObject("Sun");
  sun.transform().SetRotation(Quat::Euler(50, -30, 0));
  sun.AddComponent<Light>();
  // The scene's own database manager: the screen texts look their keys up through it.
  CreateGameObject("DbManager")
      .AddComponent<DbManager>(std::make_shared<CustomSQLManager>(
                                   dir / "cache.tmp", CustomSQLManager::ShippedDatabasePath()),
                               prefs.get());
  GameObject& ui = CreateGameObject("UI");
  ui.AddComponent<RectTransform>();
  ui.AddComponent<Canvas>().sortingOrder = 10;
  screen = &ui.AddComponent<FakeMainScreen>();
  GameObject* p = Instantiate(*engine->GetTemplate("Results_WinPanel"), &ui.transform());
  panel = p;
  screen->winPanel = p;
  finalScene = Instantiate(*engine->GetTemplate("FinalScene"));
  CreateGameObject("Sound Manager").AddComponent<SoundManager>();
  GameObject& currency = CreateGameObject("Currency Manager");
  currency.AddComponent<CurrencyManager>();
  GameObject& gmObject = CreateGameObject("GameManager");
  gm = &gmObject.AddComponent<GameManager>();
  gm->finalScene = finalScene;
}

void ResultsTest::LoadGame() {
  engine->LoadScene(1);
  engine->Step();
  gm = GameManager::get();
  ASSERT_NE(gm, nullptr);
}

void ResultsTest::PlayToWin() {
  gm->StartGame();
  // A failed ASSERT returns from this helper alone and the test carries on. The limit of 600
  // frames is ten seconds at the 60 frames a second that Seconds assumes.
  ASSERT_TRUE(engine->StepUntil(
      [this] { return gm->currentPhase && gm->currentPhase->isLevelReady; }, 600));
  gm->EndGame(true);
}

bool ResultsTest::UntilResults(int frames) {
  return engine->StepUntil([this] { return panel && panel->activeSelf(); }, frames);
}

void ResultsTest::Tap(const std::string& path) {
  GameObject* o = Obj(path);
  ASSERT_TRUE(o) << path;
  Rect b = o->GetComponent<RectTransform>()->ScreenBounds();
  // Only schedules the tap, so the caller must step the engine afterwards. Bounds at x 100 with
  // width 200 give a tap at x 200.
  input.ScheduleTap(Time::FrameCount() + 1, {b.x + b.width / 2, b.y + b.height / 2}, 2);
}

}  // namespace sr::testing
