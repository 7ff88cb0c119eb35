// One per patch: counts the web hits on its WebPatcher, draws the strands of the latest hit,
// uncovers the finished patch as hits add up and completes it after patchesToComplete hits.
#pragma once

#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/math/math.h"

namespace sr {

class MeshRenderer;
class LineRenderer;
class Material;
class WebPatcher;
class GameManager;

using PatchEvent = Event<>;

class PatchController : public Component {
 public:
  // ---- template settings
  float patchesToComplete = 100;
  Ref<GameObject> patchMask;          // hides the unfinished patch; its sphere gives anchors
  Ref<MeshRenderer> patchRenderer;    // the finished patch; its collider is the solid surface
  std::string ropeMaterial = "Line";  // the strands' material until the first web's
  bool isBouncyPatch = false;
  PatchEvent OnCompleteEvent;
  std::vector<Ref<GameObject>> placeholderList;  // four strand anchors (optional)

  // ---- run-time
  float currentPatches = 0;
  bool alreadyPatched = false;
  bool alreadyTinted = false;
  std::vector<Ref<LineRenderer>> strands;

  void Awake() override;

  // A web hit the patcher at `position` (ignored once complete).
  void NotifyPatcher(WebPatcher& patcher, const Vec3& position, const Color& hookColor,
                     Material* mat);
  // ---- scene events
  void ActivateNextObject();
  void OnPatchObjectiveComplete();
  void DelayedForceEndLevel();

  // The four strand anchors in world space.
  std::vector<Vec3> StrandAnchors() const;

 private:
  void OnPatchSuccessful(WebPatcher& patcher);
  void MakeStrands();
  Sequence HideStrands();
  static Sequence ForcedEnd(Ref<GameManager> manager, int phase);
  SequenceHandle hideStrands_;
};

}  // namespace sr
