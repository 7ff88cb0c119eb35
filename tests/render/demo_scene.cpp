/*
 * Builds a fixed scene of known colours and places into the current engine, so that tests can
 * compare drawn pixels with what was asked for. Small helpers each create one object, and
 * BuildDemoScene calls them with positions and colours it also records in the returned DemoScene.
 * The cameras in that result are plain pointers to components on scene objects, so they hold only
 * while those objects live. The preview picture takes a second path: its camera draws into a
 * texture, and an overlay hook puts that texture on the screen in each frame.
 */
#include "tests/render/demo_scene.h"

#include "platform/anim/anim.h"

namespace sr {
namespace {

// The colour goes through material(), which gives the object its own copy, so objects of the same
// shape can differ in colour.
MeshRenderer& Prim(const char* name, PrimitiveType type, Vec3 pos, Vec3 scale, Color color,
                   Vec3 euler = {}) {
  GameObject& o = CreateGameObject(name);
  o.transform().SetPosition(pos);
  o.transform().SetLocalScale(scale);
  o.transform().SetEulerAngles(euler);
  auto& r = o.AddComponent<MeshRenderer>();
  r.meshType = type;
  r.material().set_color(color);
  return r;
}

GameObject& Person(const char* name, Vec3 pos, Color shirt, const char* trigger) {
  GameObject& o = CreateGameObject(name);
  o.SetActive(false);  // settings first; the figure builds its parts when it wakes
  o.transform().SetPosition(pos);
  o.transform().SetEulerAngles({0, 180, 0});  // facing the camera
  auto& anim = o.AddComponent<Animator>();
  anim.SetController(AnimatorController::Find("Person"));
  // A null trigger leaves the animator in its controller's starting state, which is how the
  // standing person is made.
  if (trigger) anim.SetTrigger(trigger);
  auto& fig = o.AddComponent<Figure>();
  fig.shirtColor = shirt;
  fig.height = 1.6f;
  o.SetActive(true);
  return o;
}

LineRenderer& Web(const char* name, Vec3 from, Vec3 to, float width) {
  GameObject& o = CreateGameObject(name);
  auto& l = o.AddComponent<LineRenderer>();
  // A slight sag, as a web has.
  l.SetPositionCount(8);
  for (int i = 0; i < 8; ++i) {
    // t runs from 0 to 1 over the eight points. The sine is zero at both ends, so these stay on
    // from and to; at i = 3, t is 0.43 and the point drops by about 0.24.
    float t = static_cast<float>(i) / 7;
    Vec3 p = Vec3::Lerp(from, to, t);
    p.y -= std::sin(t * kPi) * 0.25f;
    l.SetPosition(i, p);
  }
  l.SetWidth(width, width * 0.6f);
  l.startColor = Color::White();
  l.endColor = {0.9f, 0.9f, 0.95f, 1};
  return l;
}

ParticleSystem& Sparks(const char* name, Vec3 pos, Color c) {
  GameObject& o = CreateGameObject(name);
  o.transform().SetPosition(pos);
  auto& ps = o.AddComponent<ParticleSystem>();
  ps.SetSharedMaterial(MaterialLibrary::Find("ParticleAlpha"));
  ps.burstCount = 40;
  // The rate alone keeps about 60 particles alive: 20 a second, each living 3 s.
  ps.rateOverTime = 20;
  ps.looping = true;
  ps.duration = 2;
  ps.startLifetime = 3;
  ps.startSpeed = 0.6f;
  ps.startSize = 0.35f;
  ps.endSize = 0.1f;
  ps.shapeRadius = 0.3f;
  ps.startColor = c;
  // Same colour with alpha 0, so a particle fades out without changing hue.
  ps.endColor = {c.r, c.g, c.b, 0};
  return ps;
}

}  // namespace

DemoScene BuildDemoScene(Renderer* renderer, const DemoOptions& opt) {
  DemoScene d;
  GameObject& camObj = CreateGameObject("Main Camera");
  camObj.SetTag("MainCamera");
  camObj.transform().SetPosition({0, 3, -12});
  camObj.transform().SetEulerAngles({8, 0, 0});
  d.camera = &camObj.AddComponent<Camera>();
  d.camera->backgroundColor = d.skyColor;

  GameObject& sun = CreateGameObject("Sun");
  sun.transform().SetEulerAngles({50, -30, 0});
  auto& light = sun.AddComponent<Light>();
  light.ambientColor = {0.5f, 0.5f, 0.55f, 1};

  Prim("Floor", PrimitiveType::Plane, {0, 0, 5}, {3, 1, 3}, d.floorColor);
  // The position is stored first and then used for the box, so a pixel check looks where the box
  // really is. Moving an object means changing it here, not in the call.
  d.redBox = {-2.4f, 0.6f, 0};
  Prim("Red Box", PrimitiveType::Box, d.redBox, {1.2f, 1.2f, 1.2f}, d.redColor, {0, 20, 0});
  d.blueBox = {2.3f, 0.5f, 1.5f};
  Prim("Blue Box", PrimitiveType::Box, d.blueBox, {1, 1, 1}, d.blueColor, {0, -15, 0});
  Prim("Crate", PrimitiveType::Box, {1.6f, 1.6f, 2.5f}, {0.8f, 0.8f, 0.8f}, {0.8f, 0.6f, 0.3f, 1},
       {0, 35, 0});
  Prim("Barrel", PrimitiveType::Cylinder, {-1.2f, 0.5f, 3}, {0.7f, 0.5f, 0.7f},
       {0.6f, 0.6f, 0.65f, 1});
  Prim("Ball", PrimitiveType::Sphere, {0.2f, 0.35f, -1.5f}, {0.7f, 0.7f, 0.7f},
       {0.95f, 0.55f, 0.1f, 1});
  Prim("Post", PrimitiveType::Capsule, {-3.2f, 1, 4}, {0.4f, 1, 0.4f}, {0.7f, 0.3f, 0.6f, 1});
  d.floorPoint = {0.8f, 0, -3.5f};
  // A point far ahead and well above the view axis, where the screen test expects the bare clear
  // colour.
  d.skyPoint = camObj.transform().position() + camObj.transform().forward() * 50 +
               camObj.transform().up() * 25;

  // Two people: one standing idle, one hanging on a web.
  Person("Standing Person", {-0.6f, 0, 0}, {0.2f, 0.5f, 0.9f, 1}, nullptr);
  Person("Hanging Person", {1.1f, 2.6f, 0}, {0.9f, 0.4f, 0.6f, 1}, "Suspend");
  // The web ends 1.65 above the hanging person's origin (4.25 - 2.6), at the raised hands. Move
  // both together.
  Web("Web", {-2.8f, 7.5f, 0}, {1.1f, 4.25f, 0}, 0.08f);

  d.particleOrigin = {2.6f, 2.2f, -1};
  Sparks("Sparks", d.particleOrigin, {1, 0.85f, 0.2f, 1});

  GameObject& label = CreateGameObject("Title");
  d.textCentre = {0, 6.3f, 0};
  label.transform().SetPosition(d.textCentre);
  auto& text = label.AddComponent<TextMesh>();
  text.text = "SKY RESCUE";
  text.characterSize = 0.08f;
  text.fontSize = 10;
  text.color = Color::White();
  text.faceCamera = true;

  // Benchmark load: a field of boxes, more webs, more sparks.
  for (int i = 0; i < opt.extraBoxes; ++i) {
    // Rows of 20, with i / 20 a deliberate integer division: box 25 is column 5 of row 1, at x =
    // -2.15 and z = 6.1. The modulo terms vary colour, shape and height without randomness, so
    // runs are repeatable.
    float x = -4.5f + static_cast<float>(i % 20) * 0.47f;
    float z = 5.5f + static_cast<float>(i / 20) * 0.6f;
    float hue = static_cast<float>(i % 7) / 7;
    Prim("Field Box", i % 3 == 0 ? PrimitiveType::Sphere : PrimitiveType::Box,
         {x, 0.2f + static_cast<float>((i * 7) % 5) * 0.15f, z}, {0.35f, 0.35f, 0.35f},
         {0.4f + hue * 0.5f, 0.8f - hue * 0.4f, 0.5f, 1}, {0, static_cast<float>(i * 13), 0});
  }
  for (int i = 0; i < opt.extraLines; ++i) {
    // Ten webs to a row, and each further row ends 0.8 higher: web 12 starts at x = -2 and ends at
    // y = 3.3.
    float x = -3.5f + static_cast<float>(i % 10) * 0.75f;
    Web("Extra Web", {x, 8, 2}, {x + 0.8f, 2.5f + static_cast<float>(i / 10) * 0.8f, 2}, 0.04f);
  }
  for (int i = 0; i < opt.extraParticles; ++i)
    Sparks("Extra Sparks", {-2.5f + static_cast<float>(i) * 1.6f, 4.5f, 1}, {0.4f, 0.8f, 1, 1});

  // A second camera renders a red ball far away into a texture, greyed, shown as a picture.
  if (opt.previewCamera && renderer) {
    // Placed 100 units to the side, the model stays out of the main camera's picture.
    Prim("Preview Model", PrimitiveType::Sphere, {100, 0, 0}, {1.5f, 1.5f, 1.5f},
         {1, 0.85f, 0.2f, 1});
    GameObject& pc = CreateGameObject("Preview Camera");
    pc.transform().SetPosition({100, 0, -3});
    d.preview = &pc.AddComponent<Camera>();
    d.preview->targetWidth = 128;
    d.preview->targetHeight = 128;
    d.preview->backgroundColor = {0.05f, 0.1f, 0.35f, 1};
    d.preview->greyscale = true;
    float w = static_cast<float>(renderer->ScreenWidth());
    // On a 540 wide screen this covers x 390 to 520, leaving a margin of 20.
    d.previewRect = {w - 150, 20, 130, 130};
    // The hook may run after the camera is destroyed, so it holds a Ref, which then gives null,
    // and a copy of the rectangle, since d is local to this function.
    Ref<Camera> preview = d.preview;
    Rect rect = d.previewRect;
    d.overlayHook = renderer->AddOverlayHook([preview, rect](Renderer& r) {
      Camera* cam = preview.Get();
      // Nothing is submitted while the camera is gone or has no texture yet.
      if (TextureId t = cam ? cam->targetTexture() : TextureId{})
        r.SubmitQuad(Quad2D::FromRect(rect, Color::White(), t));
    });
  }
  AddDemoUi(renderer);
  return d;
}

}  // namespace sr
