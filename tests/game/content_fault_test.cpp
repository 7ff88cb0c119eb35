// Content the game cannot be played without stops the run with one line, instead of a
// level that can never be won retried for ever.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/game.h"
#include "platform/log/log.h"
#include "tests/support/scratch_dir.h"

namespace sr {
namespace {

TEST(ContentFault, AMissingPhaseTemplateStopsTheRunWithOneLine) {
  test::ScratchDir dir;
  const std::filesystem::path assets = dir.dir() / "assets";
  std::filesystem::copy(SR_ASSET_DIR, assets, std::filesystem::copy_options::recursive);
  // Level 1 is made of the phases "1" and "2".
  ASSERT_TRUE(std::filesystem::remove(assets / "templates" / "phases" / "Phase_1.json"));
  GameOptions o;
  o.assetDir = assets;
  o.saveDir = dir.dir() / "save";
  LogCapture log;
  std::string error;
  auto session = GameSession::Create(o, error);
  ASSERT_TRUE(session) << error;
  session->Start();
  int frames = 0;
  while (frames < 60 * 20 && session->Frame()) ++frames;
  ASSERT_LT(frames, 60 * 20) << "the run went on without its level";
  EXPECT_EQ(session->contentFault(), "No phase template for the phase '1'");
  EXPECT_EQ(log.Count("phase '1'"), 1u);
}

}  // namespace
}  // namespace sr
