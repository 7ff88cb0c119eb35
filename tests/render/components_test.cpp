// Render components on the engine, headless: materials per renderer, bounds, cameras,
// particles, lines, text, the frame the null renderer keeps, renderers declared in JSON.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/log/log.h"
#include "platform/render/render.h"
#include "tests/support/scratch_dir.h"

namespace sr {
namespace {

// Objects made with the free CreateGameObject land in this engine, and engine.Step() is what turns
// them into the frame that renderer->LastFrame() returns. Tests that query a component directly,
// such as bounds or visibility, need no step.
class RenderComponents : public ::testing::Test {
 protected:
  // The render system gets a raw pointer; the fixture keeps ownership of the renderer through its
  // unique_ptr.
  RenderComponents() {
    RegisterRenderComponents(engine.registry());
    renderer = Renderer::CreateNull(540, 960);
    system = &engine.AddSystem<RenderSystem>(renderer.get());
  }
  // The camera is left unrotated and looks along +z, so one placed at z = -10 has the origin in
  // the middle of its view.
  GameObject& CameraAt(Vec3 pos) {
    GameObject& o = CreateGameObject("Main Camera");
    o.SetTag("MainCamera");
    o.transform().SetPosition(pos);
    o.AddComponent<Camera>();
    return o;
  }
  Engine engine;
  std::unique_ptr<Renderer> renderer;
  RenderSystem* system = nullptr;
};

// material() gives a renderer a private copy on first use, sharedMaterial() stays common to both,
// and activeMaterial() reads whichever of the two is drawn, without making a copy.
TEST_F(RenderComponents, MaterialInstanceLeavesOtherRenderersAlone) {
  auto shared = std::make_shared<Material>("Red", ShaderKind::Lit);
  shared->set_color(Color::Red());
  auto& a = CreateGameObject("A").AddComponent<MeshRenderer>();
  auto& b = CreateGameObject("B").AddComponent<MeshRenderer>();
  a.SetSharedMaterial(shared);
  b.SetSharedMaterial(shared);

  // This call makes a's copy; the next one returns that same copy, with the blue still in it. b is
  // read through activeMaterial() because material() would give it an instance too and break the
  // hasMaterialInstance() check below.
  a.material().SetColor("_Color", Color::Blue());
  EXPECT_EQ(a.material().GetColor("_Color"), Color::Blue());
  EXPECT_EQ(b.activeMaterial().GetColor("_Color"), Color::Red());
  EXPECT_EQ(shared->color(), Color::Red());
  EXPECT_TRUE(a.hasMaterialInstance());
  EXPECT_FALSE(b.hasMaterialInstance());

  // A change to the shared material shows on b, not on a's own copy.
  shared->SetColor("_Color", Color::Green());
  EXPECT_EQ(b.activeMaterial().color(), Color::Green());
  EXPECT_EQ(a.activeMaterial().color(), Color::Blue());

  // What is drawn follows the same rule.
  CameraAt({0, 0, -10});
  engine.Step();
  const RenderFrame& f = renderer->LastFrame();
  // The size is asserted, not just expected, because the next lines index the vector. The draws
  // come in the order the renderers were added: a, then b.
  ASSERT_EQ(f.meshes.size(), 2u);
  EXPECT_EQ(f.meshes[0].material->color(), Color::Blue());
  EXPECT_EQ(f.meshes[1].material->color(), Color::Green());
}

// The frame holds what is live now: renderers, cameras and lights leave it when disabled,
// deactivated (a parent's included) or destroyed, and come back in their old order.
TEST_F(RenderComponents, FrameFollowsEnablingDeactivatingAndDestroying) {
  GameObject& cam = CameraAt({0, 0, -10});
  GameObject& parent = CreateGameObject("Parent");
  // A hangs under Parent so that deactivating the parent tests inherited state, while A's own
  // active flag is left untouched.
  auto& a = CreateGameObject("A", &parent.transform()).AddComponent<MeshRenderer>();
  auto& b = CreateGameObject("B").AddComponent<MeshRenderer>();
  a.material().set_color(Color::Red());
  b.material().set_color(Color::Blue());
  // LastFrame() changes only when the engine steps, so each call steps once before it collects the
  // colours; a change made between two calls shows in the second one.
  auto colours = [&] {
    engine.Step();
    std::vector<Color> out;
    for (const MeshDraw& d : renderer->LastFrame().meshes) out.push_back(d.material->color());
    return out;
  };
  EXPECT_EQ(colours(), (std::vector<Color>{Color::Red(), Color::Blue()}));
  parent.SetActive(false);
  EXPECT_EQ(colours(), (std::vector<Color>{Color::Blue()}));
  b.SetEnabled(false);
  EXPECT_TRUE(colours().empty());
  // b is enabled before the parent is activated, and that order decides the result: blue now comes
  // before red, the reverse of the first frame. A renderer that returns is placed behind those
  // already live.
  b.SetEnabled(true);
  parent.SetActive(true);
  EXPECT_EQ(colours(), (std::vector<Color>{Color::Blue(), Color::Red()}));
  // The reference b must not be used after this, since the step inside colours() follows the
  // destruction.
  engine.Destroy(&b.gameObject());
  EXPECT_EQ(colours(), (std::vector<Color>{Color::Red()}));
  cam.SetActive(false);
  engine.Step();
  EXPECT_TRUE(renderer->LastFrame().cameras.empty());
  // With its one camera inactive the scene has no main camera, so code that calls Camera::main()
  // has to be ready for null.
  EXPECT_EQ(Camera::main(), nullptr);
  cam.SetActive(true);
  engine.Step();
  EXPECT_EQ(renderer->LastFrame().cameras.size(), 1u);
  EXPECT_EQ(Camera::main(), cam.GetComponent<Camera>());
}

TEST_F(RenderComponents, InstantiatedCopiesShareTheSharedMaterial) {
  auto shared = std::make_shared<Material>("Shared");
  GameObject& original = CreateGameObject("Original");
  auto& r = original.AddComponent<MeshRenderer>();
  r.meshType = PrimitiveType::Sphere;
  r.SetSharedMaterial(shared);
  GameObject* copy = Instantiate(original);
  ASSERT_NE(copy, nullptr);
  auto* cr = copy->GetComponent<MeshRenderer>();
  ASSERT_NE(cr, nullptr);
  EXPECT_EQ(cr->meshType, PrimitiveType::Sphere);
  // This compares pointers, not contents: the copy refers to the very same Material object as the
  // original.
  EXPECT_EQ(cr->sharedMaterial(), shared);
  cr->material().set_color(Color::Yellow());
  // White is the colour a Material starts with, as none was set on the shared one. Yellow went to
  // the copy's private instance, so the original must still show white.
  EXPECT_EQ(r.activeMaterial().color(), Color::White());
}

// Worked through: the centre is the parent's x of 1 plus the local 1 scaled by 2, giving 3. A unit
// box has half size 0.5, so its long side is 0.5 x 3 x 2 = 3, and the 90 degree turn about z moves
// that from x to y.
TEST_F(RenderComponents, BoundsFollowTheTransformHeadless) {
  GameObject& parent = CreateGameObject("Parent");
  parent.transform().SetLocalScale({2, 2, 2});
  parent.transform().SetPosition({1, 0, 0});
  GameObject& child = CreateGameObject("Box", &parent.transform());
  child.transform().SetLocalPosition({1, 0, 0});
  child.transform().SetLocalRotation(Quat::Euler(0, 0, 90));
  child.transform().SetLocalScale({3, 1, 1});
  auto& r = child.AddComponent<MeshRenderer>();
  // No step is taken before this, so the bounds have to come from the current transforms and not
  // from a drawn frame.
  Bounds b = r.bounds();
  EXPECT_NEAR(b.center.x, 3, 1e-4f);
  EXPECT_NEAR(b.extents.x, 1, 1e-4f);  // 1 wide, doubled by the parent
  EXPECT_NEAR(b.extents.y, 3, 1e-4f);  // 3 long, turned upright, doubled
  EXPECT_NEAR(b.extents.z, 1, 1e-4f);
}

TEST_F(RenderComponents, VisibleToCameraQuery) {
  CameraAt({0, 0, -10});
  auto& inView = CreateGameObject("In").AddComponent<MeshRenderer>();
  GameObject& far = CreateGameObject("Out");
  // 50 to the side at a distance of 10 is about 79 degrees off the view axis, far outside the
  // picture.
  far.transform().SetPosition({50, 0, 0});
  auto& outOfView = far.AddComponent<MeshRenderer>();
  EXPECT_TRUE(inView.isVisible());
  EXPECT_FALSE(outOfView.isVisible());
  // Being inside the view is not enough: a disabled renderer reports itself as not visible.
  inView.SetEnabled(false);
  EXPECT_FALSE(inView.isVisible());
}

TEST_F(RenderComponents, MainCameraAndScreenConversions) {
  EXPECT_EQ(Camera::main(), nullptr);
  GameObject& other = CreateGameObject("Other");
  // This camera has no tag, so it loses to the tagged one although it was created first. It
  // becomes the main camera at the end of the test, once the tagged one is inactive.
  other.AddComponent<Camera>().depth = -1;
  GameObject& main = CameraAt({0, 0, -10});
  EXPECT_EQ(Camera::main(), main.GetComponent<Camera>());
  // The gameplay plane z = 0 is at depth minus the camera's z.
  Camera& cam = *Camera::main();
  // The z of a screen point is the distance in front of the camera: from z = -10, a depth of 10
  // reaches z = 0. (270, 480) is the middle of 540 x 960, so the result is the origin.
  Vec3 w = cam.ScreenToWorldPoint({270, 480, 10});
  EXPECT_NEAR(w.x, 0, 1e-4f);
  EXPECT_NEAR(w.y, 0, 1e-4f);
  EXPECT_NEAR(w.z, 0, 1e-4f);
  EXPECT_EQ(cam.pixelWidth(), 540);
  // The camera must use the new size at once, without a step: the origin stays in the middle,
  // which is now x = 1080 / 2 = 540.
  renderer->SetScreenSize(1080, 1920);
  EXPECT_EQ(Screen::width(), 1080);
  EXPECT_NEAR(cam.WorldToScreenPoint({0, 0, 0}).x, 540, 1e-3f);
  main.SetActive(false);
  EXPECT_EQ(Camera::main(), other.GetComponent<Camera>());
}

TEST_F(RenderComponents, RenderTextureCameraComesFirstAndIsUsableAsATexture) {
  CameraAt({0, 0, -10});
  GameObject& preview = CreateGameObject("Preview Camera");
  auto& pc = preview.AddComponent<Camera>();
  // Giving a camera a target size is what sends its picture to a texture instead of the screen.
  // The texture is read back after a step.
  pc.targetWidth = 256;
  pc.targetHeight = 256;
  pc.greyscale = true;
  engine.Step();
  const RenderFrame& f = renderer->LastFrame();
  ASSERT_EQ(f.cameras.size(), 2u);
  // The texture camera was created second but comes first in the frame, so that its picture is
  // finished before the screen camera's pass, which may show it.
  EXPECT_TRUE(f.cameras[0].target);
  EXPECT_TRUE(f.cameras[0].greyscale);
  EXPECT_EQ(renderer->TextureSize(pc.targetTexture()), Vec2(256, 256));
  EXPECT_FALSE(f.cameras[1].target);
}

TEST_F(RenderComponents, ParticleBurstLivesItsLifetimeThenFinishes) {
  GameObject& o = CreateGameObject("Burst");
  auto& ps = o.AddComponent<ParticleSystem>();
  ps.burstCount = 12;
  ps.startLifetime = 0.5f;
  // Duration limits how long the system emits and lifetime how long a particle lives, so the
  // system can stop playing while its particles are still falling.
  ps.duration = 0.2f;
  ps.gravityModifier = 1;
  // Without a start speed gravity is the only thing that moves the particles, so a lower y proves
  // that it works.
  ps.startSpeed = 0;
  engine.Step();
  EXPECT_EQ(ps.particleCount(), 12);
  EXPECT_TRUE(ps.IsAlive());
  float y0 = ps.particles()[0].pos.y;
  // At 60 frames a second, 16 frames have now run, about 0.27 s: past the 0.2 s cycle but short of
  // the 0.5 s lifetime, so particles()[0] still exists. The 30 frames further down bring it to
  // about 0.77 s, when the burst has died.
  engine.StepFrames(15);
  EXPECT_LT(ps.particles()[0].pos.y, y0);  // gravity pulls them down
  EXPECT_FALSE(ps.isPlaying());            // the 0.2 s cycle is over
  engine.StepFrames(30);
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_TRUE(ps.isStopped());
}

TEST_F(RenderComponents, ParticleRateStopClearAndDestroyWhenFinished) {
  GameObject& o = CreateGameObject("Stream");
  auto& ps = o.AddComponent<ParticleSystem>();
  ps.burstCount = 0;
  ps.rateOverTime = 60;  // one a frame
  // Looping keeps the emission going past the duration, and the 10 s lifetime keeps particles from
  // expiring, so the count equals the number emitted: 30 frames at one each, give or take one for
  // rounding.
  ps.looping = true;
  ps.startLifetime = 10;
  engine.StepFrames(30);
  EXPECT_NEAR(ps.particleCount(), 30, 1);
  ps.Stop();
  engine.StepFrames(5);
  EXPECT_NEAR(ps.particleCount(), 30, 1);  // living ones stay
  // Stop() ends emission and leaves the living particles; Clear() removes them at once, without a
  // step.
  ps.Clear();
  EXPECT_EQ(ps.particleCount(), 0);
  ps.destroyWhenFinished = true;
  // A Ref turns false when its object is destroyed, which makes it the way to check here; o and ps
  // must not be touched after the steps. The system is already stopped and empty, so two frames
  // are enough.
  Ref<GameObject> ref(&o);
  engine.StepFrames(2);
  EXPECT_FALSE(ref);
}

TEST_F(RenderComponents, LinePositionsWidthsAndBatches) {
  CameraAt({0, 0, -10});
  GameObject& o = CreateGameObject("Web");
  auto& line = o.AddComponent<LineRenderer>();
  line.SetPositionCount(3);
  line.SetPosition(0, {0, 0, 0});
  line.SetPosition(1, {1, 1, 0});
  line.SetPosition(2, {2, 0, 0});
  line.SetPosition(7, {9, 9, 9});  // out of range: ignored
  // Reading out of range gives a zero vector instead of failing, and the ignored write did not
  // lengthen the line.
  EXPECT_EQ(line.GetPosition(7), Vec3());
  line.SetWidth(0.2f, 0.2f);
  // The bounds grow by half the width, 0.1, around the points: the lowest x is 0 - 0.1 and the
  // highest y is 1 + 0.1.
  Bounds b = line.bounds();
  EXPECT_NEAR(b.min().x, -0.1f, 1e-4f);
  EXPECT_NEAR(b.max().y, 1.1f, 1e-4f);
  line.material().SetTextureOffset("_MainTex", {0.5f, 0});
  engine.Step();
  const RenderFrame& f = renderer->LastFrame();
  ASSERT_EQ(f.batches.size(), 1u);
  EXPECT_EQ(f.batches[0].vertices.size(), 12u);  // two segments, two triangles each
  EXPECT_EQ(f.batches[0].material->GetTextureOffset("_MainTex"), Vec2(0.5f, 0));
}

TEST_F(RenderComponents, TrailRecordsMovementAndForgetsOldPoints) {
  CameraAt({0, 0, -10});
  GameObject& o = CreateGameObject("Candy");
  auto& trail = o.AddComponent<TrailRenderer>();
  // 0.25 s is 15 frames at 60 a second. The ten moves take 10 frames, so no point has expired when
  // the count is checked; 30 frames at rest, 0.5 s, outlast them.
  trail.time = 0.25f;
  for (int i = 0; i < 10; ++i) {
    o.transform().SetPosition({i * 0.1f, 0, 0});
    engine.Step();
  }
  EXPECT_GE(trail.positionCount(), 9);
  engine.StepFrames(30);  // standing still: old points expire
  EXPECT_LE(trail.positionCount(), 1);
}

TEST_F(RenderComponents, TextMeshSizeAnchorAndBounds) {
  GameObject& o = CreateGameObject("Label");
  auto& t = o.AddComponent<TextMesh>();
  t.text = "Hello";
  t.characterSize = 0.1f;
  t.fontSize = 10;
  Vec2 one = t.localSize();
  EXPECT_NEAR(one.y, 1, 1e-3f);  // one line: characterSize x fontSize
  EXPECT_GT(one.x, 1.5f);
  // The line break adds a second line of height 0.1 x 10 = 1, so the height goes from 1 to 2.
  t.text = "Hello\nWorld";
  EXPECT_NEAR(t.localSize().y, 2, 1e-3f);
  // The anchor names the part of the text that sits on the object's position, here the origin.
  // With LowerLeft the text runs right and up from there, so the minimum stays close to zero; the
  // slack allows for the shapes of the glyphs.
  t.anchor = TextAnchor::LowerLeft;
  Bounds b = t.bounds();
  EXPECT_GT(b.min().x, -0.2f);
  EXPECT_GT(b.min().y, -0.5f);
  t.anchor = TextAnchor::MiddleCenter;
  EXPECT_NEAR(t.bounds().center.x, 0, 0.15f);
}

TEST_F(RenderComponents, NullRendererKeepsQuadsTexturesAndWritesBackground) {
  GameObject& cam = CameraAt({0, 0, -10});
  cam.GetComponent<Camera>()->backgroundColor = {1, 0, 0, 1};
  // Four bytes a pixel, 4 x 4 pixels, each byte 200, so bytes changed to 7 by the patch can be
  // told apart.
  std::vector<uint8_t> px(4 * 4 * 4, 200);
  TextureId tex = renderer->CreateTexture(4, 4, px.data());
  EXPECT_EQ(renderer->TextureSize(tex), Vec2(4, 4));
  std::vector<uint8_t> patch(2 * 2 * 4, 7);
  // A 2 x 2 patch at (2, 2) ends exactly at the edge, 2 + 2 = 4. At (3, 3) it would end at 5, so
  // the update is refused and returns false.
  EXPECT_TRUE(renderer->UpdateTexture(tex, 2, 2, 2, 2, patch.data()));
  EXPECT_FALSE(renderer->UpdateTexture(tex, 3, 3, 2, 2, patch.data()));  // out of range
  // Row 3, column 3 starts at byte (3 x 4 + 3) x 4 = 60, the last pixel, which the accepted patch
  // covers.
  EXPECT_EQ(renderer->TexturePixels(tex)[(3 * 4 + 3) * 4], 7);
  // The hook runs during each step and submits its quad anew; the returned number is what removes
  // it later.
  int hook = renderer->AddOverlayHook([&](Renderer& r) {
    Quad2D q = Quad2D::FromRect({0, 0, 10, 10}, Color::Green(), tex);
    q.sortOrder = 5;
    r.SubmitQuad(q);
  });
  renderer->SubmitQuad(Quad2D::FromRect({0, 0, 20, 20}));
  engine.Step();
  ASSERT_EQ(renderer->LastQuads().size(), 2u);
  EXPECT_EQ(renderer->LastQuads()[1].texture, tex);  // higher order drawn later
  renderer->RemoveOverlayHook(hook);
  engine.Step();
  // Quads last for one frame: the one submitted by hand was used up by the first step, and with
  // the hook gone nothing adds another.
  EXPECT_TRUE(renderer->LastQuads().empty());

  test::ScratchDir scratch("sr_render");
  auto path = scratch / "null_shot.png";
  ASSERT_TRUE(renderer->WriteScreenshot(path.string()));
  EXPECT_GT(std::filesystem::file_size(path), 0u);
  auto pixels = renderer->ReadPixels();
  // The null renderer fills its picture with the camera's background, so the first pixel's red
  // byte is 255 and its green byte 0.
  EXPECT_EQ(pixels[0], 255);
  EXPECT_EQ(pixels[1], 0);
  std::filesystem::remove(path);
}

TEST_F(RenderComponents, GreyscaleEffectOnTheCameraObject) {
  GameObject& cam = CameraAt({0, 0, -10});
  // The camera's own greyscale field is not touched; the enabled effect on the same object is
  // enough to set the flag in the frame.
  auto& effect = cam.AddComponent<GreyscaleEffect>();
  engine.Step();
  EXPECT_TRUE(renderer->LastFrame().cameras.at(0).greyscale);
  effect.SetEnabled(false);
  engine.Step();
  EXPECT_FALSE(renderer->LastFrame().cameras.at(0).greyscale);
}

TEST_F(RenderComponents, CurveDeformerBendsTheMiddleAndKeepsTheEnds) {
  GameObject& o = CreateGameObject("Patch");
  auto& r = o.AddComponent<MeshRenderer>();
  r.meshType = PrimitiveType::Plane;
  auto& bend = o.AddComponent<CurveDeformer>();
  bend.direction = {0, -1, 0};
  // A first step with the default deviation lets the next one prove that a later change is picked
  // up.
  engine.Step();
  bend.maxDeviation = 1.3f;
  engine.Step();
  MeshPtr m = r.mesh();
  // The deformer must give the renderer a mesh of its own, because the primitive is shared by
  // whoever asks for a Plane.
  ASSERT_NE(m, PrimitiveMesh(PrimitiveType::Plane));
  float middle = 0, end = 0;
  for (const Vec3& v : m->vertices) {
    // The plane reaches from x = -5 to 5, so x = 0 is its middle and x = -5 one end. The full
    // deviation applies at the middle and none at the end.
    if (std::fabs(v.x) < 1e-4f) middle = v.y;
    if (std::fabs(v.x + 5) < 1e-4f) end = v.y;
  }
  EXPECT_NEAR(middle, -1.3f, 1e-4f);
  EXPECT_NEAR(end, 0, 1e-4f);
  EXPECT_NEAR(r.bounds().min().y, -1.3f, 1e-4f);  // bounds follow the bent mesh
  EXPECT_EQ(PrimitiveMesh(PrimitiveType::Plane)->bounds().extents.y, 0);  // shared one untouched
  bend.maxDeviation = 0;
  engine.Step();
  EXPECT_NEAR(r.bounds().extents.y, 0, 1e-4f);
}

// Plain TEST is used because the fixture would create a renderer, and this case needs
// Renderer::Current() to be null.
TEST(Screen, SizeFromSettingsWithoutARenderer) {
  Engine engine;
  RegisterRenderComponents(engine.registry());
  ASSERT_EQ(Renderer::Current(), nullptr);
  Screen::SetDefaultSize(720, 1280);
  GameObject& o = CreateGameObject("Camera");
  o.transform().SetPosition({0, 0, -10});
  auto& cam = o.AddComponent<Camera>();
  EXPECT_EQ(Screen::width(), 720);
  EXPECT_EQ(Screen::safeArea().height, 1280);
  Vec3 s = cam.WorldToScreenPoint({0, 0, 0});
  EXPECT_NEAR(s.x, 360, 1e-3f);
  EXPECT_NEAR(s.y, 640, 1e-3f);
  // The default size is static and outlives this engine, so it is put back for tests that run
  // later in the same process.
  Screen::SetDefaultSize(540, 960);
}

TEST_F(RenderComponents, RenderersDeclaredInSceneFiles) {
  test::ScratchDir scratch("sr_render");
  auto file = scratch / "demo.json";
  // The stream is a temporary, destroyed at the end of this statement, so the text is flushed and
  // the file closed before the loader opens it.
  std::ofstream(file) << R"({"objects": [
    {"name": "Ball", "position": [0, 1, 0], "components": [
      {"type": "MeshRenderer", "mesh": "Sphere",
       "material": {"shader": "Unlit", "color": "#FF0000", "_TintColor": "#00FF0080",
                    "_MainTex": {"offset": [0.5, 0], "scale": [2, 1]}}}]},
    {"name": "Floor", "components": [{"type": "MeshRenderer", "mesh": "Plane", "material": "Unlit"}]},
    {"name": "Sparks", "components": [{"type": "ParticleSystem", "burstCount": 3, "playOnAwake": false}]},
    {"name": "Web", "components": [{"type": "LineRenderer", "positions": [[0,0,0],[1,2,0]],
       "startWidth": 0.05, "textureMode": "Tile"}]},
    {"name": "Label", "components": [{"type": "TextMesh", "text": "Hi", "anchor": "UpperLeft"}]},
    {"name": "Cam", "components": [{"type": "Camera", "fieldOfView": 40, "clearFlags": "DepthOnly"}]}
  ]})";
  LoadResult res = engine.LoadSceneFileNow(file);
  ASSERT_TRUE(res.ok) << (res.errors.empty() ? "" : res.errors[0]);
  auto* ball = FindGameObject("Ball")->GetComponent<MeshRenderer>();
  EXPECT_EQ(ball->meshType, PrimitiveType::Sphere);
  EXPECT_EQ(ball->sharedMaterial()->shader, ShaderKind::Unlit);
  // The colour text is read as red, green, blue, alpha: the last pair, 80 in hex, is 128, hence an
  // alpha of 128 / 255.
  EXPECT_EQ(ball->sharedMaterial()->GetColor("_TintColor"), Color(0, 1, 0, 128 / 255.0f));
  EXPECT_EQ(ball->sharedMaterial()->GetTextureScale("_MainTex"), Vec2(2, 1));
  // A material given as a string is looked up by name and shared, so the pointers match; one given
  // as an object, like the ball's, describes its settings in place.
  EXPECT_EQ(FindGameObject("Floor")->GetComponent<MeshRenderer>()->sharedMaterial(),
            MaterialLibrary::Find("Unlit"));
  EXPECT_EQ(FindGameObject("Sparks")->GetComponent<ParticleSystem>()->burstCount, 3);
  EXPECT_EQ(FindGameObject("Web")->GetComponent<LineRenderer>()->textureMode,
            LineTextureMode::Tile);
  EXPECT_EQ(FindGameObject("Cam")->GetComponent<Camera>()->clearFlags, ClearFlags::DepthOnly);

  // A bad mesh name and a bad material are refused with file, object and key named.
  std::ofstream(file) << R"({"objects": [
    {"name": "Bad", "components": [{"type": "MeshRenderer", "mesh": "Teapot"}]}]})";
  {
    LogCapture log;
    LoadResult bad = engine.LoadSceneFileNow(file);
    EXPECT_FALSE(bad.ok);
    ASSERT_FALSE(bad.errors.empty());
    EXPECT_NE(bad.errors[0].find("mesh"), std::string::npos) << bad.errors[0];
  }
  // Opening the stream again truncates the file, so the bad mesh is gone and the material is the
  // one thing left to refuse.
  std::ofstream(file) << R"({"objects": [
    {"name": "Bad", "components": [{"type": "MeshRenderer", "material": {"shader": "Shiny"}}]}]})";
  {
    LogCapture log;
    LoadResult bad = engine.LoadSceneFileNow(file);
    EXPECT_FALSE(bad.ok);
    ASSERT_FALSE(bad.errors.empty());
    EXPECT_NE(bad.errors[0].find("shader"), std::string::npos) << bad.errors[0];
  }
}

}  // namespace
}  // namespace sr
