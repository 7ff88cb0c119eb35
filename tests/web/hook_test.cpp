// A web's life after it sticks: the weight rule and its timers, joints, bending,
// explosions, misses, the line and the strands.
#include "platform/physics/physics.h"
#include "web_fixture.h"

namespace sr::testing {
namespace {

// The tests measure rope lengths from ToWorld(Top(0.25f)), so their webs must start there. Catch
// and ThrowLeft see to that; a bare Throw starts there only while throwCount is even.
class HookTest : public WebTest {
 public:
  // The top-left origin (even throws) and a point straight below it.
  Vec3 Below(float y) {
    const Vec3 origin = ToWorld(Top(0.25f));
    return {origin.x, y, 0};
  }
  // Throws from the top-left origin (even throw count) at a point below it.
  HookBehaviour* ThrowLeft(Vec3 at) {
    // An odd count is raised to the next even one, for example 1 to 2, so repeated throws in one
    // test share the same origin and fall along the same vertical line.
    if (shooter->throwCount % 2 != 0) ++shooter->throwCount;
    return Throw(at);
  }
  // Uses EXPECT because gtest's ASSERT macros need a function that returns void. A failed catch is
  // therefore reported and the test goes on with the returned web.
  HookBehaviour* Catch(HookingObject& o) {
    HookBehaviour* h = ThrowLeft(o.transform().position());
    EXPECT_TRUE(UntilImpact(h));
    EXPECT_EQ(h->attachedObject.Get(), &o);
    return h;
  }
};

// One web carries 10, so a weight of 20 stays unsupported and the web's timer runs out. The number
// shows how many webs are still needed: empty before the first catch, 1 with 10 of 20 held, 2
// again after the snap.
TEST_F(HookTest, OneWebOnWeightTwentyFlashesThenSnaps) {
  StartLevel("W");
  HookingObject& o = MakeObject("Crate", Below(0.8f), 20, true, "Pickable", true);
  EXPECT_EQ(NumberText(o), "");
  HookBehaviour* h = Catch(o);
  EXPECT_EQ(o.supportedWeight, 10);
  EXPECT_EQ(NumberText(o), "1");
  EXPECT_TRUE(ViewJoint(h->activeJoint).exists);
  EXPECT_EQ(ViewJoint(h->activeJoint).spring, 20);
  EXPECT_TRUE(h->colorBreakTween.IsActive()) << "flashing";
  // The three waits add up to 0.1, 0.3 and 0.4 s after impact, so the checks fall on both sides of
  // the 0.35 s limit.
  GameSeconds(0.1f);
  const Color c = LineColor(h->gameObject());
  EXPECT_GT(c.r, 0.9f);
  EXPECT_LT(c.g, 0.5f) << "towards the red breaking colour";
  GameSeconds(0.2f);
  EXPECT_FALSE(h->broken) << "still inside its 0.35 s";
  GameSeconds(0.1f);
  EXPECT_TRUE(h->broken);
  EXPECT_EQ(o.supportedWeight, 0);
  EXPECT_TRUE(o.activeHooks.empty());
  EXPECT_FALSE(ViewJoint(h->activeJoint).exists);
  EXPECT_EQ(NumberText(o), "2");
  EXPECT_FALSE(LineEnabled(h->gameObject()));
  EXPECT_FALSE(o.isSaved);
}

TEST_F(HookTest, TwoWebsApartSaveTheObjectAndStopTheFlash) {
  StartLevel("W");
  HookingObject& o = MakeObject("Crate", Below(0.8f), 20, true, "Pickable", true);
  // Same origin, same flight: they land 0.2 s apart.
  HookBehaviour* first = ThrowLeft(o.transform().position());
  // This gap must stay below the first web's 0.35 s grace, or that web would snap before the
  // second one lands and the weight would never reach 20.
  GameSeconds(0.2f);
  HookBehaviour* second = ThrowLeft(o.transform().position());
  ASSERT_TRUE(UntilImpact(first));
  EXPECT_EQ(o.supportedWeight, 10);
  EXPECT_TRUE(first->colorBreakTween.IsActive());
  ASSERT_TRUE(UntilImpact(second));
  EXPECT_FALSE(first->broken);
  EXPECT_EQ(o.supportedWeight, 20);
  EXPECT_TRUE(o.isSaved);
  // The flash is checked only after two frames, whereas the weight and isSaved are already right
  // at the second impact.
  Frames(2);
  EXPECT_FALSE(first->colorBreakTween.IsActive());
  EXPECT_NEAR(LineColor(first->gameObject()).g, first->normalColor.g, 1e-3) << "colour reset";
  // Well past 0.35 s, which shows that the timers of both webs were stopped and not just
  // prolonged.
  GameSeconds(1.0f);
  EXPECT_FALSE(first->broken);
  EXPECT_FALSE(second->broken);
  EXPECT_EQ(o.supportedWeight, 20);
  EXPECT_EQ(o.activeHooks.size(), 2u);
}

TEST_F(HookTest, AThirdWebOnlyAddsWeight) {
  StartLevel("W");
  HookingObject& o = MakeObject("Crate", Below(0.8f), 20, true, "Pickable", true);
  Catch(o);
  Catch(o);
  // Read after the second web has saved the crate, so an unchanged value below proves that a third
  // web does not count the same object twice.
  const int secured = gm->securedObjects;
  HookBehaviour* third = Catch(o);
  EXPECT_EQ(o.supportedWeight, 30);
  EXPECT_EQ(gm->securedObjects, secured);
  EXPECT_FALSE(third->colorBreakTween.IsActive());
  GameSeconds(1);
  EXPECT_EQ(o.supportedWeight, 30);
}

// Each new web gives the older webs on the object their grace again: three webs 0.25 s apart
// hold a weight-30 object, where the first alone would snap 0.35 s after it landed.
TEST_F(HookTest, ANewWebRestartsTheOlderWebsGrace) {
  StartLevel("W");
  HookingObject& o = MakeObject("Crate", Below(0.8f), 30, true, "Pickable", true);
  std::vector<HookBehaviour*> webs;
  // Counted from the first landing, the webs land at about 0, 0.25 and 0.5 s. Without a restart
  // the first would snap at 0.35 s, leaving 20 of 30 when the third arrives.
  for (int i = 0; i < 3; ++i) {
    if (i > 0) GameSeconds(0.25f);
    webs.push_back(ThrowLeft(o.transform().position()));
  }
  for (HookBehaviour* h : webs) ASSERT_TRUE(UntilImpact(h));
  EXPECT_TRUE(o.isSaved);
  EXPECT_EQ(o.supportedWeight, 30);
  GameSeconds(1);
  for (HookBehaviour* h : webs) EXPECT_FALSE(h->broken);
}

// The retract amount comes from the caught object, each later rule winning: hard to lift
// 0.15, hardPullWhenHooked 0.1, a pullingForce of its own.
TEST_F(HookTest, TheCaughtObjectOverridesTheRetract) {
  // The third and fourth rows fix the order. With both flags set the result is 0.1 although 0.15
  // is larger, so the later rule replaces the value instead of the larger one winning; a
  // pullingForce of 0 counts as not set, while 0.3 replaces both.
  struct Case {
    bool hardToLift, hardPull;
    float pulling, retract;
  } cases[] = {{true, false, 0, 0.15f},
               {false, true, 0, 0.1f},
               {true, true, 0, 0.1f},
               {true, true, 0.3f, 0.3f},
               {false, false, 0.25f, 0.25f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.retract);
    StartLevel("W");
    HookingObject& o = MakeObject("Crate", Below(0.6f), 10);  // one web holds it
    o.hardToLiftObject = c.hardToLift;
    o.hardPullWhenHooked = c.hardPull;
    o.pullingForce = c.pulling;
    HookBehaviour* h = Catch(o);
    EXPECT_FLOAT_EQ(h->retractForce, c.retract);
    // The limit is the distance from origin to web end less the retract, read straight after
    // impact because the rope is later relaxed to a new length. A distance of 2 with a retract of
    // 0.15 would give 1.85.
    const float d = Vec3::Distance(ToWorld(Top(0.25f)), h->transform().position());
    EXPECT_NEAR(ViewJoint(h->activeJoint).limit, d - c.retract, 0.02f);
  }
  // A person is pulled only with hardPullWhenHooked.
  StartLevel("W");
  HookingObject& person = MakePerson("P", Below(0.8f));
  person.hardPullWhenHooked = true;
  HookBehaviour* h = Catch(person);
  const float d = Vec3::Distance(ToWorld(Top(0.25f)), h->transform().position());
  EXPECT_NEAR(ViewJoint(h->activeJoint).limit, d - 0.1f, 0.02f);
}

// The same crate and single web as in the snapping test, but in phase SB the web holds for 17.5 s.
// The checks at 17.3 and 17.7 s enclose that moment.
TEST_F(HookTest, SuperBossWebsWaitLongAndDoNotFlash) {
  StartLevel("SB");
  HookingObject& o = MakeObject("Boss", Below(0.8f), 20, true, "Pickable", true);
  HookBehaviour* h = Catch(o);
  EXPECT_FLOAT_EQ(h->hookDuration, 17.5f);
  EXPECT_FALSE(h->colorBreakTween.IsActive());
  GameSeconds(17.3f);
  EXPECT_FALSE(h->broken);
  GameSeconds(0.4f);
  EXPECT_TRUE(h->broken);
}

// For W the checks come at 0.35, 0.45, 0.75 and 0.9 s: the flight ends at 0.4 and the retract at
// 0.8. XL flies until 1.0 and is gone after 1.4. A miss sets hasImpacted too, so only
// attachedObject tells a catch from a miss.
TEST_F(HookTest, AMissRetractsAndGoes) {
  struct Case {
    std::string phase;
    float flight;
  };
  for (const Case& c : {Case{"W", 0.4f}, Case{"XL", 1.0f}}) {
    SCOPED_TRACE(c.phase);
    StartLevel(c.phase);
    HookBehaviour* h = ThrowLeft(Below(-2.5f));
    ASSERT_NE(h, nullptr);
    // The Ref turns false once the pack is destroyed, which makes the last check possible. The raw
    // pointer h must not be read after that point.
    Ref<HookPack> pack(h->pack);
    EXPECT_FLOAT_EQ(h->maxLifeTime, c.flight);
    GameSeconds(c.flight - 0.05f);
    EXPECT_FALSE(h->hasImpacted) << "still flying";
    GameSeconds(0.1f);
    EXPECT_TRUE(h->hasImpacted) << "retracting";
    EXPECT_TRUE(pack);
    GameSeconds(0.3f);
    EXPECT_TRUE(pack) << "the retract takes 0.4 s";
    GameSeconds(0.15f);
    EXPECT_FALSE(pack);
  }
}

TEST_F(HookTest, APersonSwingsUnpunchedAnObjectIsPunchedThenRelaxed) {
  StartLevel("W");
  HookingObject& person = MakePerson("P", Below(0.8f));
  HookBehaviour* hp = Catch(person);
  const JointView pj = ViewJoint(hp->activeJoint);
  EXPECT_TRUE(pj.angularLimited) << "no spinning on the rope";
  const float personDistance = Vec3::Distance(ToWorld(Top(0.25f)), hp->transform().position());
  // The tolerance of 0.06 is smaller than the 0.1 of the smallest retract rule, so a person who
  // was pulled by it would fail here.
  EXPECT_NEAR(pj.limit, personDistance, 0.06f) << "no retract for a person";
  EXPECT_EQ(person.gameObject().GetComponent<FakePerson>()->hooked, 1);

  // The person hangs at 0.8, right above where the crate will be at 0.6, and would catch the next
  // web. The frame lets the destruction take effect before the crate is made.
  Destroy(&person.gameObject());
  Frames(1);
  HookingObject& o = MakeObject("Crate", Below(0.6f), 10, false);  // one web holds it
  o.transform().SetPosition(Below(0.6f));
  // Without gravity, a downward velocity after the catch can come only from the punch.
  o.rBody->SetUseGravity(false);
  HookBehaviour* h = Catch(o);
  const JointView j = ViewJoint(h->activeJoint);
  EXPECT_FALSE(j.angularLimited);
  const float d = Vec3::Distance(ToWorld(Top(0.25f)), h->transform().position());
  EXPECT_NEAR(j.limit, d - h->retractForce, 0.02f) << "pulled a little";
  Frames(1);
  const Vec3 v = BodyVelocity(o.gameObject());
  EXPECT_LT(v.y, -0.05f) << "punched along the flight";
  GameSeconds(0.35f);
  const float now = Vec3::Distance(ToWorld(Top(0.25f)), h->transform().position());
  EXPECT_NEAR(ViewJoint(h->activeJoint).limit, now - 0.04f, 0.05f) << "relaxed to the new distance";
}

// A post the straight rope from a to b passes 0.1 from its centre.
Vec3 PostOn(Vec3 a, Vec3 b, float t) {
  // Turning the direction by 90 degrees gives the sideways offset: a rope going straight down, (0,
  // -1), moves the post by (0.1, 0). With a radius of 0.15 the post still blocks the rope, and the
  // offset leaves one side as the shorter way round.
  const Vec3 d = (b - a).Normalized();
  return Vec3::Lerp(a, b, t) + Vec3{-d.y, d.x, 0} * 0.1f;
}

TEST_F(HookTest, ARopeBendsAtEachObstacleOutsideIt) {
  StartLevel("W");
  HookingObject& o = MakeObject("Crate", Below(0.8f), 10);  // held by one web
  HookBehaviour* h = Catch(o);
  HookWobbleEffect* wobble = h->GetComponent<HookWobbleEffect>();
  Frames(20);
  EXPECT_TRUE(wobble->wrappedPositions.empty()) << "its own object never bends the rope";

  const Vec3 origin = ToWorld(Top(0.25f));
  // The post is placed on the line the rope will take once the crate has moved 1.6 sideways, so
  // the old vertical rope is clear of it and the bend comes from the move.
  const Vec3 end1 = h->transform().position() + Vec3{1.6f, 0, 0};
  const Vec3 post1 = PostOn(origin, end1, 0.4f);
  MakeSphere("Post1", post1, 0.15f);
  o.transform().SetPosition(o.transform().position() + Vec3{1.6f, 0, 0});
  Frames(2);
  ASSERT_EQ(wobble->wrappedPositions.size(), 1u);
  const Vec3 w1 = wobble->wrappedPositions[0];
  // From here on the free part of the rope runs from the bend to the web end, so lastHookOrigin
  // has to follow the newest bend.
  EXPECT_EQ(h->lastHookOrigin, w1);
  EXPECT_NEAR(Vec3::Distance(w1, post1), 0.15f + 0.15f, 1e-3) << "0.15 outside the post";
  ASSERT_TRUE(ViewJoint(h->activeJoint).exists);
  EXPECT_LT(Vec3::Distance(ViewJoint(h->activeJoint).anchorWorld, h->transform().position()),
            0.05f);
  Frames(10);
  EXPECT_EQ(wobble->wrappedPositions.size(), 1u) << "no wrap every frame";

  // Around a second obstacle.
  const Vec3 end2 = h->transform().position() + Vec3{0, -1.5f, 0};
  // Measured from the first bend and not from the origin, because only the stretch between the
  // last bend and the web end can meet the new post.
  const Vec3 post2 = PostOn(w1, end2, 0.5f);
  MakeSphere("Post2", post2, 0.15f);
  o.transform().SetPosition(o.transform().position() + Vec3{0, -1.5f, 0});
  Frames(2);
  ASSERT_EQ(wobble->wrappedPositions.size(), 2u);
  EXPECT_NEAR(Vec3::Distance(wobble->wrappedPositions[1], post2), 0.3f, 1e-3);
  Frames(1);
  EXPECT_EQ(LinePoints(h->gameObject()), 4) << "origin, two bends, web end";
  EXPECT_EQ(LinePoint(h->gameObject(), 1), w1);
}

TEST_F(HookTest, TheJointAnchorIsInTheBodysFrameAfterAWrap) {
  StartLevel("W");
  // A body whose collider sits on a turned, shifted child.
  const Vec3 origin = ToWorld(Top(0.25f));
  GameObject& body = MakeBox("Body", {origin.x - 0.5f, 0.8f, 0}, {0.1f, 0.1f, 0.1f}, true);
  InPhase(body);
  GameObject& part = CreateGameObject("Part", &body.transform());
  part.transform().SetLocalPosition({0.5f, 0, 0});
  // The shift and the turn make the child's frame differ from the body's. An anchor worked out in
  // the child's frame but used in the body's would land far outside the 0.02 allowed below.
  part.transform().SetLocalRotation(Quat::Euler(0, 0, 40));
  part.SetLayer(LayerMask::NameToLayer("Pickable"));
  part.AddComponent<BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});
  HookBehaviour* h = ThrowLeft({origin.x, 0.8f, 0});
  ASSERT_TRUE(UntilImpact(h));
  ASSERT_TRUE(ViewJoint(h->activeJoint).exists);
  const Vec3 end = h->transform().position() + Vec3{1.6f, 0, 0};
  MakeSphere("Post", PostOn(origin, end, 0.4f), 0.15f);
  body.transform().SetPosition(body.transform().position() + Vec3{1.6f, 0, 0});
  Frames(2);
  ASSERT_EQ(h->GetComponent<HookWobbleEffect>()->wrappedPositions.size(), 1u);
  Frames(1);
  const JointView j = ViewJoint(h->activeJoint);
  ASSERT_TRUE(j.exists);
  EXPECT_LT(Vec3::Distance(j.anchorWorld, h->transform().position()), 0.02f)
      << "the rope holds where the web end is";
}

