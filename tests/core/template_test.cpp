/*
 * Loads object templates from JSON and checks the copies made from them: their settings, the
 * references and event calls inside them, and the templates nested in them. Component types are
 * registered first, because the loader turns names in the file into fields and operations through
 * the registry. LoadTemplate then builds a stored tree kept out of the scene, and Instantiate
 * copies that tree with its internal references pointed at the copy. Many cases damage one piece
 * of the same good text and expect null and a log line that says where the fault is.
 */
#include "test_support.h"

namespace sr {
namespace {

enum class Mode { Slow, Fast };

// Has a field for each kind of setting the tests put in a file, plus plain members, left
// unregistered, in which its methods record that they ran.
class Door : public Component {
 public:
  float speed = 1;
  Ref<GameObject> handle;
  Ref<Door> partner;
  std::vector<Vec3> points;
  Mode mode = Mode::Slow;
  Color tint;
  Event<Door*> onPassed;
  int opened = 0;
  int lastArg = 0;
  int awakes = 0;
  Door* taken = nullptr;
  void Awake() override { ++awakes; }
  void Open() { ++opened; }
  void OpenBy(int n) { lastArg = n; }
  void Take(Door* d) { taken = d; }
};

class Switch : public Component {
 public:
  Event<> onPress;
  void Press() { onPress.Invoke(); }
};

// The strings here are the keys the JSON texts use and the names that error messages quote, so
// they must change together.
void RegisterTestComponents(ComponentRegistry& r) {
  r.Register<Door>("Door")
      .Field("speed", &Door::speed)
      .Field("handle", &Door::handle)
      .Field("partner", &Door::partner)
      .Field("points", &Door::points)
      .Enum("mode", &Door::mode, {{"Slow", Mode::Slow}, {"Fast", Mode::Fast}})
      .Field("tint", &Door::tint)
      .Field("onPassed", &Door::onPassed)
      .Operation("Open", &Door::Open)
      .Operation("OpenBy", &Door::OpenBy)
      .Operation("Take", &Door::Take);
  r.Register<Switch>("Switch")
      .Field("onPress", &Switch::onPress)
      .Operation("Press", &Switch::Press);
}

// Reference and target paths start with the root's own name, while the Find calls in the tests
// start below the root. BadTemplate searches this text for exact fragments, so even a change of
// spacing can stop a case from matching.
const char* kPhase = R"({
  "name": "Phase_Test",
  "components": [{"type": "Switch", "onPress": [
      {"target": "Phase_Test/Bank/Door", "component": "Door", "operation": "Open"},
      {"target": "Phase_Test/Bank/Door", "component": "Door", "operation": "OpenBy", "argument": 3}]}],
  "children": [
    {"name": "Bank", "position": [1, 0, 0], "children": [
      {"name": "Door", "layer": "Floor", "tag": "Door", "components": [
        {"type": "Door", "speed": 2.5, "handle": "Phase_Test/Bank", "partner": "Phase_Test/Bank/Back",
         "points": [[0, 0, 0], [1, 2, 3]], "mode": "Fast", "tint": "#FF000080",
         "onPassed": [{"target": "Phase_Test/Bank/Back", "component": "Door", "operation": "Take"}]}]},
      {"name": "Back", "active": false, "components": [{"type": "Door"}]}
    ]}
  ]
})";

struct TemplateTest : ::testing::Test {
  TemplateTest() { RegisterTestComponents(engine.registry()); }
  test::TempAssets assets;
  Engine engine{EngineConfig{.assetDir = assets.dir()}};
};

