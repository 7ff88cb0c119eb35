#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/log/log.h"
#include "tests/support/scratch_dir.h"
#include "ui_fixture.h"

namespace sr {
namespace {

using test::UiFixture;

// A 200 x 200 button 40 units in from the top-right corner of a 1080 x 1920 canvas.
class UiButtons : public UiFixture {
 protected:
  UiButtons() {
    GameObject& canvas = NewCanvas();
    GameObject& b = NewElement(canvas, "Pause", {{1, 1}, {1, 1}, {1, 1}, {-40, -40}, {200, 200}});
    b.AddComponent<Image>().sprite = "pause";
    button = &b.AddComponent<Button>();
    button->onClick.AddListener([this] { ++clicks; });
    label = &NewElement(b, "Label", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}})
                 .AddComponent<Text>();
    label->text = "II";
  }
  Button* button = nullptr;
  Text* label = nullptr;
  int clicks = 0;
};

TEST_F(UiButtons, HitTestFollowsAnchorsAtEveryWindowSize) {
  struct Case {
    Vec2 screen;
    Vec2 inside, outsideLeft, outsideBelow;
  } cases[] = {
      // scale 0.5: x 420..520, y 840..940
      {{540, 960}, {470, 890}, {410, 890}, {470, 830}},
      // scale 1: x 840..1040, y 1680..1880
      {{1080, 1920}, {940, 1780}, {830, 1780}, {940, 1670}},
      // wide window, scale 0.5 by height: the corner moves with the right edge
      {{1600, 960}, {1530, 890}, {1470, 890}, {1530, 830}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y);
    ui->SetScreenSize(c.screen);
    EXPECT_TRUE(ui->IsPointerOverUI(c.inside));
    EXPECT_FALSE(ui->IsPointerOverUI(c.outsideLeft));
    EXPECT_FALSE(ui->IsPointerOverUI(c.outsideBelow));
    // The input module asks the UI through its hook.
    EXPECT_TRUE(input.IsPointerOverUI(c.inside));
    EXPECT_FALSE(input.IsPointerOverUI(c.outsideLeft));
    Rect r = button->GetComponent<RectTransform>()->ScreenBounds();
    EXPECT_NEAR(r.x + r.width, c.screen.x - 40 * c.screen.y / 1920, 0.01f);
  }
}

TEST_F(UiButtons, TapOnButtonClicksAndBlocksTheTouch) {
  const Vec2 on{470, 890}, off{200, 300};
  input.PointerDown(0, on);
  Frame();
  EXPECT_TRUE(button->isPressed());
  EXPECT_TRUE(input.IsPointerOverUI(0));  // what the shooter asks before throwing a web
  EXPECT_EQ(clicks, 0);                   // a click needs the release
  input.PointerUp(0, on);
  Frame();
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button->isPressed());

  input.PointerDown(0, off);
  Frame();
  EXPECT_FALSE(input.IsPointerOverUI(0));
  input.PointerUp(0, off);
  Frame();
  EXPECT_EQ(clicks, 1);

  // Pressed on the button, released elsewhere: no click.
  input.PointerDown(0, on);
  Frame();
  input.PointerMove(0, off);
  Frame();
  input.PointerUp(0, off);
  Frame();
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiButtons, ATextOnlyButtonTakesTapsButPlainLabelsDoNot) {
  GameObject& canvas = *button->gameObject().parentObject();
  GameObject& noThanks =
      NewElement(canvas, "NoThanks", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 100}, {400, 100}});
  noThanks.AddComponent<Text>().text = "No, thanks";
  int taps = 0;
  noThanks.AddComponent<Button>().onClick.AddListener([&] { ++taps; });
  GameObject& hint =
      NewElement(canvas, "Hint", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 200}});
  hint.AddComponent<Text>().text = "Tap to save them!";
  Tap({270, 75});
  EXPECT_EQ(taps, 1);
  EXPECT_FALSE(ui->IsPointerOverUI({270, 480}));  // a HUD message never blocks a web
}

TEST_F(UiButtons, AButtonThatHidesItselfStillOwnsItsTap) {
  button->onClick.AddListener([this] { button->gameObject().SetActive(false); });
  const Vec2 on{470, 890};
  input.PointerDown(0, on);
  Frame();
  input.PointerUp(0, on);
  Frame();
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(ui->IsPointerOverUI(on));  // the button is gone now
  EXPECT_TRUE(ui->TouchBeganOverUI(0));   // but the lifting touch was the button's
  input.PointerDown(0, on);
  Frame();
  EXPECT_FALSE(ui->TouchBeganOverUI(0));  // the next touch hits the game
  input.PointerUp(0, on);
  Frame();
}

