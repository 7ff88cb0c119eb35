// The render half of the fixture (the physics and render headers do not share a file).
#include "objects_fixture.h"
#include "platform/render/render.h"

namespace sr::testing {

void ObjectsTest::BuildGameScene() {
  GameObject& cam = CreateGameObject("Main Camera");
  cam.SetTag("MainCamera");
  cam.transform().SetPosition({0, 0, -10});
  cam.AddComponent<Camera>();
  cameraObject = &cam;
  GameObject& ui = CreateGameObject("UI");
  screens = &ui.AddComponent<FakeScreens>();
  GameObject& counter = CreateGameObject("Coins Counter");
  auto& text = counter.AddComponent<TextMesh>();
  GameObject& cm = CreateGameObject("CurrencyManager");
  cm.SetActive(false);
  auto& c = cm.AddComponent<CurrencyManager>();
  c.currencyText = &text;
  cm.SetActive(true);
  GameObject& score = CreateGameObject("Score");
  score.AddComponent<ScoreManager>();
  GameObject& gmObject = CreateGameObject("GameManager");
  gmObject.AddComponent<GameManager>();
}

}  // namespace sr::testing
