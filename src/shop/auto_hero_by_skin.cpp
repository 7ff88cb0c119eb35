/*
 * Shows the hero model of the player's current skin when the scene starts, puts the current web
 * pack's material on it and copies its look to the listed figures. ModelFor picks the model and
 * Start does the rest once.
 */
#include "shop/skin_looks.h"

#include <algorithm>

#include "data/data.h"
#include "platform/anim/anim.h"
#include "platform/log/log.h"
#include "platform/render/render.h"
#include "presentation/scene_db.h"
#include "results/results.h"

namespace sr {

GameObject* AutoHeroBySkin::ModelFor(const std::string& skin) const {
  return PickSkinModel(heroes, skin, defaultHeroSkin);
}

void AutoHeroBySkin::Start() {
  // The defaults stand when the scene has no database.
  std::string skin = defaultHeroSkin, web = defaultWebSkin;
  if (DbManager* db = SceneDb()) {
    skin = db->currentState().currentSkin;
    web = db->currentState().currentWebSkin;
  }
  // All are hidden first, so only the chosen model stays visible.
  for (auto& h : heroes)
    if (h) h->SetActive(false);
  GameObject* model = ModelFor(skin);
  if (model && model->name() != skin)
    LogWarning("AutoHeroBySkin: no hero model for skin \"{}\"; {} is shown", skin, model->name());
  shownHero = model;
  if (!model) return;
  model->SetActive(true);
  MaterialPtr material = WebPackMaterial(web);
  if (!material) {
    if (!web.empty())
      LogWarning("AutoHeroBySkin: no web pack \"{}\"; {} is used", web, defaultWebSkin);
    material = WebPackMaterial(defaultWebSkin);
  }
  // The material goes on the second child, so at least two children are needed.
  if (material && model->transform().childCount() > 1)
    if (auto* r = model->transform().GetChild(1)->gameObject().GetComponent<MeshRenderer>())
      r->SetSharedMaterial(material);
  if (Figure* look = model->GetComponentInChildren<Figure>(true))
    for (auto& f : figures)
      if (Figure* target = f.Get()) target->CopyLookFrom(*look);
}

}  // namespace sr
