/*
 * Gives the component registry the level bar and the map under text names, tying field names to
 * members and operation names to methods.
 */
#include "screens/screens.h"

namespace sr {

void RegisterBarMapComponents(ComponentRegistry& r) {
  // The member pointers are checked by the compiler but the strings are not: renaming a member
  // forces a change here, while a mistyped string still builds.
  r.Register<LevelsBarManager>("LevelsBarManager")
      .Field("completedLevelColor", &LevelsBarManager::completedLevelColor)
      .Field("currentLevelColor", &LevelsBarManager::currentLevelColor)
      .Field("levelTexts", &LevelsBarManager::levelTexts)
      .Field("levelBubbles", &LevelsBarManager::levelBubbles)
      .Field("specialLevelIcons", &LevelsBarManager::specialLevelIcons)
      .Field("bonusLevelIcons", &LevelsBarManager::bonusLevelIcons)
      .Field("bossLevelIcons", &LevelsBarManager::bossLevelIcons)
      .Operation("SetupBar", &LevelsBarManager::SetupBar);
  // The string villianIcon matches the member's own spelling.
  r.Register<MapManager>("MapManager")
      .Field("unexploredZoneColor", &MapManager::unexploredZoneColor)
      .Field("currentZoneColor", &MapManager::currentZoneColor)
      .Field("conqueredZoneColor", &MapManager::conqueredZoneColor)
      .Field("mapZones", &MapManager::mapZones)
      .Field("heroIcon", &MapManager::heroIcon)
      .Field("villianIcon", &MapManager::villianIcon)
      .Field("heroOffset", &MapManager::heroOffset)
      .Operation("MakeAdvanceAnimation", &MapManager::MakeAdvanceAnimation)
      .Operation("CloseMap", &MapManager::CloseMap);
}

}  // namespace sr
