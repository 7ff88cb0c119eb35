/*
 * Passes a web's hit on to the PatchController above it, or logs a warning when there is none.
 */
#include "hazards/web_patcher.h"

#include "hazards/patch_controller.h"
#include "platform/log/log.h"

namespace sr {

PatchController* WebPatcher::controller() {
  // A failed search isn't remembered, so the next call looks again.
  if (!controller_)
    controller_ = Ref<PatchController>(FindInParents<PatchController>(gameObject()));
  return controller_.Get();
}

void WebPatcher::Patch(const Vec3& position, const Color& hookColor, Material* mat) {
  if (PatchController* c = controller())
    c->NotifyPatcher(*this, position, hookColor, mat);
  else
    LogWarning("{}: a web patcher without a PatchController above it", gameObject().Path());
}

}  // namespace sr
