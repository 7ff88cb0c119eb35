// Sends animals across the phase from random spawning points, then ends the phase.
// Include "hazards/hazards.h", not this file.
#pragma once

#include <vector>

#include "platform/core/core.h"

namespace sr {

class AnimalSpawner : public Component {
 public:
  std::vector<Ref<GameObject>> spawningPoints;
  TemplateRef animalPrefab;
  Ref<GameObject> levelCenter;
  int numberOfSpawns = 5;  // one more than this appear: spawning goes on while currentSpawns <= it
  float spawnFrequency = 2;
  float inclination = 0;  // degrees about the animal's x
  bool endGameWhenFinished = true;

  int currentSpawns = 0;
  std::vector<Ref<GameObject>> currentAnimals;
  bool stopSpawning = false;

  void StartSpawning();
  void StopSpawning() { stopSpawning = true; }
  void HideAnimals();

 private:
  Sequence SpawnLoop();
  void SpawnOne();
  bool spawning_ = false;
};

}  // namespace sr
