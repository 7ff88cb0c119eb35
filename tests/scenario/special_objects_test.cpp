// Shipped phases with special objects, played through touches: a meteor boss caught by
// three quick webs flies off, a chute's four parcels each hold the phase until secured, and
// a caught turbo-web item fills the shooter's turbo time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "data/data.h"
#include "data/settings_keys.h"
#include "flow/flow.h"
#include "game/game.h"
#include "game_run.h"
#include "objects/objects.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "services/services.h"
#include "web/hook_pack.h"
#include "web/shooter_manager.h"
#include "web/web.h"

namespace sr {
namespace {

class SpecialObjectsScenario : public GameRun {
 protected:
  // Opens the shipped level whose composition is `composition` and presses its start.
  void StartAt(const std::string& composition, bool turboWeb = false) {
    int index = -1;
    Open(GameOptions{});
    {
      DbManager db(nullptr, &session->prefs());
      int i = 0;
      for (const auto& [id, level] : db.levels()) {
        if (level.composition == composition) index = i;
        ++i;
      }
    }
    ASSERT_GE(index, 0) << composition;
    composition_ = composition;
    session.reset();
    GameOptions o;
    o.startLevel = index;
    if (!turboWeb) {
      // A player the remote configuration gives no turbo webs: no item drifts into the taps.
      o.services.remoteDefaultsFile = std::filesystem::temp_directory_path() /
                                      ("sr_no_turbo_" + std::to_string(::getpid()) + ".json");
      std::ofstream(o.services.remoteDefaultsFile) << "{\"NewFeatures\": 0}";
    }
    Open(o);
    // What the remote configuration switches on for the players who get turbo webs.
    if (turboWeb) Set(session->prefs(), keys::TurboWebEnabled, 1);
    // The remote switches come in before the player presses play.
    ASSERT_TRUE(Until(
        [] { return ServicesManager::get() && ServicesManager::get()->remoteInfoRetrieved; }, 900));
    Button* play = nullptr;
    ASSERT_TRUE(Until([&] { return (play = Shown("PlayButton")) != nullptr; }, 900));
    gm = GameManager::get();
    ASSERT_NE(gm, nullptr);
    TapButton(*play);
    ASSERT_TRUE(Until([&] { return gm->areWePlaying && gm->currentPhase; }, 120));
  }
  bool InView(const HookingObject& o) {
    const Vec2 p = OnScreen(o.transform().position());
    return p.y > 0.2f * Screen::height() && p.y < 0.85f * Screen::height();
  }
  // The bot finishes the level; true when it was won.
  bool BotWins() {
    bot = std::make_unique<AutoplayBot>(session->input());
    const size_t before = levelLog->results.size();
    Until([&] { return levelLog->results.size() > before; }, 60 * 120);
    if (levelLog->results.size() <= before) return false;
    const LevelResult& r = levelLog->results.back();
    EXPECT_EQ(r.composition, composition_);
    return r.won;
  }

  GameManager* gm = nullptr;
  std::string composition_;
};

TEST_F(SpecialObjectsScenario, MeteorBossHeldByThreeWebsFliesOff) {
  StartAt("B1,2");
  HookingObject* boss = nullptr;
  ASSERT_TRUE(Until(
      [&] {
        for (const Ref<InteractiveObject>& r : gm->currentPhase->interactiveObjects)
          if (auto* h = dynamic_cast<HookingObject*>(r.Get()); h && h->isBoss) boss = h;
        return boss && boss->objectActivated && InView(*boss);
      },
      900));
  EXPECT_EQ(boss->objectWeight, 30);
  const float startY = boss->transform().position().y;
  ASSERT_TRUE(Until([&] { return boss->transform().position().y < startY - 0.05f; }, 120));
  // Three quick touches on it: each web lands within the grace of the one before.
  for (int i = 0; i < 3; ++i) {
    Tap(OnScreen(boss->transform().position()));
    Until([] { return false; }, 5);
  }
  ASSERT_TRUE(Until([&] { return boss->isSaved; }, 120));
  EXPECT_FALSE(boss->savedByFloor);
  EXPECT_GE(boss->supportedWeight, 30);
  const float savedY = boss->transform().position().y;
  Until([] { return false; }, 30);
  EXPECT_GT(boss->transform().position().y, savedY + 1);  // away up towards x = 0
  EXPECT_TRUE(BotWins());
}

TEST_F(SpecialObjectsScenario, ChuteDropsFourParcelsAndThePhaseWaitsForThemAll) {
  StartAt("S1,3");
  LevelView* first = gm->currentPhase.Get();
  HookingObjectSpawner* chute = first->FindInBlock<HookingObjectSpawner>(true).front();
  ASSERT_NE(chute, nullptr);
  ASSERT_TRUE(Until([&] { return chute->spawned == 1; }, 120));
  const double t1 = Time::GameTime();
  ASSERT_TRUE(Until([&] { return chute->spawned == 2; }, 120));
  EXPECT_NEAR(Time::GameTime() - t1, 1.0, 0.05);
  ASSERT_TRUE(Until([&] { return chute->spawned == 4; }, 240));
  EXPECT_EQ(gm->extraObjectives, 4);
  std::vector<Ref<HookingObject>> parcels;
  for (HookingObject* h : first->FindInBlock<HookingObject>(true))
    if (h->gameObject().name() == "Spawn_Parcel") parcels.emplace_back(h);
  ASSERT_EQ(parcels.size(), 4u);
  // The bot plays on; the first phase ends only once every parcel is secured.
  bot = std::make_unique<AutoplayBot>(session->input());
  ASSERT_TRUE(Until([&] { return gm->currentPhase.Get() != first; }, 60 * 60));
  for (const Ref<HookingObject>& p : parcels) {
    if (const HookingObject* h = p.Get()) {
      EXPECT_TRUE(h->isSaved);
    }
  }
  EXPECT_TRUE(BotWins());
}

TEST_F(SpecialObjectsScenario, CaughtTurboWebItemGivesTurboTime) {
  ShooterManager::powerModeRemainingTime = 0.0f;
  StartAt("S1,3", true);
  // The bot plays: the parcels of the chute, then the item dropped meanwhile.
  bot = std::make_unique<AutoplayBot>(session->input());
  TurboItem* item = nullptr;
  HookingObject* h = nullptr;
  ASSERT_TRUE(Until(
      [&] {
        std::vector<TurboItem*> all;
        FindObjectsOfType(all);
        item = all.empty() ? nullptr : all.front();
        h = item ? item->gameObject().GetComponent<HookingObject>() : nullptr;
        return h != nullptr;
      },
      60 * 6));
  EXPECT_TRUE(h->isCandy);
  EXPECT_EQ(h->objectWeight, 10);
  EXPECT_EQ(ShooterManager::powerModeRemainingTime.get(), 0.0f);
  // The bot's touch catches it as it falls into view, as a player's would.
  ASSERT_TRUE(Until([&] { return h->isSaved; }, 60 * 4));
  EXPECT_GT(ShooterManager::powerModeRemainingTime.get(), 0.0f);
  EXPECT_TRUE(BotWins());
}

}  // namespace
}  // namespace sr
