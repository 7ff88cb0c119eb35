// The equipped skins on the hero and the effects of skin models. Include "shop/shop.h".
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

// The shared line material of the web pack template named like the skin; null when no pack
// has that name.
std::shared_ptr<Material> WebPackMaterial(const std::string& webSkin);

// Raises OnEffectStart at creation (skin models start their effects with it).
class SkinEfectActivator : public Component {
 public:
  Event<> OnEffectStart;
  void Start() override { OnEffectStart.Invoke(); }
};

// Scrolls the texture offset of its renderer's material endlessly: each `duration` seconds
// by (movementDirection.x, movementDirection.y), each loop from where the last ended.
class TextureMover : public Component {
 public:
  std::string textureProperty = "_MainTex";
  float duration = 3;
  Vec3 movementDirection{1, 1, 1};
  float strength = 1;
  int vibrato = 10;

  void Awake() override;
  void StartTextureAnimation();
  void Update() override;
  bool moving() const { return moving_; }

 private:
  Ref<MeshRenderer> renderer_;
  bool moving_ = false;
  float time_ = 0;
  Vec2 start_{};
};

}  // namespace sr