TEST_F(HookTest, ARopeNeverGetsShorterThanItsMinimum) {
  StartLevel("W");
  const Vec3 origin = ToWorld(Top(0.25f));
  // So close to the origin, the distance less the retract can fall below kMinRopeLength, and the
  // lower bound has to take over.
  HookingObject& o = MakeObject("Close", {origin.x, origin.y - 0.3f, 0}, 10);
  HookBehaviour* h = ThrowLeft({origin.x, 2.2f, 0});  // below the top tenth
  ASSERT_TRUE(UntilImpact(h));
  ASSERT_EQ(h->attachedObject.Get(), &o);
  const JointView j = ViewJoint(h->activeJoint);
  ASSERT_TRUE(j.exists);
  EXPECT_GE(j.limit, HookBehaviour::kMinRopeLength);
  GameSeconds(0.4f);  // the relaxed limit too
  EXPECT_GE(ViewJoint(h->activeJoint).limit, HookBehaviour::kMinRopeLength);
}

TEST_F(HookTest, ARopeWrapEventMovesTheFixedEndWithoutABendInTheLine) {
  StartLevel("W");
  HookingObject& o = MakeObject("Crate", Below(0.8f), 10);
  HookBehaviour* h = Catch(o);
  RopeWrapArgs args;
  // The joint's own object marks the fixed end of the rope, so it must move to this point. The
  // drawn line keeps its bends in wrappedPositions, which this event leaves alone.
  args.wrapPoints = {Below(1.9f) + Vec3{0.3f, 0, 0}};
  h->OnRopeWrap(*h->pack->rope, args);
  Frames(1);
  ASSERT_TRUE(ViewJoint(h->activeJoint).exists);
  EXPECT_LT(Vec3::Distance(h->activeJoint->transform().position(), args.wrapPoints[0]), 1e-4);
  EXPECT_TRUE(h->GetComponent<HookWobbleEffect>()->wrappedPositions.empty());
}

