#include "economy/economy.h"
#include "platform/physics/physics.h"

namespace sr {

void CoinPick::Awake() {
  rBody = gameObject().GetComponentInParent<Rigidbody>(true);
}

void CoinPick::FixedUpdate() {
  // Extra gravity: loose coins drop faster than props.
  if (Rigidbody* rb = rBody.Get()) rb->AddForce(Vec3::Down() * 2.0f, ForceMode::Acceleration);
}

bool CoinPick::MayCollect(Collider& other) {
  if (other.isTrigger()) return false;
  Rigidbody* body = other.attachedRigidbody();
  if (!body) return false;  // the floor and walls do not collect coins
  return body->gameObject().GetComponentInChildren<CoinPick>(true) == nullptr;
}

void CoinPick::OnTriggerEnter(Collider& other) {
  if (!MayCollect(other)) return;
  // A loose coin stays where it lies and pays every body that touches it, each time.
  ShowFloatingScore(transform().position(), 1, true);
  if (CurrencyManager* cm = CurrencyManager::get()) cm->AddCoins(1, true);
}

}  // namespace sr
