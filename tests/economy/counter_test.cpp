// The coin counter.
#include "platform/render/render.h"
#include "tests/objects/objects_fixture.h"

namespace sr::testing {
namespace {

TEST_F(ObjectsTest, CounterPulsesOnceForCloseChanges) {
  LoadGame();
  Transform& counter = currency->currencyText.Get()->gameObject().transform();
  const int start = currency->currentCoins();
  currency->AddCoins(3, true);
  Frames(3);
  // This change comes three frames after the first. The label must show the sum of both, 3 + 4 =
  // 7, at once, without waiting for the pulse.
  currency->AddCoins(4, true);
  EXPECT_EQ(currency->currencyText.Get()->text, std::to_string(start + 7));
  Frames(40);
  EXPECT_FALSE(currency->coinsAnimating);
  EXPECT_NEAR(counter.localScale().x, 1, 1e-3f);  // one pulse out and back
  // Both changes still reach the screens, although the counter pulses once.
  EXPECT_EQ(screens->currencyRises, 2);
}

}  // namespace
}  // namespace sr::testing
