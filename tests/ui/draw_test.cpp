#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "platform/fs/fs.h"
#include "platform/log/log.h"

#include "ui_fixture.h"

namespace sr {
namespace {

class UiDraw : public test::UiFixture {
 protected:
  UiDraw() : renderer(Renderer::CreateNull(540, 960)) { ui->SetScreenSize({0, 0}); }
  // Screen-space bounds of a run of quads.
  static Rect Bounds(const std::vector<Quad2D>& qs, size_t from, size_t to) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (size_t i = from; i < to; ++i)
      for (Vec2 p : qs[i].pos) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
      }
    return {x0, y0, x1 - x0, y1 - y0};
  }
  static float Area(const Quad2D& q) {  // shoelace over the four corners
    float a = 0;
    for (int i = 0; i < 4; ++i)
      a += q.pos[i].x * q.pos[(i + 1) % 4].y - q.pos[(i + 1) % 4].x * q.pos[i].y;
    return std::fabs(a) / 2;
  }
  std::unique_ptr<Renderer> renderer;
};

TEST_F(UiDraw, SlicedBarsFillFromTheirOriginAndKeepCorners) {
  GameObject& canvas = NewCanvas();
  // 800 x 100 units centred: screen x 70..470, y 455..505.
  GameObject& bar =
      NewElement(canvas, "Bar", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 100}});
  Image& img = bar.AddComponent<Image>();
  img.sprite = "rounded_rect";
  img.type = ImageType::Sliced;
  std::vector<Quad2D> q = ui->BuildQuads();
  ASSERT_EQ(q.size(), 9u);
  Rect whole = Bounds(q, 0, q.size());
  EXPECT_NEAR(whole.x, 70, 0.01f);
  EXPECT_NEAR(whole.width, 400, 0.01f);
  EXPECT_NEAR(whole.height, 50, 0.01f);
  // Corners stay 30 units (15 px) whatever the bar's length.
  EXPECT_NEAR(Bounds(q, 0, 1).width, 15, 0.01f);

  img.type = ImageType::Filled;
  img.fillAmount = 0.25f;
  q = ui->BuildQuads();
  Rect part = Bounds(q, 0, q.size());
  EXPECT_NEAR(part.x, 70, 0.01f);
  EXPECT_NEAR(part.width, 100, 0.01f);
  img.fillOrigin = 1;  // from the right
  q = ui->BuildQuads();
  part = Bounds(q, 0, q.size());
  EXPECT_NEAR(part.x + part.width, 470, 0.01f);
  EXPECT_NEAR(part.width, 100, 0.01f);
  img.fillAmount = 0;
  EXPECT_TRUE(ui->BuildQuads().empty());
}

TEST_F(UiDraw, RadialFillCoversItsShareOfTheRect) {
  GameObject& canvas = NewCanvas();
  GameObject& dial =
      NewElement(canvas, "Dial", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200}});
  Image& img = dial.AddComponent<Image>();
  img.type = ImageType::Filled;
  img.fillMethod = FillMethod::Radial360;
  for (float amount : {0.1f, 0.25f, 0.6f, 0.9f}) {
    for (bool cw : {true, false}) {
      img.fillAmount = amount;
      img.fillClockwise = cw;
      std::vector<Quad2D> q = ui->BuildQuads();
      float area = 0;
      for (auto& t : q) area += Area(t);
      // Not an exact share of the angle (the rect is not square), but the quarter marks are.
      if (amount == 0.25f) {
        EXPECT_NEAR(area, 200 * 100 * 0.25f, 1) << cw;
      }
      EXPECT_GT(area, 0);
      EXPECT_LT(area, 200 * 100);
    }
  }
  img.fillAmount = 0.25f;
  img.fillOrigin = 2;  // from the top, clockwise: the top-right quarter
  img.fillClockwise = true;
  Rect b = Bounds(ui->BuildQuads(), 0, ui->BuildQuads().size());
  EXPECT_NEAR(b.x, 270, 0.01f);
  EXPECT_NEAR(b.y, 480, 0.01f);
}

