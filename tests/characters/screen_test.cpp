// Good and bad people in their idle, terrified, hanging and dancing poses, drawn by the GL
// back end (Xvfb with Mesa under ctest) into people_poses.png, and checked where the
// colours that tell them apart must show: shirts, faces, and the bad people's masks. A person
// on a lit floor casts the key light's shadow and wears an outline (person_shadow.png).
#include <algorithm>
#include <cmath>
#include <set>

#include "characters_fixture.h"
#include "platform/anim/anim.h"
#include "platform/render/render.h"
#include "platform/window/window.h"
#include "tests/support/gl_screen.h"

namespace sr::testing {
namespace {

class PeopleScreenTest : public CharactersTest {
 public:
  void SetUp() override {
    CharactersTest::SetUp();
    if (!gl.Open(/*hidden=*/false)) GTEST_SKIP() << gl.why;
    engine->AddSystem<RenderSystem>(gl.renderer.get());
  }
  void TearDown() override {
    engine.reset();  // the scene goes while its renderer is still there
    gl.renderer.reset();
    gl.window.reset();
    CharactersTest::TearDown();
  }
  test::Rgb AtWorld(const std::vector<uint8_t>& px, const Vec3& world) {
    const Vec3 s = Camera::main()->WorldToScreenPoint(world);
    return test::PixelAt(*gl.renderer, px, {s.x, s.y});
  }
  // The middle of a figure part's mesh ("Torso", "Head").
  static Vec3 PartCentre(CharacterBehaviour& p, const char* part) {
    Transform* t = FindDescendant(p.transform(), part);
    if (!t) return p.transform().position();
    Transform* mesh = FindDescendant(*t, "Mesh");
    MeshRenderer* r = mesh ? mesh->gameObject().GetComponent<MeshRenderer>() : nullptr;
    return r ? r->bounds().center : t->position();
  }
  test::GlScreen gl;
};

enum class Pose { Idle, Terrified, Hanging, Dancing };

void Strike(CharacterBehaviour& p, Pose pose) {
  CharAnimationRoutine& r = *p.animationRoutine();
  r.InterruptStateLoop();
  r.isSmartCharacter = false;
  r.SetIdle();  // stops a walk its first decision may have started
  Animator& a = *p.animator.Get();
  switch (pose) {
    case Pose::Idle:
      break;
    case Pose::Terrified:
      a.SetBool("Terrified", true);
      break;
    case Pose::Hanging:
      a.SetTrigger("Suspend");
      break;
    case Pose::Dancing:
      a.SetInteger("DanceIndex", 2);
      a.SetTrigger("Safe");
      break;
  }
}

TEST_F(PeopleScreenTest, GoodAndBadPeopleInTheirPoses) {
  LoadGame();
  floor->SetActive(false);
  Camera& cam = *Camera::main();
  cam.transform().SetPosition({0, 1.3f, -4.6f});
  cam.backgroundColor = {0.55f, 0.78f, 0.97f, 1};
  GameObject& sun = CreateGameObject("Sun");
  sun.transform().SetLocalRotation(Quat::Euler(50, -30, 0));
  sun.AddComponent<Light>();
  const Pose poses[] = {Pose::Idle, Pose::Terrified, Pose::Hanging, Pose::Dancing};
  std::vector<CharacterBehaviour*> good, bad;
  for (int i = 0; i < 4; ++i) {
    const float x = -1.2f + 0.8f * static_cast<float>(i);
    good.push_back(&MakePerson("Person_Good_A", {x, 1.45f, 0}));
    bad.push_back(&MakePerson("Person_Bad_A", {x, -0.05f, 0}));
    Strike(*good.back(), poses[i]);
    Strike(*bad.back(), poses[i]);
  }
  // Bubbles as the game shows them: above the head, an emotion face in a white bubble.
  bubbles->emojiPrefab = TemplateRef{"EmojiBubble"};
  bubbles->duration = 10;
  bubbles->yOffset = 1.85f;
  bubbles->SetEmojiOnCharacter(&good[0]->transform(), EmojiBubbleController::Emotion::Happy);
  bubbles->SetEmojiOnCharacter(&good[3]->transform(), EmojiBubbleController::Emotion::Angry);
  for (int i = 0; i < 40; ++i) {
    gl.window->PollEvents(nullptr);
    engine->Step();
    gl.window->Present();
  }
  for (int i = 0; i < 4; ++i) {
    const char* want[] = {"Idle", "Terrified", "Hanging", "Dance"};
    EXPECT_EQ(good[static_cast<size_t>(i)]->animator->currentState(), want[i]);
    EXPECT_EQ(bad[static_cast<size_t>(i)]->animator->currentState(), want[i]);
  }
  gl.window->PollEvents(nullptr);
  gl.renderer->RequestScreenshot(test::ScreenshotPath("people_poses.png"));
  engine->Step();
  EXPECT_TRUE(gl.renderer->lastScreenshotOk());
  const std::vector<uint8_t> px = gl.renderer->ReadPixels();
  gl.window->Present();

  std::vector<EmojiBubbleView*> views;
  bubbles->gameObject().GetComponentsInChildren(views);
  ASSERT_GE(views.size(), 2u);  // the terrified ones may add their own
  struct Want {
    const char* sprite;
    test::Rgb face;
    CharacterBehaviour* over;
  };
  const Want wants[] = {{"Happy", {255, 210, 63}, good[0]}, {"Angry", {255, 106, 61}, good[3]}};
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(wants[i].sprite);
    const float x = wants[i].over->transform().position().x;
    auto view = std::find_if(views.begin(), views.end(), [&](EmojiBubbleView* v) {
      return v->sprite == wants[i].sprite && std::fabs(v->transform().position().x - x) < 0.05f;
    });
    ASSERT_NE(view, views.end());
    const Vec3 c = (*view)->transform().position();
    // The face's colour beside its middle (the eyes and mouth are near the middle), the
    // white bubble round it.
    test::ExpectNear(AtWorld(px, c + Vec3{0.15f, 0.02f, 0}), wants[i].face, "icon face", 30);
    test::ExpectNear(AtWorld(px, c + Vec3{0, 0.235f, 0}), {255, 255, 255}, "bubble", 20);
  }

