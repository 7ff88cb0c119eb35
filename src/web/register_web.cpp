/*
 * Ties the web components to the names they are registered under. Each Register call names a type,
 * and the calls chained to it pair a key string with a pointer to a member: Field for data,
 * Operation for a method. The chains don't depend on one another. Member pointers need complete
 * classes, hence the include of the web headers that define them.
 */
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "web/hook_behaviour.h"
#include "web/hook_pack.h"
#include "web/hook_wobble_effect.h"
#include "web/rope.h"
#include "web/shooter_manager.h"
#include "web/web.h"
#include "web/web_deformation.h"
#include "web/web_look.h"

namespace sr {

// Key and member are joined only by the pair written here. Renaming a member and its pointer still
// compiles and leaves the key as it was, so text that uses the key keeps its meaning only while
// the string stays the same.
void RegisterWebComponents(ComponentRegistry& r) {
  r.Register<ShooterManager>("ShooterManager")
      .Field("shootSpeed", &ShooterManager::shootSpeed)
      .Field("bossSpeedAfterSave", &ShooterManager::bossSpeedAfterSave)
      .Field("timeToShowAfkMessage", &ShooterManager::timeToShowAfkMessage)
      .Field("hookSkinPrefabList", &ShooterManager::hookSkinPrefabList)
      .Field("powerUpTimer", &ShooterManager::powerUpTimer)
      .Field("continuosHookInterval", &ShooterManager::continuosHookInterval)
      .Field("powerModeDuration", &ShooterManager::powerModeDuration)
      .Field("powerModeCheckInterval", &ShooterManager::powerModeCheckInterval)
      .Operation("AddTurboTime", &ShooterManager::AddTurboTime);

  r.Register<HookPack>("HookPack")
      .Field("hook", &HookPack::hook)
      .Field("rope", &HookPack::rope)
      .Field("hookOrigin", &HookPack::hookOrigin)
      .Field("webSound", &HookPack::webSound);

  // Covers the template settings of HookBehaviour and stops there: what the throw sets and the
  // run-time state, such as activeJoint or broken, get no key. BreakHook is virtual, so a call
  // through its pointer runs the override of the actual object.
  r.Register<HookBehaviour>("HookBehaviour")
      .Field("collisionLayers", &HookBehaviour::collisionLayers)
      .Field("obstacleLayers", &HookBehaviour::obstacleLayers)
      .Field("collisionMask", &HookBehaviour::collisionMask)
      .Field("obstaclesLayer", &HookBehaviour::obstaclesLayer)
      .Field("g4XMargin", &HookBehaviour::g4XMargin)
      .Field("g4YMargin", &HookBehaviour::g4YMargin)
      .Field("detectionMargin", &HookBehaviour::detectionMargin)
      .Field("normalColor", &HookBehaviour::normalColor)
      .Field("breakingColor", &HookBehaviour::breakingColor)
      .Field("hookDuration", &HookBehaviour::hookDuration)
      .Field("durationAfterReset", &HookBehaviour::durationAfterReset)
      .Field("maxLifeTime", &HookBehaviour::maxLifeTime)
      .Field("retreatTime", &HookBehaviour::retreatTime)
      .Field("autoDestroyTime", &HookBehaviour::autoDestroyTime)
      .Field("springAmount", &HookBehaviour::springAmount)
      .Field("retractForce", &HookBehaviour::retractForce)
      .Field("punchForce", &HookBehaviour::punchForce)
      .Field("useConstantDetection", &HookBehaviour::useConstantDetection)
      .Field("webImpactParticles", &HookBehaviour::webImpactParticles)
      .Field("ropeRender", &HookBehaviour::ropeRender)
      .Operation("BreakHook", &HookBehaviour::BreakHook)
      .Operation("DismissHook", &HookBehaviour::DismissHook);

  // Awake derives lerpStep from nPoints and shifts curveAmount by a random -4 to 0, so both must
  // hold their configured values before it runs. With curveAmount 1 the wobble starts from a value
  // between -3 and 1. The results, such as points and lerpStep, are not registered.
  r.Register<HookWobbleEffect>("HookWobbleEffect")
      .Field("origin", &HookWobbleEffect::origin)
      .Field("lineRenderer", &HookWobbleEffect::lineRenderer)
      .Field("nPoints", &HookWobbleEffect::nPoints)
      .Field("curve", &HookWobbleEffect::curve)
      .Field("curveAmount", &HookWobbleEffect::curveAmount)
      .Field("wobbleSpeed", &HookWobbleEffect::wobbleSpeed)
      .Operation("SetStraightLine", &HookWobbleEffect::SetStraightLine);

  // ShowFeedback ignores its HookingObject argument, so the feedback is the same whichever object
  // is passed.
  r.Register<TurboItem>("TurboItem").Operation("ShowFeedback", &TurboItem::ShowFeedback);
  r.Register<TurboWebFeedbackActivator>("TurboWebFeedbackActivator");

  r.Register<Rope>("Rope")
      .Field("startEnd", &Rope::startEnd)
      .Field("endEnd", &Rope::endEnd)
      .Field("wrapMask", &Rope::wrapMask)
      .Field("wrapOffset", &Rope::wrapOffset);

  r.Register<RopeGroup>("RopeGroup")
      .Field("rope", &RopeGroup::rope)
      .Field("ropeMat", &RopeGroup::ropeMat)
      .Field("destroyTime", &RopeGroup::destroyTime)
      .Field("canPlaySound", &RopeGroup::canPlaySound)
      .Field("ignoringLayerMask", &RopeGroup::ignoringLayerMask)
      .Field("wholeRope", &RopeGroup::wholeRope);

  // Registered by name alone, with no field or operation.
  r.Register<RopeIgnoreLayerResetter>("RopeIgnoreLayerResetter");

  r.Register<WebLook>("WebLook")
      .Field("pattern", &WebLook::pattern)
      .Field("tiling", &WebLook::tiling)
      .Field("minWidth", &WebLook::minWidth)
      .Field("edgeShade", &WebLook::edgeShade)
      .Field("splatSize", &WebLook::splatSize);

  // The keys repeat the members' spelling letter by letter, "atenuation" included.
  r.Register<WebDeformation>("WebDeformation")
      .Field("springForce", &WebDeformation::springForce)
      .Field("damping", &WebDeformation::damping)
      .Field("force", &WebDeformation::force)
      .Field("atenuation", &WebDeformation::atenuation)
      .Field("forcePoint", &WebDeformation::forcePoint);
}

}  // namespace sr
