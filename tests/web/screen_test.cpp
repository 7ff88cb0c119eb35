// A person-like figure held by two webs, drawn by the GL back end (Xvfb with Mesa under
// ctest) and written to web_held_figure.png: ribbons, splats, and the caught figure's outline.
#include <algorithm>
#include <cstdlib>
#include <set>

#include "platform/anim/anim.h"
#include "platform/render/render.h"
#include "platform/window/window.h"
#include "tests/support/gl_screen.h"
#include "web/hook_behaviour.h"
#include "web/web.h"
#include "web/web_look.h"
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
  // Seen from the game's camera distance, so widths in pixels are the game's at 540x960.
  Camera::main()->transform().SetPosition({0, 0.6f, -8.6f});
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
  // Each web reads as a ribbon halfway along its rope: across the line, at least 4 px
  // differ from the sky, the core is near white (the skin's colour) and the outer pixels are
  // darker in the same hue.
  const test::Rgb sky = test::PixelAt(*gl.renderer, px, {20, 20});
  auto differs = [&](test::Rgb p) {
    return std::abs(p.r - sky.r) + std::abs(p.g - sky.g) + std::abs(p.b - sky.b) > 60;
  };
  for (HookBehaviour* h : {a, b}) {
    const Vec2 from = ToScreen(h->pack->hookOrigin->transform().position());
    const Vec2 to = ToScreen(h->transform().position());
    const Vec2 mid = (from + to) * 0.5f;
    const Vec2 along = (to - from).Normalized();
    const Vec2 across{-along.y, along.x};
    std::vector<test::Rgb> run;
    for (float t = -12; t <= 12; t += 1) {
      const test::Rgb p = test::PixelAt(*gl.renderer, px, mid + across * t);
      if (differs(p))
        run.push_back(p);
      else if (!run.empty() && t > 0)
        break;
    }
    ASSERT_GE(run.size(), 4u) << "ribbon across " << mid.x << ", " << mid.y;
    const test::Rgb core = run[run.size() / 2];
    EXPECT_GT(std::min({core.r, core.g, core.b}), 190) << "core at " << mid.x << ", " << mid.y;
    const test::Rgb edge =
        run.front().r + run.front().g < run.back().r + run.back().g ? run.front() : run.back();
    EXPECT_LT(edge.r + edge.g + edge.b, core.r + core.g + core.b - 120) << "edge darker";
    EXPECT_LT(std::max({edge.r, edge.g, edge.b}) - std::min({edge.r, edge.g, edge.b}), 40)
        << "edge in the skin's (white) hue, not the sky's";
  }
  // A splat where each web sticks: light and dark web pixels round the web end.
  for (HookBehaviour* h : {a, b}) {
    ASSERT_TRUE(h->IsStuck());
    WebLook* look = h->gameObject().GetComponent<WebLook>();
    ASSERT_TRUE(look && look->splat() && look->splat()->activeInHierarchy());
    const Vec2 end = ToScreen(h->transform().position());
    int light = 0, dark = 0;
    for (int dy = -14; dy <= 14; ++dy)
      for (int dx = -14; dx <= 14; ++dx) {
        const test::Rgb p = test::PixelAt(*gl.renderer, px, end + Vec2{1.0f * dx, 1.0f * dy});
        const int lo = std::min({p.r, p.g, p.b}), hi = std::max({p.r, p.g, p.b});
        if (lo > 215) ++light;
        if (hi - lo < 25 && hi < 140) ++dark;
      }
    EXPECT_GT(light, 40) << "splat core at " << end.x << ", " << end.y;
    EXPECT_GT(dark, 30) << "splat rim at " << end.x << ", " << end.y;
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
  // The caught figure wears an ink outline: walking out from the torso to either side, the
  // last pixels before the sky are dark and nearly grey, unlike the shirt's shaded red.
  Transform* torsoMesh = body.transform().Find("Hips/Torso/Mesh");
  ASSERT_NE(torsoMesh, nullptr);
  const Vec2 mid = ToScreen(torsoMesh->gameObject().GetComponent<MeshRenderer>()->bounds().center);
  auto isInk = [](test::Rgb p) {
    const int hi = std::max({p.r, p.g, p.b}), lo = std::min({p.r, p.g, p.b});
    return hi < 90 && hi - lo < 40;
  };
  for (float dir : {-1.0f, 1.0f}) {
    SCOPED_TRACE(dir);
    int ink = 0;
    bool reachedSky = false;
    for (float t = 0; t < 60 && !reachedSky; t += 1) {
      const test::Rgb p = test::PixelAt(*gl.renderer, px, mid + Vec2{dir * t, 0});
      if (!differs(p))
        reachedSky = true;
      else if (isInk(p))
        ++ink;
      else
        ink = 0;  // only the ink that meets the sky counts
    }
    EXPECT_TRUE(reachedSky);
    EXPECT_GE(ink, 2) << "outline where the torso meets the sky, at " << mid.x << ", " << mid.y;
  }
}

}  // namespace
}  // namespace sr::testing
