// Holes, patches, the end of a patched phase and the trampoline.
#include <cmath>

#include "hazards/all_patches_completed_controller.h"
#include "hazards/deformable_patch.h"
#include "hazards/hole_controller.h"
#include "hazards/patch_controller.h"
#include "hazards/web_patcher.h"
#include "hazards_fixture.h"

namespace sr::testing {
namespace {

class Holes : public HazardsTest {
 protected:
  struct PatchParts {
    PatchController* controller = nullptr;
    WebPatcher* patcher = nullptr;
    GameObject* mask = nullptr;
    BoxCollider* solid = nullptr;
  };
  // Wires the controller, mask, renderer, solid web and hit target while the root is inactive, so
  // all of them are in place when the controller wakes. `hits` is the number of hits that
  // completes the patch.
  PatchParts MakePatch(Vec3 at, float hits = 100) {
    PatchParts p;
    GameObject& root = Make("Patch", at, false);
    p.controller = &root.AddComponent<PatchController>();
    p.controller->patchesToComplete = hits;
    GameObject& mask = CreateGameObject("Mask", &root.transform());
    mask.AddComponent<SphereCollider>().SetEnabled(false);
    p.mask = &mask;
    GameObject& web = CreateGameObject("Web", &root.transform());
    auto& renderer = web.AddComponent<MeshRenderer>();
    p.solid = &web.AddComponent<BoxCollider>();
    p.controller->patchMask = &mask;
    p.controller->patchRenderer = &renderer;
    GameObject& target = CreateGameObject("Target", &root.transform());
    target.SetLayer(LayerMask::NameToLayer("ActivableObject"));
    target.AddComponent<BoxCollider>();
    p.patcher = &target.AddComponent<WebPatcher>();
    root.SetActive(true);
    return p;
  }
  // Calls Patch directly, n times at the target's own position; no web is shot.
  void Hit(PatchParts& p, int n) {
    for (int i = 0; i < n; ++i)
      p.patcher->Patch(p.patcher->transform().position(), Color::Red(), nullptr);
  }
  // A controller with `n` holes, each with its patch at `patchAt`, set up before it wakes.
  HoleController& MakeHoles(int n, Vec3 patchAt, GameObject* parent = nullptr) {
    // An explicit parent wins, then the current phase, then none. The parent decides which phase
    // the holes belong to, which the OtherPhase case below relies on.
    GameObject& g = CreateGameObject(
        "Holes", parent ? &parent->transform() : (phase ? &phase->transform() : nullptr));
    g.SetActive(false);
    auto& h = g.AddComponent<HoleController>();
    h.holeApparitionDelay = 0;
    for (int i = 0; i < n; ++i) {
      GameObject& hole = CreateGameObject("Hole" + std::to_string(i), &g.transform());
      GameObject& patch = CreateGameObject("Patch" + std::to_string(i), &g.transform());
      // Only the patch is moved, the hole stays with the controller: a patch at y -12 is what puts
      // a hole out of view.
      patch.transform().SetPosition(patchAt);
      GameObject& leak = CreateGameObject("Leak" + std::to_string(i), &hole.transform());
      h.holes.emplace_back(&hole);
      h.patches.emplace_back(&patch);
      h.holeParticles.emplace_back(&leak.AddComponent<ParticleSystem>());
    }
    g.SetActive(true);
    return h;
  }
};

TEST_F(Holes, APatchCompletesOnItsLastHitAndIgnoresLaterHits) {
  LoadGame();
  PatchParts p = MakePatch({0, 3, 0});
  int completed = 0;
  p.controller->OnCompleteEvent.AddListener([&] { ++completed; });
  Frames(1);
  EXPECT_FALSE(p.solid->enabled()) << "the unfinished patch is not solid";

  // One hit short of the 100: the mask's scale comes down to 1 - 99/100 = 0.01 and nothing has
  // completed.
  Hit(p, 99);
  Frames(6);
  EXPECT_EQ(completed, 0);
  EXPECT_NEAR(p.mask->transform().localScale().x, 0.01f, 1e-4f) << "the mask uncovers the patch";
  ASSERT_EQ(p.controller->strands.size(), 4u);
  EXPECT_TRUE(p.controller->alreadyTinted);

  Hit(p, 1);
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(p.controller->alreadyPatched);
  EXPECT_TRUE(p.patcher->alreadyPatched);
  EXPECT_TRUE(p.solid->enabled());
  // The target's own collider goes off once the patch is done, while the web's turns solid.
  EXPECT_FALSE(p.patcher->gameObject().GetComponent<BoxCollider>()->enabled());
  ASSERT_EQ(screens->labels.size(), 1u);
  EXPECT_EQ(screens->labels[0], std::make_pair(5, true));

  Hit(p, 1);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(p.controller->currentPatches, 100);
  EXPECT_EQ(screens->labels.size(), 1u);
  // The strands of the latest hit hide after a moment.
  Seconds(0.2f);
  for (auto& s : p.controller->strands) EXPECT_FALSE(s->enabled());
}

TEST_F(Holes, ExtraCompletedPatchesEndThePhaseOnce) {
  LoadGame();
  GameObject& g = Make("AllPatches");
  auto& all = g.AddComponent<AllPatchesCompletedController>();
  all.totalPatchesToComplete = 2;
  all.delayedEndPhase = 0.5f;
  int complete = 0;
  all.OnPatchesComplete.AddListener([&](AllPatchesCompletedController*) { ++complete; });
  all.PatchCompleted();
  EXPECT_EQ(complete, 0);
  // This call reaches the total of 2; the two after it must raise nothing more.
  all.PatchCompleted();
  all.PatchCompleted();
  all.PatchCompleted();
  EXPECT_EQ(complete, 1);
  Seconds(6);
  EXPECT_EQ(gm->currentPhaseIndex, 1);
  EXPECT_FALSE(gm->levelDecided) << "a second end would have won the two-phase level";
}

TEST_F(Holes, WaitingForOtherObjectsHandsThePhaseBackWhileOneIsUnsaved) {
  for (bool saved : {false, true}) {
    SCOPED_TRACE(saved ? "all saved" : "one unsaved");
    LoadGame();
    HoleController& holes = MakeHoles(1, {0, 3, 0});
    holes.MakeHolesAppear();
    // MakeHolesAppear has set this flag on the phase. With an unsaved object left, completing the
    // patches must clear it again and leave the phase index at 0, so that play goes on.
    EXPECT_TRUE(phase->targetReachingObjective);
    GameObject& crate = Make("Crate", {1, 3, 0}, false);
    crate.AddComponent<Rigidbody>().SetKinematic(true);
    crate.AddComponent<BoxCollider>();
    auto& obj = crate.AddComponent<HookingObject>();
    crate.SetActive(true);
    obj.isSaved = saved;
    GameObject& g = Make("AllPatches");
    auto& all = g.AddComponent<AllPatchesCompletedController>();
    all.totalPatchesToComplete = 1;
    all.waitToOtherObjects = true;
    all.hookingObjects.emplace_back(&obj);
    all.holeController = &holes;
    all.PatchCompleted();
    Seconds(4);
    EXPECT_EQ(gm->currentPhaseIndex, saved ? 1 : 0);
    if (!saved) {
      EXPECT_FALSE(phase->targetReachingObjective);
    }
  }
}

TEST_F(Holes, AHoleBelowTheScreenLosesOnlyWhenItLeaksInThePhaseBeingPlayed) {
  enum Case { Leaking, NotAppeared, NotPlaying, OtherPhase, Patched };
  for (Case c : {Leaking, NotAppeared, NotPlaying, OtherPhase, Patched}) {
    SCOPED_TRACE(c);
    LoadGame();
    GameObject* parent = nullptr;
    if (c == OtherPhase) {
      // The second phase is not the current one; it is switched on so that the holes in it run at
      // all.
      LevelView* next = gm->currentLevelComposition[1].Get();
      next->gameObject().SetActive(true);
      parent = &next->gameObject();
    }
    HoleController& holes = MakeHoles(1, {0, -12, 0}, parent);
    holes.endGameIfHoleOutView = true;
    if (c != NotAppeared) holes.MakeHolesAppear();
    Frames(1);
    // The hole has leaked below the view for one frame only, which must not be enough to lose.
    if (c == Patched) holes.StopHole(0);
    if (c == NotPlaying) gm->areWePlaying = false;
    Seconds(0.3f);
    Frames(1);
    EXPECT_EQ(holes.isEndgame, c == Leaking);
    EXPECT_EQ(gm->levelDecided, c == Leaking);
    // A further second shows that the other four cases were not merely late.
    Seconds(1);
    EXPECT_EQ(gm->levelDecided, c == Leaking);
  }
}

TEST_F(Holes, TheWarningGrowsAsAHoleNearsTheBottomAndAZeroBandWarnsNothing) {
  for (float band : {0.5f, 0.0f}) {
    SCOPED_TRACE(band);
    LoadGame();
    // A patch a quarter of the way up the view.
    const Vec3 at = camera->ViewportToWorldPoint({0.5f, 0.25f, 8.6f});
    GameObject& g = CreateGameObject("Holes", &phase->transform());
    g.SetActive(false);
    HoleController& holes = g.AddComponent<HoleController>();
    holes.holeApparitionDelay = 0;
    GameObject& hole = CreateGameObject("Hole", &g.transform());
    GameObject& patch = CreateGameObject("Patch", &g.transform());
    patch.transform().SetPosition(at);
    holes.holes.emplace_back(&hole);
    holes.patches.emplace_back(&patch);
    GameObject& fx = CreateGameObject("Warning", &g.transform());
    auto& warning = fx.AddComponent<ParticleSystem>();
    holes.hasEndgameParticles = true;
    holes.endGameParticles = &warning;
    holes.endGameIfHoleOutView = true;
    holes.maxTransparency = 0.8f;
    holes.minTransparency = 0.1f;
    // The height of the view below which the warning grows. The patch at 0.25 is half way into a
    // band of 0.5, so alpha is half of 0.8, which is 0.4; a blend from 0.1 to 0.8 would give 0.45
    // and miss the 0.02 tolerance. A band of 0 must give the minimum, 0.1, and not a division by
    // zero.
    holes.transparencyViewportOffset = band;
    g.SetActive(true);
    holes.MakeHolesAppear();
    Seconds(1);
    const float alpha = warning.material().GetColor("_TintColor").a;
    EXPECT_TRUE(std::isfinite(alpha));
    EXPECT_NEAR(alpha, band > 0 ? 0.4f : 0.1f, 0.02f);
    EXPECT_FALSE(gm->levelDecided);
  }
}

TEST_F(Holes, DarkeningStopsWithTheLeaksAndLosesOnce) {
  for (bool patched : {true, false}) {
    SCOPED_TRACE(patched ? "patched" : "leaking");
    LoadGame();
    HoleController& holes = MakeHoles(2, {0, 3, 0});
    GameObject& tank = Make("Tank");
    auto& renderer = tank.AddComponent<MeshRenderer>();
    renderer.material().SetColor("_MainColor", Color::White());
    holes.isDarkeningTarget = true;
    holes.targetObject = &renderer;
    holes.darkeningSpeed = 1;
    // Darkening ends when the colour comes down to 0.5. After 0.2 s it is still on its way, so
    // stopping both holes then freezes it part way.
    holes.finalColor = 0.5f;
    int completed = 0;
    holes.OnDarkeningComplete.AddListener([&] { ++completed; });
    holes.MakeHolesAppear();
    Seconds(0.2f);
    if (patched) {
      holes.StopHole(0);
      holes.StopHole(1);
    }
    // In the patched case the red must keep this value; the second that follows would be long
    // enough to finish the darkening, as the leaking case shows.
    const float red = renderer.material().GetColor("_MainColor").r;
    Seconds(1);
    if (patched) {
      EXPECT_FLOAT_EQ(renderer.material().GetColor("_MainColor").r, red);
      EXPECT_FALSE(gm->levelDecided);
    } else {
      EXPECT_TRUE(gm->levelDecided);
      gm->levelDecided = false;  // a loss the manager did not absorb would raise it again
      Seconds(0.5f);
    }
    // One event in the leaking case, although clearing levelDecided gave the loss half a second to
    // come again.
    EXPECT_EQ(completed, patched ? 0 : 1);
  }
}

TEST_F(Holes, EachStoppedHoleSlowsTheRisingLiquidOnce) {
  LoadGame();
  HoleController& holes = MakeHoles(5, {0, 3, 0});
  GameObject& water = Make("Water", {0, 0, 0});
  holes.areHolesFillingSomething = true;
  holes.fillingObject = &water;
  holes.fillingObjectHeightLimit = 10;
  holes.MakeHolesAppear();
  Seconds(1);
  EXPECT_NEAR(water.transform().position().y, 0.2f, 0.02f);
  // Four stops use up the starting speed but for a rounding remainder just above zero. Had the
  // repeated stop of hole 3 counted too, the speed would already be below zero; it takes the fifth
  // hole to get there.
  for (int i = 0; i < 4; ++i) holes.StopHole(i);
  holes.StopHole(3);  // the same hole again slows nothing more
  EXPECT_GT(holes.fillingSpeed, 0);
  EXPECT_LT(holes.fillingSpeed, 1e-6f);
  holes.StopHole(4);
  EXPECT_LT(holes.fillingSpeed, 0);
  // The speed is negative now, yet the water must stay where it is and not sink.
  const float y = water.transform().position().y;
  Seconds(1);
  EXPECT_FLOAT_EQ(water.transform().position().y, y)
      << "a falling speed below the limit ends the rise";
  for (auto& ps : holes.holeParticles) EXPECT_FALSE(ps->isPlaying());
}

TEST_F(Holes, ATrampolineThrowsATouchingObjectOnceUntilItIsFree) {
  LoadGame();
  GameObject& net = Make("Net", {0, 1, 0}, false);
  net.AddComponent<MeshRenderer>();
  auto& deformer = net.AddComponent<CurveDeformer>();
  auto& trampoline = net.AddComponent<DeformablePatch>();
  trampoline.bounceForce = 1;
  net.SetActive(true);
  // Each crate starts above the net's centre and without gravity, so an upward speed can come only
  // from the throw.
  auto makeCrate = [&](const char* name) -> HookingObject& {
    GameObject& g = Make(name, {0, 1.5f, 0}, false);
    auto& rb = g.AddComponent<Rigidbody>();
    rb.SetUseGravity(false);
    g.AddComponent<BoxCollider>();
    auto& h = g.AddComponent<HookingObject>();
    h.isTemplate = false;
    g.SetActive(true);
    return h;
  };
  HookingObject& crate = makeCrate("Crate");
  trampoline.Touched(crate);
  trampoline.Touched(crate);  // resting on it: no second bounce
  EXPECT_EQ(trampoline.nItems, 1);
  // The throw comes in stages: by 0.15 s the net bends and by 0.3 s the crate is moving up. By 0.6
  // s lastItem is empty again, so the touch at 0.9 s counts as a new one.
  Seconds(0.15f);
  EXPECT_GT(deformer.maxDeviation, 0) << "the net bends";
  Seconds(0.15f);
  EXPECT_GT(crate.GetComponent<Rigidbody>()->velocity().y, 0) << "thrown up";
  Seconds(0.3f);
  EXPECT_FALSE(trampoline.lastItem);
  Seconds(0.3f);
  trampoline.Touched(crate);
  EXPECT_EQ(trampoline.nItems, 2);

  // An object gone during the wait is not thrown.
  Seconds(1);
  HookingObject& other = makeCrate("Other");
  trampoline.Touched(other);
  // Destroyed before the net throws it: the wait has to cope with the missing crate and still
  // clear lastItem.
  Destroy(&other.gameObject());
  Seconds(0.5f);
  EXPECT_FALSE(trampoline.lastItem);
}

}  // namespace
}  // namespace sr::testing
