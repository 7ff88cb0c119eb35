// The game's command line: every option takes "--x y" and "--x=y"; --help is generated.
#pragma once

#include <string>
#include <vector>

#include "game/game.h"

namespace sr {

struct AppOptions {
  GameOptions game;
  int autoplay = 0;
  std::string record, replay, screenshot;
  long frames = -1;
  bool headlessFlag = false;
  bool verbose = false;
};

// 0: go on; otherwise the process ends with exit code `rc < 0 ? 0 : rc` (1 for a usage error,
// -1 after --help or --version). What to print goes to `out` (help, version) or `err`.
int ParseCommandLine(const std::vector<std::string>& args, AppOptions& a, std::string& out,
                     std::string& err);

}  // namespace sr
