#pragma once

#include <span>

#include "engine/scene/Reflection.h"

namespace engine {

// The easing curves of tweens: Robert Penner's equations. Every curve runs from 0 at t = 0 to 1 at
// t = 1; the Back and Elastic curves overshoot on the way.
enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  InExpo,
  OutExpo,
  InOutExpo,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

// How far the Back curves swing past their ends (the usual 10 % overshoot).
inline constexpr float kBackOvershoot = 1.70158f;

// The eased progress for t in [0, 1]. t is clamped, and the ends are exact: 0 gives 0 and 1 gives
// 1 for every curve, so a tween always lands on its target.
float Evaluate(Ease ease, float t);

std::span<const EnumEntry> EnumEntries(Ease);

}  // namespace engine