TEST_F(TemplateTest, InstantiatedTwiceGivesIndependentCopiesWithTheirOwnBindings) {
  assets.Write("templates/phases/Phase_Test.json", kPhase);
  GameObject* tpl = LoadTemplate("Phase_Test");
  ASSERT_NE(tpl, nullptr);
  EXPECT_TRUE(tpl->isTemplate());
  EXPECT_FALSE(tpl->activeInHierarchy());
  EXPECT_EQ(FindObjectOfType<Door>(true), nullptr) << "templates are not in the scene";

  GameObject* a = Instantiate(*tpl, {10, 0, 0}, Quat::Identity());
  GameObject* b = Instantiate(*tpl, {20, 0, 0}, Quat::Identity());
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->name(), "Phase_Test");
  Door* da = a->transform().Find("Bank/Door")->gameObject().GetComponent<Door>();
  Door* db = b->transform().Find("Bank/Door")->gameObject().GetComponent<Door>();
  ASSERT_TRUE(da && db);

  // Settings arrived, and references point into each copy.
  EXPECT_FLOAT_EQ(da->speed, 2.5f);
  EXPECT_EQ(da->mode, Mode::Fast);
  // The last two digits of #FF000080 are alpha: hex 80 is 128, so about 0.502.
  EXPECT_NEAR(da->tint.a, 128 / 255.0f, 1e-6);
  ASSERT_EQ(da->points.size(), 2u);
  EXPECT_EQ(da->points[1], Vec3(1, 2, 3));
  EXPECT_EQ(da->handle.Get(), &a->transform().Find("Bank")->gameObject());
  EXPECT_EQ(db->handle.Get(), &b->transform().Find("Bank")->gameObject());
  EXPECT_EQ(&da->partner->gameObject(), &a->transform().Find("Bank/Back")->gameObject());
  EXPECT_EQ(da->gameObject().layer(), LayerMask::NameToLayer("Floor"));
  EXPECT_EQ(da->gameObject().tag(), "Door");
  // Copy root at 10 plus Bank's 1 plus Door's default 0 gives 11.
  EXPECT_NEAR(da->transform().position().x, 11, 1e-5);
  EXPECT_EQ(da->awakes, 1);
  EXPECT_EQ(da->partner->awakes, 0) << "inactive in the template, inactive in the copy";
  EXPECT_EQ(tpl->transform().Find("Bank/Door")->gameObject().GetComponent<Door>()->awakes, 0);

  // The switch of copy a opens only copy a's door.
  a->GetComponent<Switch>()->Press();
  // One press runs both of the switch's bindings: Open raises opened to 1, and OpenBy stores its
  // file argument 3.
  EXPECT_EQ(da->opened, 1);
  EXPECT_EQ(da->lastArg, 3);
  EXPECT_EQ(db->opened, 0);

  // An event passing a component hands it to an operation that takes one.
  da->onPassed.Invoke(db);
  // The binding runs on copy a's Back and receives the Door given to Invoke, here one from copy b;
  // copy b's own Back hears nothing.
  EXPECT_EQ(da->partner->taken, db);
  EXPECT_EQ(db->partner->taken, nullptr);

  // Code listeners join the wired calls and are not copied.
  int heard = 0;
  b->GetComponent<Switch>()->onPress.AddListener([&] { ++heard; });
  // Copied after the listener was added to b, so c would carry it along if listeners were copied.
  GameObject* c = Instantiate(*b);
  c->GetComponent<Switch>()->Press();
  EXPECT_EQ(heard, 0);
  b->GetComponent<Switch>()->Press();
  EXPECT_EQ(heard, 1);
  // Still 1 after two presses: c's switch opened c's door, not b's.
  EXPECT_EQ(db->opened, 1);

  // A stored template cannot be destroyed by mistake.
  LogCapture logs;
  Destroy(tpl);
  engine.Step();
  EXPECT_TRUE(logs.Contains("belongs to a stored template"));
  EXPECT_EQ(LoadTemplate("Phase_Test"), tpl);
}

struct BadCase {
  const char* what;
  std::string from, to;               // replaced in the good template
  std::vector<std::string> expected;  // fragments of the error line
};

class BadTemplate : public TemplateTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadTemplate, IsRefusedWithFileObjectAndKey) {
  std::string text = kPhase;
  const BadCase& c = GetParam();
  // Only the first match is replaced, so a fragment must be long enough to pick its place:
  // {"type": "Door"} with the closing brace passes over the Door that has settings and hits Back.
  // The assertion catches a fragment that no longer fits kPhase.
  size_t at = text.find(c.from);
  ASSERT_NE(at, std::string::npos) << c.what;
  text.replace(at, c.from.size(), c.to);
  assets.Write("templates/Phase_Bad.json", text);
  // The intact template lies beside the bad one, to show below that a refusal does not stop later
  // loads.
  assets.Write("templates/phases/Phase_Test.json", kPhase);
  LogCapture logs;
  EXPECT_EQ(LoadTemplate("Phase_Bad"), nullptr) << c.what;
  std::string all;
  for (auto& l : logs.lines()) all += l + "\n";
  for (auto& f : c.expected)
    EXPECT_NE(all.find(f), std::string::npos) << c.what << ": " << f << "\n" << all;
  EXPECT_NE(all.find("Phase_Bad.json"), std::string::npos) << all;
  // The game goes on with what it has.
  EXPECT_NE(LoadTemplate("Phase_Test"), nullptr);
  // Asks for inactive objects too, so half-built objects would be found; the good template just
  // loaded does not count, being outside the scene.
  EXPECT_EQ(FindObjectOfType<Door>(true), nullptr) << "nothing of the refused file is left";
}

