/*
 * Connects the results module to the engine in two separate steps. LoadResultsScreens reads the
 * screen templates from the asset folder, and RegisterResultsComponents ties string names to the
 * members of eight component classes. Those strings are how scene content reaches a setting or an
 * operation, while values worked out during play are mostly left unregistered.
 */
#include <filesystem>

#include "platform/core/core.h"
#include "platform/log/log.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "results/results.h"

namespace sr {

// Goes through the whole folder even after a refused file, so one run logs each refusal and the
// remaining templates still load. The result is true only if the folder could be read and no file
// was refused; a folder without JSON files also counts as success.
bool LoadResultsScreens(Engine& engine) {
  const std::filesystem::path dir = engine.assetDir() / "screens" / "results";
  bool ok = true;
  std::error_code ec;
  // If the folder cannot be opened, the error code is set and the iterator starts at its end. The
  // loop body is then skipped and the check after it reports the reason.
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    if (entry.path().extension() != ".json") continue;
    LoadResult r = engine.LoadTemplateFile(entry.path());
    if (!r.ok) {
      LogError("Results screen {} refused", entry.path().string());
      ok = false;
    }
  }
  if (ec) {
    LogError("Results screens: cannot read {}: {}", dir.string(), ec.message());
    return false;
  }
  return ok;
}

