// Emotion bubbles, the hero's second figure, the gorilla and the cat volume.
#include "characters_fixture.h"
#include "platform/anim/anim.h"
#include "platform/physics/physics.h"

namespace sr::testing {
namespace {

using Around = CharactersTest;
using Emotion = EmojiBubbleController::Emotion;

// Covers what surrounds the people of a level: emotion bubbles, the hero's two shows, the gorilla
// that grabs a person and the volume that waits for the cat. Bubbles are requested through one
// controller, which decides from the game state, the person and the emotions on show whether a
// bubble appears. The other tests build their objects by hand, set the needed references and then
// run frames, as movement, contacts and delays happen only there.
TEST_F(Around, ScaredTwiceShowsOneBubbleHappyStillShows) {
  LoadGame();
  CharacterBehaviour& a = MakePerson("Person_Good_A", {-2, 0, 0});
  CharacterBehaviour& b = MakePerson("Person_Good_B", {0, 0, 0});
  CharacterBehaviour& c = MakePerson("Person_Good_C", {2, 0, 0});
  bubbles->SetEmojiOnCharacter(&a.transform(), Emotion::Scared);
  // Refused although it is for another person: the rule goes by emotion, so one Scared bubble
  // blocks the next until it is gone. Happy, asked for below, is a different emotion and passes.
  bubbles->SetEmojiOnCharacter(&b.transform(), Emotion::Scared);
  EXPECT_EQ(bubbles->bubblesShown, 1);
  bubbles->SetEmojiOnCharacter(&c.transform(), Emotion::Happy);
  EXPECT_EQ(bubbles->bubblesShown, 2);
  std::vector<EmojiBubbleView*> views;
  bubbles->gameObject().GetComponentsInChildren(views);
  ASSERT_EQ(views.size(), 2u);
  EXPECT_EQ(views[0]->sprite, "Scared");
  EXPECT_EQ(views[1]->sprite, "Happy");
  // The bubble follows its person, above it.
  Frames(5);
  // The offset of 0.75 runs along the person's own up direction, so the bubble of a tilted person
  // tilts with it.
  const Vec3 above = a.transform().position() + a.transform().up() * 0.75f;
  EXPECT_LT(Vec3::Distance(views[0]->transform().position(), above), 0.02f);
  // Once the bubbles are gone the same emotion shows again.
  Seconds(1.5f);
  EXPECT_FALSE(bubbles->isShowingEmotion);
  bubbles->SetEmojiOnCharacter(&b.transform(), Emotion::Scared);
  EXPECT_EQ(bubbles->bubblesShown, 3);
}

TEST_F(Around, TheShippedBubbleShowsItsEmotionAndTheFaceSaysItToo) {
  LoadGame();
  // Replaces the fixture's bubble with the shipped template, whose Icons child holds one object
  // for each emotion; only the one named after the emotion may be active.
  bubbles->emojiPrefab = TemplateRef{"EmojiBubble"};
  CharacterBehaviour& a = MakePerson("Person_Good_A", {0, 0, 0});
  Frames(2);
  Figure* face = a.gameObject().GetComponentInChildren<Figure>();
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->expression(), FigureExpression::Calm);
  bubbles->SetEmojiOnCharacter(&a.transform(), Emotion::Sad);
  std::vector<EmojiBubbleView*> views;
  bubbles->gameObject().GetComponentsInChildren(views);
  ASSERT_EQ(views.size(), 1u);
  Transform* icons = views[0]->transform().Find("Icons");
  ASSERT_NE(icons, nullptr);
  for (Transform* icon : icons->children())
    EXPECT_EQ(icon->gameObject().activeSelf(), icon->gameObject().name() == "Sad")
        << icon->gameObject().name();
  Frames(3);
  EXPECT_EQ(face->expression(), FigureExpression::Sad);
  Seconds(1.5f);  // the bubble is gone: the pose's own face again
  EXPECT_EQ(face->expression(), FigureExpression::Calm);
}

// Four requests are refused, each for a single reason: phase completed, phase about to end, not
// playing, target not a person. Each flag is put back before the next request, so that no refusal
// hides behind another.
TEST_F(Around, NoBubbleAfterThePhaseOrOutsidePlay) {
  LoadGame();
  CharacterBehaviour& a = MakePerson("Person_Good_A", {0, 0, 0});
  a.phaseCompleted = true;
  bubbles->SetEmojiOnCharacter(&a.transform(), Emotion::Scared);
  a.phaseCompleted = false;
  gm->waitingToEndPhase = true;
  bubbles->SetEmojiOnCharacter(&a.transform(), Emotion::Happy);
  gm->waitingToEndPhase = false;
  gm->areWePlaying = false;
  bubbles->SetEmojiOnCharacter(&a.transform(), Emotion::Cool);
  GameObject& prop = CreateGameObject("Prop");
  gm->areWePlaying = true;
  bubbles->SetEmojiOnCharacter(&prop.transform(), Emotion::Sad);  // not a person
  EXPECT_EQ(bubbles->bubblesShown, 0);
}

TEST_F(Around, AngryBubbleForABadPersonComingOnScreen) {
  LoadGame();
  CharacterBehaviour& bad = MakePerson("Person_Bad_A", {0, 0, 0});
  bad.hookingObject->isTemplate = false;
  // No request is made here; the bubble has to come from the running frames alone.
  Frames(4);
  EXPECT_EQ(bubbles->bubblesShown, 1);
  EXPECT_EQ(bubbles->lastEmotion, Emotion::Angry);
}

TEST_F(Around, PlayStartSwingsTheHeroAcrossTheTopThenHidesIt) {
  LoadGame();
  GameObject& hero = CreateGameObject("Hero");
  GameObject& swing = CreateGameObject("Swing", &hero.transform());
  swing.SetActive(false);
  auto& h = hero.AddComponent<HeroController>();
  // This is the object that is moved and switched on and off; it starts inactive, so that the show
  // itself must turn it on.
  h.parent = &swing;
  h.swingDuration = 1;
  h.swingOnStart = true;
  h.MakeAlterUp();  // what the game manager tells every listener as play starts
  EXPECT_TRUE(swing.activeSelf());
  const float x0 = swing.transform().position().x;
  Seconds(0.5f);
  const float xMid = swing.transform().position().x;
  const float yMid = swing.transform().position().y;
  // 0.95 s of a swing of 1 s: near the far side but still visible. The further 0.2 s below pass
  // the end, and the figure must be hidden again.
  Seconds(0.45f);
  const float xEnd = swing.transform().position().x;
  EXPECT_LT(x0, xMid);  // from one side to the other
  EXPECT_LT(xMid, xEnd);
  EXPECT_LT(yMid, swing.transform().position().y);  // lowest at the middle: a pendulum
  Seconds(0.2f);
  EXPECT_FALSE(swing.activeSelf());
}

// The side is worked out afresh from the phase each time. From a placed x of -2, two phases from
// the right both give 2, where a mere change of sign would give 2 and then -2; the third phase
// gives -2 again.
TEST_F(Around, AlterHeroSideFollowsThePhase) {
  LoadGame(3);
  GameObject& hero = CreateGameObject("Hero");
  GameObject& alter = CreateGameObject("Alter", &hero.transform());
  alter.transform().SetLocalPosition({-2, 5.5f, 0});
  auto& h = hero.AddComponent<HeroController>();
  h.alterHero = &alter;
  const bool fromRight[] = {true, true, false};
  const float expected[] = {2, 2, -2};
  for (int i = 0; i < 3; ++i) {
    LevelView* p = gm->currentLevelComposition[static_cast<size_t>(i)].Get();
    p->heroShowsFromRight = fromRight[i];
    gm->currentPhase = p;
    h.MakeAlterDown();
    EXPECT_TRUE(alter.activeSelf());
    EXPECT_FLOAT_EQ(alter.transform().localPosition().x, expected[i]) << "phase " << i;
    Seconds(0.3f);
    EXPECT_NEAR(alter.transform().localPosition().y, 1.9f, 1e-3f);
    h.MakeAlterUp();
    Seconds(0.2f);
    EXPECT_FALSE(alter.activeSelf());
  }
}

// Plain pointers into the scene, which owns both objects; they are valid only as long as the
// gorilla exists.
struct Gorilla {
  GorillaCharacterCatcher* catcher;
  GameObject* handler;
};

// Built inactive so that the catcher has its hand before it comes alive. The walking flag is set
// at the start so that a catch can be seen to clear it.
Gorilla MakeGorilla(Vec3 pos) {
  GameObject& g = CreateGameObject("Gorilla");
  g.SetActive(false);
  g.transform().SetPosition(pos);
  g.AddComponent<BoxCollider>().SetSize({0.6f, 1.5f, 1});
  g.AddComponent<Rigidbody>().SetKinematic(true);
  auto& anim = g.AddComponent<Animator>();
  anim.SetBool("isWalking", true);
  GameObject& hand = CreateGameObject("Hand", &g.transform());
  auto& c = g.AddComponent<GorillaCharacterCatcher>();
  c.attachmentHandler = &hand;
  g.SetActive(true);
  return {&c, &hand};
}

TEST_F(Around, GorillaCatchesOnceAndLosesAfterThreeRealSeconds) {
  LoadGame();
  CharacterBehaviour& a = MakePerson("Person_Good_A", {0, 0.01f, 0});
  CharacterBehaviour& b = MakePerson("Person_Good_B", {0.9f, 0.01f, 0});
  a.rb->SetKinematic(false);
  b.rb->SetKinematic(false);
  Gorilla g = MakeGorilla({0.5f, 0.75f, 0});
  Frames(3);
  EXPECT_FALSE(g.catcher->isAbleToCatch);
  // The gorilla stands between both people and either may be touched first, so the test counts the
  // catches instead of naming the person.
  const int caught = (a.hookingObject->attachToAnotherObject ? 1 : 0) +
                     (b.hookingObject->attachToAnotherObject ? 1 : 0);
  EXPECT_EQ(caught, 1);
  Animator* anim = g.catcher->gameObject().GetComponent<Animator>();
  EXPECT_TRUE(anim->GetBool("isChestHit"));
  EXPECT_FALSE(anim->GetBool("isWalking"));
  // With the 3 frames above this makes 173, about 2.88 s at 60 frames a second, just before the
  // loss; 15 more give 188, about 3.13 s, just after it.
  Frames(170);
  EXPECT_FALSE(gm->levelDecided);
  Frames(15);
  EXPECT_TRUE(gm->levelDecided);
}

TEST_F(Around, GorillaLossDroppedOncePhaseChanged) {
  LoadGame(2);
  CharacterBehaviour& a = MakePerson("Person_Good_A", {0, 0.01f, 0});
  a.rb->SetKinematic(false);
  Gorilla g = MakeGorilla({0.5f, 0.75f, 0});
  Frames(3);
  ASSERT_FALSE(g.catcher->isAbleToCatch);
  gm->currentPhaseIndex = 1;  // the phase ended meanwhile
  // Together 203 frames, well past three seconds, so the pending loss has come due and was dropped
  // because the phase index is no longer that of the catch.
  Frames(200);
  EXPECT_FALSE(gm->levelDecided);
}

TEST_F(Around, CatVolumeRaisesItsEvent) {
  LoadGame();
  GameObject& volume = MakeBox("CatTrap", {0, 0.5f, 0}, {1, 1, 1}, "", "", true);
  GameObject& cat = CreateGameObject("Cat");
  cat.transform().SetPosition({5, 0.5f, 0});
  cat.AddComponent<SphereCollider>().SetRadius(0.2f);
  cat.AddComponent<Rigidbody>().SetKinematic(true);
  GameObject& dog = CreateGameObject("Dog");
  // The dog stands inside the volume from the start and must not raise the event; only the object
  // set as the cat counts.
  dog.transform().SetPosition({0, 0.5f, 0});
  dog.AddComponent<SphereCollider>().SetRadius(0.2f);
  dog.AddComponent<Rigidbody>().SetKinematic(true);
  auto& k = volume.AddComponent<CatKiller>();
  k.cat = &cat;
  int raised = 0;
  k.OnCatKilled.AddListener([&] { ++raised; });
  Frames(2);
  EXPECT_EQ(raised, 0);
  // Moved in from x = 5. Two frames inside raise the event once, not once a frame.
  cat.transform().SetPosition({0, 0.5f, 0});
  Frames(2);
  EXPECT_EQ(raised, 1);
}

}  // namespace
}  // namespace sr::testing
