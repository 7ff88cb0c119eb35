// The render half of the special-object tests (number texts).
#include "objects_fixture.h"
#include "platform/render/render.h"

namespace sr::testing {

void AddNumberText(GameObject& parent, int fontSize) {
  GameObject& text = CreateGameObject("Number", &parent.transform());
  text.AddComponent<TextMesh>().fontSize = fontSize;
}

std::string NumberTextOf(const HookingObject& o, int* fontSize) {
  const TextMesh* t = o.numberText.Get();
  if (!t) return "<none>";
  *fontSize = t->fontSize;
  return t->text;
}

}  // namespace sr::testing
