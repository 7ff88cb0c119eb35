/*
 * Describes the challenge components to the component registry, tying string names to member
 * pointers for fields and to methods for operations. The three challenge rules first pass through
 * RuleBase, which adds the entries they have in common and returns the builder so that the type's
 * own fields can follow in the same chain. HUD, daily challenge and result components are
 * registered directly. Nothing is created or run here; the function just fills the registry it is
 * given.
 */
#include "challenges/challenges.h"
#include "screens/screens.h"

namespace sr {
namespace {

// Works for a T that has these two bool members and two methods, whether declared in T or
// inherited. The template keyword is needed because the builder's type depends on T, and the
// explicit bool fixes the first template argument of Field.
template <class T>
ComponentTypeBuilder<T> RuleBase(ComponentTypeBuilder<T> b) {
  // These strings are independent of the C++ identifiers: renaming a member leaves its string as
  // it was, while editing the string changes the name the registry knows.
  return b.template Field<bool>("isChallengeSucceded", &T::isChallengeSucceded)
      .template Field<bool>("isChallengeActive", &T::isChallengeActive)
      .Operation("StartChallenge", &T::StartChallenge)
      .Operation("EndChallenge", &T::EndChallenge);
}

}  // namespace

void RegisterChallengesComponents(ComponentRegistry& r) {
  RuleBase<ChallengeManagerTime>(r.Register<ChallengeManagerTime>("ChallengeManagerTime"))
      .Field("totalTime", &ChallengeManagerTime::totalTime)
      .Field("OnChallengeFinished", &ChallengeManagerTime::OnChallengeFinished);
  // The axis constraint is described by a table of name and value pairs. An enumerator added to
  // AxisConstraints needs its own row here, or it has no name in this table.
  RuleBase<ChallengeManagerDistance>(
      r.Register<ChallengeManagerDistance>("ChallengeManagerDistance"))
      .Enum("axisConstraint", &ChallengeManagerDistance::axisConstraint,
            {{"NONE", AxisConstraints::NONE},
             {"X", AxisConstraints::X},
             {"Y", AxisConstraints::Y},
             {"Z", AxisConstraints::Z}})
      .Field("targetDistanceMin", &ChallengeManagerDistance::targetDistanceMin)
      .Field("targetDistanceMax", &ChallengeManagerDistance::targetDistanceMax)
      .Field("animationDurationUI", &ChallengeManagerDistance::animationDurationUI)
      .Field("firstObject", &ChallengeManagerDistance::firstObject)
      .Field("secondObject", &ChallengeManagerDistance::secondObject);
  // The maxTime bound here belongs to the rule; ShootChallengeHudManager below has a separate
  // member of the same name, so setting one does not set the other.
  RuleBase<ChallengeManagerShoot>(r.Register<ChallengeManagerShoot>("ChallengeManagerShoot"))
      .Field("maxTime", &ChallengeManagerShoot::maxTime)
      .Field("deltaTime", &ChallengeManagerShoot::deltaTime)
      .Field("maxReward", &ChallengeManagerShoot::maxReward)
      .Field("decreaseRewardDeltaTime", &ChallengeManagerShoot::decreaseRewardDeltaTime)
      .Field("targetColor", &ChallengeManagerShoot::targetColor)
      .Field("blinkTime", &ChallengeManagerShoot::blinkTime);
  // The HUD types skip RuleBase because they are displays and get no start, end or success entries
  // from it.
  r.Register<TimeChallengeHudManager>("TimeChallengeHudManager")
      .Field("timerText", &TimeChallengeHudManager::timerText)
      .Field("timerPanel", &TimeChallengeHudManager::timerPanel);
  r.Register<ShootChallengeHudManager>("ShootChallengeHudManager")
      .Field("counterText", &ShootChallengeHudManager::counterText)
      .Field("maxCounterText", &ShootChallengeHudManager::maxCounterText)
      .Field("counterPanel", &ShootChallengeHudManager::counterPanel)
      .Field("shootPanel", &ShootChallengeHudManager::shootPanel)
      .Field("maxTime", &ShootChallengeHudManager::maxTime);
  r.Register<DistanceChallengeHud>("DistanceChallengeHud")
      .Field("distanceChallengePanel", &DistanceChallengeHud::distanceChallengePanel)
      .Field("distanceChallengeCurrentDistanceText",
             &DistanceChallengeHud::distanceChallengeCurrentDistanceText)
      .Field("distanceChallengeTargetDistanceText",
             &DistanceChallengeHud::distanceChallengeTargetDistanceText);
  // PlayChallenge and SkipChallenge are the methods that a card calls with its index. Registering
  // them as operations adds a way to reach them by name beside those direct calls.
  r.Register<DailyChallengeManager>("DailyChallengeManager")
      .Field("autoOpen", &DailyChallengeManager::autoOpen)
      .Field("debugSystem", &DailyChallengeManager::debugSystem)
      .Field("completeWhenPressingPlay", &DailyChallengeManager::completeWhenPressingPlay)
      .Field("cardSpacing", &DailyChallengeManager::cardSpacing)
      .Field("mainPanel", &DailyChallengeManager::mainPanel)
      .Field("viewsContainer", &DailyChallengeManager::viewsContainer)
      .Field("challengeViewPrefab", &DailyChallengeManager::challengeViewPrefab)
      .Field("timerText", &DailyChallengeManager::timerText)
      .Field("timerPanel", &DailyChallengeManager::timerPanel)
      .Field("winResults", &DailyChallengeManager::winResults)
      .Field("loseResults", &DailyChallengeManager::loseResults)
      .Operation("OpenPanel", &DailyChallengeManager::OpenPanel)
      .Operation("ClosePanel", &DailyChallengeManager::ClosePanel)
      .Operation("PlayChallenge", &DailyChallengeManager::PlayChallenge)
      .Operation("SkipChallenge", &DailyChallengeManager::SkipChallenge);
  // The card's index, manager, isCoinReward and currencyReward are left out because SetupView
  // writes them for each challenge; the widget references and the two press handlers are what gets
  // a name.
  r.Register<DailyChallengeView>("DailyChallengeView")
      .Field("rewardText", &DailyChallengeView::rewardText)
      .Field("description", &DailyChallengeView::description)
      .Field("coinsPreviewReward", &DailyChallengeView::coinsPreviewReward)
      .Field("skinNameText", &DailyChallengeView::skinNameText)
      .Field("completedMark", &DailyChallengeView::completedMark)
      .Field("lockedLayout", &DailyChallengeView::lockedLayout)
      .Field("playButton", &DailyChallengeView::playButton)
      .Field("waitingUnlockIMG", &DailyChallengeView::waitingUnlockIMG)
      .Field("skipButton", &DailyChallengeView::skipButton)
      .Field("coinIcon", &DailyChallengeView::coinIcon)
      .Field("previewReward", &DailyChallengeView::previewReward)
      .Operation("OnPlayPress", &DailyChallengeView::OnPlayPress)
      .Operation("OnSkipPress", &DailyChallengeView::OnSkipPress);
  // Several names repeat those of the daily card, such as coinIcon and previewReward, but they
  // bind to this class's own members, so a widget renamed in one place needs no change in the
  // other.
  r.Register<WinChallengeResults>("WinChallengeResults")
      .Field("panel", &WinChallengeResults::panel)
      .Field("coinsPreviewReward", &WinChallengeResults::coinsPreviewReward)
      .Field("skinNameText", &WinChallengeResults::skinNameText)
      .Field("descriptionText", &WinChallengeResults::descriptionText)
      .Field("coinIcon", &WinChallengeResults::coinIcon)
      .Field("previewReward", &WinChallengeResults::previewReward)
      .Field("claimButton", &WinChallengeResults::claimButton)
      .Field("coinExplosion", &WinChallengeResults::coinExplosion)
      .Field("originalClaimButtonScale", &WinChallengeResults::originalClaimButtonScale)
      .Operation("OnClaimReward", &WinChallengeResults::OnClaimReward);
  // The two buttons and their handlers are registered separately; no link between retryGame and
  // OnRetryPress is made here.
  r.Register<LoseChallengeResults>("LoseChallengeResults")
      .Field("panel", &LoseChallengeResults::panel)
      .Field("retryGame", &LoseChallengeResults::retryGame)
      .Field("quitGame", &LoseChallengeResults::quitGame)
      .Operation("OnRetryPress", &LoseChallengeResults::OnRetryPress)
      .Operation("OnQuitPress", &LoseChallengeResults::OnQuitPress);
}

}  // namespace sr
