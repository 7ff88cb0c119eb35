// The fixed multiplier button of the win panel ("GET x3", x4 on special levels, x5 on
// bonus levels) with its looks and heartbeat. Include "results/results.h", not this file.
#pragma once

#include <string>

#include "platform/core/core.h"
#include "platform/math/math.h"
#include "platform/tween/tween.h"

namespace sr {

class Text;
class Image;
class RectTransform;

class RewardMultiplierController : public Component {
 public:
  enum class Look { Normal, Middle, Large };

  std::string multiplierTextInit = "GET ";
  float apparitionTime = 0.3f;
  int rewardMultiplier = 3;
  int reward = 127;
  float heartBeatPeriod = 2;
  float maxHeartBeatSize = 1;
  float middleHeartBeatSize = 0.8f;
  float heartBeatPartDuration = 0.2f;
  std::string heartPartEase = "InOutSine";
  std::string apparitionEase = "OutBack";  // scale-in of the button
  std::string opacityApparitionEase = "OutSine";

  Ref<Text> multiplierText, multiplierTextGet, rewardText;
  Ref<Image> mainPanelImage, upPanelImage, videoSprite;
  Ref<GameObject> coinAmount, coinMountainImage, shynny;
  Ref<RectTransform> targetTextTransform, rewardTextNewTransform;
  std::string multiplySprite;
  Color middleMultiplierColor{1, 0.55f, 0.1f, 1};
  Color middleMutliplierShadowColor{0.6f, 0.25f, 0, 1};
  Color middleMultiplierHighlightColor{1, 0.75f, 0.3f, 1};
  Color colorDetails{0.45f, 0.1f, 0.6f, 1};
  Color largMultiplierVideoSpriteColor{1, 1, 1, 1};
  Color largeMultiplierHighlightedColor{1, 0.9f, 0.5f, 1};

  // ---- run-time
  Look look = Look::Normal;
  // The colours the button's press animation runs between (its start and end).
  Color animationStartColor = Color::White(), animationEndColor = Color::White();
  bool heartBeating = false;
  int heartBeats = 0;

  void ShowRewardButton();
  void StopHeartBeatAnimation();

 private:
  void ApplyMiddleLook();
  void ApplyLargeLook();
  Sequence HeartBeat();
  Sequence Beat();
  SequenceHandle heartBeat_;
};

}  // namespace sr
