/*
 * Describes the character components to a ComponentRegistry, so that each can be found by a string
 * name together with its settings and callable operations. One function does it all: every
 * Register call names a type, and the calls chained to it bind a string to a member pointer, Field
 * for data and Operation for methods. The strings stand apart from the C++ names, so renaming a
 * member does not change the registered name, and changing a string does not touch the class.
 */
#include "characters/characters.h"
#include "platform/anim/anim.h"
#include "platform/render/render.h"

namespace sr {

// Nothing is created here; the function only fills the registry passed in, and no entry reads
// another. The short aliases inside it just shorten the member pointers. A new setting needs its
// own Field line, since a member left out is simply not known to the registry under any name.
void RegisterCharactersComponents(ComponentRegistry& r) {
  using B = CharacterBehaviour;
  // SetHooked and ShowFinalCharacterParticles are cast to an exact signature, which picks one
  // overload: the one without arguments for the first, the one taking a bool for the second.
  // Without a cast, the address of an overloaded method does not tell the template which one is
  // meant. Fields written as Field<bool> or Field<float> state the value type; the others leave it
  // to be deduced from the member pointer.
  r.Register<CharacterBehaviour>("CharacterBehaviour")
      .Field<bool>("isFallingChar", &B::isFallingChar)
      .Field("isSwimmer", &B::isSwimmer)
      .Field("runToTheRight", &B::runToTheRight)
      .Field("isPlotCharacter", &B::isPlotCharacter)
      .Field("dontChangeSkin", &B::dontChangeSkin)
      .Field("isInmortal", &B::isInmortal)
      .Field("ignoreMassOverride", &B::ignoreMassOverride)
      .Field<bool>("hasDifferentZ", &B::hasDifferentZ)
      .Field<float>("differentZ", &B::differentZ)
      .Field<bool>("isPickable", &B::isPickable)
      .Field("items", &B::items)
      .Field("weapons", &B::weapons)
      .Field("handItemPlaceHolder", &B::handItemPlaceHolder)
      .Operation("SetHooked", static_cast<void (B::*)()>(&B::SetHooked))
      .Operation("Explode", &B::Explode)
      .Operation("ShowFinalCharacterParticles",
                 static_cast<void (B::*)(bool)>(&B::ShowFinalCharacterParticles))
      .Operation("OnGameLost", &B::OnGameLost)
      .Operation("MakeWarning", &B::MakeWarning)
      .Operation("ReturnToPosition", &B::ReturnToPosition)
      .Operation("SetPickable", &B::SetPickable);

  using R = CharAnimationRoutine;
  // Two entries differ from the plain pattern. The name "movementList" is bound to the member
  // movementNames, so a search for one does not find the other. The direction setting goes through
  // Enum, which pairs each accepted name with its value: "Left" stands for MoveDirection::Left,
  // and a new MoveDirection value needs its own pair here to have a name. OnCharacterShoot is
  // bound as a field although its name reads like a method.
  r.Register<CharAnimationRoutine>("CharAnimationRoutine")
      .Field("isSmartCharacter", &R::isSmartCharacter)
      .Field<bool>("isBadGuy", &R::isBadGuy)
      .Field("timeBetweenActions", &R::timeBetweenActions)
      .Field("walkProbs", &R::walkProbs)
      .Field("walkingSpeed", &R::walkingSpeed)
      .Field("panicRunSpeed", &R::panicRunSpeed)
      .Field("panicRunDuration", &R::panicRunDuration)
      .Field("terrifiedDuration", &R::terrifiedDuration)
      .Field("talkDuration", &R::talkDuration)
      .Field("screenEdgeMargin", &R::screenEdgeMargin)
      .Field("upDetectorMargin", &R::upDetectorMargin)
      .Field("doNotPanic", &R::doNotPanic)
      .Field("dontSmileWhenTalking", &R::dontSmileWhenTalking)
      .Field("superPanicMode", &R::superPanicMode)
      .Field("disableEnvirovmentDetectors", &R::disableEnvirovmentDetectors)
      .Field("isDriving", &R::isDriving)
      .Field("isDrivingMotorcycle", &R::isDrivingMotorcycle)
      .Field("movementList", &R::movementNames)
      .Field("distance", &R::distance)
      .Field<bool>("haunterCharacter", &R::haunterCharacter)
      .Enum("direction", &R::direction,
            {{"Right", MoveDirection::Right},
             {"Left", MoveDirection::Left},
             {"Up", MoveDirection::Up}})
      .Field<bool>("isRobber", &R::isRobber)
      .Field("turnAroundWhenRobbed", &R::turnAroundWhenRobbed)
      .Field("goToFarLimiWhenRobbed", &R::goToFarLimiWhenRobbed)
      .Field("robbingTargetDetectorRadius", &R::robbingTargetDetectorRadius)
      .Field("improvedRobbingSphereCast", &R::improvedRobbingSphereCast)
      .Field("improvedRobbingTargetDistance", &R::improvedRobbingTargetDistance)
      .Field("displaceAndShoot", &R::displaceAndShoot)
      .Field("displacement", &R::displacement)
      .Field("waitToShoot", &R::waitToShoot)
      .Field("countdownToShoot", &R::countdownToShoot)
      .Field("target", &R::target)
      .Field("runOutOfSceneAtEnd", &R::runOutOfSceneAtEnd)
      .Field("OnCharacterShoot", &R::OnCharacterShoot)
      .Operation("StartStateLoop", &R::StartStateLoop)
      .Operation("InterruptStateLoop", &R::InterruptStateLoop)
      .Operation("BeTerrified", &R::BeTerrified)
      .Operation("FreezeForTutorial", &R::FreezeForTutorial)
      .Operation("SetCaptured", &R::SetCaptured)
      .Operation("SetFreeFall", &R::SetFreeFall)
      .Operation("PerformNextSequenceAction", &R::PerformNextSequenceAction)
      .Operation("StartHaunt", &R::StartHaunt)
      .Operation("GetRobbed", &R::GetRobbed)
      .Operation("RobTarget", &R::RobTarget)
      .Operation("FreeRobbingTarget", &R::FreeRobbingTarget);

  using AT = AnimalAnimationTrigger;
  // Trigger is the one operation here; the states, locations, tolerance and timing are all bound
  // as plain fields.
  r.Register<AnimalAnimationTrigger>("AnimalAnimationTrigger")
      .Field("animationInitialState", &AT::animationInitialState)
      .Field("animationTriggeredState", &AT::animationTriggeredState)
      .Field("targetLocations", &AT::targetLocations)
      .Field("tolerance", &AT::tolerance)
      .Field("timeToLocation", &AT::timeToLocation)
      .Operation("Trigger", &AT::Trigger);

  r.Register<EmojiBubbleController>("EmojiBubbleController")
      .Field("emojiPrefab", &EmojiBubbleController::emojiPrefab)
      .Field("duration", &EmojiBubbleController::duration)
      .Field("yOffset", &EmojiBubbleController::yOffset)
      .Field("emotionSprites", &EmojiBubbleController::emotionSprites);
  r.Register<EmojiBubbleView>("EmojiBubbleView")
      .Field("emojiImage", &EmojiBubbleView::emojiImage)
      .Field("sprite", &EmojiBubbleView::sprite);
  // The text can be reached in two ways: as the field textMessage and through the operation
  // SetTextMessage.
  r.Register<CharacterBubbleMessage>("CharacterBubbleMessage")
      .Field("textMessage", &CharacterBubbleMessage::textMessage)
      .Operation("SetTextMessage", &CharacterBubbleMessage::SetTextMessage);

  using H = HeroController;
  // The members originalPosition and swing_ are not bound, so they stay internal to the running
  // component. An unset swingDuration keeps its default of 0, which leaves the swing to the
  // animators. The angle is counted from straight down to one side, so the default of 60 spans 120
  // degrees in total. MakeAlterUp is bound as an operation and is also the HeroListener override,
  // so it has two ways in.
  r.Register<HeroController>("HeroController")
      .Field("updateRope", &H::updateRope)
      .Field("lineRenderer", &H::lineRenderer)
      .Field("heroHand", &H::heroHand)
      .Field("movementAnimator", &H::movementAnimator)
      .Field("selfAnimator", &H::selfAnimator)
      .Field("alterHero", &H::alterHero)
      .Field("parent", &H::parent)
      .Field("swingDuration", &H::swingDuration)
      .Field("swingRadius", &H::swingRadius)
      .Field("swingAngle", &H::swingAngle)
      .Field("swingOnStart", &H::swingOnStart)
      .Operation("DoSwing", &H::DoSwing)
      .Operation("ResetHeroPosition", &H::ResetHeroPosition)
      .Operation("MakeAlterDown", &H::MakeAlterDown)
      .Operation("MakeAlterUp", &H::MakeAlterUp)
      .Operation("SetAlterOnScreenEdge", &H::SetAlterOnScreenEdge);

  r.Register<GorillaCharacterCatcher>("GorillaCharacterCatcher")
      .Field("isAbleToCatch", &GorillaCharacterCatcher::isAbleToCatch)
      .Field("heartParticlesSpawnPoint", &GorillaCharacterCatcher::heartParticlesSpawnPoint)
      .Field("attachmentHandler", &GorillaCharacterCatcher::attachmentHandler);
  // OnCatKilled is bound as a field, like OnCharacterShoot above, and not as an operation.
  r.Register<CatKiller>("CatKiller")
      .Field("cat", &CatKiller::cat)
      .Field("OnCatKilled", &CatKiller::OnCatKilled);
  // Registered by name alone: with no field or operation chained, it has no settings or calls to
  // reach through the registry. CocoonController and CharacterDestroy are entered the same way.
  r.Register<KillThemAll>("KillThemAll");
  r.Register<CocoonController>("CocoonController");
  // Only settings are bound here; the component offers no operation by name.
  r.Register<CharacterKiller>("CharacterKiller")
      .Field("target", &CharacterKiller::target)
      .Field("allTargets", &CharacterKiller::allTargets)
      .Field("dontKillIfSafe", &CharacterKiller::dontKillIfSafe)
      .Field("killEveryone", &CharacterKiller::killEveryone);
  r.Register<CharacterDestroy>("CharacterDestroy");
  r.Register<RagdollCharacter>("RagdollCharacter")
      .Field("multiplier", &RagdollCharacter::multiplier);
  r.Register<CharacterItem>("CharacterItem").Field("bone", &CharacterItem::bone);
  // The good and the bad characters are bound as two separate lists.
  r.Register<CharacterSkinCatalogue>("CharacterSkinCatalogue")
      .Field("goodCharacters", &CharacterSkinCatalogue::goodCharacters)
      .Field("badCharacters", &CharacterSkinCatalogue::badCharacters);
}

}  // namespace sr
