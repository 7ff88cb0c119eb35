/*
 * Brings in the fixed multiplier button and keeps it pulsing. ShowRewardButton reads the
 * multiplier and reward, applies the matching look, writes the labels, then fades and scales the
 * button in. When the scaling ends and a rewarded ad is loaded, the HeartBeat loop starts and
 * launches one Beat per period. The animations run in real time, so they do not depend on the
 * game's time scale.
 */
#include "results/reward_multiplier_controller.h"

#include "data/auto_localized_text.h"
#include "data/data.h"
#include "platform/log/log.h"
#include "platform/ui/ui.h"
#include "results/results_common.h"
#include "services/services.h"

namespace sr {

void RewardMultiplierController::ShowRewardButton() {
  rewardMultiplier = results::FixedMultiplier();
  reward = results::CompletionReward();
  // A multiplier of 3 matches neither case and keeps the look set in the scene.
  if (rewardMultiplier == 4) ApplyMiddleLook();
  if (rewardMultiplier == 5) ApplyLargeLook();
  if (Text* t = multiplierText.Get()) {
    // A label with a text key shows it with the multiplier ("GET x{0}"); else the plain words.
    auto* loc = t->GetComponent<AutoLocalizedText>();
    if (loc && !loc->localizedKey.empty())
      loc->Format({rewardMultiplier});
    else
      t->SetText(multiplierTextInit + "x" + std::to_string(rewardMultiplier));
  }
  // The label shows the full product: a reward of 127 at x4 reads "+508".
  if (Text* t = rewardText.Get()) t->SetText("+" + std::to_string(rewardMultiplier * reward));

  const Ease fadeEase = results::EaseOr(opacityApparitionEase, Ease::OutSine);
  std::vector<Graphic*> graphics;
  gameObject().GetComponentsInChildren(graphics, true);
  for (Graphic* g : graphics) {
    // Texts other than the multiplier label keep their alpha and appear with the scaling alone.
    if (dynamic_cast<Text*>(g) && g != multiplierText.Get()) continue;
    // Read after the looks are applied, because they may have replaced the colour and with it the
    // alpha to end on.
    const float alpha = g->color.a;
    g->SetAlpha(0);
    ToAlpha(
        *g, [g] { return g->color; }, [g](Color c) { g->SetColor(c); }, alpha, apparitionTime)
        .SetEase(fadeEase)
        .SetRealTime();
  }
  // The scene's own scale is noted before it is zeroed, as it is the end value of the scale-in.
  const Vec3 scale = transform().localScale();
  transform().SetLocalScale({0, 0, 0});
  Ref<RewardMultiplierController> self(this);
  Scale(transform(), scale, apparitionTime)
      .SetEase(results::EaseOr(apparitionEase, Ease::OutBack))
      .SetRealTime()
      .OnComplete([self] {
        RewardMultiplierController* me = self.Get();
        if (!me) return;
        VardoAdsManager* ads = VardoAdsManager::get();
        // The ad is checked once, at the end of the scale-in; one that loads later does not start
        // the pulse from here. The running check keeps a repeated ShowRewardButton from starting a
        // second loop.
        if (ads && ads->IsRewardLoaded() && !me->heartBeat_.IsRunning())
          me->heartBeat_ = me->StartSequence(me->HeartBeat());
      });
}

// Only recolours: a Shadow is tinted if the panel has one, whereas the large look adds a missing
// one.
void RewardMultiplierController::ApplyMiddleLook() {
  look = Look::Middle;
  if (Image* i = mainPanelImage.Get()) {
    i->SetColor(middleMultiplierColor);
    if (auto* s = i->gameObject().GetComponent<Shadow>())
      s->effectColor = middleMutliplierShadowColor;
  }
  if (Image* i = videoSprite.Get()) i->SetColor(middleMultiplierColor);
  animationStartColor = middleMultiplierColor;
  animationEndColor = middleMultiplierHighlightColor;
}

void RewardMultiplierController::ApplyLargeLook() {
  look = Look::Large;
  if (Text* t = multiplierText.Get()) {
    if (RectTransform* target = targetTextTransform.Get()) {
      if (auto* rt = t->gameObject().GetComponent<RectTransform>())
        rt->SetAnchoredPosition(target->anchoredPosition);
      t->transform().SetLocalScale(target->transform().localScale());
    }
    t->SetColor(Color::White());
    auto* outline = t->gameObject().GetComponent<Outline>();
    // An outline already on the label keeps its own thickness and takes only the new colour.
    if (!outline) {
      outline = &t->gameObject().AddComponent<Outline>();
      outline->effectDistance = {5, 5};  // thick enough to carry white letters
    }
    outline->effectColor = colorDetails;
  }
  if (Text* t = multiplierTextGet.Get()) t->SetColor(Color::White());
  if (Image* i = videoSprite.Get()) i->SetColor(largMultiplierVideoSpriteColor);
  if (Text* t = rewardText.Get()) t->SetColor(colorDetails);
  if (Image* i = upPanelImage.Get()) i->SetColor(colorDetails);
  if (Image* i = mainPanelImage.Get()) {
    if (!multiplySprite.empty()) i->SetSprite(multiplySprite);
    i->SetColor(Color::White());
    auto* s = i->gameObject().GetComponent<Shadow>();
    if (!s) s = &i->gameObject().AddComponent<Shadow>();
    s->effectColor = colorDetails;
  }
  if (GameObject* o = coinAmount.Get()) o->SetActive(false);
  if (GameObject* o = coinMountainImage.Get()) o->SetActive(true);
  animationStartColor = Color::White();
  animationEndColor = largeMultiplierHighlightedColor;
  if (GameObject* o = shynny.Get()) o->SetActive(true);
  if (RectTransform* to = rewardTextNewTransform.Get()) {
    if (Text* t = rewardText.Get()) {
      if (auto* rt = t->gameObject().GetComponent<RectTransform>())
        rt->SetAnchoredPosition(to->anchoredPosition);
    }
  }
}

// The wait comes first, so the first pulse is one period after the start. Beats are launched
// without being awaited, which makes the period run from start to start: 2 seconds with a beat of
// 4 x 0.2 leaves 1.2 seconds of rest. A period shorter than a beat would make beats overlap.
Sequence RewardMultiplierController::HeartBeat() {
  heartBeating = true;
  while (true) {
    co_await WaitRealSeconds(heartBeatPeriod);
    StartSequence(Beat());
  }
}

Sequence RewardMultiplierController::Beat() {
  ++heartBeats;
  // The beat ends on the scale it began with, so beats do not drift as long as they do not
  // overlap.
  const Vec3 noted = transform().localScale();
  const Ease ease = results::EaseOr(heartPartEase, Ease::InOutSine);
  const float d = heartBeatPartDuration;
  Scale(transform(), maxHeartBeatSize, d).SetEase(ease).SetRealTime();
  co_await WaitRealSeconds(d);
  Scale(transform(), middleHeartBeatSize, d).SetEase(ease).SetRealTime();
  co_await WaitRealSeconds(d);
  Scale(transform(), maxHeartBeatSize, d).SetEase(ease).SetRealTime();
  co_await WaitRealSeconds(d);
  Scale(transform(), noted, d).SetRealTime();
}

void RewardMultiplierController::StopHeartBeatAnimation() {
  // The handle covers the loop that launches beats; each Beat is a sequence of its own.
  heartBeat_.Stop();
  heartBeating = false;
}

}  // namespace sr
