/*
 * Runs a small scene in which copies of an inactive prototype fall to the ground, then prints how
 * many were spawned and landed. The spawner's sequence clones the prototype, wakes the copy and
 * listens for its landing; the faller raises that event itself before asking to be destroyed.
 * RunDemo registers the component and sets the build list first, then loads scene 0 and steps the
 * engine.
 */
#include "demo.h"

#include <cstdio>

#include "platform/core/core.h"

namespace sr {
namespace {

// Falls until it reaches the ground, then reports and goes.
class Faller : public Component {
 public:
  float speed = 2;
  Event<Faller*> onLanded;
  void Update() override {
    // From the spawn height of 3 at speed 2, a fall takes about 1.5 s of game time.
    transform().Translate({0, -speed * Time::DeltaTime(), 0});
    // The isDestroying test keeps a faller that is already on its way out from reporting a second
    // landing.
    if (transform().position().y <= 0 && !gameObject().isDestroying()) {
      // Raised before Destroy, as the listener still reads the faller's position.
      onLanded.Invoke(this);
      Destroy(&gameObject());
    }
  }
};

// Drops a copy of its prototype every half second of game time.
class Spawner : public Component {
 public:
  Ref<GameObject> prototype;
  int spawned = 0, landed = 0;

  void Start() override { StartSequence(Spawn()); }

  // Spawns before it waits, so the first copy comes at once and the next ones at 0.5 s, 1.0 s and
  // so on.
  Sequence Spawn() {
    while (true) {
      GameObject* copy =
          Instantiate(*prototype, {Random::Range(-3.0f, 3.0f), 3, 0}, Quat::Identity());
      copy->SetActive(true);  // the prototype is inactive, and so is a fresh copy
      ++spawned;
      std::printf("frame %3lld  spawned %s #%d at x = %.2f\n",
                  static_cast<long long>(Time::FrameCount()), copy->name().c_str(), spawned,
                  copy->transform().position().x);
      // The listener keeps a bare pointer to the spawner, which therefore has to outlive its
      // fallers.
      copy->GetComponent<Faller>()->onLanded.AddListener([this](Faller* f) {
        ++landed;
        std::printf("frame %3lld  landed at x = %.2f (%d so far)\n",
                    static_cast<long long>(Time::FrameCount()), f->transform().position().x,
                    landed);
      });
      co_await WaitSeconds(0.5f);
    }
  }
};

void BuildScene() {
  GameObject& proto = CreateGameObject("Person");
  proto.AddComponent<Faller>();
  proto.SetActive(false);  // a prototype, never in play itself
  GameObject& spawner = CreateGameObject("Spawner");
  spawner.AddComponent<Spawner>().prototype = &proto;
}

}  // namespace

int RunDemo(int frames) {
  Engine engine(EngineConfig{.seed = 2024});
  engine.registry().Register<Faller>("Faller").Field("speed", &Faller::speed);
  engine.SetBuildList({{"Demo", "", BuildScene}});
  SceneManager::LoadScene(0);
  Time::SetTimeScale(0.7f);  // the game's usual speed
  std::printf("demo scene: people fall from random points at game speed 0.7, %d frames\n", frames);
  engine.StepFrames(frames);
  auto* s = FindObjectOfType<Spawner>();
  std::vector<Faller*> falling;
  FindObjectsOfType(falling);
  std::printf("after %d frames (%.2f s real, %.2f s game): %d spawned, %d landed, %zu falling\n",
              frames, Time::RealTime(), Time::GameTime(), s ? s->spawned : 0, s ? s->landed : 0,
              falling.size());
  return 0;
}

}  // namespace sr
