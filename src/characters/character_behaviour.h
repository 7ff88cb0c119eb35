// The body of a person: extra gravity, web hits, landing, standing up, death and the
// celebration. Include "characters/characters.h", not this file.
#pragma once

#include <vector>

#include "characters/character_seams.h"
#include "flow/flow.h"
#include "objects/objects.h"
#include "platform/core/core.h"
#include "platform/tween/tween.h"
#include "web/web_seams.h"

namespace sr {

class Animator;
class Figure;
class Rigidbody;
class CharAnimationRoutine;
class HookBehaviour;

class CharacterBehaviour : public LevelCharacter, public HookPerson, public WebPerson {
 public:
  // The mass every person's body gets at creation (the debug tools may change it).
  static inline SessionValue<float> overrideMass{0.1f};

  // ---- template settings (isFallingChar, isPickable, hasDifferentZ, differentZ live in
  // HookPerson)
  bool isSwimmer = false;
  bool runToTheRight = false;
  bool isPlotCharacter = false;
  bool dontChangeSkin = false;
  bool isInmortal = false;
  bool ignoreMassOverride = false;
  std::vector<Ref<GameObject>> items;
  std::vector<Ref<GameObject>> weapons;
  Ref<GameObject> handItemPlaceHolder;

  // ---- run-time state (hasBeenSaved lives in HookPerson)
  bool exploded = false;
  bool characterInSafeZone = false;
  bool isFollowingAnimationRoutine = true;
  bool liftedAtLeastOnce = false;
  bool beingHooked = false;
  bool returningToPos = false;
  bool phaseCompleted = false;
  float extraGravity = 1.1f;
  int floorLayerCast = 0;
  Tween yMoveTween, xMoveTween, zMoveTween, rotationTween;
  Vec3 upVector{0, 1, 0};
  Vec3 upDirection{0, 1, 0};
  int mask = 0;  // the layer "Floor"

  Ref<Animator> animator;
  Ref<Rigidbody> rb;
  Ref<Figure> skinnedRenderer;
  Ref<LevelView> selfLevel;
  Ref<HookingObject> hookingObject;
  Ref<GameObject> heartParticles;  // the running celebration particles
  // The skin template taken at start (empty: the template's own look).
  std::string appliedSkin;

  CharAnimationRoutine* animationRoutine();

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  void OnCollisionEnter(const Collision& c) override;

  // ---- operations
  void SetHooked();
  void SetHooked(HookBehaviour& hook) override;
  void Explode() override;
  void ShowFinalCharacterParticles(bool dance);
  void ShowFinalCharacterParticles() override { ShowFinalCharacterParticles(true); }
  void OnPhaseOver() override;
  void OnGameLost() override;
  void MakeWarning(bool fromConnector) override;
  void ReturnToPosition();
  void SetPickable(bool value) { isPickable = value; }
  void Vibrate();
  void KillMovementTweens();

  // The skin index for this person (before the catalogue's modulo).
  int SkinIndex() const;
  // Takes the look of catalogue entry `index` (non-negative modulo); false when the
  // catalogue is empty or the entry does not load.
  bool ApplySkin(const std::vector<TemplateRef>& catalogue, int index);

  // ---- timed sequences
  Sequence ReturnToPositionSequence();
  Sequence HookTimer();
  Sequence FollowParticles();
  // Runs on the game manager: the person is gone by then.
  static Sequence DelayedLoss(Ref<GameManager> manager);

 private:
  GameManager* gm() const { return GameManager::get(); }
  bool IsBadGuy();
  bool FloorBelow(Vec3* hitPoint, GameObject** hitObject) const;
  void Land(GameObject& floor);
  void TryLanding(GameObject& other);
  void EraseWebs();
  void ReplaceSkinIfRepeated();
  Ref<CharAnimationRoutine> routine_;
};

}  // namespace sr
