// Replay files: a file the reader accepts holds only numbers the game can take, and
// writes back into a file that reads the same.
#include <cstdlib>
#include <string>

#include "fuzz_input.h"
#include "game/game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace sr;
  fuzz::QuietLogs();
  ReplayFile r;
  std::string error;
  if (!ReadReplay(fuzz::WriteInput("replay.json", data, size), r, error)) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  const auto again = fuzz::Folder() / "replay_again.json";
  ReplayFile back;
  if (!WriteReplay(again, r, error) || !ReadReplay(again, back, error)) std::abort();
  if (back.seed != r.seed || back.startCoins != r.startCoins || back.startLevel != r.startLevel ||
      back.levels != r.levels || back.endFrame != r.endFrame || back.endCoins != r.endCoins ||
      back.events.size() != r.events.size())
    std::abort();
  for (size_t i = 0; i < r.events.size(); ++i) {
    const auto& a = r.events[i];
    const auto& b = back.events[i];
    if (a.frame != b.frame || a.event.type != b.event.type ||
        a.event.fingerId != b.event.fingerId || a.event.position.x != b.event.position.x ||
        a.event.position.y != b.event.position.y)
      std::abort();
  }
  return 0;
}
