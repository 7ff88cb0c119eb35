/*
 * Looks up what belongs to a skin name: a model by its object name, or a line material from the
 * template of that name. Both searches return null when nothing fits.
 */
#include "results/skin_models.h"

#include <algorithm>

#include "platform/render/render.h"

namespace sr {

GameObject* PickSkinModel(const std::vector<Ref<GameObject>>& models, const std::string& skin,
                          const std::string& fallbackName) {
  GameObject* fallback = nullptr;
  GameObject* first = nullptr;
  for (const auto& m : models) {
    GameObject* o = m.Get();
    if (!o) continue;
    if (!first) first = o;
    // An exact match ends the search, while the fallback is only remembered because a match may
    // still follow.
    if (o->name() == skin) return o;
    if (o->name() == fallbackName) fallback = o;
  }
  return fallback ? fallback : first;
}

MaterialPtr WebPackMaterial(const std::string& webSkin) {
  if (webSkin.empty()) return nullptr;
  const std::vector<std::string> names = Engine::Get().TemplateNames();
  // Names that are not loaded templates stop here and never reach GetTemplate.
  if (std::find(names.begin(), names.end(), webSkin) == names.end()) return nullptr;
  GameObject* pack = Engine::Get().GetTemplate(webSkin);
  if (!pack) return nullptr;
  auto* line = pack->GetComponentInChildren<LineRenderer>(true);
  return line ? line->sharedMaterial() : nullptr;
}

}  // namespace sr
