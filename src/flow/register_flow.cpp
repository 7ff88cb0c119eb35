/*
 * Gives the flow's components to the registry under text names, so that data can set their fields
 * and scene events can call their operations. Each chain ties a string to a member pointer: Field
 * for a value, Enum for a value written as a word, Operation for a method. The strings are a
 * contract with the data, apart from the C++ names: renaming a member only needs its pointer
 * changed here, while changing a string breaks the content that uses it.
 */
#include "flow/delayed_action.h"
#include "flow/end_phase_trigger.h"
#include "flow/flow.h"
#include "flow/simple_end_game.h"

namespace sr {

// Has to run before templates that use these components are loaded; GameSession::Create registers
// components first and loads the screens afterwards.
void RegisterFlowComponents(ComponentRegistry& r) {
  // The template settings of LevelView are listed here, but its run-time state, such as phaseIndex
  // and interactiveObjects, is left out because the flow fills it during play. A new setting needs
  // a line here before data can reach it by name, and a new AmbientType value needs its own word
  // in the table. The words need not match the enumerators: "NULL" stands for NULL_AMBIENT.
  r.Register<LevelView>("LevelView")
      .Field("comments", &LevelView::comments)
      .Enum("ambientType", &LevelView::ambientType,
            {{"NULL", AmbientType::NULL_AMBIENT},
             {"CITY", AmbientType::CITY},
             {"PARK", AmbientType::PARK},
             {"BEACH", AmbientType::BEACH}})
      .Field("isTestingBlock", &LevelView::isTestingBlock)
      .Field("hooksFromLeft", &LevelView::hooksFromLeft)
      .Field("hooksFromRight", &LevelView::hooksFromRight)
      .Field("earthquakeLevel", &LevelView::earthquakeLevel)
      .Field("showAfkMessage", &LevelView::showAfkMessage)
      .Field("heroShowsFromRight", &LevelView::heroShowsFromRight)
      .Field("lateralHookHeights", &LevelView::lateralHookHeights)
      .Field("tutorialText", &LevelView::tutorialText)
      .Field("tutorialTextDontDisappear", &LevelView::tutorialTextDontDisappear)
      .Field("isHangingCharLevel", &LevelView::isHangingCharLevel)
      .Field("isConnectionLevel", &LevelView::isConnectionLevel)
      .Field("isVerticalLevel", &LevelView::isVerticalLevel)
      .Field("levelHeight", &LevelView::levelHeight)
      .Field("levelVerticalSpeed", &LevelView::levelVerticalSpeed)
      .Field("earlyPhaseEnd", &LevelView::earlyPhaseEnd)
      .Field("fastPacedLevel", &LevelView::fastPacedLevel)
      .Field("mustMeetSpecialWinConditions", &LevelView::mustMeetSpecialWinConditions)
      .Field("connectorCanEndByLiftingObjects", &LevelView::connectorCanEndByLiftingObjects)
      .Field("isTutorial", &LevelView::isTutorial)
      .Field("targetReachingObjective", &LevelView::targetReachingObjective)
      .Field("isSuperBossLevel", &LevelView::isSuperBossLevel)
      .Field("playEarthquakeLoopSound", &LevelView::playEarthquakeLoopSound)
      .Field("zoomBeforeLevelStarts", &LevelView::zoomBeforeLevelStarts)
      .Field("superBossCamPosition", &LevelView::superBossCamPosition)
      .Field("extraLongWebs", &LevelView::extraLongWebs)
      .Field("challengeManager", &LevelView::challengeManager)
      .Field("OnStartGame", &LevelView::OnStartGame)
      .Operation("StartGameEvents", &LevelView::StartGameEvents)
      .Operation("ForceEndPhase", &LevelView::ForceEndPhase);

  // The operation "EndGame" leads to EndGameFromEvent, not to the EndGame method that
  // SimpleEndGame calls directly, so follow the pointer and not the string when tracing a scene
  // event. The other operations here carry the name of their method.
  r.Register<GameManager>("GameManager")
      .Field("phasePrefabs", &GameManager::phasePrefabs)
      .Field("connectorPhasePrefabs", &GameManager::connectorPhasePrefabs)
      .Field("distanceBetweenLevels", &GameManager::distanceBetweenLevels)
      .Field("mapLoopInterval", &GameManager::mapLoopInterval)
      .Field("endGameCheckDelay", &GameManager::endGameCheckDelay)
      .Field("fallingObjectOffset", &GameManager::fallingObjectOffset)
      .Field("analyticsEnabled", &GameManager::analyticsEnabled)
      .Field("analyticsLogsEnabled", &GameManager::analyticsLogsEnabled)
      .Field("debugFallingObjects", &GameManager::debugFallingObjects)
      .Field("debugAutoAim", &GameManager::debugAutoAim)
      .Field("ignoreHookRotationLimits", &GameManager::ignoreHookRotationLimits)
      .Field("objectsMassMultiplier", &GameManager::objectsMassMultiplier)
      .Field("charactersExtraGravity", &GameManager::charactersExtraGravity)
      .Field("floorLayerCast", &GameManager::floorLayerCast)
      .Field("finalScene", &GameManager::finalScene)
      .Operation("StartGame", &GameManager::StartGame)
      .Operation("EndPhase", &GameManager::EndPhase)
      .Operation("EndGame", &GameManager::EndGameFromEvent)
      .Operation("SecureExtraObjective", &GameManager::SecureExtraObjective)
      .Operation("ActivateNextInteractableObject", &GameManager::ActivateNextInteractableObject)
      .Operation("RestartGame", &GameManager::RestartGame)
      .Operation("PauseGame", &GameManager::PauseGame)
      .Operation("MakeEarthquake", &GameManager::MakeEarthquake)
      .Operation("StopEarthquake", &GameManager::StopEarthquake)
      .Operation("GoToNextLevel", &GameManager::GoToNextLevel);

  r.Register<EndPhaseTrigger>("EndPhaseTrigger")
      .Field("delayedEndGame", &EndPhaseTrigger::delayedEndGame)
      .Field("additionalEvent", &EndPhaseTrigger::additionalEvent);

  // No delay is stored as a field: it comes with each call, so one component can serve an event
  // that ends the level after 2 seconds and another that ends the phase at once.
  r.Register<SimpleEndGame>("SimpleEndGame")
      .Operation("EndGame", &SimpleEndGame::EndGame)
      .Operation("GoodEndGame", &SimpleEndGame::GoodEndGame)
      .Operation("SavageGoodEndGame", &SimpleEndGame::SavageGoodEndGame);

  r.Register<DelayedAction>("DelayedAction")
      .Field("AfterDelay", &DelayedAction::AfterDelay)
      .Operation("StartDelayedAction", &DelayedAction::StartDelayedAction);

  // Stars can be set from data, but the score is private and starts at 0. SetCurrentScore is not
  // an operation, so events change the score by amounts through AddScore.
  r.Register<ScoreManager>("ScoreManager")
      .Field("currentStars", &ScoreManager::currentStars)
      .Operation("AddScore", &ScoreManager::AddScore)
      .Operation("EarnStar", &ScoreManager::EarnStar)
      .Operation("LoseStar", &ScoreManager::LoseStar);
}

}  // namespace sr
