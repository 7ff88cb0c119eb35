// The person-like bot on a shipped level: a person's reaction, touch rate and aim scatter,
// and the same seed playing the same run.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "game_run.h"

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

}  // namespace
}  // namespace sr
