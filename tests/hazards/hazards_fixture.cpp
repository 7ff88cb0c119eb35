/*
 * Puts the real flow, object and hazard components into a small world that tests fill with
 * hazards. SetUp opens it, names the layers, registers the components and writes a one-level table
 * of two equal blocks. The engine runs BuildGameScene when it loads the second scene, which is
 * what LoadGame asks for. LoadGame then picks up the manager and its current phase and marks the
 * level as being played, without the start button. Make hangs objects under that phase, so it
 * belongs after LoadGame.
 */
#include "hazards_fixture.h"

#include "characters/characters.h"
#include "data/settings_keys.h"

namespace sr::testing {

void HazardsTest::SetUp() {
  OpenWorld(SR_HAZARDS_FIXTURES);
  const char* layers[] = {"CharacterObjective",
                          "NotPickableInteractive",
                          "PickableNotObjective",
                          "Candy",
                          "Character",
                          "Floor",
                          "ActivableObject"};
  // Layers 8 to 14 in the order listed: "ActivableObject", the last, becomes 14.
  for (int i = 0; i < 7; ++i) LayerMask::SetLayerName(8 + i, layers[i]);
  ComponentRegistry& r = engine->registry();
  RegisterFlowComponents(r);
  RegisterObjectsComponents(r);
  RegisterEconomyComponents(r);
  RegisterPhysicsComponents(r);
  RegisterRenderComponents(r);
  RegisterHazardsComponents(r);
  engine->SetBuildList({{"Startup", "", [] {}}, {"Game", "", [this] { BuildGameScene(); }}});
  std::vector<Level> levels(1);
  levels[0].composition = "Haz,Haz";
  levels[0].type = "normal";
  levels[0].isNightLevel = "0";
  ASSERT_TRUE(db->ReplaceLevels(levels));
  prefs->SetString(LevelIndexPatchedKeyName(DbManager::ApplicationVersion()), "Yes");
  Time::SetTimeScale(1);
}

void HazardsTest::BuildGameScene() {
  GameObject& cam = CreateGameObject("Main Camera");
  cam.SetTag("MainCamera");
  cam.transform().SetPosition({0, 3.9f, -8.6f});
  camera = &cam.AddComponent<Camera>();
  GameObject& ui = CreateGameObject("UI");
  screens = &ui.AddComponent<HazardScreens>();
  GameObject& cm = CreateGameObject("CurrencyManager");
  cm.AddComponent<CurrencyManager>();
  GameObject& gmObject = CreateGameObject("GameManager");
  gmObject.AddComponent<GameManager>();
}

void HazardsTest::LoadGame() {
  // A test may load the scene several times; each load starts from level 0 again.
  Set(*prefs, keys::CurrentLevel, 0);
  engine->LoadScene(1);
  engine->Step();
  engine->Step();
  gm = GameManager::get();
  ASSERT_NE(gm, nullptr);
  ASSERT_TRUE(gm->currentPhase);
  phase = gm->currentPhase.Get();
  phase->gameObject().SetActive(true);
  gm->areWePlaying = true;
  gm->normalTimeScale = 1;
  Time::SetTimeScale(1);
  gm->mainCam = Ref<Camera>(camera);
}

GameObject& HazardsTest::Make(const std::string& name, Vec3 pos, bool activate) {
  GameObject& g = CreateGameObject(name, phase ? &phase->transform() : nullptr);
  // Inactive until placed; with `activate` false the caller can add components and wake them all
  // together.
  g.SetActive(false);
  g.transform().SetPosition(pos);
  if (activate) g.SetActive(true);
  return g;
}

}  // namespace sr::testing