// Each entry alters one fragment and lists what the log must name. Faults in the Switch's bindings
// are reported against Switch.onPress, the place in the file where they stand, not against the
// Door they aim at.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadTemplate,
    ::testing::Values(
        BadCase{"unknown setting",
                "\"speed\": 2.5",
                "\"sped\": 2.5",
                {"object 'Phase_Test/Bank/Door'", "Door.sped", "unknown setting"}},
        BadCase{"wrong type",
                "\"speed\": 2.5",
                "\"speed\": \"fast\"",
                {"object 'Phase_Test/Bank/Door'", "Door.speed", "expected a number"}},
        BadCase{
            "missing binding target",
            "\"target\": \"Phase_Test/Bank/Door\", \"component\": \"Door\", \"operation\": "
            "\"Open\"",
            "\"target\": \"Phase_Test/Bank/Dor\", \"component\": \"Door\", \"operation\": \"Open\"",
            {"object 'Phase_Test'", "Switch.onPress", "Phase_Test/Bank/Dor"}},
        BadCase{"unknown operation",
                "\"operation\": \"Open\"",
                "\"operation\": \"Opn\"",
                {"Switch.onPress", "no operation 'Opn'"}},
        BadCase{"argument missing",
                "\"operation\": \"OpenBy\", \"argument\": 3",
                "\"operation\": \"OpenBy\"",
                {"Switch.onPress", "OpenBy takes a int"}},
        BadCase{"wrong argument",
                "\"argument\": 3",
                "\"argument\": \"three\"",
                {"Switch.onPress", "argument of Door.OpenBy"}},
        BadCase{"unknown component type",
                "{\"type\": \"Door\"}",
                "{\"type\": \"Dor\"}",
                {"object 'Phase_Test/Bank/Back'", "unknown component type 'Dor'"}},
        BadCase{"unknown enum value",
                "\"mode\": \"Fast\"",
                "\"mode\": \"Quick\"",
                {"Door.mode", "'Quick' is not one of: Slow, Fast"}},
        BadCase{"unknown object key",
                "\"position\": [1, 0, 0]",
                "\"positon\": [1, 0, 0]",
                {"object 'Phase_Test/Bank'", "positon", "unknown key"}},
        BadCase{"component reference to the wrong kind",
                "\"partner\": \"Phase_Test/Bank/Back\"",
                "\"partner\": \"Phase_Test/Bank\"",
                {"Door.partner", "no component"}},
        BadCase{"not JSON",
                "\"name\": \"Phase_Test\",",
                "\"name\": \"Phase_Test\" ,,",
                {"not valid JSON"}}));

TEST_F(TemplateTest, MissingTemplateLogsOnceAndReturnsNull) {
  LogCapture logs;
  EXPECT_EQ(LoadTemplate("Nope"), nullptr);
  // The second request fails again but adds no log line, so code that keeps asking does not flood
  // the log.
  EXPECT_EQ(LoadTemplate("Nope"), nullptr);
  EXPECT_EQ(logs.Count("Template 'Nope' not found"), 1u);
}

}  // namespace
}  // namespace sr

namespace sr {
namespace {

class Hookable : public Component {
 public:
  int objectWeight = 20;
  std::string label;
  void SetLabel(const std::string& s) { label = s; }
};
class HookableBomb : public Hookable {
 public:
  float fuse = 1;
};

TEST(Registry, BaseClassSettingsAndDuplicateNames) {
  test::TempAssets assets;
  Engine engine{EngineConfig{.assetDir = assets.dir()}};
  auto& r = engine.registry();
  // &HookableBomb::objectWeight has the type of a member of Hookable, where it is declared, so
  // Field and Operation have to accept pointers to members of a base class.
  r.Register<HookableBomb>("HookableBomb")
      .Field("objectWeight", &HookableBomb::objectWeight)  // declared on the base
      .Field("fuse", &HookableBomb::fuse)
      .Operation("SetLabel", &HookableBomb::SetLabel);
  r.Register<HookableBomb>("HookableBomb").Field("fuse", &HookableBomb::fuse);  // again: no-op
  // Still objectWeight and fuse: the repeated registration neither replaced the first one, which
  // would leave 1 field, nor added a third.
  EXPECT_EQ(r.Find("HookableBomb")->fields.size(), 2u);
  LogCapture logs;
  // A different class under a taken name is refused with a log line, and the name stays with
  // HookableBomb.
  r.Register<Hookable>("HookableBomb");
  EXPECT_TRUE(logs.Contains("already registered"));
  EXPECT_EQ(r.Find("HookableBomb")->cppType, std::type_index(typeid(HookableBomb)));

  assets.Write("templates/Bomb.json", R"({"name": "Bomb",
    "components": [{"type": "HookableBomb", "objectWeight": 30, "fuse": 2}],
    "children": [{"name": "Wire", "components": [{"type": "HookableBomb"}]}]})");
  GameObject* copy = Instantiate(*LoadTemplate("Bomb"));
  auto* b = copy->GetComponent<HookableBomb>();
  EXPECT_EQ(b->objectWeight, 30);
  EXPECT_FLOAT_EQ(b->fuse, 2);
  EXPECT_EQ(copy->GetComponent<Hookable>(), b) << "found through its base";

