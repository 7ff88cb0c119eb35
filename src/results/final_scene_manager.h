// The celebration after a won level: the hero in the equipped skin before a row of
// photographers whose flashes throw "+N" cash numbers on the screen, then the results.
// Include "results/results.h", not this file.
#pragma once

#include <string>
#include <vector>

#include "flow/flow.h"
#include "platform/core/core.h"
#include "platform/math/math.h"

namespace sr {

class RectTransform;

class FinalSceneManager : public Component {
 public:
  static FinalSceneManager* get() { return SceneSingleton<FinalSceneManager>::Get(); }

  // ---- scene settings
  std::vector<Ref<GameObject>> hero;  // one model per hero skin, named like the skin
  Ref<GameObject> movingHero;
  Ref<GameObject> paparazzi;
  std::vector<Ref<GameObject>> photographersList;
  std::vector<Ref<GameObject>> camerasList;
  Ref<GameObject> lights;
  TemplateRef flashParticle;
  Ref<GameObject> coinFountainParticles;
  TemplateRef newMoneyTextPrefab;
  Ref<RectTransform> moneyTextParent;  // where the "+N" numbers go (the screen's canvas)
  TemplateRef transitionHeartParticles;
  Color finalSceneColor{0.36f, 0.2f, 0.55f, 1};
  std::string defaultHeroSkin;  // the model used when the equipped skin has none
  float cameraStageY = 25;

  // Webs and their strands are drawn on this layer (it is ignored by ray casts); the stage
  // camera leaves it out.
  static constexpr int kWebLayer = 2;

  // ---- run-time
  int numPhotographersToShow = 0;
  int totalEarnedCoins = 0;
  std::vector<int> shownAmounts;  // every number shown, in order
  bool flashingDone = false;
  bool resultsShown = false;

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

  // Turns the scene on (scene events; a won level switches the object on itself).
  void ActivateFinalScene();

  // The hero model for a skin name: the one named like it, else the default, else the
  // first model; nullptr without models.
  GameObject* ModelFor(const std::string& skin) const;

 private:
  Sequence Run();
  void HideLevel();
  Sequence Flashing();
  void ShowNumber(int amount, const Vec3& flashPosition, bool havePosition);
  bool started_ = false;
};

}  // namespace sr
