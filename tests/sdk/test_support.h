// Shared pieces of the service tests: a fresh save folder per test, frame stepping,
// and a listener that writes down the ads events the game would see.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/sdk/sdk.h"
#include "tests/support/scratch_dir.h"

namespace sr {

class SaveDirTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::SetSaveDir(dir_); }
  void TearDown() override { fs::SetSaveDir({}); }
  void Write(const std::string& name, const std::string& text) {
    ASSERT_TRUE(fs::WriteFileAtomic(dir_ / name, text));
  }
  test::ScratchDir scratch_{"sr_sdk"};
  const std::filesystem::path& dir_ = scratch_.dir();
};

// Steps the queue frame by frame (1/60 s) for `seconds`.
inline void RunFrames(auto& servicesOrQueue, double seconds) {
  for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i)
    servicesOrQueue.Update(1.0 / 60);
}

// Every ads event in arrival order: "opened", "rewarded:<placement>", "failed:<error>"...
struct AdListener {
  std::vector<std::string> seen;
  explicit AdListener(RewardedAds& ads, bool withAvailability = true) {
    ads.onOpened.Connect([this] { seen.push_back("opened"); });
    ads.onStarted.Connect([this] { seen.push_back("started"); });
    ads.onEnded.Connect([this] { seen.push_back("ended"); });
    ads.onRewarded.Connect([this](std::string p) { seen.push_back("rewarded:" + p); });
    ads.onClosed.Connect([this] { seen.push_back("closed"); });
    ads.onShowFailed.Connect([this](std::string e) { seen.push_back("failed:" + e); });
    if (withAvailability) {
      ads.onAvailabilityChanged.Connect(
          [this](bool a) { seen.push_back(a ? "available" : "unavailable"); });
    }
  }
};

}  // namespace sr
