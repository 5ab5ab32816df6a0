/*
 * Turns linear tween progress into eased progress. Evaluate settles everything at or outside the
 * ends of the range itself and passes only values strictly between 0 and 1 to Curve, which picks
 * the closed formula. The three Bounce curves are all built from OutBounce by mirroring and
 * halving. The table at the end pairs each curve with its name, so a new Ease value needs both a
 * case in Curve and a row there.
 */
#include "engine/tween/Ease.h"

#include <cmath>

#include "engine/core/Math.h"

namespace engine {

namespace {

constexpr float kPi = Mathf::PI;
// The Back curves' overshoot, scaled for the two halves of InOutBack.
constexpr float kBackInOut = kBackOvershoot * 1.525f;
// Elastic curves: a period of 0.3 of the tween (0.45 for the in-out curve).
constexpr float kElasticPeriod = 2.0f * kPi / 3.0f;
// Both constants are factors on the sine's argument. With 10t, 2π/3 gives a full wave each time t
// grows by 0.3; with 20t, 2π/4.5 gives one per 0.225 of the tween, which is 0.45 of a half.
constexpr float kElasticInOutPeriod = 2.0f * kPi / 4.5f;

float OutBounce(float t) {
  // Four parabolic hops of shrinking height.
  constexpr float n = 7.5625f;
  // n is d squared, so each hop is a parabola in d * t that meets its neighbours at height 1. The
  // second hop, for example, is lowest at t = 1.5 / d with 0.75, and at 2 / d reaches 0.25 + 0.75
  // = 1.
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// Expects t strictly between 0 and 1.
float Curve(Ease ease, float t) {
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1.0f - (1.0f - t) * (1.0f - t);
    case Ease::InOutQuad:
      // Each half is the Quad curve at half size: 0.25 gives 0.125 and 0.75 gives 0.875, and the
      // halves meet at 0.5.
      return t < 0.5f ? 2.0f * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) / 2.0f;
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic:
      return 1.0f - std::pow(1.0f - t, 3.0f);
    case Ease::InOutCubic:
      return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) / 2.0f;
    case Ease::InSine:
      return 1.0f - std::cos(t * kPi / 2.0f);
    case Ease::OutSine:
      return std::sin(t * kPi / 2.0f);
    case Ease::InOutSine:
      return -(std::cos(kPi * t) - 1.0f) / 2.0f;
    case Ease::InExpo:
      // Near t = 0 this is still 2^-10, about 0.001, which is why Evaluate handles the ends.
      return std::pow(2.0f, 10.0f * t - 10.0f);
    case Ease::OutExpo:
      return 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
      return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f
                      : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;
    case Ease::InBack:
      // The subtracted square wins early on, so the curve dips below 0: t = 0.5 gives about
      // -0.088.
      return (kBackOvershoot + 1.0f) * t * t * t - kBackOvershoot * t * t;
    case Ease::OutBack: {
      const float u = t - 1.0f;
      return 1.0f + (kBackOvershoot + 1.0f) * u * u * u + kBackOvershoot * u * u;
    }
    case Ease::InOutBack: {
      if (t < 0.5f) {
        const float u = 2.0f * t;
        return u * u * ((kBackInOut + 1.0f) * u - kBackInOut) / 2.0f;
      }
      // u runs from -1 to 0 here. At t = 0.5 both branches give 0.5, so the curve has no jump.
      const float u = 2.0f * t - 2.0f;
      return (u * u * ((kBackInOut + 1.0f) * u + kBackInOut) + 2.0f) / 2.0f;
    }
    case Ease::InElastic:
      // The 10.75 shift puts the sine at -1 when t = 1, so the curve arrives at 1.
      return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * kElasticPeriod);
    case Ease::OutElastic:
      return std::pow(2.0f, -10.0f * t) * std::sin((10.0f * t - 0.75f) * kElasticPeriod) + 1.0f;
    case Ease::InOutElastic: {
      const float wave = std::sin((20.0f * t - 11.125f) * kElasticInOutPeriod);
      return t < 0.5f ? -(std::pow(2.0f, 20.0f * t - 10.0f) * wave) / 2.0f
                      : std::pow(2.0f, -20.0f * t + 10.0f) * wave / 2.0f + 1.0f;
    }
    case Ease::InBounce:
      // OutBounce turned around in time and height.
      return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      // t = 0.25 gives (1 - OutBounce(0.5)) / 2 = (1 - 0.765625) / 2, about 0.117.
      return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f
                      : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
  }
  // Reached only by a value that matches no enumerator, such as one cast from an integer; it is
  // eased linearly.
  return t;
}

constexpr EnumEntry kEaseEntries[] = {
    {"Linear", static_cast<int>(Ease::Linear)},
    {"InQuad", static_cast<int>(Ease::InQuad)},
    {"OutQuad", static_cast<int>(Ease::OutQuad)},
    {"InOutQuad", static_cast<int>(Ease::InOutQuad)},
    {"InCubic", static_cast<int>(Ease::InCubic)},
    {"OutCubic", static_cast<int>(Ease::OutCubic)},
    {"InOutCubic", static_cast<int>(Ease::InOutCubic)},
    {"InSine", static_cast<int>(Ease::InSine)},
    {"OutSine", static_cast<int>(Ease::OutSine)},
    {"InOutSine", static_cast<int>(Ease::InOutSine)},
    {"InExpo", static_cast<int>(Ease::InExpo)},
    {"OutExpo", static_cast<int>(Ease::OutExpo)},
    {"InOutExpo", static_cast<int>(Ease::InOutExpo)},
    {"InBack", static_cast<int>(Ease::InBack)},
    {"OutBack", static_cast<int>(Ease::OutBack)},
    {"InOutBack", static_cast<int>(Ease::InOutBack)},
    {"InElastic", static_cast<int>(Ease::InElastic)},
    {"OutElastic", static_cast<int>(Ease::OutElastic)},
    {"InOutElastic", static_cast<int>(Ease::InOutElastic)},
    {"InBounce", static_cast<int>(Ease::InBounce)},
    {"OutBounce", static_cast<int>(Ease::OutBounce)},
    {"InOutBounce", static_cast<int>(Ease::InOutBounce)},
};

}  // namespace

// The negated comparison also catches NaN, which gives 0.
float Evaluate(Ease ease, float t) {
  // The closed forms only come close to their ends (the Expo curves never reach them), so the
  // ends are pinned here.
  if (!(t > 0.0f)) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  return Curve(ease, t);
}

// The argument only selects the overload by its type; its value is not used.
std::span<const EnumEntry> EnumEntries(Ease) { return kEaseEntries; }

}  // namespace engine
