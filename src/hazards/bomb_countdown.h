// A timed bomb: explodes after a given time unless saved; exploding loses the level unless
// `notEndGame`.
#pragma once

#include "platform/core/core.h"

namespace sr {

using BombCountdownEvent = Event<>;

class BombCountdown : public Component {
 public:
  TemplateRef particleExplosion;
  bool bombSaved = false;
  BombCountdownEvent OnBombExplosion;
  bool notEndGame = false;
  bool exploded = false;

  // ---- scene events
  void StartBombTimer(float time);
  void MakeBombExplode();
  void SaveBomb() { bombSaved = true; }

 private:
  Sequence Timer(float time);
};

}  // namespace sr