TEST_F(HookTest, AShortRopeHalvesOnceTheObjectIsLifted) {
  StartLevel("W");
  HookingObject& o = MakeObject("Crate", Below(0.4f), 10);
  o.shortRope = true;
  HookBehaviour* h = Catch(o);
  const float first = ViewJoint(h->activeJoint).limit;
  // The relax writes the joint limit as well, so lifting the crate earlier would mix the two
  // changes.
  GameSeconds(0.4f);  // past the relax
  // Lifting by 0.6 of the first limit leaves roughly 0.4 of it between origin and web, less than
  // half. The new limit is half the first one, not half the relaxed one: 2 would become 1.
  o.transform().SetPosition(o.transform().position() + Vec3{0, first * 0.6f, 0});
  Frames(2);
  EXPECT_NEAR(ViewJoint(h->activeJoint).limit, first * 0.5f, 1e-3);
}

TEST_F(HookTest, AnExplosionAcrossTheRopeBreaksAllWebsAndMakesTheObjectUnsafe) {
  StartLevel("W");
  HookingObject& o = MakeObject("Crate", Below(0.6f), 20);
  HookBehaviour* a = Catch(o);
  HookBehaviour* b = Catch(o);
  ASSERT_TRUE(o.isSaved);
  const int secured = gm->securedObjects;
  // The blast lies across the rope at 1.8, well above the crate at 0.6, so it is the rope that
  // meets it. Two webs break, yet securedObjects drops by one, since it counts objects.
  GameObject& blast = MakeBox("Blast", Below(1.8f), {0.6f, 0.3f, 1}, false, "Default", false);
  blast.SetTag("Explosion");
  blast.GetComponent<BoxCollider>()->SetTrigger(true);
  Frames(2);
  EXPECT_TRUE(a->broken);
  EXPECT_TRUE(b->broken);
  EXPECT_EQ(o.supportedWeight, 0);
  EXPECT_FALSE(o.isSaved);
  EXPECT_EQ(gm->securedObjects, secured - 1);
}

