/*
 * Keeps a material's settings in maps keyed by property name: colours, floats, and texture records
 * that hold id, offset and scale together. Setters create an entry on first use, while getters
 * only look up and fall back to a default, so reading never adds an entry. ShaderColor combines
 * the tint colours afresh on each call, so a changed colour shows without any refresh step.
 */
#include "platform/render/render.h"

namespace sr {

Material::Material(std::string name_, ShaderKind shader_)
    : name(std::move(name_)), shader(shader_) {}

void Material::SetColor(std::string_view property, Color c) {
  auto it = colors_.find(property);
  if (it != colors_.end())
    it->second = c;
  else
    colors_.emplace(std::string(property), c);
}

// An unset property reads as white, the same as one set to white; HasColor tells the two apart.
Color Material::GetColor(std::string_view property) const {
  auto it = colors_.find(property);
  return it != colors_.end() ? it->second : Color::White();
}

bool Material::HasColor(std::string_view property) const {
  return colors_.find(property) != colors_.end();
}

void Material::SetFloat(std::string_view property, float v) {
  auto it = floats_.find(property);
  if (it != floats_.end())
    it->second = v;
  else
    floats_.emplace(std::string(property), v);
}

float Material::GetFloat(std::string_view property) const {
  auto it = floats_.find(property);
  return it != floats_.end() ? it->second : 0.0f;
}

bool Material::HasFloat(std::string_view property) const {
  return floats_.find(property) != floats_.end();
}

namespace {
template <typename Map>
auto& Slot(Map& m, std::string_view property) {
  // The id, offset and scale setters share this record, so they can be called in any order and
  // each leaves the other two fields alone. The key string is built only when the entry is
  // missing.
  auto it = m.find(property);
  if (it == m.end()) it = m.emplace(std::string(property), typename Map::mapped_type{}).first;
  return it->second;
}
}  // namespace

void Material::SetTexture(std::string_view property, TextureId t) {
  Slot(textures_, property).id = t;
}

TextureId Material::GetTexture(std::string_view property) const {
  auto it = textures_.find(property);
  return it != textures_.end() ? it->second.id : TextureId{};
}

void Material::SetTextureOffset(std::string_view property, Vec2 offset) {
  Slot(textures_, property).offset = offset;
}

Vec2 Material::GetTextureOffset(std::string_view property) const {
  auto it = textures_.find(property);
  return it != textures_.end() ? it->second.offset : Vec2{0, 0};
}

void Material::SetTextureScale(std::string_view property, Vec2 scale) {
  Slot(textures_, property).scale = scale;
}

Vec2 Material::GetTextureScale(std::string_view property) const {
  auto it = textures_.find(property);
  return it != textures_.end() ? it->second.scale : Vec2{1, 1};
}

Color Material::ShaderColor() const {
  // Every colour property that is set tints the result, so a fade of any of them shows.
  Color c = Color::White();
  // Unset properties are skipped, which equals multiplying by white. With _Color (1, 0.5, 0, 1)
  // and _TintColor (0.5, 0.5, 1, 0.5) the result is (0.5, 0.25, 0, 0.5).
  for (const char* p : {"_Color", "_MainColor", "_TintColor"}) {
    auto it = colors_.find(std::string_view(p));
    if (it == colors_.end()) continue;
    c = {c.r * it->second.r, c.g * it->second.g, c.b * it->second.b, c.a * it->second.a};
  }
  return c;
}

// Kept apart from ShaderColor, which does not include this property; white when unset.
Color Material::LightTint() const {
  return GetColor("_LightTint");
}

}  // namespace sr
