// The real game headless on a fresh save folder, driven like a finger: frames, taps at
// screen points, buttons as a player sees them.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "game/game.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"

namespace sr {

// The play-order index of the shipped level made of `composition` (-1: none).
inline int ShippedLevelIndex(const std::string& composition) {
  std::ifstream sql(std::filesystem::path(SR_ASSET_DIR) / "Scripts" / "Database" /
                    "70_levels_content.sql");
  int index = 0;
  for (std::string line; std::getline(sql, line);) {
    if (line.rfind("  ('", 0) != 0) continue;
    if (line.rfind("  ('" + composition + "'", 0) == 0) return index;
    ++index;
  }
  return -1;
}

class GameRun : public ::testing::Test {
 protected:
  // Starts the game at level `startLevel` in a save folder of this test's own.
  void Open(GameOptions o) {
    dir = std::filesystem::temp_directory_path() /
          ("sr_scenario_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    o.saveDir = dir;
    std::string error;
    session = GameSession::Create(o, error);
    ASSERT_TRUE(session) << error;
    levelLog = &LevelLog::Create();
    session->Start();
  }
  void TearDown() override {
    session.reset();
    std::filesystem::remove_all(dir);
  }

  bool Until(const std::function<bool()>& done, int frames) {
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      session->Frame([&] {
        if (bot) bot->Observe();
      });
    }
    return done();
  }
  void Tap(Vec2 p) { session->input().ScheduleTap(session->input().frameCount() + 1, p, 1); }
  // A button as a player sees it: shown, interactable, with a rect on screen.
  Button* Shown(const std::string& name) {
    std::vector<Button*> all;
    FindObjectsOfType(all);
    for (Button* b : all) {
      if (b->gameObject().name() != name || !b->IsInteractable()) continue;
      RectTransform* rt = b->gameObject().GetComponent<RectTransform>();
      if (rt && rt->ScreenBounds().width > 0) return b;
    }
    return nullptr;
  }
  void TapButton(Button& b) {
    const Rect r = b.gameObject().GetComponent<RectTransform>()->ScreenBounds();
    Tap({r.x + r.width / 2, r.y + r.height / 2});
  }
  Vec2 OnScreen(const Vec3& world) {
    const Vec3 s = Camera::main()->WorldToScreenPoint(world);
    return {s.x, s.y};
  }

  std::filesystem::path dir;
  std::unique_ptr<GameSession> session;
  LevelLog* levelLog = nullptr;
  std::unique_ptr<AutoplayBot> bot;
};

}  // namespace sr
