/*
 * Runs the results stage. Activating the object triggers OnEnable, which places the stage where
 * the camera will end up, picks the hero model and starts Run; Run hides the level, cuts the
 * camera over and brings on the stage in timed steps. Flashing runs beside it, counting up the
 * reward in random amounts through ShowNumber. resultsShown and flashingDone mark the two
 * milestones, and either may come first.
 */
#include "results/final_scene_manager.h"

#include "data/data.h"
#include "economy/economy.h"
#include "platform/log/log.h"
#include "platform/render/render.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"
#include "presentation/presentation.h"
#include "results/results_common.h"
#include "results/skin_models.h"

namespace sr {

namespace {

void PlayParticles(GameObject* o) {
  if (!o) return;
  o->SetActive(true);
  if (auto* ps = o->GetComponent<ParticleSystem>()) ps->Play();
}

}  // namespace

void FinalSceneManager::Awake() {
  SceneSingleton<FinalSceneManager>::Register(this);
}

void FinalSceneManager::OnDestroy() {
  SceneSingleton<FinalSceneManager>::Unregister(this);
}

void FinalSceneManager::ActivateFinalScene() {
  gameObject().SetActive(true);
}

GameObject* FinalSceneManager::ModelFor(const std::string& skin) const {
  return PickSkinModel(hero, skin, defaultHeroSkin);
}

void FinalSceneManager::OnEnable() {
  // The show runs once per object: switching it off and on again neither lays the stage out anew
  // nor starts a second count.
  if (started_) return;
  started_ = true;
  totalEarnedCoins = 0;

  // The stage is laid out in the main camera's frame as it will be once raised.
  if (Camera* cam = Camera::main()) {
    Transform& ct = cam->transform();
    Vec3 local = ct.localPosition();
    // Only the height is replaced, in the camera's local space. Run later gives the camera this
    // same height, so stage and camera then line up.
    local.y = cameraStageY;
    const Vec3 world = ct.parent() ? ct.parent()->TransformPoint(local) : local;
    transform().SetPosition(world);
    transform().SetRotation(ct.rotation());
  }

  std::string skin, webSkin;
  if (DbManager* db = results::Db()) {
    skin = db->currentState().currentSkin;
    webSkin = db->currentState().currentWebSkin;
  }
  for (auto& h : hero)
    if (h) h->SetActive(false);
  GameObject* model = ModelFor(skin);
  if (model && model->name() != skin)
    LogWarning("Final scene: no hero model for skin \"{}\"; {} is shown", skin, model->name());
  if (!model) LogError("Final scene: no hero model at all; the stage has no hero");
  movingHero = model;
  if (model) {
    model->SetActive(true);
    if (MaterialPtr web = WebPackMaterial(webSkin)) {
      // The web pack is put on the model's second child (index 1), so child order in the hero
      // models matters. A missing child or mesh leaves the model's own material.
      if (Transform* second = model->transform().GetChild(1)) {
        if (auto* r = second->gameObject().GetComponent<MeshRenderer>()) r->SetSharedMaterial(web);
      }
    }
  }
  StartSequence(Run());
}

Sequence FinalSceneManager::Run() {
  GameManager* gm = GameManager::get();
  if (gm && gm->currentPhase && gm->currentPhase->tutorialTextDontDisappear)
    GameManager::Tell([](ScreenListener& l) { l.HideTutoIfPermanent(); });
  if (SoundManager* sm = Sounds()) sm->PlayResults();
  if (transitionHeartParticles)
    Instantiate(transitionHeartParticles, transform().position(), Quat{});
  // Counted before the first wait, so the number is ready when Flashing limits its cameras by it.
  numPhotographersToShow = 0;
  for (auto& p : photographersList) {
    if (!p) continue;
    p->SetActive(true);
    ++numPhotographersToShow;
  }
  co_await WaitSeconds(0.35f);

  if (Camera* cam = Camera::main()) {
    To<Color>(
        *cam, [cam] { return cam->backgroundColor; }, [cam](Color c) { cam->backgroundColor = c; },
        finalSceneColor, 0.2f);
    KillTweens(cam->gameObject());
    if (FollowCamera* follow = cam->GetComponent<FollowCamera>()) {
      follow->HideNightElements();
      follow->KillTweens();
    }
  }
  co_await WaitSeconds(0.15f);
  // A cut to the stage, not a pan: the way up passed the stage's back wall and empty sky.
  // The level's blocks and webs stay behind: none of them shows on the stage.
  HideLevel();
  if (Camera* cam = Camera::main()) {
    Vec3 local = cam->transform().localPosition();
    local.y = cameraStageY;
    cam->transform().SetLocalPosition(local);
  }

  if (GameObject* p = paparazzi.Get()) MoveLocalY(p->transform(), 1.2f, 0.25f).SetRelative();
  co_await WaitSeconds(0.1f);

  if (GameObject* h = movingHero.Get()) MoveLocalY(h->transform(), -1.15f, 0.3f).SetRelative();
  co_await WaitSeconds(0.25f);

  if (GameObject* l = lights.Get()) l->SetActive(true);
  // Started without co_await, so the count and the steps below overlap: flashes begin about 0.85
  // seconds into Run and the results show 0.6 seconds later, even if coins are still being
  // counted.
  StartSequence(Flashing());
  co_await WaitSeconds(0.5f);
  co_await WaitSeconds(0.1f);

  resultsShown = true;
  GameManager::Tell([](ScreenListener& l) { l.ShowResults(true); });
  PlayParticles(coinFountainParticles.Get());
  if (SoundManager* sm = Sounds()) sm->PlayCoinsFalling01();
  co_await WaitSeconds(0.75f);

  if (GameObject* f = coinFountainParticles.Get()) {
    if (auto* ps = f->GetComponent<ParticleSystem>()) ps->Stop(false);
  }
}

// The web layer's bit is cleared from the camera's mask rather than the webs switched off: for
// layer 2 the mask loses the value 4 and keeps its other bits. Nothing here sets it back.
void FinalSceneManager::HideLevel() {
  if (GameManager* gm = GameManager::get())
    for (const Ref<LevelView>& v : gm->currentLevelComposition)
      if (LevelView* phase = v.Get()) phase->gameObject().SetActive(false);
  // Webs hang in the world (layer 2) from origins on the level's screen: not on the stage.
  if (Camera* cam = Camera::main()) cam->cullingMask &= ~(1u << kWebLayer);
}

Sequence FinalSceneManager::Flashing() {
  const int target = results::CompletionReward();
  int shown = 0;
  // Cameras that can flash: photographers shown and with a camera position.
  std::vector<Ref<GameObject>> cameras;
  // Takes the leading entries of camerasList, so that list should follow the order of
  // photographersList. With 3 photographers and 2 cameras the loop stops after 2.
  for (int i = 0; i < numPhotographersToShow && i < static_cast<int>(camerasList.size()); ++i)
    if (camerasList[i]) cameras.push_back(camerasList[i]);
  if (cameras.empty() && target > 0)
    LogWarning("Final scene: no photographer with a camera; the cash count shows without flashes");
  // Amounts are 5 to 9 (the upper bound is left out, as the index below relies on), so the last
  // can overshoot: for a target of 20, 9 + 9 makes 18 and one more 5 makes 23. The excess is at
  // most 8. A target of 0 skips the loop but still sets flashingDone and saves.
  while (shown < target) {
    const int amount = Random::Range(5, 10);
    shown += amount;
    Vec3 at = transform().position();
    bool havePosition = false;
    if (!cameras.empty()) {
      const int index = Random::Range(0, static_cast<int>(cameras.size()));
      if (GameObject* c = cameras[index].Get()) {
        at = c->transform().position();
        havePosition = true;
        if (flashParticle) Instantiate(flashParticle, at, Quat{}, &transform());
      }
    }
    ShowNumber(amount, at, havePosition);
    co_await WaitSeconds(Random::Range(0.07f, 0.15f));
  }
  flashingDone = true;
  if (CurrencyManager* cm = CurrencyManager::get()) cm->SaveEarnedCoins();
}

void FinalSceneManager::ShowNumber(int amount, const Vec3& flashPosition, bool havePosition) {
  // Total, list and sound come before the early returns, so the count goes on in a scene with no
  // text to show.
  totalEarnedCoins += amount;
  shownAmounts.push_back(amount);
  if (SoundManager* sm = Sounds()) sm->PlayCoinsFalling00();
  RectTransform* parent = moneyTextParent.Get();
  if (!parent || !newMoneyTextPrefab) return;
  GameObject* copy = Instantiate(newMoneyTextPrefab, Vec3{}, Quat{}, &parent->transform());
  if (!copy) return;
  copy->SetActive(true);
  if (auto* text = copy->GetComponentInChildren<Text>(true))
    text->SetText("+" + std::to_string(amount));
  auto* rect = copy->GetComponent<RectTransform>();
  if (!rect) return;
  Camera* cam = Camera::main();
  if (havePosition && cam) {
    const Vec3 screen = cam->WorldToScreenPoint(flashPosition + Vec3::Up() * 0.3f);
    rect->SetScreenPosition({screen.x, screen.y});
  }
  Vec2 p = rect->anchoredPosition;
  p.x += Random::Range(-20.0f, 20.0f);
  rect->SetAnchoredPosition(p);
  const Vec2 end = p + Vec2{0, 80};
  To<Vec2>(
      *rect, [rect] { return rect->anchoredPosition; },
      [rect](Vec2 v) { rect->SetAnchoredPosition(v); }, end, 0.45f)
      .SetEase(Ease::OutSine);
  // The shrink's delay equals the rise time: the text climbs 80 units in 0.45 seconds, shrinks for
  // 0.25 and is destroyed at about 0.7. The Ref covers the case that the copy has gone by then.
  Ref<GameObject> self(copy);
  Scale(copy->transform(), 0.0f, 0.25f).SetDelay(0.45f).SetEase(Ease::InBack).OnComplete([self] {
    if (GameObject* o = self.Get()) Destroy(o);
  });
}

}  // namespace sr
