// The equipped skins on the hero and the effects of skin models (their TextureMover is the
// set pieces' one, hazards/hazards.h). Include "shop/shop.h".
#pragma once

#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/math/math.h"

namespace sr {

class Figure;
class MeshRenderer;
class Material;

// Shows the hero model of the equipped hero skin (all others hidden) with the equipped web
// pack's material on its web part (child 1), and gives `figures` (the hero seen in play)
// the look of that model.
class AutoHeroBySkin : public Component {
 public:
  std::vector<Ref<GameObject>> heroes;
  std::vector<Ref<Figure>> figures;
  std::string defaultHeroSkin = "HERO_Classic";
  std::string defaultWebSkin = "Web_Classic";
  Ref<GameObject> shownHero;

  void Start() override;
  // The model for a skin name: the one named like it, else the default, else the first.
  GameObject* ModelFor(const std::string& skin) const;
};

// Raises OnEffectStart at creation (skin models start their effects with it).
class SkinEfectActivator : public Component {
 public:
  Event<> OnEffectStart;
  void Start() override { OnEffectStart.Invoke(); }
};

}  // namespace sr
