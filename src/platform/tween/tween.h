// Tweens: values animated over time with easing, loops, delays and callbacks.
// TweenManager is the heart (getter/setter tweens, shakes, punches, kill by tween, target
// or id); the transform and component helpers tie tweens to engine objects and the frame.
// docs/tween.md has the whole API.
#pragma once

#include "platform/tween/ease.h"
#include "platform/tween/transform_tweens.h"
#include "platform/tween/tween_animation.h"
#include "platform/tween/tween_manager.h"