  Event<std::string> e;
  const ComponentType& t = *r.Find("HookableBomb");
  // Builds by hand what the loader makes from the target, component and operation keys of a file.
  e.bindings.push_back({copy, &t, t.FindOperation("SetLabel")});
  e.Invoke("lit");
  EXPECT_EQ(b->label, "lit");
}

}  // namespace
}  // namespace sr

namespace sr {
namespace {

// A phase made of copies of a person template, one with changed settings.
TEST_F(TemplateTest, TemplatesInsideTemplatesKeepTheirReferencesAndTakeOverrides) {
  // The handle names the template's own root, Person. Inside a phase the copies are called P1 and
  // P2, and the reference must still lead to the Body of the copy it sits in.
  assets.Write("templates/people/Person.json", R"({"name": "Person",
    "components": [{"type": "Door", "handle": "Person/Body", "speed": 1}],
    "children": [{"name": "Body", "components": [{"type": "Door"}]}]})");
  // Paths written in the outer file use the new names, as in Phase_People/P2/Body. P2's component
  // list is merged with Person's by type: the Door entry changes speed and keeps the handle, while
  // Switch, which Person lacks, is added.
  assets.Write("templates/phases/Phase_People.json", R"({"name": "Phase_People",
    "components": [{"type": "Switch", "onPress": [
      {"target": "Phase_People/P2/Body", "component": "Door", "operation": "Open"}]}],
    "children": [
      {"template": "Person", "name": "P1", "position": [1, 0, 0]},
      {"template": "Person", "name": "P2", "position": [2, 0, 0],
       "components": [{"type": "Door", "speed": 4}, {"type": "Switch"}],
       "children": [{"name": "Hat"}]}]})");
  GameObject* tpl = LoadTemplate("Phase_People");
  ASSERT_NE(tpl, nullptr);
  GameObject* copy = Instantiate(*tpl);
  GameObject& p1 = copy->transform().Find("P1")->gameObject();
  GameObject& p2 = copy->transform().Find("P2")->gameObject();
  EXPECT_EQ(p1.GetComponent<Door>()->handle.Get(), &p1.transform().Find("Body")->gameObject());
  EXPECT_EQ(p2.GetComponent<Door>()->handle.Get(), &p2.transform().Find("Body")->gameObject());
  EXPECT_FLOAT_EQ(p1.GetComponent<Door>()->speed, 1);
  EXPECT_FLOAT_EQ(p2.GetComponent<Door>()->speed, 4);
  EXPECT_EQ(p2.componentCount(), 2u) << "settings for the copy's Door, a new Switch";
  EXPECT_NE(p2.transform().Find("Hat"), nullptr);
  EXPECT_NEAR(p2.transform().position().x, 2, 1e-5);
  copy->GetComponent<Switch>()->Press();
  // The binding names P2, so P1's Body, a copy of the same object, stays shut.
  EXPECT_EQ(p2.transform().Find("Body")->gameObject().GetComponent<Door>()->opened, 1);
  EXPECT_EQ(p1.transform().Find("Body")->gameObject().GetComponent<Door>()->opened, 0);
}

TEST_F(TemplateTest, ATemplateCannotContainItself) {
  assets.Write("templates/Loop.json", R"({"name": "Loop", "children": [{"template": "Loop"}]})");
  LogCapture logs;
  // Refused while loading, since building a Loop inside each Loop would have no end.
  EXPECT_EQ(LoadTemplate("Loop"), nullptr);
  EXPECT_TRUE(logs.Contains("template 'Loop' would contain itself"));
}

}  // namespace
}  // namespace sr
