// The shipped game in a hidden window: the start-up loading bar, the landing screen's level
// bar and the map opened from the landing screen, each drawn and checked as a player sees it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "flow/flow.h"
#include "game/game.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "screens/screens.h"
#include "tests/support/game_screen.h"

namespace sr {
namespace {

class BarMapScreens : public test::GameScreenTest {
 protected:
  void Open(int levelIndex) { ASSERT_NO_FATAL_FAILURE(Start(Options(levelIndex))); }
  Button* Shown(const std::string& name) { return test::ShownButton(name, false); }
  void Tap(const std::string& name) { GameScreenTest::Tap(name, 4, false); }
  std::string BubbleText(int i) {
    GameObject* o =
        FindGameObject("UI_Main/Landing/UI_LevelBar/Bubble" + std::to_string(i) + "/Number");
    Text* t = o ? o->GetComponent<Text>() : nullptr;
    return t ? t->text : "";
  }
  bool Active(const std::string& path) {
    GameObject* o = FindGameObject(path);
    return o && o->activeInHierarchy();
  }
};

TEST_F(BarMapScreens, LoadingBarThenTheLandingWithTheComingLevels) {
  Open(2);  // three levels done: the bar shows 1..5, the fourth current, the bonus fifth
  for (int i = 0; i < 15; ++i) session->Frame();
  ASSERT_EQ(SceneManager::ActiveSceneIndex(), 0);
  Shot("h24_loading_bar");
  ASSERT_TRUE(Until([&] { return Shown("PlayButton") != nullptr; }, 900));
  for (int i = 0; i < 20; ++i) session->Frame();
  EXPECT_EQ(BubbleText(1), "1");
  EXPECT_EQ(BubbleText(5), "5");
  EXPECT_TRUE(Active("UI_Main/Landing/UI_LevelBar/Bubble5/Bonus"));
  EXPECT_FALSE(Active("UI_Main/Landing/UI_LevelBar/Bubble1/Bonus"));
  Shot("h24_landing_level_bar");
  // The bar leaves with the landing screen.
  Tap("PlayButton");
  EXPECT_FALSE(Active("UI_Main/Landing/UI_LevelBar"));
}

TEST_F(BarMapScreens, TheMapOpensFromTheLandingScreenAndCloses) {
  Open(110);  // the third loop of the map: two zones conquered
  ASSERT_TRUE(Until([&] { return Shown("PlayButton") != nullptr; }, 900));
  ASSERT_TRUE(Until([&] { return Shown("MapButton") != nullptr; }, 300));
  UIManager* ui = UIManager::get();
  ASSERT_NE(ui, nullptr);
  ASSERT_TRUE(ui->mapScreen) << "the map screen is not in the game scene";
  ASSERT_GE(GameManager::get()->currentFakeLevelIndex, GameManager::get()->mapLoopInterval);
  ASSERT_NE(Shown("MapButton"), nullptr);
  Tap("MapButton");
  ASSERT_TRUE(Active("UI_Map/Panel"));
  for (int i = 0; i < 60; ++i) session->Frame();
  MapManager* m = MapManager::get();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->mapLevelLoop, 2);
  Shot("h24_map");
  Tap("CloseButton");
  EXPECT_FALSE(Active("UI_Map/Panel"));
  EXPECT_NE(Shown("PlayButton"), nullptr);
}

}  // namespace
}  // namespace sr
