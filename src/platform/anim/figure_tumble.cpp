// A lost person tumbling away: a copy of its figure, thrown and spun on real time.
#include "platform/anim/anim.h"
#include "platform/render/render.h"

namespace sr {

GameObject* FigureTumble::Throw(const Figure& figure, const Vec3& at) {
  GameObject& o = CreateGameObject("Tumble");
  o.SetActive(false);
  o.transform().SetPosition(at);
  o.transform().SetRotation(Quat::Euler(0, 180, 0));  // facing the camera, as people stand
  o.transform().SetLocalScale(figure.transform().lossyScale());
  auto& copy = o.AddComponent<Figure>();
  copy.height = figure.height;
  copy.headScale = figure.headScale;
  copy.face = figure.face;
  copy.featureColor = figure.featureColor;
  copy.skinColor = figure.skinColor;
  copy.shirtColor = figure.shirtColor;
  copy.pantsColor = figure.pantsColor;
  copy.pose = "Falling";  // flailing, with a scared face
  auto& tumble = o.AddComponent<FigureTumble>();
  // Out towards the nearer side of the screen, so it leaves the play area.
  const Camera* cam = Camera::main();
  const float side = cam && at.x < cam->transform().position().x ? -1.0f : 1.0f;
  tumble.velocity = {side * 2.2f, 5.5f, -1.0f};
  tumble.spin = side * -600;
  o.AddComponent<MeshOutline>();
  o.SetActive(true);
  return &o;
}

void FigureTumble::Update() {
  const float dt = Time::UnscaledDeltaTime();
  age_ += dt;
  if (age_ >= lifetime) {
    Destroy(&gameObject());
    return;
  }
  velocity.y -= gravity * dt;
  Transform& t = transform();
  t.SetPosition(t.position() + velocity * dt);
  angle_ += spin * dt;
  t.SetRotation(Quat::Euler(0, 0, angle_) * Quat::Euler(0, 180, 0));
}

}  // namespace sr
