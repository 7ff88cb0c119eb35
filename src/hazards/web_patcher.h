// The target collider of a patch (layer "ActivableObject"): a web that hits it adds a strand
// to the patch's PatchController.
#pragma once

#include "platform/core/core.h"
#include "web/web.h"

namespace sr {

class PatchController;

class WebPatcher : public Component, public WebPatchTarget {
 public:
  void Patch(const Vec3& position, const Color& hookColor, Material* mat) override;
  // The first PatchController among its parents (looked up on first use).
  PatchController* controller();

 private:
  Ref<PatchController> controller_;
};

}  // namespace sr
