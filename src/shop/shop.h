// The skin shop: the catalogue look-ups, the shop screen (VardoShop) and the components that
// put the equipped skins on the hero and its effects. docs/shop.md describes it.
#pragma once

#include "shop/skin_catalogue.h"
#include "shop/skin_looks.h"
#include "shop/vardo_shop.h"
#include "shop/vardo_shop_item.h"
#include "shop/vardo_shop_preview_skin.h"

namespace sr {

class ComponentRegistry;

// Draws the shop icon of every skin of the catalogue (named by `iconName`) into the UI's
// sprite page, from the skin's web pack or hero model. Safe to call more than once.
void MakeSkinIcons(const std::vector<Skins>& skins);

void RegisterShopComponents(ComponentRegistry& r);

}  // namespace sr
