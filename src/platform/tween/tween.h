// Tweens: values animated over time with easing, loops, delays and callbacks.
// TweenManager is the heart (getter/setter tweens, shakes, kill by tween, target or id).
#pragma once

#include "platform/tween/ease.h"
#include "platform/tween/tween_manager.h"
