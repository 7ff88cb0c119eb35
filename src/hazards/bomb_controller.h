// The bank-door bomb: counts down on the game manager, flashes red for its second half and
// blows the door open unless it is defused; the level is lost 0.5 s after the blast unless
// it was defused meanwhile. Its parts are pulled off by scene events (OnPiecePulled).
#pragma once

#include "platform/core/core.h"
#include "platform/math/math.h"
#include "platform/tween/tween.h"

namespace sr {

class GameManager;
class MeshRenderer;

class BombController : public Component {
 public:
  // ---- template settings
  Ref<GameObject> bankDoor;
  Ref<GameObject> finalPosition;  // the door's local pose when blown open
  float explosionTime = 4;
  int nPieces = 0;

  // ---- run-time
  int liftedPieces = 0;
  bool bombDefused = false;
  bool exploded = false;
  Tween flashTween;

  // ---- scene events
  void StartCountdown();
  void DefuseBomb();
  void OnPiecePulled();

  bool isFlashing() const { return flashTween.IsActive(); }

 private:
  static Sequence Countdown(Ref<BombController> bomb, Ref<GameManager> manager);
  void StartFlashing();
  void StopFlashing();
  void Explode();
  MeshRenderer* renderer();
  Color restColor_ = Color::White();
};

}  // namespace sr
