/*
 * Gives the tests a small game world made from shipped templates and a few JSON files written on
 * the spot. SetUp lays out the asset folder, opens the engine over it, registers the components
 * and lists the scenes. LoadGame then stores levels and loads scene 1, whose builder,
 * BuildGameScene, fills the pointers to the recorder, bubbles and shooter; LoadGame itself fills
 * the ones to the manager, phase and floor. People and webs can be made only after that, since
 * they hang on the current phase.
 */
#include "characters_fixture.h"

#include <fstream>

#include "data/settings_keys.h"
#include "economy/economy.h"
#include "platform/anim/anim.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/tween/tween.h"

namespace sr::testing {

namespace {

// Makes the parent folders first, because an ofstream creates a file but no directories.
void WriteFile(const std::filesystem::path& p, const std::string& text) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p) << text;
}

}  // namespace

void CharactersTest::SetUp() {
  // The shipped people, a phase block and a bubble.
  assets = dir / "assets";
  // The recursive copies below create only the last folder of their target path, so its parent has
  // to exist beforehand.
  std::filesystem::create_directories(assets / "templates");
  std::filesystem::copy(std::filesystem::path(SR_ASSET_DIR) / "templates" / "people",
                        assets / "templates" / "people", std::filesystem::copy_options::recursive);
  std::filesystem::copy(std::filesystem::path(SR_ASSET_DIR) / "templates" / "webpacks",
                        assets / "templates" / "webpacks",
                        std::filesystem::copy_options::recursive);
  WriteFile(assets / "templates" / "phases" / "Phase_Chars.json",
            R"({"name": "Phase_Chars", "active": false, "components": [{"type": "LevelView"}]})");
  std::filesystem::create_directories(assets / "templates" / "effects");
  std::filesystem::copy(
      std::filesystem::path(SR_ASSET_DIR) / "templates" / "effects" / "EmojiBubble.json",
      assets / "templates" / "effects" / "EmojiBubble.json");
  WriteFile(assets / "templates" / "Bubble.json",
            R"({"name": "Bubble", "components": [{"type": "EmojiBubbleView"}]})");
  // The people's scene runs no tweens.
  OpenWorld(assets, false);
  engine->AddSystem<InputSystem>(input);
  ComponentRegistry& r = engine->registry();
  RegisterPhysicsComponents(r);
  RegisterRenderComponents(r);
  RegisterAnimComponents(r);
  RegisterFlowComponents(r);
  RegisterObjectsComponents(r);
  RegisterEconomyComponents(r);
  RegisterWebComponents(r);
  RegisterCharactersComponents(r);
  // LoadGame picks the second entry by its index, 1. The builder captures the fixture, so the
  // pointers it sets are the test's own members.
  engine->SetBuildList({{"Startup", "", [] {}}, {"Game", "", [this] { BuildGameScene(); }}});
}

void CharactersTest::TearDown() {
  CloseWorld();
}

void CharactersTest::BuildGameScene() {
  GameObject& cam = CreateGameObject("Main Camera");
  cam.SetTag("MainCamera");
  cam.transform().SetPosition({0, 1.5f, -10});
  cam.AddComponent<Camera>();
  GameObject& w = CreateGameObject("World");
  world = &w.AddComponent<FakeWorld>();
  GameObject& hearts = CreateGameObject("Hearts");
  hearts.AddComponent<ParticleSystem>();
  // One inactive object stands in for both the small and the big hearts.
  hearts.SetActive(false);
  world->hearts = &hearts;
  world->bigHearts = &hearts;
  GameObject& b = CreateGameObject("Bubbles");
  // Inactive while its fields are filled, so the prefab, duration and sprites are in place when it
  // is switched on.
  b.SetActive(false);
  bubbles = &b.AddComponent<EmojiBubbleController>();
  bubbles->emojiPrefab = TemplateRef{"Bubble"};
  bubbles->duration = 1;
  bubbles->emotionSprites = {"Happy", "Scared", "Cool", "Sad", "Angry"};
  b.SetActive(true);
  // Read while the scene is built, so a test has to set withShooter before LoadGame; otherwise
  // shooter stays null and Throw returns null.
  if (withShooter) {
    GameObject& sm = CreateGameObject("Shooter");
    sm.SetActive(false);  // the skin list is in before it wakes
    shooter = &sm.AddComponent<ShooterManager>();
    shooter->hookSkinPrefabList.push_back(TemplateRef{"Web_Classic"});
    shooter->shootSpeed = 25;  // the game scene's
    sm.SetActive(true);
  }
  GameObject& gmObject = CreateGameObject("GameManager");
  gmObject.AddComponent<GameManager>();
}

