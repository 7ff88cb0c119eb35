/*
 * Places coins and the coin counter on screen. ScreenFractionToWorld turns a screen fraction into
 * a world point, DressPlainCoin gives a coin a simple look, and the CurrencyManager methods write
 * the counter, with or without sound and pulse.
 */
#include "economy/coin_view.h"

#include "economy/economy.h"
#include "flow/flow.h"
#include "platform/render/render.h"
#include "platform/tween/tween.h"

namespace sr::coinview {

bool ScreenFractionToWorld(float fx, float fy, Vec3* out) {
  // The game manager's camera; a scene search for the main camera walks the whole scene.
  Camera* cam = nullptr;
  if (GameManager* gm = GameManager::get()) cam = gm->mainCam.Get();
  if (!cam) cam = Camera::main();
  if (!cam) return false;
  // The camera's distance to the plane z = 0: at z -10 the depth is 10, so an unrotated camera
  // yields a point on that plane.
  const float depth = -cam->transform().position().z;
  *out = cam->ScreenToWorldPoint({fx * static_cast<float>(cam->pixelWidth()),
                                  fy * static_cast<float>(cam->pixelHeight()), depth});
  return true;
}

void DressPlainCoin(GameObject& coin) {
  auto& mr = coin.AddComponent<MeshRenderer>();
  mr.meshType = PrimitiveType::Sphere;
  mr.material().SetColor("_Color", Color{1, 0.8f, 0.1f, 1});
}

}  // namespace sr::coinview

namespace sr {

namespace {
constexpr float kPulse = 0.15f;
}

void CurrencyManager::RefreshCounterText() {
  if (TextMesh* t = currencyText.Get()) t->SetText(std::to_string(currentCoins_));
}

void CurrencyManager::UpdateCoinsUI() {
  if (GameManager* gm = GameManager::get())
    gm->Tell([](SoundListener& l) { l.PlayCurrencyRise(); });
  TextMesh* text = currencyText.Get();
  if (!text) return;
  text->SetText(std::to_string(currentCoins_));
  if (coinsAnimating) return;
  // One pulse at a time; a change during it only updates the text.
  coinsAnimating = true;
  Ref<CurrencyManager> self(this);
  Ref<TextMesh> counter(text);
  auto done = [self] {
    if (CurrencyManager* m = self.Get()) m->coinsAnimating = false;
  };
  // Both steps are relative, so growing by 0.15 and shrinking by 0.15 restores the starting scale.
  Scale(text->transform(), Vec3{kPulse, kPulse, kPulse}, kPulse)
      .SetRelative()
      .OnKill([counter, done] {
        TextMesh* t = counter.Get();
        // Without this, a counter destroyed during the pulse would leave coinsAnimating set and
        // block later pulses.
        if (!t) return done();
        Scale(t->transform(), Vec3{-kPulse, -kPulse, -kPulse}, kPulse).SetRelative().OnKill(done);
      });
}

}  // namespace sr
