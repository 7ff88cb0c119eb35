/*
 * Builds and drives a game scene for tests, drawn or headless. SetUp opens the world, adds the
 * systems, registers component types, loads the phase templates and ends with a build list whose
 * second entry runs BuildGameScene. That function reads withScreen and the template lists when the
 * scene loads, so a test changes them, and calls Levels or Counters, before LoadGame. The tap,
 * secure and sound helpers then act on the loaded scene.
 */
#include "game_fixture.h"

#include "data/settings_keys.h"
#include "platform/tween/tween.h"

namespace sr::testing {

void GameSceneTest::SetUp() {
  OpenWorld(SR_ASSET_DIR);
  engine->AddSystem<InputSystem>(input);
  engine->AddSystem<ServicesSystem>(*fakes.services);
  ui = &engine->AddSystem<UiSystem>(renderer(), &input);
  // A headless UI gets its size by hand, equal to the Screen default below, so layout and pointer
  // positions share one 540 by 960 space.
  if (!renderer()) ui->SetScreenSize({540, 960});
  Screen::SetDefaultSize(540, 960);
  if (renderer()) engine->AddSystem<RenderSystem>(renderer());
  // The audio system is shared across tests, so records left by an earlier one would otherwise
  // show up in Played and CountPlayed.
  AudioSystem::Get().StopAll();
  AudioSystem::Get().ClearPlayed();
  LayerMask::SetLayerName(8, "CharacterObjective");
  LayerMask::SetLayerName(9, "NotPickableInteractive");
  LayerMask::SetLayerName(10, "PickableNotObjective");
  LayerMask::SetLayerName(11, "Candy");
  ComponentRegistry& r = engine->registry();
  RegisterRenderComponents(r);
  RegisterUiComponents(r);
  RegisterAudioComponents(r);
  RegisterTweenComponents(r);
  RegisterDataComponents(r);
  RegisterFlowComponents(r);
  RegisterEconomyComponents(r);
  RegisterPresentationComponents(r);
  RegisterScreensComponents(r);
  RegisterServicesComponents(r);
  r.Register<ScreenFakeObject>("ScreenFakeObject");
  for (const char* f : {"Phase_S1", "Phase_S2", "Phase_SV", "Phase_Connector_7"}) {
    LoadResult res = engine->LoadTemplateFile(std::filesystem::path(SR_SCREENS_FIXTURES) /
                                              (std::string(f) + ".json"));
    // A failed load ends SetUp here, before the build list is set, and gtest then skips the test
    // body.
    ASSERT_TRUE(res.ok) << f << ": " << (res.errors.empty() ? "" : res.errors[0]);
  }
  // List positions are the scene indices: LoadGame asks for 1, the Game entry. The lambda captures
  // the fixture, so its fields are read at load time, not now.
  engine->SetBuildList({{"Startup", "", [] {}}, {"Game", "", [this] { BuildGameScene(); }}});
  Counters(0, 0, 0);
}

void GameSceneTest::TearDown() {
  CloseWorld();
}

void GameSceneTest::BuildGameScene() {
  GameObject& cam = CreateGameObject("Main Camera");
  cam.SetTag("MainCamera");
  cam.transform().SetPosition({0, 0.8f, -10});
  cam.AddComponent<Camera>();
  camera = &cam.AddComponent<FollowCamera>();
  GameObject& sun = CreateGameObject("Sun");
  sun.transform().SetRotation(Quat::Euler(50, -30, 0));
  sun.AddComponent<Light>().intensity = 0.8f;
  sun.GetComponent<Light>()->ambientColor = {0.5f, 0.52f, 0.58f, 1};
  GameObject& night = CreateGameObject("Night", &cam.transform());
  camera->nightElements = &night;
  sound = &CreateGameObject("Sound").AddComponent<SoundManager>();
  fx = &CreateGameObject("Fx").AddComponent<FxManager>();
  currency = &CreateGameObject("Currency").AddComponent<CurrencyManager>();
  uim = nullptr;
  if (withScreen) {
    GameObject* screen = LoadScreen("UI_Main");
    EXPECT_NE(screen, nullptr);
    if (screen) {
      uim = screen->GetComponent<UIManager>();
      currency->currencyImage = uim->coinIcon;
    }
  }
  GameObject& gmObject = CreateGameObject("GameManager");
  // The object stays inactive until both template lists are filled, so that activation finds the
  // manager complete.
  gmObject.SetActive(false);
  gm = &gmObject.AddComponent<GameManager>();
  for (auto& n : phaseTemplates) gm->phasePrefabs.push_back(TemplateRef{n});
  for (auto& n : connectorTemplates) gm->connectorPhasePrefabs.push_back(TemplateRef{n});
  gmObject.SetActive(true);
}

void GameSceneTest::Levels(std::vector<std::pair<std::string, std::string>> rows) {
  std::vector<Level> levels;
  for (auto& [composition, type] : rows) {
    Level l;
    l.composition = composition;
    l.type = type;
    l.isNightLevel = "0";
    levels.push_back(l);
  }
  ASSERT_TRUE(db->ReplaceLevels(levels));
}

void GameSceneTest::Counters(int index, int fake, int real) {
  Set(*prefs, keys::CurrentLevel, index);
  Set(*prefs, keys::CurrentFakeLevel, fake);
  Set(*prefs, keys::RealLevel, real);
  // Marks the level index as already patched for this application version, so the counters written
  // above stand as given.
  prefs->SetString(LevelIndexPatchedKeyName(DbManager::ApplicationVersion()), "Yes");
}

void GameSceneTest::LoadGame() {
  engine->LoadScene(1);
  Frame();
  gm = GameManager::get();
  ASSERT_NE(gm, nullptr);
  Frame();
}

// Lays the UI out first so the bounds are current. Bounds starting at x 100 with width 40 give x
// 120. A missing path records a failure and returns a default point.
Vec2 GameSceneTest::CentreOf(const std::string& path) {
  GameObject* o = FindGameObject(path);
  EXPECT_NE(o, nullptr) << path;
  if (!o) return {};
  ui->Layout();
  Rect r = o->GetComponent<RectTransform>()->ScreenBounds();
  return {r.x + r.width / 2, r.y + r.height / 2};
}

void GameSceneTest::TapOn(const std::string& path) {
  const Vec2 p = CentreOf(path);
  // Press and release fall in separate frames, so the UI sees each one.
  input.PointerDown(0, p);
  Frame();
  input.PointerUp(0, p);
  Frame();
}

void GameSceneTest::SecureAll() {
  // Works on a copy, because securing an object may change the current phase or its list during
  // the loop.
  std::vector<Ref<InteractiveObject>> objects = gm->currentPhase->interactiveObjects;
  for (auto& o : objects) {
    if (!o->objectActivated) o->StartInteraction(false);
    gm->OnObjectSecured(o.Get());
  }
}

std::vector<std::string> GameSceneTest::Played() const {
  std::vector<std::string> out;
  for (const PlayRecord& p : AudioSystem::Get().played()) out.push_back(p.clip);
  return out;
}

int GameSceneTest::CountPlayed(const std::string& clip) const {
  int n = 0;
  for (const PlayRecord& p : AudioSystem::Get().played()) n += p.clip == clip;
  return n;
}

}  // namespace sr::testing
