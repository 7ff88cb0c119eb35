// The game scene built around the real GameManager with the real camera, sound board,
// effects pool, currency manager and main screen, on the shipped database, fake services
// and small phase templates.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/data.h"
#include "economy/economy.h"
#include "flow/flow.h"
#include "platform/audio/audio.h"
#include "platform/core/core.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render.h"
#include "platform/sdk/sdk.h"
#include "platform/ui/ui.h"
#include "presentation/presentation.h"
#include "screens/screens.h"
#include "services/services.h"
#include "tests/flow/flow_world.h"

namespace sr::testing {

class ScreenFakeObject : public InteractiveObject {
 public:
  void StartInteraction(bool) override {
    objectActivated = true;
    gameObject().SetActive(true);
  }
};

class GameSceneTest : public ::testing::Test, public FlowWorld {
 public:
  GameSceneTest() : FlowWorld("sr_screens") {}
  void SetUp() override;
  void TearDown() override;

  // Renderer for screen tests (null: headless).
  virtual Renderer* renderer() { return nullptr; }

  void BuildGameScene();
  void Levels(std::vector<std::pair<std::string, std::string>> rows);
  void Counters(int index, int fake, int real);
  void LoadGame();
  void Frame() { engine->Step(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
  bool Until(const std::function<bool()>& cond, int frames = 600) {
    for (int i = 0; i < frames; ++i) {
      if (cond()) return true;
      Frame();
    }
    return cond();
  }
  // A tap at the screen centre of a UI object (found by path).
  void TapOn(const std::string& path);
  Vec2 CentreOf(const std::string& path);
  void SecureAll();
  std::vector<std::string> Played() const;
  int CountPlayed(const std::string& clip) const;

  Input input;
  UiSystem* ui = nullptr;
  GameManager* gm = nullptr;
  FollowCamera* camera = nullptr;
  SoundManager* sound = nullptr;
  FxManager* fx = nullptr;
  CurrencyManager* currency = nullptr;
  UIManager* uim = nullptr;
  bool withScreen = true;
  std::vector<std::string> phaseTemplates{"Phase_S1", "Phase_S2", "Phase_SV"};
  std::vector<std::string> connectorTemplates{"Phase_Connector_7"};
};

}  // namespace sr::testing
