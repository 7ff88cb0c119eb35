/*
 * Pushes each vertex away from a moving point and springs it back to its rest position, on a mesh
 * that Start copies unless one is already set.
 */
#include "web/web_deformation.h"

#include <cmath>

#include "platform/render/render.h"

namespace sr {

void WebDeformation::Start() {
  MeshRenderer* r = GetComponent<MeshRenderer>();
  if (!r) return;
  if (!deformingMesh) {
    deformingMesh = std::make_shared<Mesh>(*r->mesh());
    r->SetMesh(deformingMesh);
  }
  originalVertices = deformingMesh->vertices;
  displacedVertices = originalVertices;
  vertexVelocities.assign(originalVertices.size(), Vec3::Zero());
}

void WebDeformation::Update() {
  Step(Time::DeltaTime());
}

void WebDeformation::Step(float dt) {
  GameObject* point = forcePoint.Get();
  if (!deformingMesh || !point || displacedVertices.empty()) return;
  // Scale tweens pass through 0: the mesh waits until it has a size again.
  const float scale = transform().localScale().x;
  // Both are checked because this step still divides by the scale stored last time; storing the
  // new one lets a later step resume.
  if (std::fabs(scale) < kMinScale || std::fabs(uniformScale) < kMinScale) {
    uniformScale = scale;
    return;
  }
  const Vec3 local = transform().InverseTransformPoint(point->transform().position());
  for (size_t i = 0; i < displacedVertices.size(); ++i) {
    const Vec3 d = (displacedVertices[i] - local) * uniformScale;
    const float sq = d.SqrLength();
    if (sq < 1e-12f) continue;  // no direction to push along
    // With the default force of 100 the push is 50 at distance 1 and 10 at distance 3.
    const float strength = force / (atenuation * (1 + sq));
    vertexVelocities[i] += d.Normalized() * (strength * dt);
  }
  uniformScale = scale;
  for (size_t i = 0; i < displacedVertices.size(); ++i) {
    Vec3& v = vertexVelocities[i];
    v -= (displacedVertices[i] - originalVertices[i]) * (uniformScale * springForce * dt);
    v *= 1 - damping * dt;
    // Velocity is in scaled units, so dividing by the scale brings the move back to mesh units.
    displacedVertices[i] += v * (dt / uniformScale);
  }
  deformingMesh->vertices = displacedVertices;
  deformingMesh->RecalculateNormals();
  deformingMesh->RecalculateBounds();
}

}  // namespace sr
