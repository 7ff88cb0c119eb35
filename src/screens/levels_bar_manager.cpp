/*
 * Fills the five bubbles around the current level once, on first enable. For each bubble the level
 * number is turned into a table index by TableIndexForLevel, the row found there gives the type,
 * and the type picks the icon. Numbers and colours depend on the level number alone, so they
 * appear even when no row is found.
 */
#include "screens/levels_bar_manager.h"

#include "data/data.h"
#include "data/settings_keys.h"
#include "flow/level_math.h"
#include "platform/tween/tween.h"
#include "presentation/scene_db.h"

namespace sr {

int LevelsBarManager::TableIndexForLevel(int a, int n, const FirstPassOnlyTest& firstPassOnly,
                                         const std::vector<int>& excluded) {
  int b = a > 0 && n > 0 ? PositionAfterCompletions(a, n, firstPassOnly).index : 0;
  // The order of the list matters: index 3 with {3, 4} ends at 5, but with {4, 3} it ends at 4.
  for (int e : excluded)
    if (b == e) ++b;
  return b;
}

void LevelsBarManager::OnEnable() {
  if (setUp_) return;
  setUp_ = true;
  SetupBar();
}

void LevelsBarManager::SetupBar() {
  DbManager* db = SceneDb();
  if (!db) return;
  auto& levels = db->levels();
  const int n = static_cast<int>(levels.size());
  currentFakeLevel = Get(db->prefs(), keys::CurrentFakeLevel);
  auto row = [&](int index) -> const Level* {
    if (n <= 0) return nullptr;
    // Table keys start at 1 and the index wraps both ways: n leads to key 1 and -1 to key n.
    auto it = levels.find(((index % n) + n) % n + 1);
    return it != levels.end() ? &it->second : nullptr;
  };
  const FirstPassOnlyTest firstPassOnly = [&](int index) {
    const Level* l = row(index);
    return l && l->composition.find("16E") != std::string::npos;
  };
  const std::vector<int> excluded = ParseExcludedLevels(Get(db->prefs(), keys::ExcludeLevels));
  // Integer division finds the block of five: level 7 gives first = 5, so the bubbles read 6 to
  // 10.
  const int first = currentFakeLevel / kBubbles * kBubbles;
  // SetupBar is public and may run again; the old pulse must not keep scaling a bubble that is no
  // longer current.
  pulse_.Kill();
  for (int i = 0; i < kBubbles; ++i) {
    const int a = first + i;
    auto at = [i](auto& list) {
      // Lists shorter than five are allowed; a missing entry is skipped.
      return i < static_cast<int>(list.size()) ? list[i].Get() : nullptr;
    };
    for (auto* icons : {&specialLevelIcons, &bonusLevelIcons, &bossLevelIcons})
      if (GameObject* o = at(*icons)) o->SetActive(false);
    // Completed levels show no icon, only the current and coming ones do.
    if (a >= currentFakeLevel) {
      const Level* l = row(TableIndexForLevel(a, n, firstPassOnly, excluded));
      const std::string type = l ? l->type : std::string();
      GameObject* icon = type == "special" ? at(specialLevelIcons)
                         : type == "bonus" ? at(bonusLevelIcons)
                         : type == "boss"  ? at(bossLevelIcons)
                                           : nullptr;
      if (icon) icon->SetActive(true);
    }
    if (Text* t = at(levelTexts)) t->SetText(std::to_string(a + 1));
    Image* bubble = at(levelBubbles);
    if (!bubble) continue;
    if (a < currentFakeLevel) {
      bubble->SetColor(completedLevelColor);
    } else if (a == currentFakeLevel) {
      bubble->SetColor(currentLevelColor);
      pulse_ = Scale(bubble->transform(), 1.05f, 0.5f)
                   .SetEase(Ease::InOutQuad)
                   .SetLoops(-1, LoopType::Yoyo);
    }
  }
}

}  // namespace sr
