// What people need from the sound board, the effects pool, the markers, the skin
// catalogue, vehicles, elevators, web patches and challenge rules. Each is a small
// interface the real class derives from, so people run and are tested before those
// classes exist; without one the person goes on without that effect.
// Include "characters/characters.h", not this file.
#pragma once

#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/math/math.h"

namespace sr {

class CharacterBehaviour;

// A sign along x: vehicles, runners and gunmen share it.
enum class MoveDirection { Right = 1, Left = -1, Up = 0 };

// Sound board: every live listener hears every call (it joins
// ListenerList<CharacterSounds> while enabled).
class CharacterSounds {
 public:
  virtual ~CharacterSounds() = default;
  virtual void PlayCharacterScream() {}
  virtual void PlayDeathCharacter() {}
  virtual void PlayDeathBadCharacter() {}
  virtual void PlayCharacterBad() {}
  virtual void PlayShoot() {}
};

template <class Fn>
void TellCharacterSounds(Fn&& fn) {
  ListenerList<CharacterSounds>::ForEach(fn);
}

// Effects pool: the death burst and the heart particles. The first active one is used.
class CharacterEffects {
 public:
  virtual ~CharacterEffects() = default;
  virtual GameObject* MakeDeathExplosion(const Vec3& position, bool isBadGuy) {
    (void)position, (void)isBadGuy;
    return nullptr;
  }
  // Templates copied by the people and the gorilla (null: no particles).
  virtual GameObject* HeartCharacterParticles() { return nullptr; }
  virtual GameObject* BigHeartParticles() { return nullptr; }
  // The gunman's muzzle flash.
  virtual GameObject* MakeShootFX(const Vec3& position) {
    (void)position;
    return nullptr;
  }
};
CharacterEffects* FindCharacterEffects();

// The incoming markers of falling people (ObjectsIndicator derives from it).
class CharacterMarkers {
 public:
  virtual ~CharacterMarkers() = default;
  virtual Transform* MakeMarker(CharacterBehaviour& character, bool fromConnector) = 0;
};
CharacterMarkers* FindCharacterMarkers();

// The looks people take when levels repeat: lists of person templates. The shop's
// SkinManager derives from it; a scene may also hold this component alone.
class CharacterSkinCatalogue : public Component {
 public:
  std::vector<TemplateRef> goodCharacters;
  std::vector<TemplateRef> badCharacters;
  static CharacterSkinCatalogue* get() { return SceneSingleton<CharacterSkinCatalogue>::Get(); }
};

// A vehicle people sit in (VehicleBehaviour derives from it).
class CharacterSeat {
 public:
  virtual ~CharacterSeat() = default;
  virtual void OnPassengerLifted() {}
};

// A bag or valuable a robber snatches (RobberTarget derives from it; it is a component, so
// a robber switches it off while carrying it).
class RobbableTarget {
 public:
  virtual ~RobbableTarget() = default;
  bool isAlreadyRobbed = false;
  bool isInRobableArea = false;
  virtual void TakeObject(Transform* newParent) = 0;
  virtual void FreeObject() = 0;
};

// Floors with their own landing rules: an elevator (ElevatorActivator) is not tweened to,
// a web patch (DeformablePatch) lets a person land that was never lifted.
class ElevatorFloor {
 public:
  virtual ~ElevatorFloor() = default;
};
class LandingPatch {
 public:
  virtual ~LandingPatch() = default;
};

// A challenge rule that knows whether its challenge was won (ChallengeManager).
class ChallengeOutcome {
 public:
  virtual ~ChallengeOutcome() = default;
  virtual bool WasChallengeWon() const { return true; }
};

// The first component deriving from T on obj or its parents (inactive ones included).
template <class T>
T* CharacterPartInParents(const GameObject& obj) {
  for (const Transform* t = &obj.transform(); t; t = t->parent())
    for (size_t i = 0; i < t->gameObject().componentCount(); ++i)
      if (T* p = dynamic_cast<T*>(&t->gameObject().componentAt(i))) return p;
  return nullptr;
}

}  // namespace sr