TEST_F(UiButtons, DisabledOrHiddenButtonsDoNotClick) {
  const Vec2 on{470, 890};
  button->SetInteractable(false);
  Tap(on);
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(ui->IsPointerOverUI(on));  // a greyed button still catches the touch

  button->SetInteractable(true);
  CanvasGroup& group = button->gameObject().parentObject()->AddComponent<CanvasGroup>();
  group.interactable = false;
  Tap(on);
  EXPECT_EQ(clicks, 0);
  group.blocksRaycasts = false;
  EXPECT_FALSE(ui->IsPointerOverUI(on));  // a group that lets touches through
  group.interactable = group.blocksRaycasts = true;
  Tap(on);
  EXPECT_EQ(clicks, 1);

  // Shrunk to nothing (a tween scaled it away) or deactivated: gone for pointers.
  button->transform().SetLocalScale({0, 0, 1});
  EXPECT_FALSE(ui->IsPointerOverUI(on));
  button->transform().SetLocalScale({1, 1, 1});
  button->gameObject().SetActive(false);
  EXPECT_FALSE(ui->IsPointerOverUI(on));
  Tap(on);
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiButtons, TopmostElementTakesThePress) {
  // A full-screen dimmer over the button (a results panel) takes the tap.
  GameObject& overlay = NewCanvas("Overlay");
  overlay.GetComponent<Canvas>()->sortingOrder = 10;
  GameObject& dim = NewElement(overlay, "Dim", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
  dim.AddComponent<Image>().color = {0, 0, 0, 0.65f};
  Tap({470, 890});
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(ui->RaycastTopmost({470, 890}), &dim);
  overlay.GetComponent<Canvas>()->sortingOrder = -1;
  Tap({470, 890});
  EXPECT_EQ(clicks, 1);
}

// A component whose operation a scene event calls.
class ClickCounter : public Component {
 public:
  int clicks = 0;
  std::string last;
  void Count() { ++clicks; }
  void Named(const std::string& s) { last = s; }
};

TEST_F(UiFixture, ButtonClickReachesABoundOperation) {
  engine.registry()
      .Register<ClickCounter>("ClickCounter")
      .Operation("Count", &ClickCounter::Count)
      .Operation("Named", &ClickCounter::Named);
  test::ScratchDir scratch("sr_ui");
  const std::filesystem::path file = scratch / "button_scene.json";
  std::ofstream(file) << R"({"objects": [
    {"name": "Manager", "components": [{"type": "ClickCounter"}]},
    {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
     "children": [
       {"name": "Start", "components": [
         {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0],
          "pivot": [0.5, 0], "anchoredPosition": [0, 200], "sizeDelta": [600, 160]},
         {"type": "Image", "sprite": "rounded_rect", "imageType": "Sliced", "color": "#3BB54A"},
         {"type": "Button", "onClick": [
           {"target": "Manager", "component": "ClickCounter", "operation": "Count"},
           {"target": "Manager", "component": "ClickCounter", "operation": "Named",
            "argument": "start"}]}],
        "children": [{"name": "Label", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
          {"type": "Text", "text": "PLAY", "fontSize": 72, "bold": true}]}]}]}]})";
  LoadResult r = engine.LoadSceneFileNow(file);
  std::filesystem::remove(file);
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
  ClickCounter* counter = FindObjectOfType<ClickCounter>();
  ASSERT_TRUE(counter);
  // Bottom centre, 200 units up, 160 high: screen y 100..180 at scale 0.5.
  Tap({270, 140});
  EXPECT_EQ(counter->clicks, 1);
  EXPECT_EQ(counter->last, "start");
  Tap({270, 60});
  EXPECT_EQ(counter->clicks, 1);
}