TEST_F(UiDraw, ShadowsGoUnderGroupsFadeTextUsesTheGlyphPage) {
  GameObject& canvas = NewCanvas();
  GameObject& panel =
      NewElement(canvas, "Panel", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200}});
  panel.AddComponent<Image>().color = {1, 0, 0, 1};
  Shadow& shadow = panel.AddComponent<Shadow>();
  shadow.effectDistance = {10, -10};
  std::vector<Quad2D> q = ui->BuildQuads();
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(q[0].color, (Color{0, 0, 0, 0.5f}));  // the shadow first, beneath
  EXPECT_NEAR(q[0].pos[0].x - q[1].pos[0].x, 5, 1e-3f);
  EXPECT_NEAR(q[0].pos[0].y - q[1].pos[0].y, -5, 1e-3f);
  panel.AddComponent<Outline>();
  EXPECT_EQ(ui->BuildQuads().size(), 6u);

  canvas.AddComponent<CanvasGroup>().alpha = 0.5f;
  q = ui->BuildQuads();
  EXPECT_FLOAT_EQ(q.back().color.a, 0.5f);

  GameObject& label = NewElement(panel, "Label", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
  Text& text = label.AddComponent<Text>();
  text.text = "<color=#00FF00>OK</color>";
  q = ui->BuildQuads();
  ASSERT_EQ(q.size(), 8u);
  EXPECT_NE(q.back().texture, q.front().texture);
  EXPECT_EQ(q.back().color, (Color{0, 1, 0, 0.5f}));
  // Every quad is drawn through the renderer's overlay: the next frame shows them.
  Frame();
  renderer->Render({});
  EXPECT_EQ(renderer->LastQuads().size(), 8u);
}

TEST_F(UiDraw, ButtonStatesTintTheirGraphic) {
  GameObject& canvas = NewCanvas();
  GameObject& b =
      NewElement(canvas, "B", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200}});
  b.AddComponent<Image>().color = {0.2f, 0.8f, 0.4f, 1};
  Button& button = b.AddComponent<Button>();
  EXPECT_EQ(ui->BuildQuads()[0].color, (Color{0.2f, 0.8f, 0.4f, 1}));
  input.PointerDown(0, {270, 480});
  Frame();
  Color pressed = ui->BuildQuads()[0].color;
  EXPECT_NEAR(pressed.g, 0.8f * 0.78f, 1e-4f);
  input.PointerUp(0, {270, 480});
  Frame();
  button.SetInteractable(false);
  EXPECT_NEAR(ui->BuildQuads()[0].color.a, 0.5f, 1e-4f);
}

// A held button grows about its middle; let go, it springs back past its size once and
// comes to rest.
TEST_F(UiDraw, AHeldButtonGrowsAndSpringsBack) {
  GameObject& canvas = NewCanvas();
  GameObject& b =
      NewElement(canvas, "B", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200}});
  b.AddComponent<Image>();
  b.AddComponent<Button>();
  auto width = [&] { return Bounds(ui->BuildQuads(), 0, 1).width; };
  const float rest = width();
  input.PointerDown(0, {270, 480});
  for (int i = 0; i < 20; ++i) Frame();
  const Rect held = Bounds(ui->BuildQuads(), 0, 1);
  EXPECT_NEAR(held.width, rest * 1.06f, rest * 0.01f);
  EXPECT_NEAR(held.x + held.width / 2, 270, 0.5f) << "about its middle";
  input.PointerUp(0, {270, 480});
  float smallest = rest * 2;
  for (int i = 0; i < 30; ++i) {
    Frame();
    smallest = std::min(smallest, width());
  }
  EXPECT_LT(smallest, rest - 0.5f) << "springs past its size";
  for (int i = 0; i < 60; ++i) {
    Frame();
    ui->BuildQuads();  // as each drawn frame does
  }
  EXPECT_FLOAT_EQ(width(), rest);
}

// A panel with an exit motion goes at once (no quads of its own, no taps) while its last
// picture fades and its card shrinks about the card's middle, then nothing is left.
TEST_F(UiDraw, APanelLeavesWithEasedMotion) {
  GameObject& canvas = NewCanvas();
  GameObject& panel = NewElement(canvas, "Panel", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
  panel.AddComponent<Image>().color = {0, 0, 0, 0.5f};
  panel.AddComponent<ExitMotion>().shrink = "Card";
  GameObject& card =
      NewElement(panel, "Card", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 200}, {600, 400}});
  card.AddComponent<Image>();
  card.AddComponent<Button>();
  Frame();
  const std::vector<Quad2D> shown = ui->BuildQuads();
  ASSERT_EQ(shown.size(), 2u);
  const Rect cardRect = Bounds(shown, 1, 2), dim = Bounds(shown, 0, 1);
  const Vec2 middle{cardRect.x + cardRect.width / 2, cardRect.y + cardRect.height / 2};
  EXPECT_TRUE(ui->IsPointerOverUI(middle));
  panel.SetActive(false);
  EXPECT_FALSE(ui->IsPointerOverUI(middle)) << "it takes no taps while it leaves";
  for (int i = 0; i < 6; ++i) Frame();  // a tenth of a second of its fifth
  const std::vector<Quad2D> leaving = ui->BuildQuads();
  ASSERT_EQ(leaving.size(), 2u);
  const Rect c = Bounds(leaving, 1, 2);
  EXPECT_LT(c.width, cardRect.width - 1);
  EXPECT_GT(c.width, cardRect.width * 0.85f);
  EXPECT_NEAR(c.x + c.width / 2, cardRect.x + cardRect.width / 2, 0.5f);
  EXPECT_NEAR(c.y + c.height / 2, cardRect.y + cardRect.height / 2, 0.5f);
  EXPECT_FLOAT_EQ(Bounds(leaving, 0, 1).width, dim.width) << "the backdrop only fades";
  EXPECT_LT(leaving[0].color.a, 0.5f);
  EXPECT_GT(leaving[1].color.a, 0.0f);
  for (int i = 0; i < 8; ++i) Frame();
  EXPECT_TRUE(ui->BuildQuads().empty());
  // Shown again, it is itself at once; switched off before it was ever drawn, it leaves no
  // picture behind.
  panel.SetActive(true);
  Frame();
  EXPECT_EQ(ui->BuildQuads().size(), 2u);
  GameObject& never = NewElement(canvas, "Never", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
  never.AddComponent<Image>();
  never.AddComponent<ExitMotion>();
  never.SetActive(false);
  panel.SetActive(false);
  Frame();
  panel.SetActive(true);
  EXPECT_EQ(ui->BuildQuads().size(), 2u);
}

}  // namespace
}  // namespace sr