  std::set<int> colours;
  for (size_t i = 0; i < px.size(); i += 4 * 7)
    colours.insert(px[i] << 16 | px[i + 1] << 8 | px[i + 2]);
  EXPECT_GT(colours.size(), 50u);
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    // Good: a bright blue shirt and a bare face. Bad: a near-black shirt and a black mask.
    const test::Rgb goodShirt = AtWorld(px, PartCentre(*good[i], "Torso"));
    EXPECT_GT(goodShirt.b, 120);
    EXPECT_GT(goodShirt.b, goodShirt.r + 60);
    const test::Rgb badShirt = AtWorld(px, PartCentre(*bad[i], "Torso"));
    EXPECT_LT(badShirt.r + badShirt.g + badShirt.b, 150);
    // A face: mostly skin over the head, with dark eyes and a mouth on it.
    Transform* head = FindDescendant(good[i]->transform(), "Head");
    ASSERT_NE(head, nullptr);
    Transform* headMesh = FindDescendant(*head, "Mesh");
    const Bounds hb = headMesh->gameObject().GetComponent<MeshRenderer>()->bounds();
    const Vec3 lo = Camera::main()->WorldToScreenPoint(hb.center - hb.extents * 0.6f);
    const Vec3 hi = Camera::main()->WorldToScreenPoint(hb.center + hb.extents * 0.6f);
    int skin = 0, dark = 0, all = 0;
    for (float y = std::min(lo.y, hi.y); y <= std::max(lo.y, hi.y); y += 1)
      for (float x = std::min(lo.x, hi.x); x <= std::max(lo.x, hi.x); x += 1) {
        const test::Rgb p = test::PixelAt(*gl.renderer, px, {x, y});
        ++all;
        if (p.r > 150 && p.r > p.b + 30) ++skin;
        if (p.r + p.g + p.b < 200) ++dark;
      }
    EXPECT_GT(skin, all / 3) << "skin over the head (arms may cover its sides)";
    EXPECT_GE(dark, 6) << "eyes and mouth on the face";
    Transform* band = FindDescendant(bad[i]->transform(), "Band");
    ASSERT_NE(band, nullptr);
    const test::Rgb mask = AtWorld(px, band->position() + Vec3{0, 0, -0.12f});
    EXPECT_LT(mask.r + mask.g + mask.b, 120);
  }
}

