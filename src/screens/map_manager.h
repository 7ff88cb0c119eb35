// The map of zones the hero conquers loop after loop (one zone per `mapLoopInterval`
// levels): the current zone, the conquered ones, the unexplored ones, the villain ahead.
// It sits on the map panel, so it sets itself up the first time the panel is shown.
#pragma once

#include <vector>

#include "platform/core/core.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"

namespace sr {

class MapManager : public Component {
 public:
  static MapManager* get() { return SceneSingleton<MapManager>::Get(); }

  Color unexploredZoneColor = {0.54f, 0.58f, 0.72f, 1};
  Color currentZoneColor = {1.0f, 0.71f, 0.15f, 1};
  Color conqueredZoneColor = {0.23f, 0.71f, 0.29f, 1};
  std::vector<Ref<Image>> mapZones;  // first zone first
  Ref<GameObject> heroIcon, villianIcon;
  Vec2 heroOffset{0, 110};  // the hero stands above the zone's centre

  int mapLevelLoop = 0;  // run-time: the loop the map shows

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;
  // Colours the zones and places the icons (the first time the map becomes active).
  void SetupMap();
  void SetupMap(int loop);  // for a given map loop
  // The hero walks from the zone before to the current one.
  void MakeAdvanceAnimation();
  // The map's close button.
  void CloseMap();

 private:
  Vec2 ZonePosition(int index) const;
  void PlaceHero(Vec2 p);
  float walkT_ = 1;
  bool setUp_ = false;
  Tween walk_;
  SequenceHandle walkDelay_;
  Sequence WalkAfter(float delay);
};

}  // namespace sr