TEST_F(UiFixture, BadScreenFilesAreRefusedWithTheirNames) {
  test::ScratchDir scratch("sr_ui");
  const std::filesystem::path file = scratch / "bad_screen.json";
  std::ofstream(file) << R"({"objects": [{"name": "Canvas", "components": [
    {"type": "Canvas", "scaleMode": "Stretchy"},
    {"type": "Image", "fillMethod": "Spiral"}]}]})";
  LogCapture log;
  LoadResult r = engine.LoadSceneFileNow(file);
  std::filesystem::remove(file);
  EXPECT_FALSE(r.ok);
  std::string all;
  for (auto& e : r.errors) all += e + "\n";
  EXPECT_NE(all.find("scaleMode"), std::string::npos) << all;
  EXPECT_NE(all.find("fillMethod"), std::string::npos) << all;
}

// Three pages in a view that fills the canvas (1080 wide, so a page is 270 screen pixels).
class UiScroll : public UiFixture {
 protected:
  UiScroll() {
    GameObject& canvas = NewCanvas();
    GameObject& view = NewElement(canvas, "Scroll", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    scroll = &view.AddComponent<PagedScrollView>();
    GameObject& content = NewElement(view, "Content", {});
    for (const char* n : {"Page0", "Page1", "Page2"}) {
      GameObject& page = NewElement(content, n, {});
      page.AddComponent<Image>();
      GameObject& cell =
          NewElement(page, "Cell", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 300}});
      cell.AddComponent<Image>().sprite = "rounded_rect";
      cell.AddComponent<Button>().onClick.AddListener([this] { ++cellClicks; });
    }
    scroll->onPageChanged.AddListener([this](GameObject* page) { changes.push_back(page); });
    ui->Layout();
  }
  // A drag by dx screen pixels in `frames` equal steps, then release.
  void Swipe(float dx, int frames) {
    Vec2 p{270, 480};
    input.PointerDown(0, p);
    Frame();
    for (int i = 1; i <= frames; ++i) {
      input.PointerMove(0, {p.x + dx * float(i) / float(frames), p.y});
      Frame();
    }
    for (int i = 0; i < 3; ++i) Frame();  // held still before letting go
    input.PointerUp(0, {p.x + dx, p.y});
    Frame();
  }
  PagedScrollView* scroll = nullptr;
  std::vector<GameObject*> changes;
  int cellClicks = 0;
};

TEST_F(UiScroll, ReleaseSnapsToTheNearestPageAndReportsIt) {
  ASSERT_EQ(scroll->pageCount(), 3);
  // A page is 1080 canvas units, 540 screen pixels; half of it is 270 pixels.
  Swipe(-250, 10);
  Frames(60);
  EXPECT_EQ(scroll->currentPage(), 0);  // under half a page: springs back
  EXPECT_TRUE(changes.empty());
  EXPECT_FLOAT_EQ(scroll->contentOffset(), 0);

  Swipe(250, 10);  // past the first page: springs back too
  Frames(60);
  EXPECT_EQ(scroll->currentPage(), 0);
  EXPECT_TRUE(changes.empty());

  Swipe(-300, 10);
  Frames(60);
  EXPECT_EQ(scroll->currentPage(), 1);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0], scroll->Page(1));
  EXPECT_FLOAT_EQ(scroll->contentOffset(), -1080);
  // The page on screen is where the content sits.
  ui->Layout();
  Rect page1 = scroll->Page(1)->GetComponent<RectTransform>()->ScreenBounds();
  EXPECT_NEAR(page1.x, 0, 0.01f);
  EXPECT_NEAR(page1.width, 540, 0.01f);
}

TEST_F(UiScroll, FlingTurnsOnePageAndSwipesDoNotClick) {
  input.PointerDown(0, {400, 480});
  Frame();
  input.PointerMove(0, {340, 480});  // 60 px in one frame: a fast flick
  Frame();
  input.PointerUp(0, {340, 480});
  Frame();
  Frames(60);
  EXPECT_EQ(scroll->currentPage(), 1);
  EXPECT_EQ(changes.size(), 1u);
  EXPECT_EQ(cellClicks, 0);  // the flick started on a cell button
  // A plain tap on the cell of the page on screen clicks it.
  Tap({270, 480});
  EXPECT_EQ(cellClicks, 1);
}

