// The looks of the equipped skins, shared by the final scene and the skin shop.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/core.h"

namespace sr {

class Material;

// The model named like `skin` among `models`, else the one named `fallbackName`, else the
// first; null when there is none.
GameObject* PickSkinModel(const std::vector<Ref<GameObject>>& models, const std::string& skin,
                          const std::string& fallbackName);

// The shared line material of the web pack template named like the web skin; null when no
// pack has that name.
std::shared_ptr<Material> WebPackMaterial(const std::string& webSkin);

}  // namespace sr
