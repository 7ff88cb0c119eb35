#include "hazards/hazards.h"
#include "hazards/robber_target.h"

namespace sr {

void RegisterLootComponents(ComponentRegistry& r) {
  using B = RobberTarget;
  r.Register<RobberTarget>("RobberTarget")
      .Field("isInVictimsHands", &B::isInVictimsHands)
      .Field("owner", &B::owner)
      .Field("bagPositionInHand", &B::bagPositionInHand)
      .Field("bagRotationInHand", &B::bagRotationInHand)
      .Field("OnTargetRobbed", &B::OnTargetRobbed)
      .Field("OnObjectDropped", &B::OnObjectDropped)
      .Operation("FreeObject", &B::FreeObject)
      .Operation("KillBehaviour", &B::KillBehaviour);
}

}  // namespace sr
