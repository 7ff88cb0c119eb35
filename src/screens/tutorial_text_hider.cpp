/*
 * Passes the component's hide call on to the UI manager, if any.
 */
#include "screens/tutorial_text_hider.h"

#include "screens/ui_manager.h"

namespace sr {

void TutorialTextHider::TutorialTextHide() {
  if (UIManager* ui = UIManager::get()) ui->HideTutorialTextSequence();
}

}  // namespace sr
