// Sky Rescue. For now the executable runs a small headless demo of the engine.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "demo.h"

namespace {

void PrintHelp() {
  std::printf(
      "Usage: skyrescue [options]\n"
      "  --headless     run without a window (the only mode for now)\n"
      "  --frames N     frames to run (default 300)\n"
      "  --version      print the version\n"
      "  --help         this text\n");
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 300;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      PrintHelp();
      return 0;
    } else if (a == "--version") {
      std::printf("skyrescue %s\n", SR_VERSION);
      return 0;
    } else if (a == "--headless") {
      // the demo is always headless
    } else if (a == "--frames" && i + 1 < argc) {
      frames = std::max(1, std::atoi(argv[++i]));
    } else {
      std::printf("option %s is not available yet; the engine demo runs instead\n", a.c_str());
      // Skip a value that belongs to the option ("--autoplay 5").
      if (i + 1 < argc && argv[i + 1][0] != '-') ++i;
    }
  }
  return sr::RunDemo(frames);
}
