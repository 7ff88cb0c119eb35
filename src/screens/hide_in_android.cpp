/*
 * Switches its object off in Awake when the platform or edition calls for it.
 */
#include "screens/hide_in_android.h"

#include "screens/build_identity.h"

namespace sr {

bool HideInAndroid::Hides() {
  return build::OnAndroid() || build::IsChinaEdition();
}

void HideInAndroid::Awake() {
  if (Hides()) gameObject().SetActive(false);
}

}  // namespace sr
