// A game scene built in code around the real GameManager and CurrencyManager (two plain
// phases), with a camera, a recorder behind the screens' seams, and hazards made in code.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/data.h"
#include "economy/economy.h"
#include "flow/flow.h"
#include "hazards/hazards.h"
#include "objects/objects.h"
#include "platform/core/core.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/tween/tween.h"
#include "tests/flow/flow_world.h"

namespace sr::testing {

// HUD labels and the tutorial in one recorder.
class HazardScreens : public Component, public TutorialListener, public FloatingScores {
 public:
  void OnEnable() override { JoinListeners<TutorialListener, FloatingScores>(this); }
  void OnDisable() override { LeaveListeners<TutorialListener, FloatingScores>(this); }
  bool tutorial = false;
  int tutorialEnds = 0;
  std::vector<std::pair<int, bool>> labels;
  bool IsShowingTutorial() const override { return tutorial; }
  void DesactivateTutorial() override {
    ++tutorialEnds;
    tutorial = false;
  }
  void MakeFloatTingScore(const Vec3&, int amount, bool coin) override {
    labels.push_back({amount, coin});
  }
};

class HazardsTest : public ::testing::Test, public FlowWorld {
 public:
  HazardsTest() : FlowWorld("sr_hazards") {}

  void SetUp() override;
  void TearDown() override { CloseWorld(); }
  void BuildGameScene();

  // The game scene with the first phase current and played.
  void LoadGame();
  // An object under the current phase (inactive until `activate`).
  GameObject& Make(const std::string& name, Vec3 pos = {}, bool activate = true);
  void Frames(int n) { engine->StepFrames(n); }
  void Seconds(float s) { engine->StepFrames(static_cast<int>(s * 60.0f + 0.5f)); }

  GameManager* gm = nullptr;
  LevelView* phase = nullptr;
  HazardScreens* screens = nullptr;
  Camera* camera = nullptr;
};

}  // namespace sr::testing
