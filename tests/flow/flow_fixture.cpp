/*
 * Builds the scene for the flow tests and keeps a pointer to each fake in the fixture. Values such
 * as chestsEnabled, candySettings and withRenderCamera are copied or read here, so a test sets
 * them before LoadGame; a later change waits for the next load.
 */
#include "flow_fixture.h"

#include "platform/render/render.h"

namespace sr::testing {

void FlowTest::BuildGameScene() {
  GameObject& cam = CreateGameObject("Main Camera");
  if (withRenderCamera) {
    cam.SetTag("MainCamera");
    cam.AddComponent<Camera>();
  }
  camera = &cam.AddComponent<FakeCamera>();
  GameObject& ui = CreateGameObject("UI");
  listener = &ui.AddComponent<FakeListener>();
  listener->chests = chestsEnabled;
  GameObject& itemsObject = CreateGameObject("Items");
  items = &itemsObject.AddComponent<FakeItems>();
  items->candiesByLoop = candySettings;
  items->keysByLoop = keySettings;
  items->candyLoop = candyLoop;
  GameObject& gmObject = CreateGameObject("GameManager");
  finalScene = &CreateGameObject("FinalScene");
  finalScene->SetActive(false);
  // finalScene can be set only once the component exists, so nothing GameManager does while it is
  // being added may depend on it.
  gm = &gmObject.AddComponent<GameManager>();
  gm->finalScene = finalScene;
}

}  // namespace sr::testing
