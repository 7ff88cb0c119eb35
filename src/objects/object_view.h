// What hookable objects draw (renderers, outline, number text, trails, the red flash) and the
// one rule for their camera: the game manager's, else the main one. Internal to the objects
// module.
#pragma once

#include "objects/objects.h"

namespace sr::objview {

// meshRenderer, objectSkinRenderer and numberText (emptied).
void CacheRenderers(HookingObject& o);
// What a web can catch wears an ink outline (a red-brown one on bad people), unless its
// template gives it one of its own.
void AddOutline(HookingObject& o);
// Bounds of the figure (person, or any object with one), else of the mesh renderer.
bool RendererBounds(const HookingObject& o, Bounds* out);
// The main camera's screen edges on the gameplay plane.
HookingObject::ScreenEdges MainEdges();
float ViewportY(const Vec3& world);  // 0.5 without a camera
bool SkinVisible(const HookingObject& o);
void FaceNumberTextToCamera(HookingObject& o);
void SetNumberText(HookingObject& o, const std::string& text);
// Detaches the trail particles from the object and stops them.
void DetachTrail(HookingObject& o);
// A candy sent up: its trail renderer on, its own particles off, a trail from the effects.
void StartCandyTrail(HookingObject& o);

// A boss's count of webs: half the scale, twice the font.
void ShowBossNumber(HookingObject& o, const std::string& text);
void HideNumberText(HookingObject& o);
bool HasMesh(const HookingObject& o);
// The main camera's object (null without one).
GameObject* MainCameraObject();
// A bomb about to blow: every mesh of it flashes red, back and forth without end.
Tween FlashRed(HookingObject& o, float duration);
// The viewport position of a point (0.5, 0.5 without a camera).
Vec3 Viewport(const Vec3& world);
// The world point under a screen point at the depth of the camera's plane, z set to 0.
Vec3 ScreenDropPoint(float widthDivisor, float heightFactor);

}  // namespace sr::objview
