/*
 * Puts screens into the scene as copies of engine templates. LoadScreen reuses a template the
 * engine already holds and otherwise loads it from its JSON file; ScreenLoader calls it for its
 * whole list on Awake, without a parent.
 */
#include <filesystem>

#include "platform/log/log.h"
#include "screens/screens.h"

namespace sr {

GameObject* LoadScreen(std::string_view name, Transform* parent) {
  Engine& engine = Engine::Get();
  GameObject* stored = nullptr;
  // Screens are templates kept in their own folder; loaded once per run.
  for (const std::string& t : engine.TemplateNames())
    if (t == name) stored = engine.GetTemplate(name);
  if (!stored) {
    const std::filesystem::path file =
        engine.assetDir() / "screens" / (std::string(name) + ".json");
    if (!std::filesystem::exists(file)) {
      LogError("Screen '{}' not found at {}", name, file.string());
      return nullptr;
    }
    LoadResult r = engine.LoadTemplateFile(file);
    if (!r.ok) {
      LogError("Screen '{}' refused: {}", name, r.errors.empty() ? "" : r.errors.front());
      return nullptr;
    }
    stored = engine.GetTemplate(name);
  }
  if (!stored) return nullptr;
  GameObject* copy = Instantiate(*stored, parent);
  // The copy is switched on explicitly, so it does not depend on the active state saved in the
  // template.
  if (copy) copy->SetActive(true);
  return copy;
}

void ScreenLoader::Awake() {
  for (const std::string& s : screens) LoadScreen(s, nullptr);
}

}  // namespace sr
