/*
 * Makes the hole and patch classes known to the registry, so that files can create them, fill in
 * their settings and name their operations. A class needs its Register call even if it has nothing
 * to set. Members left out of the chains cannot be set by name and start from their C++ initial
 * values.
 */
#include "hazards/all_patches_completed_controller.h"
#include "hazards/deformable_patch.h"
#include "hazards/hazards.h"
#include "hazards/hole_controller.h"
#include "hazards/patch_controller.h"
#include "hazards/web_patcher.h"
#include "objects/objects.h"
#include "platform/render/render.h"

namespace sr {

void RegisterHoleComponents(ComponentRegistry& r) {
  using H = HoleController;
  // The field "forceHolesToBeSaved" and the operation "ForceHolesToBeSaved" differ only in the
  // case of the first letter, so case matters here: one is a stored setting, the other a call. The
  // switches hasSequenceDelays, hasEndgameParticles, areHolesFillingSomething and
  // isDarkeningTarget are registered separately from the values listed beside them, so a file can
  // hold those values with the switch off.
  r.Register<H>("HoleController")
      .Field("holes", &H::holes)
      .Field("patches", &H::patches)
      .Field("holeParticles", &H::holeParticles)
      .Field("holeApparitionDelay", &H::holeApparitionDelay)
      .Field("hasSequenceDelays", &H::hasSequenceDelays)
      .Field("sequenceDelays", &H::sequenceDelays)
      .Field("initialExplosion", &H::initialExplosion)
      .Field("initialExplosionScale", &H::initialExplosionScale)
      .Field("forceHolesToBeSaved", &H::forceHolesToBeSaved)
      .Field("endGameIfHoleOutView", &H::endGameIfHoleOutView)
      .Field("checkingPeriod", &H::checkingPeriod)
      .Field("hasEndgameParticles", &H::hasEndgameParticles)
      .Field("endGameParticles", &H::endGameParticles)
      .Field("maxTransparency", &H::maxTransparency)
      .Field("minTransparency", &H::minTransparency)
      .Field("transparencyViewportOffset", &H::transparencyViewportOffset)
      .Field("endGameDelay", &H::endGameDelay)
      .Field("areHolesFillingSomething", &H::areHolesFillingSomething)
      .Field("fillingObject", &H::fillingObject)
      .Field("fillingSpeed", &H::fillingSpeed)
      .Field("fillingSpeedDecrease", &H::fillingSpeedDecrease)
      .Field("fillingObjectHeightLimit", &H::fillingObjectHeightLimit)
      .Field("fillingAcceleration", &H::fillingAcceleration)
      .Field("fillingAccelerationTime", &H::fillingAccelerationTime)
      .Field("fillingHose", &H::fillingHose)
      .Field("hoseParticles", &H::hoseParticles)
      .Field("hoseIncrement", &H::hoseIncrement)
      .Field("isDarkeningTarget", &H::isDarkeningTarget)
      .Field("targetObject", &H::targetObject)
      .Field("darkeningSpeed", &H::darkeningSpeed)
      .Field("finalColor", &H::finalColor)
      .Field("OnDarkeningComplete", &H::OnDarkeningComplete)
      .Operation("MakeHolesAppear", &H::MakeHolesAppear)
      .Operation("StopHole", &H::StopHole)
      .Operation("ForceHolesToBeSaved", &H::ForceHolesToBeSaved)
      .Operation("MakeFillAcceleration", &H::MakeFillAcceleration);

  // No settings to expose; its link to a patch shows in PatchController, which receives the
  // patcher with a hit and disables its collider on completion.
  r.Register<WebPatcher>("WebPatcher");

  using P = PatchController;
  // Only the template settings are listed. The running state (currentPatches, alreadyPatched,
  // alreadyTinted and strands) is left out, so a patch made from a file starts at zero hits.
  // OnCompleteEvent is an event object held as data, which is why it goes through Field; the three
  // operations are methods that such events can call.
  r.Register<P>("PatchController")
      .Field("patchesToComplete", &P::patchesToComplete)
      .Field("patchMask", &P::patchMask)
      .Field("patchRenderer", &P::patchRenderer)
      .Field("ropeMaterial", &P::ropeMaterial)
      .Field("isBouncyPatch", &P::isBouncyPatch)
      .Field("OnCompleteEvent", &P::OnCompleteEvent)
      .Field("placeholderList", &P::placeholderList)
      .Operation("ActivateNextObject", &P::ActivateNextObject)
      .Operation("OnPatchObjectiveComplete", &P::OnPatchObjectiveComplete)
      .Operation("DelayedForceEndLevel", &P::DelayedForceEndLevel);

  using A = AllPatchesCompletedController;
  // OnPatchesComplete and OnPatchesDelayedComplete are separate entries, so a file can attach
  // listeners to either one without the other.
  r.Register<A>("AllPatchesCompletedController")
      .Field("totalPatchesToComplete", &A::totalPatchesToComplete)
      .Field("delayedEndPhase", &A::delayedEndPhase)
      .Field("onPatchesCompleteDelay", &A::onPatchesCompleteDelay)
      .Field("waitToOtherObjects", &A::waitToOtherObjects)
      .Field("hookingObjects", &A::hookingObjects)
      .Field("OnPatchesComplete", &A::OnPatchesComplete)
      .Field("OnPatchesDelayedComplete", &A::OnPatchesDelayedComplete)
      .Field("holeController", &A::holeController)
      .Field("notEndPhase", &A::notEndPhase)
      .Operation("PatchCompleted", &A::PatchCompleted);

  r.Register<DeformablePatch>("DeformablePatch")
      .Field("bounceForce", &DeformablePatch::bounceForce)
      .Field("bendDeviation", &DeformablePatch::bendDeviation);
}

}  // namespace sr
