/*
 * Drops randomly turned and scaled copies of a prefab, at random intervals, for as long as the
 * phase is being played. StartSpawning launches the loop, which ends for good once play stops.
 */
#include <cmath>

#include "objects/objects.h"

namespace sr {

void FallingObjSpawner::StartSpawning() {
  StartSequence(Rocks());
}

Sequence FallingObjSpawner::Rocks() {
  co_await WaitSeconds(1.5f);
  auto playing = [] {
    GameManager* g = GameManager::get();
    return g && g->areWePlaying && !g->waitingToEndPhase;
  };
  GameObject* source = rockPrefab.Get();
  while (source && playing()) {
    co_await WaitSeconds(Random::Range(rockMinSpawnFrequency, rockMaxSpawnFrequency));
    // The phase may have begun to end during the wait.
    if (!playing()) break;
    const Vec3 at = transform().position() + Vec3{Random::Range(-rockRange, rockRange), 0, 0};
    // Four random components don't form a unit quaternion, so they are divided by their length:
    // (3, 0, 4, 0) has length 5 and becomes (0.6, 0, 0.8, 0). The zero check avoids a division by
    // zero.
    Quat q{static_cast<float>(Random::Range(0, 360)), static_cast<float>(Random::Range(0, 360)),
           static_cast<float>(Random::Range(0, 360)), static_cast<float>(Random::Range(0, 360))};
    const float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    q = len > 0 ? Quat{q.x / len, q.y / len, q.z / len, q.w / len} : Quat();
    GameObject* rock = Instantiate(*source, at, q, transform().parent());
    if (!rock) break;
    rock->SetActive(true);
    rock->transform().SetLocalScale(rock->transform().localScale() *
                                    Random::Range(minScaleSize, maxScaleSize));
    ++spawned;
  }
}

}  // namespace sr
