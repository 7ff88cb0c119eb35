/*
 * Opens web addresses outside the game, through a browser tab in an Emscripten build and a spawned
 * opener process elsewhere. OpenUrl checks the address with IsOpenableUrl, then passes it to the
 * spawn function given at construction; the store rating prompt takes the same path.
 */
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <cstring>
#include <thread>

#include "platform/log/log.h"
#include "platform/sdk/local_services.h"
#include "platform/sdk/sdk.h"

extern char** environ;

namespace sr {

bool IsOpenableUrl(std::string_view url) {
  auto startsWithNoCase = [&](std::string_view prefix) {
    if (url.size() <= prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
      char c = url[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != prefix[i]) return false;
    }
    return true;
  };
  if (!startsWithNoCase("http://") && !startsWithNoCase("https://")) return false;
  for (unsigned char c : url) {
    // Refuses spaces, control characters and DEL; the unsigned type lets UTF-8 bytes from 0x80 up
    // pass.
    if (c <= 0x20 || c == 0x7f) return false;
  }
  return true;
}

#ifdef __EMSCRIPTEN__
EM_JS(void, sr_open_in_tab, (const char* url),
      { window.open(UTF8ToString(url), '_blank', 'noopener'); });

// In a page the browser opens the address (argv[1]; OpenUrl checked it) in a new tab.
bool SpawnDetached(const std::vector<std::string>& argv) {
  if (argv.size() < 2) return false;
  sr_open_in_tab(argv[1].c_str());
  return true;
}
#else
bool SpawnDetached(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  std::vector<char*> args;
  // These pointers borrow the strings in argv, which outlive the spawn call.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
  // posix_spawnp returns the error number itself, so errno is not consulted.
  if (rc != 0) {
    LogError("Cannot start {}: {}", argv[0], std::strerror(rc));
    return false;
  }
  // Reaped off the main loop so that no zombie is left behind.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}
#endif

LocalUrlOpener::LocalUrlOpener(SpawnFunction spawn, std::string opener)
    : spawn_(std::move(spawn)), opener_(std::move(opener)) {}

bool LocalUrlOpener::OpenUrl(std::string_view url) {
  if (!IsOpenableUrl(url)) {
    LogError("Refusing to open a URL that is not http or https: \"{}\"", url);
    return false;
  }
  // The address is a single argument, so with SpawnDetached no shell interprets characters such as
  // "&". True means the spawn worked, not that a page appeared.
  return spawn_({opener_, std::string(url)});
}

void LocalStoreRating::ShowStoreRatingPrompt(std::string_view appId) {
  if (storeUrl_.empty()) {
    LogWarning("No store page is configured (\"store_url\" in services.json); app id {}", appId);
    return;
  }
  urls_.OpenUrl(storeUrl_);
}

}  // namespace sr
