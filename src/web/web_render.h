// The drawing calls the web's physics side needs, kept in their own file: the physics and
// render headers cannot meet in one file (both name a Mesh). Internal to the web module.
#pragma once

#include <string>

#include "platform/core/core.h"
#include "platform/math/math.h"

namespace sr {

class LineRenderer;
class Material;
class TextMesh;

namespace web_gfx {

LineRenderer* Resolve(const Ref<LineRenderer>& r);
TextMesh* Resolve(const Ref<TextMesh>& r);
Ref<LineRenderer> RefTo(LineRenderer* l);
LineRenderer* FindLine(const GameObject& o);
void SetEnabled(LineRenderer* l, bool on);
// The line's own material copy.
Material* OwnMaterial(LineRenderer* l);
// "_Color" when the material has it, else "_TintColor".
const char* ColorProperty(const Material& m);
Color GetColor(const Material& m, const char* property);
void SetColor(Material& m, const char* property, const Color& c);
// A thin line on obj sharing `like`'s material, from a to b.
void AddStrand(GameObject& obj, LineRenderer* like, float width, const Vec3& a, const Vec3& b);
void SetLinePoints(LineRenderer* l, const Vec3& a, const Vec3& b);
void SetText(TextMesh* t, const std::string& text);
Transform* TransformOf(TextMesh* t);
// The first particle system below root (the flight trail) switched off.
void HideTrail(GameObject& root);

}  // namespace web_gfx
}  // namespace sr
