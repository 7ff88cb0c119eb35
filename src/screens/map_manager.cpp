/*
 * Shows progress over the zones for one map loop. SetupMap stores the loop, colours the zones and
 * places the hero, and the advance animation then replays the step from the zone before. Positions
 * all come from ZonePosition and PlaceHero, so the standing and the walking hero share the same
 * offset.
 */
#include "screens/map_manager.h"

#include <algorithm>

#include "flow/flow.h"
#include "platform/tween/tween.h"
#include "screens/ui_manager.h"

namespace sr {

void MapManager::Awake() {
  SceneSingleton<MapManager>::Register(this);
}

void MapManager::OnEnable() {
  if (!setUp_) SetupMap();
}

void MapManager::OnDestroy() {
  SceneSingleton<MapManager>::Unregister(this);
}

// Zones and icons share one parent and its anchors: a zone's place is its anchored position.
Vec2 MapManager::ZonePosition(int index) const {
  if (mapZones.empty()) return {};
  // Out-of-range loops stay on the map: -1 gives the first zone, and a loop past the end gives the
  // last one.
  index = std::clamp(index, 0, static_cast<int>(mapZones.size()) - 1);
  Image* zone = mapZones[static_cast<size_t>(index)].Get();
  RectTransform* rt = zone ? zone->gameObject().GetComponent<RectTransform>() : nullptr;
  return rt ? rt->anchoredPosition : Vec2{};
}

void MapManager::PlaceHero(Vec2 p) {
  GameObject* hero = heroIcon.Get();
  RectTransform* rt = hero ? hero->GetComponent<RectTransform>() : nullptr;
  if (rt) rt->SetAnchoredPosition(p + heroOffset);
}

void MapManager::SetupMap() {
  GameManager* gm = GameManager::get();
  SetupMap(gm ? gm->mapLevelLoop : 0);
}

void MapManager::SetupMap(int loop) {
  setUp_ = true;
  mapLevelLoop = loop;
  const int zones = static_cast<int>(mapZones.size());
  // The villain is gone once the hero reaches the last zone: with 5 zones it shows for loops 0 to
  // 3.
  if (GameObject* v = villianIcon.Get()) v->SetActive(mapLevelLoop < zones - 1);
  PlaceHero(ZonePosition(mapLevelLoop));
  for (int i = 0; i < zones; ++i) {
    Image* zone = mapZones[static_cast<size_t>(i)].Get();
    if (!zone) continue;
    zone->SetColor(i == mapLevelLoop  ? currentZoneColor
                   : i < mapLevelLoop ? conqueredZoneColor
                                      : unexploredZoneColor);
  }
}

void MapManager::MakeAdvanceAnimation() {
  if (!setUp_) SetupMap();
  // Both the walk and a pending delay are stopped, or a second call would leave two walks moving
  // the same icon.
  walk_.Kill();
  StopSequence(walkDelay_);
  // The hero waits out the delay on the earlier zone. At loop 0 both ends are the first zone, so
  // he stays in place.
  PlaceHero(ZonePosition(mapLevelLoop - 1));
  walkDelay_ = StartSequence(WalkAfter(0.15f));
}

Sequence MapManager::WalkAfter(float delay) {
  co_await WaitSeconds(delay);
  const Vec2 from = ZonePosition(mapLevelLoop - 1), to = ZonePosition(mapLevelLoop);
  walkT_ = 0;
  Ref<MapManager> self(this);
  // The tween drives walkT_ from 0 to 1 and each step places the hero between the two zones,
  // halfway at 0.5. The weak reference lets the callbacks outlive the map.
  walk_ = To<float>(
              *this, [self] { return self ? self->walkT_ : 1.0f; },
              [self, from, to](float t) {
                if (MapManager* m = self.Get()) {
                  m->walkT_ = t;
                  m->PlaceHero(from + (to - from) * t);
                }
              },
              1.0f, 0.75f)
              .SetEase(Ease::InOutSine);
}

void MapManager::CloseMap() {
  if (UIManager* ui = UIManager::get()) ui->CloseMap();
}

}  // namespace sr
