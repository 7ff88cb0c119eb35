/*
 * Tells the component registry which bomb classes exist and which of their members can be reached
 * by name. Register ties a text name to a class, Field exposes a data member as a setting, and
 * Operation exposes a method that can be called. The strings are the names used in files, so
 * changing one cuts off the files that hold it, while the C++ member behind it can be renamed
 * freely.
 */
#include "hazards/armed_bomb_sequence_controller.h"
#include "hazards/bomb_controller.h"
#include "hazards/bomb_countdown.h"
#include "hazards/explosion_shockwave.h"
#include "hazards/hazards.h"

namespace sr {

void RegisterBombComponents(ComponentRegistry& r) {
  r.Register<ExplosionShockwave>("ExplosionShockwave")
      .Field("explosionForce", &ExplosionShockwave::explosionForce);

  using B = BombController;
  r.Register<B>("BombController")
      .Field("bankDoor", &B::bankDoor)
      .Field("finalPosition", &B::finalPosition)
      .Field("explosionTime", &B::explosionTime)
      .Field("nPieces", &B::nPieces)
      .Operation("StartCountdown", &B::StartCountdown)
      .Operation("DefuseBomb", &B::DefuseBomb)
      .Operation("OnPiecePulled", &B::OnPiecePulled);

  using C = BombCountdown;
  r.Register<C>("BombCountdown")
      .Field("particleExplosion", &C::particleExplosion)
      .Field("bombSaved", &C::bombSaved)
      .Field("OnBombExplosion", &C::OnBombExplosion)
      .Field("notEndGame", &C::notEndGame)
      .Operation("StartBombTimer", &C::StartBombTimer)
      .Operation("MakeBombExplode", &C::MakeBombExplode)
      .Operation("SaveBomb", &C::SaveBomb);

  using A = ArmedBombSequenceController;
  // One operation has a text name unlike its method: "CheckHookingObject" runs
  // CheckHookingObjectFromEvent. isSequenceActive and sequenceStopped are state flags but are
  // exposed as settings too, so a file can give them a starting value.
  r.Register<A>("ArmedBombSequenceController")
      .Field("targetPlaceholders", &A::targetPlaceholders)
      .Field("sequenceMarker", &A::sequenceMarker)
      .Field("sequencePeriod", &A::sequencePeriod)
      .Field("changeTime", &A::changeTime)
      .Field("avaliableTransitionPercentage", &A::avaliableTransitionPercentage)
      .Field("bombPlaceholder", &A::bombPlaceholder)
      .Field("OnWrongSequence", &A::OnWrongSequence)
      .Field("OnSequenceChanged", &A::OnSequenceChanged)
      .Field("isSequenceActive", &A::isSequenceActive)
      .Field("sequenceStopped", &A::sequenceStopped)
      .Operation("StartSequence", &A::StartSequence)
      .Operation("CheckHookingObject", &A::CheckHookingObjectFromEvent)
      .Operation("DetachHookingObject", &A::DetachHookingObject)
      .Operation("HideSequence", &A::HideSequence)
      .Operation("SetSequenceStopped", &A::SetSequenceStopped)
      .Operation("SetFinalBombMarker", &A::SetFinalBombMarker);
}

}  // namespace sr
