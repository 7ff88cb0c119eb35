// Web shooting: touches to thrown webs and turbo mode (ShooterManager), one thrown web
// (HookPack), the flying web end with its aiming, joint, break timer, bending and strands
// (HookBehaviour), the drawn line (HookWobbleEffect), the rope-wrapping component (Rope)
// and the scene helpers around ropes and webs. docs/web.md has the rules.
#pragma once

#include "web/hook_behaviour.h"
#include "web/hook_pack.h"
#include "web/hook_wobble_effect.h"
#include "web/rope.h"
#include "web/shooter_manager.h"
#include "web/web_deformation.h"
#include "web/web_look.h"
#include "web/web_seams.h"

namespace sr {

class ComponentRegistry;

// Registers ShooterManager, HookPack, HookBehaviour, HookWobbleEffect, TurboItem,
// TurboWebFeedbackActivator, Rope, RopeGroup, RopeIgnoreLayerResetter, WebDeformation and
// WebLook.
void RegisterWebComponents(ComponentRegistry& r);

// Auto-aim list with set semantics: added once, removed wherever it appears.
void AddToAutoAim(GameManager& gm, InteractiveObject& obj);
void RemoveFromAutoAim(GameManager& gm, InteractiveObject& obj);

}  // namespace sr
