// A mesh that wobbles like jelly around a moving point. Include "web/web.h", not this file.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/core.h"
#include "platform/math/math.h"

namespace sr {

class Mesh;

class WebDeformation : public Component {
 public:
  float springForce = 20;
  float damping = 5;
  float force = 100;
  float atenuation = 1;
  float uniformScale = 1;
  Ref<GameObject> forcePoint;
  std::shared_ptr<Mesh> deformingMesh;
  std::vector<Vec3> originalVertices;
  std::vector<Vec3> displacedVertices;
  std::vector<Vec3> vertexVelocities;

  // Below this x scale the mesh is left alone (tweens pass through 0).
  static constexpr float kMinScale = 1e-3f;

  void Start() override;
  void Update() override;
  // One step of the simulation with the given frame time.
  void Step(float dt);
};

}  // namespace sr
