// Physics-side helpers of the phase blocks. Include "flow/flow.h", not this file.
#pragma once

namespace sr {

class GameObject;

// Every collider of the object and its children becomes a trigger volume.
void MakeCollidersTriggers(GameObject& object);

}  // namespace sr
