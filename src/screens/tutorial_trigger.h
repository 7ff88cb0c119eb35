// A trigger volume of a tutorial phase: the first body to enter it starts a spotlight
// tutorial (frozen where it is) and raises OnTutorialStart. Fires once per scene load.
// Include "screens/screens.h", not this file.
#pragma once

#include <string>

#include "platform/core/core.h"
#include "platform/math/math.h"

namespace sr {

class Collider;

using TutorialTriggerEvent = Event<>;

class TutorialTrigger : public Component {
 public:
  bool triggered = false;
  std::string tutorialText;  // a text key (or a plain text)
  int figerId = 0;           // finger kind
  float maskScale = 0.15f;
  // The spotlight's centre: from the body that entered, or from this trigger without one.
  Vec3 pos{0, 0.5f, 0};
  bool isCriminalTutorial = false;
  // The last shown level number it teaches on (0: every level): a phase met again later
  // plays without the lesson.
  int lastLevel = 0;
  TutorialTriggerEvent OnTutorialStart;

  void OnTriggerEnter(Collider& other) override;
  // What a body entering the volume does (also for tests and scene code).
  void EnteredBy(GameObject& body);
};

}  // namespace sr
