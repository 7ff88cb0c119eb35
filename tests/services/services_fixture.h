// An engine with fake services, a temporary save folder, the shipped database, a kept
// services object holding VardoAdsManager and a scene with a currency manager. The
// results tests build on it too.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/data.h"
#include "economy/economy.h"
#include "flow/flow.h"
#include "platform/core/core.h"
#include "platform/prefs/prefs.h"
#include "platform/sdk/sdk.h"
#include "platform/tween/tween.h"
#include "services/services.h"
#include "tests/flow/flow_world.h"

namespace sr::testing {

// Records what the video manager tells the scene.
class RecordingRewardListener : public Component, public VideoRewardListener {
 public:
  std::vector<std::string> calls;
  bool refuse = false;
  void OnResultsRewardSeen() override { calls.push_back("ResultsRewardSeen"); }
  bool ResultsRewardRefused() const override { return refuse; }
  void GiveVideoReward(bool v) override {
    calls.push_back(v ? "GiveVideoReward true" : "GiveVideoReward false");
  }
  void OnSeenRewardedVideo(bool a) override {
    calls.push_back(a ? "Progress accelerator" : "Progress");
  }
  void OnTurboVideoReward() override { calls.push_back("Turbo"); }
  void OnRewardedVideoFinished(VideoRewardType t, bool rewarded) override {
    calls.push_back(std::string("Finished ") + VideoRewardTypeName(t) +
                    (rewarded ? " rewarded" : " not rewarded"));
  }
  int Count(const std::string& c) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), c));
  }
};

class ServicesTest : public ::testing::Test, public FlowWorld {
 public:
  ServicesTest() : FlowWorld("sr_services") {}

  void SetUp() override {
    OpenWorld(assetDir);
    fakes.ads->SetAvailable(true);
    engine->AddSystem<ServicesSystem>(*fakes.services);
    RegisterServicesComponents(engine->registry());
    GameObject& kept = CreateGameObject("Services Manager");
    ads = &kept.AddComponent<VardoAdsManager>();
    ads->devInstantRewards = false;
    KeepAcrossLoads(kept);
    BuildScene();
  }

  void TearDown() override { CloseWorld(); }

  // A scene with the currency manager and a reward listener.
  virtual void BuildScene() {
    GameObject& ui = CreateGameObject("UI");
    listener = &ui.AddComponent<RecordingRewardListener>();
    GameObject& currency = CreateGameObject("Currency");
    currency.AddComponent<CurrencyManager>();
    engine->Step();
  }

  // A fresh reader of the database file: what a restart would see.
  int StoredCoins() { return MakeDb()->coins().amount; }
  void Seconds(float s) { engine->StepFrames(static_cast<int>(s * 60.0f + 0.5f)); }

  std::filesystem::path assetDir = SR_ASSET_DIR;
  VardoAdsManager* ads = nullptr;
  RecordingRewardListener* listener = nullptr;
};

}  // namespace sr::testing
