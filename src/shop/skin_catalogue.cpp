/*
 * Answers questions about the skin table by scanning it from the start on each call, keeping no
 * state of its own. Most results are pointers into the caller's vector, so they hold only while
 * that vector is neither resized nor destroyed. The random unlock runs through one chain: a test
 * on a single record, the list of those that pass, then the pick from that list.
 */
#include "shop/skin_catalogue.h"

#include <algorithm>

namespace sr::catalogue {

namespace {
void SortByOrder(std::vector<const Skins*>& v) {
  std::stable_sort(v.begin(), v.end(),
                   [](const Skins* a, const Skins* b) { return a->order < b->order; });
}
}  // namespace

std::vector<const Skins*> ShopSkins(const std::vector<Skins>& all, bool webs) {
  std::vector<const Skins*> out;
  if (webs) {
    for (const Skins& s : all)
      if (s.obtainType == "Diamonds") out.push_back(&s);
  } else {
    // Quest skins go in first, so the stable sort puts them ahead of Video skins of equal order; a
    // Video skin of order 1 still precedes a Quest skin of order 2.
    for (const Skins& s : all)
      if (s.obtainType == "Quest") out.push_back(&s);
    for (const Skins& s : all)
      if (s.obtainType == "Video") out.push_back(&s);
  }
  SortByOrder(out);
  return out;
}

int PageCount(int skinCount) {
  // Rounds up: 6 skins give 11 / 6 = 1 page, 7 give 12 / 6 = 2.
  return skinCount <= 0 ? 0 : (skinCount + kCellsPerPage - 1) / kCellsPerPage;
}

bool RandomUnlockable(const Skins& s) {
  return !s.unlocked && s.isWeb && s.obtainType == "Diamonds" && s.probability > 0 &&
         !s.isChestReward;
}

std::vector<const Skins*> AvailableSkins(const std::vector<Skins>& all) {
  std::vector<const Skins*> out;
  for (const Skins& s : all)
    if (RandomUnlockable(s)) out.push_back(&s);
  return out;
}

const Skins* RandomAvailableSkin(const std::vector<Skins>& all) {
  const Skins* best = nullptr;
  for (const Skins* s : AvailableSkins(all))
    if (!best || s->probability < best->probability) best = s;
  return best;
}

std::string SkinsCounterText(const std::vector<Skins>& all) {
  const long owned = std::count_if(all.begin(), all.end(),
                                   [](const Skins& s) { return s.unlocked && s.probability > 0; });
  return std::to_string(owned + 1) + " / " + std::to_string(all.size());
}

std::vector<std::string> PassedLockedSkins(const std::vector<ProgressionUnlock>& rows,
                                           const std::vector<Skins>& all, int reached) {
  std::vector<std::string> out;
  if (reached <= 0) return out;
  for (const ProgressionUnlock& r : rows) {
    // A row with startLevel 10 counts as passed from reached 17 on; at 16 it is still skipped.
    if (reached < r.startLevel + 7) continue;
    const Skins* s = FindByName(all, r.skin);
    if (s && !s->unlocked) out.push_back(r.skin);
  }
  return out;
}

const Skins* FindByName(const std::vector<Skins>& all, const std::string& name) {
  for (const Skins& s : all)
    if (s.name == name) return &s;
  return nullptr;
}

Skins* FindById(std::vector<Skins>& all, int id) {
  for (Skins& s : all)
    if (s.id == id) return &s;
  return nullptr;
}

int VideosLeft(const Skins& s) {
  return std::max(0, s.videosToUnlock - s.viewedVideos);
}

}  // namespace sr::catalogue
