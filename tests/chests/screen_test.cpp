// The chest screen and the skin-unlock bar of the shipped game, drawn with OpenGL in a hidden
// window (Xvfb under ctest) and moved by taps; a picture of each state goes to the build folder.
#include <gtest/gtest.h>

#include <functional>

#include "chests/chests.h"
#include "data/auto_localized_text.h"
#include "data/data.h"
#include "flow/flow.h"
#include "game/game.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "tests/scenario/game_run.h"
#include "tests/support/game_screen.h"

namespace sr {
namespace {

class ChestScreens : public test::GameScreenTest {
 protected:
  // The shipped game (its shipped remote switches: chests on) at a level; the bot plays it
  // and presses `buttons` until `until` holds.
  void PlayUntil(int levelIndex, std::vector<std::string> buttons,
                 const std::function<bool()>& until) {
    GameOptions o = Options(levelIndex);
    o.services.adPolicy = AdPolicy::Watch;
    ASSERT_NO_FATAL_FAILURE(Start(o));
    AutoplayBot bot(session->input());
    bot.buttons = std::move(buttons);
    for (int i = 0; i < 60 * 120 && !until(); ++i) session->Frame([&] { bot.Observe(); });
    ASSERT_TRUE(until());
  }
  Vec2 Centre(GameObject& o) {
    const Rect r = o.GetComponent<RectTransform>()->ScreenBounds();
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  // In every language of the text table, every text shown under `root` fits the rect it was
  // drawn in.
  void ExpectTextsFit(GameObject& root) {
    GameScreenTest::ExpectTextsFit({test::ObjectPath(root)});
  }
};

TEST_F(ChestScreens, BonusChestsOpenedSkinWonAndTheOfferOfMoreKeys) {
  const int bonus = ShippedLevelIndex("8,9,10");
  ASSERT_GE(bonus, 0);
  ChestSystem* chests = nullptr;
  PlayUntil(bonus, {"PlayButton", "ContinueButton", "LoseButton", "NoThanks"}, [&] {
    chests = ChestSystem::get();
    return chests && chests->chestsOpened && chests->chestScreen->activeInHierarchy();
  });
  Frames(40);
  Shot("chests_open");
  ExpectTextsFit(*chests->chestScreen);
  const test::Rgb key = PixelAt(Centre(chests->keyImages[2]->gameObject()));
  EXPECT_GT(key.r, 200) << "an available key is gold";
  EXPECT_LT(key.b, 120);

  for (int i : {4, 0}) {
    Tap(*chests->chests[i]->button);
    Frames(20);
  }
  Tap(*chests->chests[8]->button);  // the third: the row's skin
  Frames(30);
  ASSERT_TRUE(chests->previewPanel->activeInHierarchy());
  Shot("chests_skin_won");
  Tap(*chests->previewPanel->GetComponent<Button>());
  Frames(30);
  Shot("chests_out_of_keys");
  EXPECT_TRUE(chests->rvButton->activeInHierarchy());
  EXPECT_TRUE(chests->noThanksButton->activeInHierarchy());
  ExpectTextsFit(*chests->chestScreen);
}

TEST_F(ChestScreens, UnlockBarFillsAndAFullBarOffersTheSkin) {
  ProgressUnlockManager* bar = nullptr;
  // The fourth win: four sevenths of the first skin's window.
  PlayUntil(3, {"PlayButton"}, [&] {
    bar = FindObjectOfType<ProgressUnlockManager>();
    return bar && test::ShownButton("ContinueButton");
  });
  Frames(20);
  Shot("unlock_bar");
  ExpectTextsFit(*bar->mainPanel);
  EXPECT_EQ(bar->currentFillIndex, 4);
  const Rect track = bar->progressFill->gameObject().GetComponent<RectTransform>()->ScreenBounds();
  const test::Rgb filled = PixelAt({track.x + track.width * 0.2f, track.y + track.height / 2});
  const test::Rgb empty = PixelAt({track.x + track.width * 0.9f, track.y + track.height / 2});
  EXPECT_GT(filled.g, filled.r + 40) << "the filled part is green";
  EXPECT_LT(std::abs(empty.g - empty.r), 30) << "the rest is the grey track";
}

TEST_F(ChestScreens, FullBarOffersTheSkinForAVideo) {
  ProgressUnlockManager* bar = nullptr;
  PlayUntil(6, {"PlayButton"}, [&] {
    bar = FindObjectOfType<ProgressUnlockManager>();
    return bar && test::ShownButton("GetItButton");
  });
  Frames(20);
  Shot("unlock_full");
  ExpectTextsFit(*bar->mainPanel);
  EXPECT_TRUE(test::ShownButton("LoseButton"));
  EXPECT_FALSE(test::ShownButton("AccelerateButton"));
}

}  // namespace
}  // namespace sr
