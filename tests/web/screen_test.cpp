// A person-like figure held by two webs, drawn by the GL back end (Xvfb with Mesa under
// ctest) and written to web_held_figure.png.
#include <set>

#include "platform/anim/anim.h"
#include "platform/render/render.h"
#include "platform/window/window.h"
#include "tests/support/gl_screen.h"
#include "web_fixture.h"

namespace sr::testing {
namespace {

class WebScreenTest : public WebTest {
 public:
  void SetUp() override {
    WebTest::SetUp();
    if (!gl.Open(/*hidden=*/false)) GTEST_SKIP() << gl.why;
    RegisterAnimComponents(engine->registry());
    engine->AddSystem<RenderSystem>(gl.renderer.get());
  }
  void TearDown() override {
    engine.reset();  // the scene goes while its renderer is still there
    gl.renderer.reset();
    gl.window.reset();
    WebTest::TearDown();
  }
  void Frame(bool present = true) {
    gl.window->PollEvents(nullptr);
    engine->Step();
    if (present) gl.window->Present();
  }
  test::GlScreen gl;
};

TEST_F(WebScreenTest, AFigureHeldByTwoWebs) {
  StartLevel("W");
  Camera::main()->backgroundColor = {0.55f, 0.78f, 0.97f, 1};
  GameObject& sun = CreateGameObject("Sun");
  sun.transform().SetLocalRotation(Quat::Euler(50, -30, 0));
  sun.AddComponent<Light>();
  // A person: body, capsule, figure; hanging from two webs, one from each top origin.
  HookingObject& person = MakePerson("Person", {0, 0.2f, 0});
  person.objectWeight = 20;
  GameObject& body = person.gameObject();
  Figure& figure = body.AddComponent<Figure>();
  figure.height = 1.1f;
  figure.pose = "Terrified";
  figure.SetColors(figure.skinColor, {0.9f, 0.15f, 0.15f, 1}, figure.pantsColor);
  SetBodyKinematic(body, true);
  HookBehaviour* a = Throw({0, 0.9f, 0});
  HookBehaviour* b = Throw({0, 0.9f, 0});
  ASSERT_TRUE(UntilImpact(a));
  ASSERT_TRUE(UntilImpact(b));
  ASSERT_EQ(person.supportedWeight, 20);
  SetBodyKinematic(body, false);  // let it hang on the ropes
  for (int i = 0; i < 90; ++i) Frame();
  ASSERT_TRUE(ViewJoint(a->activeJoint).exists);
  ASSERT_TRUE(ViewJoint(b->activeJoint).exists);
  // The skin's pattern is on the line.
  LineRenderer* line = a->gameObject().GetComponent<LineRenderer>();
  EXPECT_TRUE(gl.renderer->TextureExists(line->material().GetTexture("_MainTex")));

  gl.renderer->RequestScreenshot(test::ScreenshotPath("web_held_figure.png"));
  Frame(false);
  EXPECT_TRUE(gl.renderer->lastScreenshotOk());
  std::vector<uint8_t> px = gl.renderer->ReadPixels();
  gl.window->Present();

  std::set<int> colours;
  for (size_t i = 0; i < px.size(); i += 4 * 7)
    colours.insert(px[i] << 16 | px[i + 1] << 8 | px[i + 2]);
  EXPECT_GT(colours.size(), 4u) << "not blank";
  // Each web line is drawn (near white) halfway along its rope.
  for (HookBehaviour* h : {a, b}) {
    const Vec3 from = h->pack->hookOrigin->transform().position();
    const Vec3 mid = Vec3::Lerp(from, h->transform().position(), 0.5f);
    int bright = 0;
    const Vec2 s = ToScreen(mid);
    for (int dx = -4; dx <= 4; ++dx) {
      test::Rgb p = test::PixelAt(*gl.renderer, px, {s.x + dx, s.y});
      if (p.r > 200 && p.g > 200 && p.b > 200) ++bright;
    }
    EXPECT_GT(bright, 0) << "web line at " << s.x << ", " << s.y;
  }
  // The shirt shows where the figure hangs.
  const Bounds fb = figure.bounds();
  int red = 0;
  const Vec2 lo = ToScreen(fb.min()), hi = ToScreen(fb.max());
  for (int y = static_cast<int>(lo.y); y <= static_cast<int>(hi.y); y += 2)
    for (int x = static_cast<int>(lo.x); x <= static_cast<int>(hi.x); x += 2) {
      test::Rgb p = test::PixelAt(*gl.renderer, px, {static_cast<float>(x), static_cast<float>(y)});
      if (p.r > 120 && p.r > p.g * 2 && p.r > p.b * 2) ++red;
    }
  EXPECT_GT(red, 10);
}

}  // namespace
}  // namespace sr::testing
