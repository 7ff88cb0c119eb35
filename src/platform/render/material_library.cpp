// Named shared materials and materials described in JSON.
#include <nlohmann/json.hpp>

#include <mutex>
#include <unordered_map>

#include "platform/log/log.h"
#include "platform/render/material_json.h"
#include "platform/render/render.h"

namespace sr {
namespace {

struct Library {
  std::unordered_map<std::string, MaterialPtr> byName;
  // The built-in names are added on construction, so they exist before the first lookup or
  // Register can reach the map.
  Library() {
    auto add = [&](const char* n, ShaderKind k) { byName[n] = std::make_shared<Material>(n, k); };
    add("Default", ShaderKind::Lit);
    add("Unlit", ShaderKind::Unlit);
    add("Transparent", ShaderKind::Transparent);
    add("Particle", ShaderKind::Additive);
    add("ParticleAlpha", ShaderKind::UnlitTransparent);
    add("Line", ShaderKind::UnlitTransparent);
    add("Text", ShaderKind::UnlitTransparent);
  }
};

// Materials outlive scene loads: one library for the run.
Library& Lib() {
  static Library lib;
  return lib;
}

// Accepts colour text or an array of three or four numbers, taken as they are without scaling or
// clamping. [1, 0.5, 0] gives alpha 1.
bool ReadColor(const nlohmann::json& j, Color* out) {
  if (j.is_string()) return Color::FromHex(j.get<std::string>().c_str(), out);
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    // Checked before reading, because get<float> throws on an element that is not a number.
    for (const auto& v : j)
      if (!v.is_number()) return false;
    *out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(),
            j.size() == 4 ? j[3].get<float>() : 1.0f};
    return true;
  }
  return false;
}

bool ReadVec2(const nlohmann::json& j, Vec2* out) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
  *out = {j[0].get<float>(), j[1].get<float>()};
  return true;
}

}  // namespace

// Matches the exact spelling, including case, and leaves out untouched when no name fits.
bool ParseShaderKind(std::string_view name, ShaderKind* out) {
  static const std::pair<const char*, ShaderKind> kNames[] = {
      {"Lit", ShaderKind::Lit},
      {"Unlit", ShaderKind::Unlit},
      {"Transparent", ShaderKind::Transparent},
      {"UnlitTransparent", ShaderKind::UnlitTransparent},
      {"Additive", ShaderKind::Additive}};
  for (auto& [n, k] : kNames)
    if (name == n) {
      *out = k;
      return true;
    }
  return false;
}

// Hands out the shared instance, not a copy: a change made through the result is seen by every
// other holder.
MaterialPtr MaterialLibrary::Find(std::string_view name) {
  auto it = Lib().byName.find(std::string(name));
  return it == Lib().byName.end() ? nullptr : it->second;
}

// A null material is ignored. An existing name is replaced for later lookups, while holders of the
// old material keep it.
void MaterialLibrary::Register(const std::string& name, MaterialPtr m) {
  if (m) Lib().byName[name] = std::move(m);
}

// A string yields the shared library material itself; an object builds a new one, which is dropped
// at the first bad setting. err is written only on failure, so callers should test the returned
// pointer.
MaterialPtr MaterialFromJson(const nlohmann::json& j, std::string& err) {
  if (j.is_string()) {
    MaterialPtr m = MaterialLibrary::Find(j.get<std::string>());
    if (!m) err = "unknown material '" + j.get<std::string>() + "'";
    return m;
  }
  if (!j.is_object()) {
    err = "a material is a name or an object";
    return nullptr;
  }
  auto m = std::make_shared<Material>();
  // A named base material gives shader and properties that this one then changes.
  if (auto base = j.find("base"); base != j.end()) {
    MaterialPtr b = base->is_string() ? MaterialLibrary::Find(base->get<std::string>()) : nullptr;
    if (!b) {
      err = "unknown base material";
      return nullptr;
    }
    *m = *b;
  }
  // The base is copied before this loop because keys come in sorted order: "_Color" precedes
  // "base" and would be overwritten by a later copy. For the same reason "color" wins over
  // "_Color" when both are given.
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    const nlohmann::json& v = it.value();
    if (key == "base") continue;
    if (key == "name") {
      if (!v.is_string()) return err = "name: not a string", nullptr;
      m->name = v.get<std::string>();
    } else if (key == "shader") {
      if (!v.is_string() || !ParseShaderKind(v.get<std::string>(), &m->shader))
        return err = "shader: unknown shader", nullptr;
    } else if (key == "renderQueue") {
      // A number written with a fraction, such as 3000.0, is rejected too.
      if (!v.is_number_integer()) return err = "renderQueue: not an integer", nullptr;
      m->renderQueue = v.get<int>();
    } else if (key == "color") {
      Color c;
      if (!ReadColor(v, &c)) return err = "color: not a colour", nullptr;
      m->SetColor("_Color", c);
    } else if (!key.empty() && key[0] == '_') {
      Color c;
      if (v.is_number()) {
        m->SetFloat(key, v.get<float>());
      } else if (ReadColor(v, &c)) {
        m->SetColor(key, c);
      } else if (v.is_object()) {
        // An omitted part is written as its default, (0, 0) or (1, 1), even over a value copied
        // from the base. The texture id is not touched.
        Vec2 o{0, 0}, s{1, 1};
        // contains comes first because indexing a const object with a missing key is undefined.
        if (v.contains("offset") && !ReadVec2(v["offset"], &o))
          return err = key + ".offset: not [x, y]", nullptr;
        if (v.contains("scale") && !ReadVec2(v["scale"], &s))
          return err = key + ".scale: not [x, y]", nullptr;
        m->SetTextureOffset(key, o);
        m->SetTextureScale(key, s);
      } else {
        return err = key + ": not a colour, number or texture", nullptr;
      }
    } else {
      // One unknown key rejects the whole material, so a misspelt setting is reported instead of
      // being dropped silently.
      return err = "unknown material setting '" + key + "'", nullptr;
    }
  }
  return m;
}

}  // namespace sr
