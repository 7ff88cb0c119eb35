/*
 * Bends a mesh into a parabola along its x axis, working on a private copy so that the shared mesh
 * stays as it was. LateUpdate rebuilds the copy only when the deviation or direction changed.
 */
#include "platform/render/render.h"

namespace sr {

void CurveDeformer::Start() {
  Apply();
}

void CurveDeformer::LateUpdate() {
  if (maxDeviation != applied_ || !(direction == appliedDir_)) Apply();
}

void CurveDeformer::Apply() {
  auto* r = GetComponent<MeshRenderer>();
  if (!r) return;
  if (!rest_ || (r->mesh() != rest_ && r->mesh() != bent_)) {
    rest_ = r->mesh();  // a new mesh was set: bend that one from now on
    bent_ = std::make_shared<Mesh>(*rest_);
  }
  const Bounds b = rest_->bounds();
  float half = b.extents.x > kEpsilon ? b.extents.x : 1;
  for (size_t i = 0; i < rest_->vertices.size(); ++i) {
    const Vec3& v = rest_->vertices[i];
    // The ends (u = -1 and 1) stay put and the middle moves by the full deviation; u = 0.5 moves
    // by 0.75 of it.
    float u = std::clamp((v.x - b.center.x) / half, -1.0f, 1.0f);
    bent_->vertices[i] = v + direction * (maxDeviation * (1 - u * u));
  }
  bent_->RecalculateBounds();
  bent_->RecalculateNormals();
  r->SetMesh(bent_);
  applied_ = maxDeviation;
  appliedDir_ = direction;
}

}  // namespace sr
