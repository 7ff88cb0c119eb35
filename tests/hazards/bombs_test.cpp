// The shockwave, the bank-door bomb, the timed bomb and the armed bomb's marker.
#include "hazards/armed_bomb_sequence_controller.h"
#include "hazards/bomb_controller.h"
#include "hazards/bomb_countdown.h"
#include "hazards/explosion_shockwave.h"
#include "hazards_fixture.h"

namespace sr::testing {
namespace {

// Counts how often the web is broken and lets go of its object as it breaks. The target is tested
// first, so a break after the object is gone only counts.
class FakeWeb : public WebHook {
 public:
  Ref<HookingObject> target;
  int breaks = 0;
  void BreakHook() override {
    ++breaks;
    if (HookingObject* o = target.Get()) o->ReleaseWeight();
  }
};

// Counts explosions in place of a real character, so a test can tell one death from two.
class FakePerson : public Component, public HookPerson {
 public:
  int explosions = 0;
  void Explode() override { ++explosions; }
};

class Bombs : public HazardsTest {
 protected:
  // Builds the object inactive and activates it last, so HookingObject wakes with its body, its
  // colliders and, for a person, the FakePerson already there. Gravity is off, so the object stays
  // where it was put until a blast moves it.
  HookingObject& Object(const std::string& name, Vec3 at, bool person = false) {
    GameObject& g = Make(name, at, false);
    g.AddComponent<Rigidbody>().SetUseGravity(false);
    g.AddComponent<BoxCollider>().SetSize({0.4f, 0.4f, 0.4f});
    // A second collider on a child: the wave still hits the object once.
    GameObject& part = CreateGameObject("Part", &g.transform());
    part.transform().SetLocalPosition({0, 0.3f, 0});
    part.AddComponent<BoxCollider>().SetSize({0.2f, 0.2f, 0.2f});
    if (person) g.AddComponent<FakePerson>();
    auto& h = g.AddComponent<HookingObject>();
    h.isTemplate = false;
    g.SetActive(true);
    if (person) h.isCharacter = true;
    return h;
  }
  // Each call hangs one more web on the object. The target is set before AddHook, so a break at
  // any later time can release the weight.
  FakeWeb& Web(HookingObject& obj) {
    GameObject& g = CreateGameObject("Web");
    auto& w = g.AddComponent<FakeWeb>();
    w.target = &obj;
    obj.AddHook(w);
    return w;
  }
  ExplosionShockwave& Wave(Vec3 at) {
    GameObject& g = CreateGameObject("Wave");
    g.transform().SetPosition(at);
    g.AddComponent<SphereCollider>().SetTrigger(true);
    return g.AddComponent<ExplosionShockwave>();
  }
};

TEST_F(Bombs, AShockwaveKillsWebbedPeopleAndUnsavesObjectsOncePerObject) {
  LoadGame();
  HookingObject& person = Object("Person", {0.5f, 3, 0}, true);
  Web(person);
  Web(person);
  HookingObject& crate = Object("Crate", {-0.6f, 3, 0});
  FakeWeb& web = Web(crate);
  Web(crate);
  phase->interactiveObjects.emplace_back(&crate);
  crate.SetObjectAsSaved(true);
  ASSERT_TRUE(crate.isSaved);
  HookingObject& landed = Object("Landed", {0, 2.4f, 0});
  landed.isSaved = true;
  landed.savedByFloor = true;
  // Read after the crate was secured, so losing the crate must bring it down by exactly one,
  // though the crate has two colliders and two webs.
  const int secured = gm->securedObjects;
  Frames(2);

  ExplosionShockwave& wave = Wave({0, 3, 0});
  wave.MakeShockwave(2);
  Frames(12);
  EXPECT_EQ(person.GetComponent<FakePerson>()->explosions, 1) << "held by webs, still dies";
  EXPECT_FALSE(crate.isSaved);
  EXPECT_EQ(gm->securedObjects, secured - 1) << "taken off the secured count once";
  EXPECT_EQ(web.breaks, 1);
  // The crate stands at x -0.6 and the blast at x 0, so away means a negative x.
  EXPECT_LT(crate.GetComponent<Rigidbody>()->velocity().x, 0) << "thrown away from the blast";
  EXPECT_TRUE(landed.isSaved) << "saved by the floor";
  EXPECT_FALSE(wave.gameObject().activeSelf()) << "gone once grown";
}

TEST_F(Bombs, TheBankDoorBlowsOpenUnlessTheBombIsDefusedInTime) {
  enum Case { NotDefused, DefusedWhileFlashing, DefusedAfterTheBlast, PhaseEnding, PhaseOver };
  for (Case c : {NotDefused, DefusedWhileFlashing, DefusedAfterTheBlast, PhaseEnding, PhaseOver}) {
    SCOPED_TRACE(c);
    LoadGame();
    GameObject& door = Make("Door", {0, 1, 0});
    GameObject& open = Make("Open", {2, 1, 0});
    open.transform().SetLocalScale({1, 1, 0.2f});
    GameObject& g = Make("Bomb", {0, 1, -0.2f}, false);
    auto& renderer = g.AddComponent<MeshRenderer>();
    renderer.material().SetColor("_MainColor", Color::White());
    auto& bomb = g.AddComponent<BombController>();
    bomb.bankDoor = &door;
    bomb.finalPosition = &open;
    g.SetActive(true);
    bomb.StartCountdown();
    Seconds(2.1f);  // the second half of the default 4 s: flashing
    EXPECT_TRUE(bomb.isFlashing());
    if (c == DefusedWhileFlashing) {
      bomb.DefuseBomb();
      EXPECT_FALSE(bomb.isFlashing());
      EXPECT_EQ(renderer.material().GetColor("_MainColor"), Color::White());
    }
    // Both changes come after the flashing has begun, so the bomb has to look at the phase when
    // the fuse runs out, not only at the start.
    if (c == PhaseEnding) gm->waitingToEndPhase = true;
    if (c == PhaseOver) gm->currentPhase = gm->currentLevelComposition[1];
    // 2.1 s and 2.0 s make 4.1 s, just past the 4 s fuse.
    Seconds(2.0f);
    const bool blast = c == NotDefused || c == DefusedAfterTheBlast;
    EXPECT_EQ(bomb.exploded, blast);
    EXPECT_FALSE(bomb.isFlashing());
    // The blast puts the door where finalPosition stands, at x 2; without a blast it stays at x 0.
    EXPECT_EQ(door.transform().localPosition().x, blast ? 2 : 0);
    // Too late to keep the door shut, but still in time to call off the loss, which otherwise
    // follows the blast within the next 0.6 s.
    if (c == DefusedAfterTheBlast) bomb.DefuseBomb();
    Seconds(0.6f);
    EXPECT_EQ(gm->levelDecided, c == NotDefused);
  }
}

TEST_F(Bombs, ATimedBombCountsGameTimeAndOnlyGoesOffInPlay) {
  for (int c = 0; c < 3; ++c) {
    SCOPED_TRACE(c);
    LoadGame();
    GameObject& g = Make("Bomb");
    auto& bomb = g.AddComponent<BombCountdown>();
    int explosions = 0;
    bomb.OnBombExplosion.AddListener([&] { ++explosions; });
    // Set after LoadGame, which puts the scale back to 1. At half speed the 1 s fuse lasts 2 s of
    // frames: 0.6 s have burnt after 1.2 s, and 1.1 s after 2.2 s.
    Time::SetTimeScale(0.5f);
    bomb.StartBombTimer(1);
    Seconds(1.2f);
    EXPECT_EQ(explosions, 0) << "a slowed game slows the fuse";
    if (c == 1) bomb.SaveBomb();
    if (c == 2) gm->waitingToEndPhase = true;
    Seconds(1.0f);
    EXPECT_EQ(explosions, c == 0 ? 1 : 0);
    EXPECT_EQ(gm->levelDecided, c == 0);
    // In the first case the bomb has gone off already, and a direct call must not raise the event
    // again.
    bomb.MakeBombExplode();
    EXPECT_LE(explosions, 1);
  }
}

class ArmedBomb : public HazardsTest {
 protected:
  // Lays the spots out in a row at y 2, from x -1 in steps of 1, with the core below them at y 1.
  // The marker starts hidden, and everything is wired before the bomb wakes.
  ArmedBombSequenceController& MakeBomb(int parts) {
    GameObject& g = Make("Bomb", {}, false);
    auto& a = g.AddComponent<ArmedBombSequenceController>();
    for (int i = 0; i < parts; ++i) {
      GameObject& spot = CreateGameObject("Spot" + std::to_string(i), &g.transform());
      spot.transform().SetPosition({-1.0f + i, 2, 0});
      a.targetPlaceholders.emplace_back(&spot);
    }
    GameObject& marker = CreateGameObject("Marker", &g.transform());
    marker.SetActive(false);
    a.sequenceMarker = &marker;
    GameObject& core = CreateGameObject("Core", &g.transform());
    core.transform().SetPosition({0, 1, 0});
    core.transform().SetLocalScale({2, 2, 2});
    a.bombPlaceholder = &core;
    a.OnWrongSequence.AddListener([this] { ++wrong; });
    g.SetActive(true);
    return a;
  }
  Vec3 MarkerAt(ArmedBombSequenceController& a) { return a.sequenceMarker->transform().position(); }
  // Waits until the marker has just left `part` for the next spot.
  void UntilMarkerLeaves(ArmedBombSequenceController& a, int part) {
    // previousPlaceholder is a place in targetPlaceholdersIndex, whose entries are part numbers;
    // it is read only while a change is under way. The wait gives up after 600 frames, ten
    // seconds.
    for (int i = 0;
         i < 600 &&
         !(a.CurrentPart() != part && a.changingPlaceholder &&
           a.targetPlaceholdersIndex[static_cast<size_t>(a.previousPlaceholder)] == part);
         ++i)
      Frames(1);
  }
  int wrong = 0;
};

TEST_F(ArmedBomb, PartsPulledInTheMarkersOrderDefuseItAndTheMarkerEndsOnTheBomb) {
  LoadGame();
  auto& a = MakeBomb(3);
  a.StartSequence();
  EXPECT_TRUE(a.sequenceMarker->activeSelf());
  for (int step = 0; step < 3; ++step) {
    Seconds(0.5f);
    // The last part blinks: the marker may be on its hidden spot.
    const int part = step < 2 ? a.CurrentPart() : a.targetPlaceholdersIndex[0];
    ASSERT_GE(part, 0);
    EXPECT_TRUE(a.CheckHookingObject(part));
    a.DetachHookingObject(part);
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_TRUE(a.AllPartsPulled());
  Seconds(0.5f);
  EXPECT_FALSE(a.isSequenceActive);
  EXPECT_NEAR(Vec3::Distance(MarkerAt(a), {0, 1, 0}), 0, 1e-3f) << "the marker rests on the bomb";
  Seconds(3);
  EXPECT_NEAR(Vec3::Distance(MarkerAt(a), {0, 1, 0}), 0, 1e-3f) << "and stays there";
}

TEST_F(ArmedBomb, ThePartJustLeftCountsOnlyInTheGraceWindow) {
  for (float late : {0.0f, 0.1f}) {
    SCOPED_TRACE(late);
    LoadGame();
    // The counter belongs to the fixture, not to the scene, so LoadGame does not clear it.
    wrong = 0;
    auto& a = MakeBomb(3);
    a.StartSequence();
    Seconds(0.3f);
    UntilMarkerLeaves(a, 0);
    // 0 s pulls on the very frame the marker was seen to leave; 0.1 s is six frames later, outside
    // the window.
    Seconds(late);
    a.CheckHookingObject(0);
    a.DetachHookingObject(0);
    EXPECT_EQ(wrong, late > 0 ? 1 : 0) << "hit and pulled off: one wrong pull";
    if (late == 0) {
      // The marker stays on the part it went to.
      EXPECT_EQ(a.CurrentPart(), 1);
    }
  }
}

TEST_F(ArmedBomb, WithOneEntryLeftAnyPullIsAcceptedAndAOnePartBombReachesTheBomb) {
  LoadGame();
  auto& one = MakeBomb(1);
  one.StartSequence();
  Seconds(0.5f);
  EXPECT_TRUE(one.CheckHookingObject(0));
  one.DetachHookingObject(0);
  Seconds(0.5f);
  EXPECT_EQ(wrong, 0);
  EXPECT_FALSE(one.isSequenceActive);
  EXPECT_NEAR(Vec3::Distance(MarkerAt(one), {0, 1, 0}), 0, 1e-3f);

  // Two parts: after the first, the marker blinks between the last part and a hidden spot;
  // any pull is then accepted only while one entry is left.
  auto& two = MakeBomb(2);
  two.StartSequence();
  Seconds(0.5f);
  two.DetachHookingObject(two.CurrentPart());
  ASSERT_TRUE(two.lastPlaceholder);
  EXPECT_EQ(two.targetPlaceholdersIndex.back(), ArmedBombSequenceController::FINAL_PLACEHOLDER);
  // The hidden spot was added at the back, so the front entry is the last real part.
  const int remaining = two.targetPlaceholdersIndex[0];
  Seconds(2.3f);
  two.DetachHookingObject(remaining);
  EXPECT_EQ(wrong, 0);
  EXPECT_TRUE(two.AllPartsPulled());
  Seconds(0.5f);
  EXPECT_NEAR(Vec3::Distance(MarkerAt(two), {0, 1, 0}), 0, 1e-3f);
}

}  // namespace
}  // namespace sr::testing
