/*
 * Spawns copies of an animal template at randomly chosen points, one per interval, then ends the
 * phase if asked to and shrinks the animals away. StartSpawning launches SpawnLoop, which calls
 * SpawnOne until the count or stopSpawning halts it.
 */
#include "hazards/animal_spawner.h"

#include "flow/flow.h"
#include "objects/objects.h"
#include "platform/log/log.h"
#include "platform/tween/tween.h"

namespace sr {

// The flag is not cleared again, so only the first call has an effect.
void AnimalSpawner::StartSpawning() {
  if (spawning_) return;
  spawning_ = true;
  StartSequence(SpawnLoop());
}

Sequence AnimalSpawner::SpawnLoop() {
  while (true) {
    // With numberOfSpawns 5, counts 0 to 5 spawn and 6 stops. StopSpawning is noticed here too, so
    // it takes effect after the current interval, and one more interval passes before the end.
    if (currentSpawns > numberOfSpawns || stopSpawning) {
      co_await WaitSeconds(spawnFrequency);
      GameManager* gm = GameManager::get();
      if (endGameWhenFinished && gm) {
        LevelView* own = GetComponentInParent<LevelView>(true);
        if (!own || own == gm->currentPhase.Get())
          gm->StartSequence(gm->EndPhaseWhenAllowed(gm->currentPhaseIndex, false));
      }
      HideAnimals();
      co_return;
    }
    SpawnOne();
    co_await WaitSeconds(spawnFrequency);
    ++currentSpawns;
  }
}

void AnimalSpawner::SpawnOne() {
  GameObject* source = animalPrefab.Get();
  std::vector<GameObject*> points;
  for (const Ref<GameObject>& p : spawningPoints)
    if (GameObject* g = p.Get()) points.push_back(g);
  if (!source || points.empty()) {
    LogError("AnimalSpawner {}: no animal template or no spawning point", gameObject().Path());
    // The loop sees this on its next round and finishes as after a full run.
    stopSpawning = true;
    return;
  }
  GameObject* at = points[Random::Range(0, static_cast<int>(points.size()))];
  GameObject* animal = Instantiate(*source, at->transform().position(), at->transform().rotation(),
                                   transform().parent());
  if (!animal) return;
  animal->SetActive(true);
  currentAnimals.emplace_back(animal);
  if (TweenAnimation* t = animal->GetComponent<TweenAnimation>()) t->Restart();
  animal->transform().Rotate(Vec3(inclination, 0, 0));
  // A hookable animal joins the phase's play at once (webs, auto-aim, its activation event).
  if (HookingObject* h = animal->GetComponent<HookingObject>()) h->StartInteraction(true);
}

// The animals are only scaled to zero; they are not destroyed and stay in the list.
void AnimalSpawner::HideAnimals() {
  for (const Ref<GameObject>& a : currentAnimals)
    if (GameObject* g = a.Get()) Scale(g->transform(), 0.0f, 0.15f);
}

}  // namespace sr
