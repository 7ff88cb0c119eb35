// Scene and template files (one format: a tree of objects with their components'
// settings and event bindings), read with every component type of the game registered
// and the shipped templates at hand for references: refused with a reason or accepted,
// never harmed. Loading checks every setting and binding; nothing is woken.
#include <cstdlib>
#include <memory>

#include "fuzz_input.h"
#include "game/game.h"
#include "platform/core/core.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace sr;
  fuzz::QuietLogs();
  static std::unique_ptr<Engine> engine = [] {
    EngineConfig config;
    config.assetDir = SR_ASSET_DIR;
    auto e = std::make_unique<Engine>(config);
    SetGameLayers();
    RegisterGameComponents(e->registry());
    return e;
  }();
  const auto file = fuzz::WriteInput("Fuzz_Template.json", data, size);
  LoadResult r = engine->LoadTemplateFile(file);
  if (!r.ok && r.errors.empty()) std::abort();  // a refusal always says why
  return 0;
}