TEST_F(HookTest, EachWebTakesItsWeightOffOnce) {
  StartLevel("W");
  // Weight 30 keeps two webs short of saving the crate, so both timers go on running. From b's
  // landing, a's would end at 0.15 s and b's at 0.35 s; the waits below reach 0.2 and then 0.5 s.
  HookingObject& o = MakeObject("Crate", Below(0.8f), 30, true, "Pickable", true);
  HookBehaviour* a = ThrowLeft(o.transform().position());
  GameSeconds(0.2f);
  HookBehaviour* b = ThrowLeft(o.transform().position());
  b->durationAfterReset = 0;  // b leaves a's timer alone
  ASSERT_TRUE(UntilImpact(a));
  ASSERT_TRUE(UntilImpact(b));
  ASSERT_EQ(o.supportedWeight, 20);
  a->BreakHook();
  EXPECT_EQ(o.supportedWeight, 10);
  // Breaking by hand must also stop the timer, or it would run out later and take the same 10 off
  // a second time.
  EXPECT_FALSE(a->breakingRoutine.IsRunning());
  a->BreakHook();  // again, as a second explosion would
  EXPECT_EQ(o.supportedWeight, 10);
  GameSeconds(0.2f);  // past the end a's timer had
  EXPECT_EQ(o.supportedWeight, 10) << "b still holds its 10";
  GameSeconds(0.3f);  // b snaps by its own timer
  EXPECT_EQ(o.supportedWeight, 0);
  EXPECT_EQ(NumberText(o), "3");
  Destroy(&o.gameObject());
  Frames(1);

  // Two webs, both broken at once by the object, then a new one: counts from 0.
  HookingObject& p = MakeObject("Other", Below(0.8f), 20);
  Catch(p);
  Catch(p);
  p.BreakAllHooks();
  p.BreakAllHooks();
  // Long enough for both webs' timers to have ended. A timer left running would push the weight
  // below 0, and the next catch would then not give 10.
  GameSeconds(0.5f);
  EXPECT_EQ(p.supportedWeight, 0);
  Catch(p);
  EXPECT_EQ(p.supportedWeight, 10);
}

