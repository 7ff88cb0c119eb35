// Web shooting: touches to thrown webs and turbo mode (ShooterManager), one thrown web
// (HookPack), the flying web end with its aiming, joint, break timer, bending and strands
// (HookBehaviour), the drawn line (HookWobbleEffect), the rope-wrapping component (Rope)
// and the scene helpers around ropes and webs. docs/web.md has the rules.
// This header holds the seams and the registration; the classes other modules use have
// their own public headers (PUBLIC_HEADERS).
#pragma once

#include "web/web_seams.h"

namespace sr {

class ComponentRegistry;
class GameManager;
class InteractiveObject;

// Registers ShooterManager, HookPack, HookBehaviour, HookWobbleEffect, TurboItem,
// TurboWebFeedbackActivator, Rope, RopeGroup, RopeIgnoreLayerResetter, WebDeformation and
// WebLook.
void RegisterWebComponents(ComponentRegistry& r);

// Auto-aim list with set semantics: added once, removed wherever it appears.
void AddToAutoAim(GameManager& gm, InteractiveObject& obj);
void RemoveFromAutoAim(GameManager& gm, InteractiveObject& obj);

}  // namespace sr
