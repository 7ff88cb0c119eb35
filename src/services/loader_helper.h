// The loading overlay shown while a rewarded video is requested, and the plain loading
// screen that goes on to the game scene. Include "services/services.h".
#pragma once

#include "platform/core/core.h"

namespace sr {

class LoaderHelper : public Component {
 public:
  // The registered instance, else the first one in the scene (found on first use).
  static LoaderHelper* get();

  Ref<GameObject> panel;
  float defaultSeconds = 4;

  void Awake() override;
  void OnDestroy() override;

  // Shows the overlay and closes it after `defaultSeconds` of real time (a paused game
  // would never get there on game time); every show and hide cancels the earlier timer.
  void ShowLoader();
  void ShowTimedLoader(float seconds);
  void HideLoader();
  bool shown() const;

 private:
  Sequence CloseAfter(float seconds);
  SequenceHandle timer_;
};

// A plain loading screen: the game scene 2 s after it starts.
class LoadingManager : public Component {
 public:
  float delay = 2;
  void Start() override;

 private:
  Sequence LoadGame();
};

}  // namespace sr
