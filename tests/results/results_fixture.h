// A game scene built in code around the real GameManager with the shipped final scene and
// win panel, a stand-in for the main screen (it shows the win panel on ShowResults), fake or
// local services, in a FlowWorld.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/data.h"
#include "economy/economy.h"
#include "flow/flow.h"
#include "platform/anim/anim.h"
#include "platform/audio/audio.h"
#include "platform/core/core.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render.h"
#include "platform/sdk/sdk.h"
#include "platform/sdk_fakes/sdk_fakes.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"
#include "presentation/presentation.h"
#include "results/results.h"
#include "services/services.h"
#include "tests/flow/flow_world.h"

namespace sr::testing {

// What the main screen would do around the results: shows the win panel, records calls.
class FakeMainScreen : public Component, public ScreenListener, public RewardListener {
 public:
  void OnEnable() override { JoinListeners<ScreenListener, RewardListener>(this); }
  void OnDisable() override { LeaveListeners<ScreenListener, RewardListener>(this); }
  Ref<GameObject> winPanel;
  std::vector<std::string> calls;
  bool chests = false;
  int Count(const std::string& c) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), c));
  }
  void ShowResults(bool win) override {
    calls.push_back(win ? "ShowResults win" : "ShowResults lost");
    if (win && winPanel) winPanel->SetActive(true);
  }
  bool ChestsEnabled() const override { return chests; }
  void OpenChestPanel() override { calls.push_back("OpenChestPanel"); }
};

class ResultsTest : public ::testing::Test, public FlowWorld {
 public:
  ResultsTest() : FlowWorld("sr_results") {}
  // ---- set before SetUp (in the test's constructor) or before LoadGame
  bool localServices = false;  // the local services with adPolicy, else the fakes
  AdPolicy adPolicy = AdPolicy::Watch;
  bool glRenderer = false;
  int reward = 20;
  std::string levelType;  // "", "bonus", "special"

  void SetUp() override;
  void TearDown() override;
  // The renderer (null back end unless a test makes a GL one first).
  virtual std::unique_ptr<Renderer> MakeRenderer() { return Renderer::CreateNull(540, 960); }

  void BuildGameScene();
  void LoadGame();
  // Starts the level, waits for the phase and wins it.
  void PlayToWin();
  // Steps until the win panel is shown (the final scene has run).
  bool UntilResults(int frames = 600);
  void Frames(int n) { engine->StepFrames(n); }
  void Seconds(float s) { engine->StepFrames(static_cast<int>(s * 60.0f + 0.5f)); }
  int StoredCoins() { return MakeDb()->coins().amount; }
  void SetCoins(int amount);
  void Remote(const RemoteKey& key, const std::string& value) { db->SetRemoteSetting(key, value); }
  // A tap on a UI element's centre, scheduled for the next frame.
  void Tap(const std::string& path);

  WinResults* win() const { return panel ? panel->GetComponent<WinResults>() : nullptr; }
  // An object by path, inactive ones included ("UI/Results_WinPanel/Card/NoThanks").
  GameObject* Obj(const std::string& path) const {
    const std::string prefix = "UI/Results_WinPanel/";
    if (panel && path.rfind(prefix, 0) == 0) {
      Transform* t = panel->transform().Find(path.substr(prefix.size()));
      return t ? &t->gameObject() : nullptr;
    }
    return FindGameObject(path);
  }
  template <class T>
  T* Find(const std::string& path) const {
    GameObject* o = Obj(path);
    return o ? o->GetComponent<T>() : nullptr;
  }

  std::unique_ptr<Services> local;
  Services* services = nullptr;
  std::unique_ptr<Renderer> renderer;
  Input input;
  VardoAdsManager* ads = nullptr;
  GameManager* gm = nullptr;
  FakeMainScreen* screen = nullptr;
  Ref<GameObject> panel;
  Ref<GameObject> finalScene;
  int sceneLoads = 0;
};

}  // namespace sr::testing
