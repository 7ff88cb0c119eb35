// The person-like bot on a shipped level: a person's reaction, touch rate and aim scatter,
// and the same seed playing the same run.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "flow/flow.h"
#include "game_run.h"
#include "objects/objects.h"
#include "platform/anim/anim.h"
#include "platform/physics/physics.h"

namespace sr {
namespace {

struct Touched {
  int64_t frame;
  Vec2 at;
  bool operator==(const Touched& o) const {
    return frame == o.frame && Vec2::Distance(at, o.at) < 1e-3f;
  }
};

class PersonLikeBot : public GameRun {
 protected:
  // Plays the first shipped level to its end; every touch that began, by frame.
  std::vector<Touched> PlayFirstLevel(std::optional<uint64_t> personSeed) {
    GameOptions o;
    o.startLevel = 0;
    Open(o);
    bot = std::make_unique<AutoplayBot>(session->input());
    if (personSeed) bot->BehaveLikeAPerson(*personSeed);
    std::vector<Touched> touches;
    Until(
        [&] {
          const Input& in = session->input();
          for (int i = 0; i < in.touchCount(); ++i)
            if (in.GetTouch(i).phase == TouchPhase::Began)
              touches.push_back({in.frameCount(), in.GetTouch(i).position});
          return !levelLog->results.empty();
        },
        60 * 60);
    EXPECT_EQ(levelLog->results.size(), 1u);
    if (!levelLog->results.empty()) {
      EXPECT_TRUE(levelLog->results.front().won);
    }
    TearDown();
    bot.reset();
    return touches;
  }
};

TEST_F(PersonLikeBot, ReactsLaterTouchesSlowerAndRepeatsBySeed) {
  const std::vector<Touched> exact = PlayFirstLevel(std::nullopt);
  const std::vector<Touched> person = PlayFirstLevel(7);
  const std::vector<Touched> again = PlayFirstLevel(7);
  const std::vector<Touched> other = PlayFirstLevel(8);
  // The first touch presses the play button; the second is the first web.
  ASSERT_GE(exact.size(), 2u);
  ASSERT_GE(person.size(), 2u);
  EXPECT_GE(person[1].frame - exact[1].frame, 18) << "0.3 s to react to the first person";
  // Three touches a second with a double tap in hand: never more than five in a second,
  // and on average no more than three.
  for (size_t i = 0; i < person.size(); ++i) {
    size_t inSecond = 0;
    for (size_t j = i; j < person.size() && person[j].frame - person[i].frame < 60; ++j) ++inSecond;
    EXPECT_LE(inSecond, 5u) << "from frame " << person[i].frame;
  }
  const double seconds = (person.back().frame - person.front().frame) / 60.0;
  EXPECT_LE(static_cast<double>(person.size()), 3 * seconds + 2);
  EXPECT_EQ(person, again) << "a seed plays the same run";
  EXPECT_NE(person, other) << "another seed, another finger";
}

// A finger with no scatter on the shipped group of three falling together: each touch at a
// falling person lands below the figure's middle, where the person will be when the web
// arrives (but still on them, where auto-aim takes the web).
TEST_F(PersonLikeBot, LeadsAFallingPersonByTheWebsFlight) {
  GameOptions o;
  o.startLevel = 2;
  Open(o);
  bot = std::make_unique<AutoplayBot>(session->input());
  PersonLike finger;
  finger.aimScatterPixels = 0;
  bot->BehaveLikeAPerson(1, finger);
  std::vector<float> below;  // figure middle minus touch, pixels (screen y points up)
  Until(
      [&] {
        const Input& in = session->input();
        GameManager* gm = GameManager::get();
        if (!gm || !gm->currentPhase) return false;
        for (int i = 0; i < in.touchCount(); ++i) {
          if (in.GetTouch(i).phase != TouchPhase::Began) continue;
          const Vec2 at = in.GetTouch(i).position;
          // The falling person the touch went for: the nearest across.
          Figure* nearest = nullptr;
          for (const auto& obj : gm->currentPhase->interactiveObjects) {
            auto* h = dynamic_cast<HookingObject*>(obj.Get());
            Rigidbody* rb = h ? h->gameObject().GetComponent<Rigidbody>() : nullptr;
            Figure* f = h ? h->gameObject().GetComponentInChildren<Figure>() : nullptr;
            if (!f || !rb || h->isSaved || rb->velocity().y > -2) continue;
            if (!nearest || std::abs(OnScreen(f->bounds().center).x - at.x) <
                                std::abs(OnScreen(nearest->bounds().center).x - at.x))
              nearest = f;
          }
          if (nearest) below.push_back(OnScreen(nearest->bounds().center).y - at.y);
        }
        return !levelLog->results.empty();
      },
      60 * 30);
  ASSERT_GE(below.size(), 3u);
  for (float b : below) {
    EXPECT_GT(b, 20.0f) << "a touch on a falling person leads it";
    EXPECT_LT(b, 90.0f) << "and stays on the person";
  }
}

}  // namespace
}  // namespace sr
