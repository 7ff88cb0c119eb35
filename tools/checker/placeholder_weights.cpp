// Placeholders ask the items manager for an item of their weight in every item loop: a
// weight that some loop lacks leaves the placeholder empty in the game.
#include "placeholder_weights.h"

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

namespace {

using nlohmann::json;
namespace stdfs = std::filesystem;

// The result points into obj, so it is valid only while that JSON stays alive and unchanged. The
// first component of the type wins; null means no components array or no match.
const json* ComponentOf(const json& obj, const std::string& type) {
  if (!obj.contains("components") || !obj["components"].is_array()) return nullptr;
  for (const json& c : obj["components"])
    if (c.value("type", "") == type) return &c;
  return nullptr;
}

// Calls fn on an object before its children, depth first. The path gains one "/name" per level,
// with the template name standing in for a missing name and "?" when there is neither.
template <class Fn>
void EachObject(const json& obj, const std::string& path, Fn&& fn) {
  if (!obj.is_object()) return;
  const std::string here = path + "/" + obj.value("name", obj.value("template", std::string("?")));
  fn(obj, here);
  if (obj.contains("children") && obj["children"].is_array())
    for (const json& c : obj["children"]) EachObject(c, here, fn);
}

// HookingObject is looked up before HookingBomb, and a component without objectWeight counts as
// 20. An object with neither component gives -1.
int WeightOf(const json& obj) {
  for (const char* type : {"HookingObject", "HookingBomb"})
    if (const json* h = ComponentOf(obj, type)) return h->value("objectWeight", 20);
  return -1;
}

}  // namespace

std::vector<std::string> CheckPlaceholderWeights(const stdfs::path& assets) {
  std::vector<std::string> problems;
  std::map<std::string, int> weights;  // template name -> weight
  // Gathered while the templates load but compared only at the end, because the loops refer to
  // templates by name and need the complete weight table.
  std::vector<std::pair<std::string, int>> placeholders;
  for (const auto& f : stdfs::recursive_directory_iterator(assets / "templates")) {
    if (f.path().extension() != ".json") continue;
    std::ifstream in(f.path());
    const json j = json::parse(in, nullptr, false);
    if (j.is_discarded()) continue;
    // Only the root object's weight stands for the template, whereas placeholders are sought at
    // every depth below.
    weights[f.path().stem().string()] = WeightOf(j);
    EachObject(j, "", [&](const json& o, const std::string& path) {
      if (ComponentOf(o, "PlaceholderObject")) placeholders.push_back({path, WeightOf(o)});
    });
  }
  std::ifstream in(assets / "scenes" / "Game.json");
  const json scene = json::parse(in, nullptr, false);
  if (scene.is_discarded() || !scene.contains("objects")) return problems;
  std::vector<std::set<int>> loops;
  for (const json& root : scene["objects"])
    EachObject(root, "", [&](const json& o, const std::string&) {
      const json* l = ComponentOf(o, "LoopItemList");
      if (!l || !l->contains("itemPrefabs")) return;
      std::set<int> have;
      for (const json& t : (*l)["itemPrefabs"])
        if (t.is_string() && weights.count(t.get<std::string>()))
          have.insert(weights[t.get<std::string>()]);
      loops.push_back(have);
    });
  if (loops.empty() && !placeholders.empty())
    problems.push_back("the game scene has no item loops for the placeholders");
  // With loops holding weights {20, 30} and {20}, a placeholder "/Crate/Slot" of weight 30 yields
  // one line, for item loop 1. The substr drops the leading slash.
  for (const auto& [path, weight] : placeholders)
    for (size_t i = 0; i < loops.size(); ++i)
      if (!loops[i].count(weight))
        problems.push_back(path.substr(1) + ": no item of weight " + std::to_string(weight) +
                           " in item loop " + std::to_string(i));
  return problems;
}