// Each string is the name content uses, and the member pointer beside it is the C++ side. Renaming
// a member needs a change to the pointer only; changing the string also breaks content that uses
// the old name.
void RegisterResultsComponents(ComponentRegistry& r) {
  // OnRewardMultiplyPress has two overloads, so each cast picks one by its signature; without it
  // the member pointer would be ambiguous. They need two operation names as well: the plain one
  // takes no argument, the "By" one takes the multiplier.
  r.Register<WinResults>("WinResults")
      .Field("timeBeforeContinue", &WinResults::timeBeforeContinue)
      .Field("delayAfterAd", &WinResults::delayAfterAd)
      .Field("resultsButton", &WinResults::resultsButton)
      .Field("timingResultsButton", &WinResults::timingResultsButton)
      .Field("rewardMultiplierController", &WinResults::rewardMultiplierController)
      .Field("noThanksController", &WinResults::noThanksController)
      .Field("multiplyRewardButton", &WinResults::multiplyRewardButton)
      .Field("claimButton", &WinResults::claimButton)
      .Field("coinExplosion", &WinResults::coinExplosion)
      .Field("superCoinBlast", &WinResults::superCoinBlast)
      .Field("coinCounter", &WinResults::coinCounter)
      .Field("rewardAmountText", &WinResults::rewardAmountText)
      .Field("coinsFrom", &WinResults::coinsFrom)
      .Field("onNextGame", &WinResults::onNextGame)
      .Operation("OnRewardMultiplyPress",
                 static_cast<void (WinResults::*)()>(&WinResults::OnRewardMultiplyPress))
      .Operation("OnRewardMultiplyPressBy",
                 static_cast<void (WinResults::*)(int)>(&WinResults::OnRewardMultiplyPress))
      .Operation("ClaimReward", &WinResults::ClaimReward);
  // The multiplier and the reward are not settings, because ShowRewardButton works both out from
  // the current level on each call. The three ease settings are plain strings, turned into eases
  // when an animation starts; an unknown name logs a warning and falls back. Several names have
  // unusual spellings, such as "shynny" and "largMultiplierVideoSpriteColor", and content has to
  // repeat them exactly.
  r.Register<RewardMultiplierController>("RewardMultiplierController")
      .Field("multiplierTextInit", &RewardMultiplierController::multiplierTextInit)
      .Field("apparitionTime", &RewardMultiplierController::apparitionTime)
      .Field("heartBeatPeriod", &RewardMultiplierController::heartBeatPeriod)
      .Field("maxHeartBeatSize", &RewardMultiplierController::maxHeartBeatSize)
      .Field("middleHeartBeatSize", &RewardMultiplierController::middleHeartBeatSize)
      .Field("heartBeatPartDuration", &RewardMultiplierController::heartBeatPartDuration)
      .Field("heartPartEase", &RewardMultiplierController::heartPartEase)
      .Field("apparitionEase", &RewardMultiplierController::apparitionEase)
      .Field("opacityApparitionEase", &RewardMultiplierController::opacityApparitionEase)
      .Field("multiplierText", &RewardMultiplierController::multiplierText)
      .Field("multiplierTextGet", &RewardMultiplierController::multiplierTextGet)
      .Field("rewardText", &RewardMultiplierController::rewardText)
      .Field("mainPanelImage", &RewardMultiplierController::mainPanelImage)
      .Field("upPanelImage", &RewardMultiplierController::upPanelImage)
      .Field("videoSprite", &RewardMultiplierController::videoSprite)
      .Field("coinAmount", &RewardMultiplierController::coinAmount)
      .Field("coinMountainImage", &RewardMultiplierController::coinMountainImage)
      .Field("shynny", &RewardMultiplierController::shynny)
      .Field("targetTextTransform", &RewardMultiplierController::targetTextTransform)
      .Field("rewardTextNewTransform", &RewardMultiplierController::rewardTextNewTransform)
      .Field("multiplySprite", &RewardMultiplierController::multiplySprite)
      .Field("middleMultiplierColor", &RewardMultiplierController::middleMultiplierColor)
      .Field("middleMutliplierShadowColor",
             &RewardMultiplierController::middleMutliplierShadowColor)
      .Field("middleMultiplierHighlightColor",
             &RewardMultiplierController::middleMultiplierHighlightColor)
      .Field("colorDetails", &RewardMultiplierController::colorDetails)
      .Field("largMultiplierVideoSpriteColor",
             &RewardMultiplierController::largMultiplierVideoSpriteColor)
      .Field("largeMultiplierHighlightedColor",
             &RewardMultiplierController::largeMultiplierHighlightedColor)
      .Operation("ShowRewardButton", &RewardMultiplierController::ShowRewardButton)
      .Operation("StopHeartBeatAnimation", &RewardMultiplierController::StopHeartBeatAnimation);
  // Start already adds OnPlayerClicked as a listener on playerButton. The operation is for other
  // triggers: a scene event on that same button would run it a second time per tap. The width of
  // parentRectTrransform sets how far the arrow travels.
  r.Register<TimingResultsButtonController>("TimingResultsButtonController")
      .Field("fillAmountSections", &TimingResultsButtonController::fillAmountSections)
      .Field("normalColor", &TimingResultsButtonController::normalColor)
      .Field("transparentColor", &TimingResultsButtonController::transparentColor)
      .Field("filler", &TimingResultsButtonController::filler)
      .Field("arrow", &TimingResultsButtonController::arrow)
      .Field("parentRectTrransform", &TimingResultsButtonController::parentRectTrransform)
      .Field("buttonText", &TimingResultsButtonController::buttonText)
      .Field("multiplierText", &TimingResultsButtonController::multiplierText)
      .Field("playerButton", &TimingResultsButtonController::playerButton)
      .Field("winResults", &TimingResultsButtonController::winResults)
      .Operation("OnPlayerClicked", &TimingResultsButtonController::OnPlayerClicked);
  // An unset button is looked up among the children in Awake. The one delay setting holds back
  // both the start of the fade and the moment taps are accepted. SetClaimAllowed has no operation,
  // so holding the claim is left to code.
  r.Register<NoThanksController>("NoThanksController")
      .Field("moneyText", &NoThanksController::moneyText)
      .Field("fadeTime", &NoThanksController::fadeTime)
      .Field("delayForShow", &NoThanksController::delayForShow)
      .Field("button", &NoThanksController::button)
      .Operation("ShowButton", &NoThanksController::ShowButton);
  // SetupModeA takes a list of limits and is not offered as an operation, so code has to call it
  // before events send UpdateLevelBarModeA. Mode B can be run from events alone: SetupModeB with a
  // target first, then UpdateLevelBarModeB with the points to add.
  r.Register<LevelProgressBar>("LevelProgressBar")
      .Field("barFill", &LevelProgressBar::barFill)
      .Field("barStartLimit", &LevelProgressBar::barStartLimit)
      .Field("barEndLimit", &LevelProgressBar::barEndLimit)
      .Field("barStarPrefab", &LevelProgressBar::barStarPrefab)
      .Operation("UpdateLevelBarModeA", &LevelProgressBar::UpdateLevelBarModeA)
      .Operation("SetupModeB", &LevelProgressBar::SetupModeB)
      .Operation("UpdateLevelBarModeB", &LevelProgressBar::UpdateLevelBarModeB);
  // Setup is not an operation, and the distance starts at 0. Until code has called Setup, an
  // UpdateLevelBar event leaves the bar at an empty target.
  r.Register<LevelDistanceBar>("LevelDistanceBar")
      .Field("barFill", &LevelDistanceBar::barFill)
      .Operation("UpdateLevelBar", &LevelDistanceBar::UpdateLevelBar);
  // OnCountdownEnd is registered as a field in spite of its method-like name, so content sets it
  // rather than calls it.
  r.Register<CountdownEndGame>("CountdownEndGame")
      .Field("countdownTime", &CountdownEndGame::countdownTime)
      .Field("particlesToStop", &CountdownEndGame::particlesToStop)
      .Field("OnCountdownEnd", &CountdownEndGame::OnCountdownEnd)
      .Operation("StartCountdown", &CountdownEndGame::StartCountdown)
      .Operation("SaveEndGame", &CountdownEndGame::SaveEndGame);
  // The flash, the money text and the heart particles are template references, while the remaining
  // object settings point at objects in the scene. Entries of "hero" are matched by object name,
  // with defaultHeroSkin as the second choice, so renaming a model changes which skin finds it.
  // The earned coins and the list of shown amounts are run-time state and stay unregistered.
  r.Register<FinalSceneManager>("FinalSceneManager")
      .Field("hero", &FinalSceneManager::hero)
      .Field("movingHero", &FinalSceneManager::movingHero)
      .Field("paparazzi", &FinalSceneManager::paparazzi)
      .Field("photographersList", &FinalSceneManager::photographersList)
      .Field("camerasList", &FinalSceneManager::camerasList)
      .Field("lights", &FinalSceneManager::lights)
      .Field("flashParticle", &FinalSceneManager::flashParticle)
      .Field("coinFountainParticles", &FinalSceneManager::coinFountainParticles)
      .Field("newMoneyTextPrefab", &FinalSceneManager::newMoneyTextPrefab)
      .Field("moneyTextParent", &FinalSceneManager::moneyTextParent)
      .Field("transitionHeartParticles", &FinalSceneManager::transitionHeartParticles)
      .Field("finalSceneColor", &FinalSceneManager::finalSceneColor)
      .Field("defaultHeroSkin", &FinalSceneManager::defaultHeroSkin)
      .Field("cameraStageY", &FinalSceneManager::cameraStageY)
      .Operation("ActivateFinalScene", &FinalSceneManager::ActivateFinalScene);
}

}  // namespace sr
