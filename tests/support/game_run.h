// Runs the game executable with a command line and collects what it printed.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace sr::test {

struct GameRun {
  int code = -1;    // exit code, -1 when it did not exit normally
  std::string out;  // stdout and stderr
};

// `env` goes before the command ("NAME=value ..."); the game runs headless.
inline GameRun RunGame(const std::string& executable, const std::string& args,
                       const std::string& env = {}) {
  const std::string cmd = env + " " + executable + " --headless " + args + " 2>&1";
  GameRun r;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) r.out += buf;
  const int status = ::pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

}  // namespace sr::test
