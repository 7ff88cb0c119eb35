/*
 * Registers the many small scene props: switches, traps, movers, animations, particle helpers and
 * the like. Each gets a chain of its own and none depends on another, so the order of the calls
 * carries no meaning. Settings of enum type go through Enum with a table of names, because files
 * hold the word and not the number. Both ease settings share one table.
 */
#include "hazards/hazards.h"
#include "hazards/minor_props.h"
#include "hazards/trap.h"
#include "platform/render/render.h"

namespace sr {

namespace {
// An ease can be written in a file only if it has a row here. The text on the left is what the
// file holds and the value on the right is what the member receives, so "OutQuad" gives
// Ease::OutQuad. A new ease needs a row before either DecorationAnimalMover or ScaleHighlight can
// use it. The array has static storage, so it outlives the registration call.
constexpr std::pair<const char*, Ease> kEases[] = {
    {"Linear", Ease::Linear},         {"InSine", Ease::InSine},   {"OutSine", Ease::OutSine},
    {"InOutSine", Ease::InOutSine},   {"OutQuad", Ease::OutQuad}, {"InOutQuad", Ease::InOutQuad},
    {"InOutCubic", Ease::InOutCubic}, {"OutExpo", Ease::OutExpo}};
}  // namespace

void RegisterSetPieceComponents(ComponentRegistry& r) {
  // "pushed" is exposed as a setting, so a file can state whether the activator starts out pushed.
  r.Register<ElevatorActivator>("ElevatorActivator")
      .Field("pushed", &ElevatorActivator::pushed)
      .Field("meshRenderer", &ElevatorActivator::meshRenderer)
      .Field("finalPosition", &ElevatorActivator::finalPosition)
      .Field("timeToReachTarget", &ElevatorActivator::timeToReachTarget)
      .Operation("ActivatePush", &ElevatorActivator::ActivatePush);
  // It shares the operation name "ActivatePush" with the elevator and cross light activators, but
  // each entry binds its own class's method. Timing is given as a speed here, where the elevator
  // takes a time to reach its target.
  r.Register<SwitchActivator>("SwitchActivator")
      .Field("pushed", &SwitchActivator::pushed)
      .Field("meshRenderer", &SwitchActivator::meshRenderer)
      .Field("speed", &SwitchActivator::speed)
      .Operation("ActivatePush", &SwitchActivator::ActivatePush);
  // The starting state is named "startPushed" here, not "pushed" as in the two activators above;
  // the names are not interchangeable in files.
  r.Register<CrossLightActivator>("CrossLightActivator")
      .Field("meshRenderer", &CrossLightActivator::meshRenderer)
      .Field("startPushed", &CrossLightActivator::startPushed)
      .Field("state1Objects", &CrossLightActivator::state1Objects)
      .Field("state2Objects", &CrossLightActivator::state2Objects)
      .Operation("ActivatePush", &CrossLightActivator::ActivatePush);
  r.Register<TrapTrigger>("TrapTrigger")
      .Field("triggeringTrap", &TrapTrigger::triggeringTrap)
      .Operation("ActivateTrap", &TrapTrigger::ActivateTrap);

  // With no operation listed, events cannot call this component by name; the same goes for
  // WaterKiller and WreckingBallMover below.
  r.Register<ElectricSwitch>("ElectricSwitch")
      .Field("electricExplosion", &ElectricSwitch::electricExplosion);
  r.Register<WaterKiller>("WaterKiller")
      .Field("killingHeight", &WaterKiller::killingHeight)
      .Field("electricParticles", &WaterKiller::electricParticles);
  // "addForce" is a stored setting in spite of its verb form, so it is set in a file and not
  // called from an event.
  r.Register<WreckingBallMover>("WreckingBallMover")
      .Field("addForce", &WreckingBallMover::addForce)
      .Field("direction", &WreckingBallMover::direction)
      .Field("jail", &WreckingBallMover::jail);
  r.Register<BuildingSink>("BuildingSink")
      .Field("building", &BuildingSink::building)
      .Field("smokeParticles", &BuildingSink::smokeParticles)
      .Field("sinkTime", &BuildingSink::sinkTime)
      .Field("delay", &BuildingSink::delay)
      .Operation("StartSinking", &BuildingSink::StartSinking);
  // easeType needs Enum with the table above, while the plain values around it use Field.
  // RotateAndContinue is exposed so that it can be called by name as well as from C++.
  r.Register<DecorationAnimalMover>("DecorationAnimalMover")
      .Field("displacement", &DecorationAnimalMover::displacement)
      .Field("displacementTime", &DecorationAnimalMover::displacementTime)
      .Field("rotationTime", &DecorationAnimalMover::rotationTime)
      .Enum("easeType", &DecorationAnimalMover::easeType, kEases)
      .Field("direction", &DecorationAnimalMover::direction)
      .Field("startDelay", &DecorationAnimalMover::startDelay)
      .Field("waypoints", &DecorationAnimalMover::waypoints)
      .Operation("RotateAndContinue", &DecorationAnimalMover::RotateAndContinue);
  r.Register<GreenGoblinLateralMovement>("GreenGoblinLateralMovement")
      .Field("amplitude", &GreenGoblinLateralMovement::amplitude)
      .Field("period", &GreenGoblinLateralMovement::period)
      .Operation("StartMovement", &GreenGoblinLateralMovement::StartMovement);
  // Only the start to the right is exposed; an event has no name by which to ask for a start to
  // the left.
  r.Register<RightLeftMovementAnimation>("RightLeftMovementAnimation")
      .Field("xMovement", &RightLeftMovementAnimation::xMovement)
      .Field("movementTime", &RightLeftMovementAnimation::movementTime)
      .Field("OnMovementStart", &RightLeftMovementAnimation::OnMovementStart)
      .Operation("StartMovingRight", &RightLeftMovementAnimation::StartMovingRight);
  // Has the same two ideas as the lateral movement above, but takes a speed where that one takes a
  // period, so values cannot be copied across unchanged.
  r.Register<UpDownMovementAnimation>("UpDownMovementAnimation")
      .Field("amplitude", &UpDownMovementAnimation::amplitude)
      .Field("speed", &UpDownMovementAnimation::speed);
  r.Register<UpDownUpdate>("UpDownUpdate").Field("useMoveTowards", &UpDownUpdate::useMoveTowards);
  r.Register<TweenTrigger>("TweenTrigger")
      .Field("animations", &TweenTrigger::animations)
      .Operation("Trigger", &TweenTrigger::Trigger);
  r.Register<TriggerActivator>("TriggerActivator")
      .Field("targets", &TriggerActivator::targets)
      .Field("OnTriggerActivated", &TriggerActivator::OnTriggerActivated);
  // "targetObject" and "targetObjects" are two distinct settings, one letter apart, and a file may
  // fill either.
  r.Register<ParticleTrigger>("ParticleTrigger")
      .Field("particleToPlay", &ParticleTrigger::particleToPlay)
      .Field("targetObject", &ParticleTrigger::targetObject)
      .Field("targetObjects", &ParticleTrigger::targetObjects)
      .Field("spawnScaled", &ParticleTrigger::spawnScaled)
      .Field("OnParticleSpawning", &ParticleTrigger::OnParticleSpawning)
      .Operation("CheckTriggering", &ParticleTrigger::CheckTriggering);
  r.Register<ParticleExtinguisher>("ParticleExtinguisher")
      .Field("particlesToExtinct", &ParticleExtinguisher::particlesToExtinct)
      .Field("decreaseValue", &ParticleExtinguisher::decreaseValue)
      .Field("iterateOverChildren", &ParticleExtinguisher::iterateOverChildren)
      .Operation("ExtinguishParticles", &ParticleExtinguisher::ExtinguishParticles);
  // Has an operation but no settings, so it does nothing by name until an event calls
  // DeactivateAllColliders.
  r.Register<ColliderDeactivator>("ColliderDeactivator")
      .Operation("DeactivateAllColliders", &ColliderDeactivator::DeactivateAllColliders);
  // Registered by name alone, like StarBehaviour at the end: a file can add the component but has
  // nothing to set on it.
  r.Register<HideAnimals>("HideAnimals");
  r.Register<BlinkingObject>("BlinkingObject")
      .Field("targetColor", &BlinkingObject::targetColor)
      .Field("period", &BlinkingObject::period);
  r.Register<TextureMover>("TextureMover")
      .Field("textureProperty", &TextureMover::textureProperty)
      .Field("duration", &TextureMover::duration)
      .Field("movementDirection", &TextureMover::movementDirection)
      .Operation("StartTextureAnimation", &TextureMover::StartTextureAnimation);
  r.Register<AnimationParameterChanger>("AnimationParameterChanger")
      .Operation("ToggleBool", &AnimationParameterChanger::ToggleBool)
      .Operation("ForceAnimation", &AnimationParameterChanger::ForceAnimation);
  r.Register<SimpleRotator>("SimpleRotator").Field("speed", &SimpleRotator::speed);
  // The two operation names are spelled differently from each other, and a file has to give each
  // exactly as it stands here.
  r.Register<ScaleHighlight>("ScaleHighlight")
      .Field("targetScale", &ScaleHighlight::targetScale)
      .Field("scaleTime", &ScaleHighlight::scaleTime)
      .Enum("easeType", &ScaleHighlight::easeType, kEases)
      .Field("activateOnStart", &ScaleHighlight::activateOnStart)
      .Operation("ActivateScaleHiglight", &ScaleHighlight::ActivateScaleHiglight)
      .Operation("StopScaleHightlight", &ScaleHighlight::StopScaleHightlight);
  // Both ends of the copy are settings, and no operation is exposed to trigger it from an event.
  r.Register<CopyColliders>("CopyColliders")
      .Field("from", &CopyColliders::from)
      .Field("to", &CopyColliders::to);
  // The component and its operation differ by one letter, "Meet" against "Met"; an event must name
  // the second.
  r.Register<SpecialConditionMeet>("SpecialConditionMeet")
      .Operation("SpecialConditionMet", &SpecialConditionMeet::SpecialConditionMet);
  r.Register<StarBehaviour>("StarBehaviour");
}

}  // namespace sr
