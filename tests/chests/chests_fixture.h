// The results fixture (real game manager, final scene and win panel, fake videos) with the
// shipped chest screen and skin-unlock bar copied into its game scene.
#pragma once

#include "chests/chests.h"
#include "screens/screens.h"
#include "shop/shop.h"
#include "tests/results/results_fixture.h"

namespace sr::testing {

class ChestsFixture : public ResultsTest {
 public:
  void SetUp() override {
    ResultsTest::SetUp();
    ComponentRegistry& r = engine->registry();
    RegisterScreensComponents(r);
    RegisterShopComponents(r);
    RegisterChestsComponents(r);
    for (const char* name : {"UI_Chests", "UI_Unlock"}) {
      LoadResult lr = engine->LoadTemplateFile(std::filesystem::path(SR_ASSET_DIR) / "screens" /
                                               (std::string(name) + ".json"));
      ASSERT_TRUE(lr.ok) << name << ": " << (lr.errors.empty() ? "" : lr.errors[0]);
    }
  }
  // A copy of a shipped screen in the loaded scene, started.
  template <class T>
  T* AddScreen(const char* name) {
    GameObject* o = Instantiate(*engine->GetTemplate(name));
    Frames(1);
    return o ? o->GetComponent<T>() : nullptr;
  }
  void TapObject(GameObject& o) {
    const Rect b = o.GetComponent<RectTransform>()->ScreenBounds();
    input.ScheduleTap(Time::FrameCount() + 1, {b.x + b.width / 2, b.y + b.height / 2}, 2);
  }
  bool Active(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }
};

}  // namespace sr::testing