// Levels and preferences are written before the scene loads, so the new GameManager finds them.
// Three phases give the composition "Chars,Chars,Chars".
void CharactersTest::LoadGame(int phases) {
  std::string composition = "Chars";
  for (int i = 1; i < phases; ++i) composition += ",Chars";
  std::vector<Level> levels(2);
  for (Level& l : levels) {
    l.composition = composition;
    l.type = "normal";
    l.isNightLevel = "0";
  }
  ASSERT_TRUE(db->ReplaceLevels(levels));
  prefs->SetString(LevelIndexPatchedKeyName(DbManager::ApplicationVersion()), "Yes");
  Set(*prefs, keys::CurrentLevel, 0);
  engine->LoadScene(1);
  engine->Step();
  gm = GameManager::get();
  ASSERT_NE(gm, nullptr);
  ASSERT_TRUE(gm->currentPhase);
  ASSERT_EQ(gm->numOfPhases, phases);
  phase = gm->currentPhase.Get();
  // The phase template is written as inactive, so it is switched on by hand here.
  phase->gameObject().SetActive(true);
  phase->isLevelReady = true;
  gm->areWePlaying = true;
  Time::SetTimeScale(1);
  // Centred at y = -0.5 and 1 high, so its top is at y = 0, where the tests stand their people.
  floor = &MakeBox("Floor", {0, -0.5f, 0}, {60, 1, 4}, "Floor", "Floor");
}

// The person joins the phase's lists before the step that runs its Start. That step advances the
// whole scene by a frame, so people made earlier may already have acted.
CharacterBehaviour& CharactersTest::MakePerson(const std::string& templ, Vec3 pos, LevelView* in) {
  LevelView* level = in ? in : phase;
  GameObject* t = LoadTemplate(templ);
  EXPECT_NE(t, nullptr) << templ;
  GameObject* g = Instantiate(*t, pos, Quat::Euler(0, 180, 0), &level->transform());
  g->SetActive(true);
  auto* person = g->GetComponent<CharacterBehaviour>();
  level->levelCharacters.push_back(Ref<LevelCharacter>(person));
  level->interactiveObjects.push_back(Ref<InteractiveObject>(g->GetComponent<HookingObject>()));
  engine->Step();  // its Start runs
  return *person;
}

GameObject& CharactersTest::MakeBox(const std::string& name, Vec3 pos, Vec3 size,
                                    const std::string& tag, const std::string& layer,
                                    bool trigger) {
  GameObject& g = CreateGameObject(name);
  g.transform().SetPosition(pos);
  if (!tag.empty()) g.SetTag(tag);
  if (!layer.empty()) g.SetLayer(LayerMask::NameToLayer(layer));
  auto& box = g.AddComponent<BoxCollider>();
  box.SetSize(size);
  box.SetTrigger(trigger);
  return g;
}

FakeWeb& CharactersTest::Web(CharacterBehaviour& p) {
  GameObject& g = CreateGameObject("Web");
  auto& w = g.AddComponent<FakeWeb>();
  HookingObject* obj = p.hookingObject.Get();
  // Set before the calls below, because a web broken by the weight rule releases its weight
  // through target.
  w.target = obj;
  p.SetHooked();
  obj->CheckImpactEffects();
  obj->AddHook(w);
  obj->CheckBreaking();
  return w;
}

HookBehaviour* CharactersTest::Throw(Vec3 world) {
  if (!shooter) return nullptr;
  const int before = shooter->throwCount;
  const Vec3 s = Camera::main()->WorldToScreenPoint(world);
  input.PointerDown(0, {s.x, s.y});
  // Holds the touch until the throw counter changes or the step limit of 4 is reached, then lifts
  // it at the same point.
  engine->StepUntil([&] { return shooter->throwCount != before; }, 4);
  input.PointerUp(0, {s.x, s.y});
  HookPack* p = shooter->throwCount != before ? shooter->wholeHook.Get() : nullptr;
  return p ? p->hook.Get() : nullptr;
}

void CharactersTest::Seconds(float s) {
  // Turns game seconds into frames: at 1/60 s a frame, 0.5 s is 30 frames at speed 1 and 60 at
  // speed 0.5. The lower bound avoids dividing by zero when time is stopped. The speed is read
  // once, so a change during the steps does not alter the frame count.
  const float perFrame = engine->clock().frameSeconds * std::max(Time::TimeScale(), 1e-3f);
  engine->StepFrames(static_cast<int>(s / perFrame + 0.5f));
}

}  // namespace sr::testing
