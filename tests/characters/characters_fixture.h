// A game scene built in code around the real GameManager: a floor, a camera, the bubble
// controller, fakes for the sound board, effects and markers, and people copied from the
// shipped person templates.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "characters/characters.h"
#include "data/data.h"
#include "flow/flow.h"
#include "objects/objects.h"
#include "platform/core/core.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/sdk/sdk.h"
#include "tests/flow/flow_world.h"
#include "web/hook_behaviour.h"
#include "web/hook_pack.h"
#include "web/shooter_manager.h"
#include "web/web.h"

namespace sr::testing {

// What a web does to the weight rule: 10 on, 10 off when it breaks.
class FakeWeb : public WebHook {
 public:
  Ref<HookingObject> target;
  bool broken = false;
  void BreakHook() override {
    if (broken) return;
    broken = true;
    if (HookingObject* o = target.Get()) {
      o->ReleaseWeight();
      o->RemoveHook(*this);
    }
  }
};

// Sound board, effects pool and markers in one recorder.
class FakeWorld : public Component,
                  public CharacterSounds,
                  public CharacterEffects,
                  public CharacterMarkers {
 public:
  void OnEnable() override { JoinListeners<CharacterSounds>(this); }
  void OnDisable() override { LeaveListeners<CharacterSounds>(this); }
  int screams = 0, deaths = 0, badDeaths = 0, explosions = 0, markers = 0, shots = 0,
      shotFlashes = 0, badSounds = 0;
  bool failEffects = false;
  Ref<GameObject> hearts, bigHearts;
  void PlayCharacterScream() override { ++screams; }
  void PlayDeathCharacter() override { ++deaths; }
  void PlayDeathBadCharacter() override { ++badDeaths; }
  void PlayShoot() override { ++shots; }
  void PlayCharacterBad() override { ++badSounds; }
  GameObject* MakeShootFX(const Vec3&) override {
    ++shotFlashes;
    return nullptr;
  }
  GameObject* MakeDeathExplosion(const Vec3&, bool) override {
    if (failEffects) throw std::runtime_error("no death effect");
    ++explosions;
    return nullptr;
  }
  GameObject* HeartCharacterParticles() override { return hearts.Get(); }
  GameObject* BigHeartParticles() override { return bigHearts.Get(); }
  Transform* MakeMarker(CharacterBehaviour&, bool) override {
    ++markers;
    return nullptr;
  }
};

class FakeRear : public Component, public HookRearObject {};

class CharactersTest : public ::testing::Test, public FlowWorld {
 public:
  CharactersTest() : FlowWorld("sr_characters") {}
  void SetUp() override;
  void TearDown() override;

  // Loads the game scene with `phases` blocks and marks the match as being played, the
  // first phase ready, at game speed 1.
  void LoadGame(int phases = 1);
  void BuildGameScene();

  // A copy of a person template in `phase` (the current one by default), standing at pos.
  CharacterBehaviour& MakePerson(const std::string& templ, Vec3 pos, LevelView* in = nullptr);
  static CharAnimationRoutine& Routine(CharacterBehaviour& p) { return *p.animationRoutine(); }
  // A static box; tagged and layered as asked.
  GameObject& MakeBox(const std::string& name, Vec3 pos, Vec3 size, const std::string& tag = "",
                      const std::string& layer = "", bool trigger = false);
  // A web that sticks to the person: the person's hit, then the weight rule.
  FakeWeb& Web(CharacterBehaviour& p);

  // A real web thrown by the scene's shooter (LoadGame with a shooter) at a world point, as
  // a touch there would; the web end, or null when nothing was thrown.
  HookBehaviour* Throw(Vec3 world);

  void Frames(int n) { engine->StepFrames(n); }
  // Game seconds at the current game speed.
  void Seconds(float s);

  std::filesystem::path assets;
  Input input;
  bool withShooter = false;  // the game scene gets a ShooterManager with the classic web
  ShooterManager* shooter = nullptr;
  GameManager* gm = nullptr;
  LevelView* phase = nullptr;
  FakeWorld* world = nullptr;
  EmojiBubbleController* bubbles = nullptr;
  Ref<GameObject> floor;
};

}  // namespace sr::testing