namespace sr {
namespace {

TEST_F(UiDraw, PicturesFromTheSpriteFolderJoinThePage) {
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "ui_sprites";
  std::filesystem::create_directories(dir / "sprites" / "icons");
  std::vector<uint8_t> red(16 * 8 * 4);
  for (size_t i = 0; i < red.size(); i += 4) red[i] = red[i + 3] = 255;
  ASSERT_TRUE(WritePng((dir / "sprites" / "icons" / "flag.png").string(), 16, 8, red));
  const std::filesystem::path oldAssets = fs::AssetDir();
  fs::SetAssetDir(dir);

  GameObject& canvas = NewCanvas();
  Image& img = NewElement(canvas, "Flag", {}).AddComponent<Image>();
  img.sprite = "icons/flag";
  std::vector<Quad2D> q = ui->BuildQuads();
  ASSERT_EQ(q.size(), 1u);
  const Sprite* s = ui->sprites().Find("icons/flag");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->size.x, 16);
  EXPECT_FLOAT_EQ(q[0].uv[0].x, s->uv.x);
  // The page on the renderer got the picture: a texel in the sprite's middle is red.
  const std::vector<uint8_t>& page = renderer->TexturePixels(q[0].texture);
  int x = int((s->uv.x + s->uv.width / 2) * SpriteAtlas::kSize);
  int y = SpriteAtlas::kSize - 1 - int((s->uv.y + s->uv.height / 2) * SpriteAtlas::kSize);
  EXPECT_EQ(page[(size_t(y) * SpriteAtlas::kSize + x) * 4], 255);
  EXPECT_EQ(page[(size_t(y) * SpriteAtlas::kSize + x) * 4 + 1], 0);

  // Names that leave the folder or do not exist draw a plain quad and log once.
  LogCapture log;
  for (const char* bad : {"../sprites/icons/flag", "/etc/passwd", "nothing_here"}) {
    img.sprite = bad;
    ui->BuildQuads();
    ui->BuildQuads();
    EXPECT_EQ(log.Count(std::string("no sprite named \"") + bad + "\""), 1u) << bad;
  }
  fs::SetAssetDir(oldAssets);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace sr

namespace sr {
namespace {

TEST_F(UiDraw, TextsStayValidWhenTheGlyphPageFillsMidFrame) {
  GameObject& canvas = NewCanvas();
  std::vector<Text*> texts;
  for (int i = 0; i < 16; ++i) {
    GameObject& o =
        NewElement(canvas, "T", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {4000, 600}});
    Text& t = o.AddComponent<Text>();
    t.text = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    t.fontSize = float(30 + 9 * i);  // many raster sizes: more than the first page holds
    t.wrap = false;
    texts.push_back(&t);
  }
  const uint32_t before = ui->glyphs().generation();
  ui->BuildQuads();
  ASSERT_NE(ui->glyphs().generation(), before);  // the page did fill up and grew
  EXPECT_GT(ui->glyphs().height(), GlyphAtlas::kStartHeight);
  // Every text's glyphs are where the current page has them.
  for (Text* t : texts) {
    const RectTransform* rt = t->GetComponent<RectTransform>();
    float scale = (rt->localToScreen().ScaleX() + rt->localToScreen().ScaleY()) / 2;
    TextLayoutResult now = LayoutText(ui->glyphs(), t->text, t->style(), rt->rect(), scale);
    ASSERT_EQ(now.glyphs.size(), t->lastLayout().glyphs.size());
    for (size_t g = 0; g < now.glyphs.size(); ++g) {
      EXPECT_FLOAT_EQ(now.glyphs[g].uv.x, t->lastLayout().glyphs[g].uv.x) << t->fontSize;
      EXPECT_FLOAT_EQ(now.glyphs[g].uv.y, t->lastLayout().glyphs[g].uv.y) << t->fontSize;
    }
  }
}

}  // namespace
}  // namespace sr
