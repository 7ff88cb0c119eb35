/*
 * Shows a turning 3D model of a skin by way of a second camera whose output fills a UI picture.
 * SetNewSkin removes the last model, switches the camera and the picture on and then builds the
 * new model; HideSkinPreview removes it and switches both off. Update turns whatever model is
 * held. skinMesh and shownSkinId change together, so an empty stage has no mesh and id 0.
 */
#include "shop/vardo_shop_preview_skin.h"

#include "data/data.h"
#include "platform/log/log.h"
#include "platform/render/render.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"
#include "presentation/presentation.h"
#include "presentation/scene_db.h"
#include "results/results.h"
#include "shop/skin_catalogue.h"
#include "shop/skin_looks.h"

namespace sr {

namespace {

// The hero model of a skin: the final scene's (in this scene, else its template's).
const GameObject* HeroModel(const std::string& skin) {
  if (FinalSceneManager* fs = FinalSceneManager::get())
    for (const auto& h : fs->hero)
      if (h && h->name() == skin) return h.Get();
  // The list of names is checked first, so GetTemplate is asked only for a template that exists.
  const std::vector<std::string> names = Engine::Get().TemplateNames();
  if (std::find(names.begin(), names.end(), "FinalScene") == names.end()) return nullptr;
  GameObject* stage = Engine::Get().GetTemplate("FinalScene");
  Transform* heroes = stage ? stage->transform().Find("Heroes") : nullptr;
  Transform* h = heroes ? heroes->Find(skin) : nullptr;
  return h ? &h->gameObject() : nullptr;
}

}  // namespace

Camera* VardoShopPreviewSkin::Cam() {
  // An assigned camera wins over the search, and one that is found is kept for later calls.
  if (!previewCamera)
    if (Transform* p = transform().parent())
      previewCamera = p->gameObject().GetComponentInChildren<Camera>(true);
  return previewCamera.Get();
}

// skinIndex is a skin id, not a position in the list. When the row or its model cannot be found,
// the stage stays empty while the camera and the picture are already on.
void VardoShopPreviewSkin::SetNewSkin(int skinIndex) {
  if (GameObject* old = skinMesh.Get()) {
    // Hidden at once because Destroy works later, and the old model would otherwise share the
    // stage with the new one.
    old->SetActive(false);
    Destroy(old);
  }
  skinMesh = {};
  shownSkinId = 0;
  Camera* cam = Cam();
  if (cam) cam->gameObject().SetActive(true);
  if (RawImage* pic = previewUITexture.Get()) {
    pic->gameObject().SetActive(true);
    if (cam) pic->texture = cam->targetTexture();
  }
  if (Image* icon = skinIconPreview.Get()) icon->gameObject().SetActive(false);
  DbManager* db = SceneDb();
  if (!db) return;
  Skins* skin = catalogue::FindById(db->skins(), skinIndex);
  if (!skin) return;
  GameObject* model = nullptr;
  if (skin->isWeb) {
    if (badGuyCocoon && badGuyCocoon.Get())
      model = Instantiate(badGuyCocoon, transform().position(), Quat{});
  } else if (const GameObject* hero = HeroModel(skin->name)) {
    model = Instantiate(*hero, transform().position(), Quat{});
  } else {
    LogWarning("Shop preview: no hero model named {}", skin->name);
  }
  if (!model) return;
  model->transform().SetParent(&transform(), false);
  model->transform().SetLocalPosition({0, 0.9f, 0});
  model->transform().SetLocalRotation(Quat{});
  model->SetActive(true);
  model->transform().SetLocalScale(Vec3{newScale, newScale, newScale});
  // The model drops from 0.9 to 0 in a quarter of a second, in real time so that the game's time
  // scale does not matter.
  MoveLocalY(model->transform(), 0, 0.25f).SetEase(Ease::OutQuad).SetRealTime();
  if (skin->isWeb) {
    if (FxManager* fx = FxManager::get()) {
      fx->CocoonizeWith(model->transform(), 2, skin);
      fx->ResetCoonsMaterial();
    }
  }
  // The hero's web part in the equipped web's material.
  if (!skin->isWeb && model->transform().childCount() > 1)
    if (MaterialPtr m = WebPackMaterial(db->currentState().currentWebSkin))
      if (auto* r = model->transform().GetChild(1)->gameObject().GetComponent<MeshRenderer>())
        r->SetSharedMaterial(m);
  skinMesh = model;
  shownSkinId = skin->id;
}

void VardoShopPreviewSkin::HideSkinPreview() {
  if (RawImage* pic = previewUITexture.Get()) pic->gameObject().SetActive(false);
  if (Camera* cam = Cam()) cam->gameObject().SetActive(false);
  if (GameObject* old = skinMesh.Get()) {
    old->SetActive(false);
    Destroy(old);
  }
  skinMesh = {};
  shownSkinId = 0;
}

// The turn is 40 per second of unscaled time, about 0.67 a frame at 60 frames a second.
void VardoShopPreviewSkin::Update() {
  // A slow turn so the model reads as 3D.
  if (GameObject* m = skinMesh.Get())
    m->transform().Rotate(Vec3{0, 40 * Time::UnscaledDeltaTime(), 0});
}

}  // namespace sr
