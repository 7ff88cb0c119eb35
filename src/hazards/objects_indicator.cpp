/*
 * Places a short-lived marker just under the top edge of the screen, above a character or at a
 * fixed spot to the right, and removes it after markerLifetime.
 */
#include "hazards/objects_indicator.h"

#include "platform/log/log.h"
#include "platform/render/render.h"

namespace sr {

Vec3 ObjectsIndicator::MarkerPosition(const Camera& cam, const Vec3& person, bool fromConnector) {
  const float w = static_cast<float>(Screen::width());
  const float h = static_cast<float>(Screen::height());
  const float depth = -cam.transform().position().z;
  // The depth reaches the z = 0 plane for a camera looking along +z. From a connector, a width of
  // 700 gives x = 700 - 200 = 500.
  const Vec3 top = cam.ScreenToWorldPoint({fromConnector ? w - w / 3.5f : w / 2, h, depth});
  return {fromConnector ? top.x : person.x, top.y - 0.35f, person.z};
}

Transform* ObjectsIndicator::MakeMarker(CharacterBehaviour& character, bool fromConnector) {
  GameObject* source = indicatorPrefab.Get();
  Camera* cam = Camera::main();
  if (!source || !cam) return nullptr;
  const Vec3 at = MarkerPosition(*cam, character.transform().position(), fromConnector);
  GameObject* marker = Instantiate(*source, at, source->transform().rotation(), &transform());
  if (!marker) return nullptr;
  marker->SetActive(true);
  StartSequence(HideLater(Ref<GameObject>(marker)));
  // Valid only until HideLater destroys the marker, so a caller must not keep it longer.
  return &marker->transform();
}

Sequence ObjectsIndicator::HideLater(Ref<GameObject> marker) {
  co_await WaitSeconds(markerLifetime);
  if (GameObject* m = marker.Get()) {
    m->SetActive(false);
    // Nobody keeps a marker: it goes with its hiding.
    Destroy(m);
  }
}

}  // namespace sr