// The key light's shadow: a person standing on a lit floor darkens the floor where the light,
// passing their head, meets it, and the floor beside that spot keeps the light. Their outline
// (ink, as on everything a web can catch) runs round them against the sky.
TEST_F(PeopleScreenTest, APersonCastsAShadowOnTheFloorAndIsOutlined) {
  LoadGame();
  GameObject& floorMesh = CreateGameObject("FloorMesh", &floor->transform());
  floorMesh.transform().SetLocalScale({60, 1, 4});
  auto& floorRenderer = floorMesh.AddComponent<MeshRenderer>();
  floorRenderer.material().set_color({0.75f, 0.75f, 0.72f, 1});
  Camera& cam = *Camera::main();
  cam.transform().SetPosition({0, 1.6f, -4.6f});
  cam.transform().SetRotation(Quat::Euler(12, 0, 0));
  cam.backgroundColor = {0.55f, 0.78f, 0.97f, 1};
  GameObject& sun = CreateGameObject("Sun");
  sun.transform().SetLocalRotation(Quat::Euler(50, -30, 0));
  sun.AddComponent<Light>();
  CharacterBehaviour& person = MakePerson("Person_Good_A", {0, 0, 0});
  Strike(person, Pose::Idle);
  for (int i = 0; i < 20; ++i) {
    gl.window->PollEvents(nullptr);
    engine->Step();
    gl.window->Present();
  }
  gl.window->PollEvents(nullptr);
  gl.renderer->RequestScreenshot(test::ScreenshotPath("person_shadow.png"));
  engine->Step();
  ASSERT_TRUE(gl.renderer->lastScreenshotOk());
  const std::vector<uint8_t> px = gl.renderer->ReadPixels();
  gl.window->Present();

  // Where the light through the head reaches the floor (y = 0), and a floor point beside it.
  const Vec3 light = sun.transform().forward();
  const Vec3 head = PartCentre(person, "Head");
  const Vec3 shadow = head + light * (head.y / -light.y);
  const Vec3 beside = shadow + Vec3{1.2f, 0, 0};
  auto lum = [](test::Rgb p) { return p.r + p.g + p.b; };
  const test::Rgb inShadow = AtWorld(px, shadow), lit = AtWorld(px, beside);
  EXPECT_LT(lum(inShadow), lum(lit) * 3 / 4)
      << "shadow " << inShadow.r << "," << inShadow.g << "," << inShadow.b << " lit " << lit.r
      << "," << lit.g << "," << lit.b;
  EXPECT_GT(lum(inShadow), 60) << "a shadow keeps the ambient light";

  // Ink on both sides of the head against the sky: walking out from its middle, the last
  // pixels before the sky are dark and nearly grey.
  const Vec3 c = cam.WorldToScreenPoint(head);
  const test::Rgb sky = AtWorld(px, head + Vec3{1.5f, 0.6f, 0});
  auto isSky = [&](test::Rgb p) {
    return std::abs(p.r - sky.r) + std::abs(p.g - sky.g) + std::abs(p.b - sky.b) < 30;
  };
  auto isInk = [](test::Rgb p) {
    return std::max({p.r, p.g, p.b}) < 90 &&
           std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}) < 40;
  };
  for (float dir : {-1.0f, 1.0f}) {
    SCOPED_TRACE(dir);
    int ink = 0;
    bool reachedSky = false;
    for (float t = 0; t < 80 && !reachedSky; t += 1) {
      const test::Rgb p = test::PixelAt(*gl.renderer, px, {c.x + dir * t, c.y});
      if (isSky(p))
        reachedSky = true;
      else if (isInk(p))
        ++ink;
      else
        ink = 0;  // only the ink that meets the sky counts
    }
    EXPECT_TRUE(reachedSky);
    EXPECT_GE(ink, 2) << "an outline at least 2 px wide where the head meets the sky";
  }
}

// A lost person bursts and tumbles out of sight: a fifth of a second later its copy, in its
// own shirt, flails spinning above where it stood (lost_tumble.png).
TEST_F(PeopleScreenTest, ALostPersonTumblesAway) {
  LoadGame();
  Camera& cam = *Camera::main();
  cam.transform().SetPosition({0, 1.6f, -6.5f});
  cam.backgroundColor = {0.55f, 0.78f, 0.97f, 1};
  GameObject& sun = CreateGameObject("Sun");
  sun.transform().SetLocalRotation(Quat::Euler(50, -30, 0));
  sun.AddComponent<Light>();
  CharacterBehaviour& person = MakePerson("Person_Good_A", {0.5f, 0, 0});
  const Color shirt = person.GetComponent<Figure>()->shirtColor;
  person.Explode();
  std::vector<FigureTumble*> tumbles;
  FindObjectsOfType(tumbles);
  ASSERT_EQ(tumbles.size(), 1u);
  Ref<GameObject> tumble(&tumbles[0]->gameObject());
  for (int i = 0; i < 12; ++i) {
    gl.window->PollEvents(nullptr);
    engine->Step();
    gl.window->Present();
  }
  gl.window->PollEvents(nullptr);
  gl.renderer->RequestScreenshot(test::ScreenshotPath("lost_tumble.png"));
  engine->Step();
  ASSERT_TRUE(gl.renderer->lastScreenshotOk());
  const std::vector<uint8_t> px = gl.renderer->ReadPixels();
  gl.window->Present();
  ASSERT_TRUE(tumble);
  Transform* torso = FindDescendant(tumble->transform(), "Torso");
  ASSERT_NE(torso, nullptr);
  Transform* mesh = FindDescendant(*torso, "Mesh");
  const Vec3 at = mesh->gameObject().GetComponent<MeshRenderer>()->bounds().center;
  EXPECT_GT(tumble->transform().position().y, 0.5f) << "thrown up from the floor";
  EXPECT_GT(tumble->transform().position().x, 0.8f) << "out towards the nearer side";
  const test::Rgb p = AtWorld(px, at);
  // The shirt's hue under the light: blue well above red.
  EXPECT_GT(p.b, p.r + 60) << p.r << "," << p.g << "," << p.b;
  EXPECT_GT(shirt.b, shirt.r);
  for (int i = 0; i < 100 && tumble; ++i) engine->Step();
  EXPECT_FALSE(tumble) << "gone once it has fallen out of sight";
}

}  // namespace
}  // namespace sr::testing