TEST_F(HookTest, StrandsFollowTheSurfaceAndVanishWithIt) {
  StartLevel("W");
  HookingObject& o = MakeObject("Crate", Below(0.8f), 10);
  HookBehaviour* h = Catch(o);
  ASSERT_EQ(o.lines.size(), 2u);
  Frames(2);
  for (const Ref<GameObject>& l : o.lines) {
    ASSERT_TRUE(l);
    EXPECT_TRUE(l->activeSelf());
    EXPECT_EQ(LinePoints(*l), 2);
  }
  // The strands need a surface near the web end. When it is gone the line objects are hidden, not
  // destroyed, so the Refs in o.lines can still be read.
  SetCollidersEnabled(o.gameObject(), false);  // nothing within 0.5 of the web end now
  Frames(2);
  for (const Ref<GameObject>& l : o.lines) EXPECT_FALSE(l->activeSelf());
  EXPECT_TRUE(h->strands.empty());
}

TEST_F(HookTest, TheWobblingLineBecomesStraight) {
  StartLevel("W");
  HookingObject& o = MakeObject("Crate", Below(0.8f), 30);
  HookBehaviour* h = ThrowLeft(o.transform().position());
  HookWobbleEffect* w = h->GetComponent<HookWobbleEffect>();
  ASSERT_NE(w, nullptr);
  w->curveAmount = 1;  // a visible wobble whatever the random start
  w->straightMode = false;
  Frames(1);
  // While wobbling the line has one point more than it has segments; once straight, only its two
  // ends remain.
  EXPECT_EQ(LinePoints(h->gameObject()), static_cast<int>(w->nPoints) + 1);
  ASSERT_TRUE(UntilImpact(h));
  // Must stay under 0.35 s, because a single web on weight 30 snaps then and the line could no
  // longer be checked.
  GameSeconds(0.3f);
  EXPECT_TRUE(w->straightMode);
  EXPECT_EQ(LinePoints(h->gameObject()), 2);

  // An amplitude of 0 or less is straight from the first frame.
  HookBehaviour* h2 = ThrowLeft(o.transform().position());
  HookWobbleEffect* w2 = h2->GetComponent<HookWobbleEffect>();
  w2->curveAmount = -0.5f;
  w2->straightMode = false;
  w2->Refresh();
  EXPECT_TRUE(w2->straightMode);
}

}  // namespace
}  // namespace sr::testing
