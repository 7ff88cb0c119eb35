/*
 * Keeps a shadow under one tracked object: Initialize picks the object and sizes the shadow from
 * its collider, then each Update casts down to the floor, moves the shadow there and shrinks it
 * with height. Tracking ends when the object is gone or inactive, and takes another Initialize to
 * resume.
 */
#include "presentation/shadow_manager.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/physics.h"

namespace sr {

// Shrinks linearly and clamps at both ends: with maxScale 2, a distance of 0 gives 2, 1.75 gives
// 1, and 3.5 or more gives 0.
float ShadowManager::ScaleFor(float maxScale, float distance) {
  const float d = std::clamp(distance, 0.0f, 3.5f);
  return maxScale * (1.0f - d / 3.5f);
}

void ShadowManager::Initialize(InteractiveObject* object) {
  if (!object) return;
  Collider* collider = object->gameObject().GetComponentInChildren<Collider>();
  if (!collider) return;
  fallingObject = object;
  transform().SetLocalScale(Vec3::Zero());
  maxScale = collider->bounds().size().x / 4.5f;
  hasFloor_ = false;
  initialized = true;
}

void ShadowManager::Hide() {
  transform().SetLocalScale(Vec3::Zero());
}

void ShadowManager::Update() {
  if (!initialized) return;
  InteractiveObject* object = fallingObject.Get();
  // The object is gone or switched off: nothing left to shade.
  if (!object || !object->gameObject().activeInHierarchy()) {
    Hide();
    initialized = false;
    return;
  }
  const Vec3 objPos = object->transform().position();
  // Start just under the object so its own collider is not the hit.
  Vec3 origin = objPos;
  if (Collider* c = object->gameObject().GetComponentInChildren<Collider>())
    origin.y = std::min(origin.y, c->bounds().min().y - 0.01f);
  RaycastHit hit;
  GameManager* gm = GameManager::get();
  const uint32_t floorMask =
      gm && gm->floorLayerCast ? static_cast<uint32_t>(gm->floorLayerCast) : kDefaultRaycastLayers;
  if (Physics::Raycast(origin, Vec3::Down(), &hit, Physics::kInfinity, floorMask)) {
    hasFloor_ = true;
    floorY_ = hit.point.y;
  }
  // The last floor height is kept when a later cast misses, so only before the first hit is there
  // no height to use.
  if (!hasFloor_) {
    // No floor seen yet: nothing to stand on.
    Hide();
    return;
  }
  Vec3 p = transform().position();
  p.x = objPos.x;
  p.y = floorY_ + 0.01f;
  transform().SetPosition(p);
  if (!Physics::Raycast(origin, Vec3::Down(), nullptr)) {
    Hide();
    return;
  }
  const float s = ScaleFor(maxScale, std::fabs(objPos.y - p.y));
  transform().SetLocalScale({s, s, s});
}

}  // namespace sr