TEST_F(UiScroll, ScrollToAnimatesAndReportsOnceSettled) {
  scroll->ScrollTo(2);
  Frame();
  EXPECT_TRUE(changes.empty());  // still moving
  Frames(60);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0], scroll->Page(2));
  scroll->ScrollTo(7);  // clamped to the last page: nothing new
  Frames(30);
  EXPECT_EQ(changes.size(), 1u);
  // Works while the game is paused (real time).
  Time::SetTimeScale(0);
  scroll->ScrollTo(0);
  Frames(60);
  EXPECT_EQ(changes.size(), 2u);
  EXPECT_EQ(scroll->currentPage(), 0);
  scroll->JumpTo(1);
  EXPECT_EQ(changes.size(), 3u);
  scroll->ResetToStart();
  EXPECT_EQ(scroll->currentPage(), 0);
  EXPECT_EQ(changes.size(), 3u);
}

TEST_F(UiFixture, InputFieldTakesTypedTextWhenFocused) {
  GameObject& canvas = NewCanvas();
  GameObject& box =
      NewElement(canvas, "Mail", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 120}});
  box.AddComponent<Image>();
  InputField& field = box.AddComponent<InputField>();
  GameObject& shown = NewElement(box, "Text", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
  shown.AddComponent<Text>();
  GameObject& hint = NewElement(box, "Placeholder", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
  hint.AddComponent<Text>().text = "Your message";
  field.textComponent = &shown;
  field.placeholder = &hint;
  field.characterLimit = 5;
  std::vector<std::string> ended;
  field.onEndEdit.AddListener([&](std::string s) { ended.push_back(s); });

  ui->SubmitText("ignored");
  Frame();
  EXPECT_EQ(field.text, "");
  EXPECT_TRUE(hint.activeSelf());
  Tap({270, 480});
  EXPECT_TRUE(field.isFocused());
  ui->SubmitText("h\xC3\xA9\tllo world");  // a tab is dropped, the limit counts characters
  EXPECT_EQ(field.text, "h\xC3\xA9llo");
  input.SetKey(Key::Backspace, true);
  Frame();
  input.SetKey(Key::Backspace, false);
  Frame();
  EXPECT_EQ(field.text, "h\xC3\xA9ll");
  EXPECT_FALSE(hint.activeSelf());
  EXPECT_EQ(shown.GetComponent<Text>()->text.rfind("h\xC3\xA9ll", 0), 0u);
  Tap({270, 100});  // elsewhere: the edit ends
  EXPECT_FALSE(field.isFocused());
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended[0], "h\xC3\xA9ll");
}

// What the window types arrives through the input, only while a field has the focus, and the
// input tells the window when to take text.
TEST_F(UiFixture, TypedTextFromTheInputReachesTheFocusedField) {
  GameObject& canvas = NewCanvas();
  GameObject& box =
      NewElement(canvas, "Name", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 120}});
  box.AddComponent<Image>();
  InputField& field = box.AddComponent<InputField>();
  input.PushText("lost");
  Frame();
  EXPECT_EQ(field.text, "");
  EXPECT_FALSE(input.textInputWanted());
  Tap({270, 480});
  ASSERT_TRUE(field.isFocused());
  EXPECT_TRUE(input.textInputWanted());
  input.PushText("Ann");
  Frame();
  input.PushText("a");
  Frame();
  Frame();
  EXPECT_EQ(field.text, "Anna");
  ui->Focus(nullptr);
  EXPECT_FALSE(input.textInputWanted());
  ui->Focus(&field);
  Destroy(&box);
  Frames(2);
  EXPECT_FALSE(input.textInputWanted());  // the focused field went away
}

TEST_F(UiFixture, TweenedLocalPositionAndScreenPositionMoveTheElement) {
  GameObject& canvas = NewCanvas();
  GameObject& score =
      NewElement(canvas, "Score", {{0, 0}, {0, 0}, {0.5f, 0.5f}, {100, 100}, {80, 40}});
  RectTransform* rt = score.GetComponent<RectTransform>();
  ui->Layout();
  EXPECT_NEAR(rt->ScreenPosition().y, 50, 1e-3f);
  // A tween moves the local position up by 50 units.
  Vec3 lp = score.transform().localPosition();
  score.transform().SetLocalPosition(lp + Vec3{0, 50, 0});
  ui->Layout();
  EXPECT_NEAR(rt->anchoredPosition.y, 150, 1e-3f);
  EXPECT_NEAR(rt->ScreenPosition().y, 75, 1e-3f);
  rt->SetScreenPosition({300, 600});
  ui->Layout();
  EXPECT_NEAR(rt->ScreenPosition().x, 300, 1e-3f);
  EXPECT_NEAR(rt->ScreenPosition().y, 600, 1e-3f);
}

}  // namespace
}  // namespace sr
