/*
 * Supplies the expected values for the ease and sequence tests as plain inline functions with no
 * shared state. The in-out forms mostly rescale time to run from 0 to 2 and switch formula at 1,
 * while the in and in-out bounces are derived from the out bounce. Nothing is clamped, so callers
 * must keep t between 0 and d, and d must not be zero.
 */
#pragma once

#include <cmath>

// Robert Penner's easing equations in their original form: time t, start b, change c and
// duration d. The tests call them with b = 0, c = 1, d = 1, so they give the textbook progress
// curves to compare the engine's eases (and the tweens built on them) against.
namespace penner {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kBack = 1.70158;

inline double Linear(double t, double b = 0, double c = 1, double d = 1) { return c * t / d + b; }

inline double InQuad(double t, double b = 0, double c = 1, double d = 1) {
  t /= d;
  return c * t * t + b;
}
inline double OutQuad(double t, double b = 0, double c = 1, double d = 1) {
  t /= d;
  return -c * t * (t - 2) + b;
}
// With d = 1, t = 0.25 becomes 0.5 and gives 0.125; t = 0.75 becomes 1.5, takes the second branch
// and gives 0.875.
inline double InOutQuad(double t, double b = 0, double c = 1, double d = 1) {
  t /= d / 2;
  if (t < 1) return c / 2 * t * t + b;
  t -= 1;
  return -c / 2 * (t * (t - 2) - 1) + b;
}

inline double InCubic(double t, double b = 0, double c = 1, double d = 1) {
  t /= d;
  return c * t * t * t + b;
}
inline double OutCubic(double t, double b = 0, double c = 1, double d = 1) {
  t = t / d - 1;
  return c * (t * t * t + 1) + b;
}
inline double InOutCubic(double t, double b = 0, double c = 1, double d = 1) {
  t /= d / 2;
  if (t < 1) return c / 2 * t * t * t + b;
  // Moves the second half from 1..2 to -1..0, so the cube rises to zero and the curve ends on b +
  // c.
  t -= 2;
  return c / 2 * (t * t * t + 2) + b;
}

inline double InSine(double t, double b = 0, double c = 1, double d = 1) {
  return -c * std::cos(t / d * (kPi / 2)) + c + b;
}
inline double OutSine(double t, double b = 0, double c = 1, double d = 1) {
  return c * std::sin(t / d * (kPi / 2)) + b;
}
inline double InOutSine(double t, double b = 0, double c = 1, double d = 1) {
  return -c / 2 * (std::cos(kPi * t / d) - 1) + b;
}

inline double InExpo(double t, double b = 0, double c = 1, double d = 1) {
  // At t = 0 the power is still 2^-10, which would start the curve about 0.001 of c too high.
  return t == 0 ? b : c * std::pow(2, 10 * (t / d - 1)) + b;
}
inline double OutExpo(double t, double b = 0, double c = 1, double d = 1) {
  return t == d ? b + c : c * (-std::pow(2, -10 * t / d) + 1) + b;
}
inline double InOutExpo(double t, double b = 0, double c = 1, double d = 1) {
  // Both end checks need the unscaled t, so they must come before the division below.
  if (t == 0) return b;
  if (t == d) return b + c;
  t /= d / 2;
  if (t < 1) return c / 2 * std::pow(2, 10 * (t - 1)) + b;
  t -= 1;
  return c / 2 * (-std::pow(2, -10 * t) + 2) + b;
}

inline double InBack(double t, double b = 0, double c = 1, double d = 1) {
  const double s = kBack;
  t /= d;
  return c * t * t * ((s + 1) * t - s) + b;
}
inline double OutBack(double t, double b = 0, double c = 1, double d = 1) {
  const double s = kBack;
  t = t / d - 1;
  return c * (t * t * ((s + 1) * t + s) + 1) + b;
}
inline double InOutBack(double t, double b = 0, double c = 1, double d = 1) {
  // The larger constant, about 2.595, deepens the overshoot, since each half is scaled by only c /
  // 2.
  const double s = kBack * 1.525;
  t /= d / 2;
  if (t < 1) return c / 2 * (t * t * ((s + 1) * t - s)) + b;
  t -= 2;
  return c / 2 * (t * t * ((s + 1) * t + s) + 2) + b;
}

inline double InElastic(double t, double b = 0, double c = 1, double d = 1) {
  if (t == 0) return b;
  t /= d;
  if (t == 1) return b + c;
  const double p = d * 0.3;
  // A quarter period of shift makes the sine -1 when t reaches its end, so the formula arrives at
  // b + c there.
  const double s = p / 4;
  t -= 1;
  return -(c * std::pow(2, 10 * t) * std::sin((t * d - s) * (2 * kPi) / p)) + b;
}
inline double OutElastic(double t, double b = 0, double c = 1, double d = 1) {
  if (t == 0) return b;
  t /= d;
  if (t == 1) return b + c;
  const double p = d * 0.3;
  const double s = p / 4;
  return c * std::pow(2, -10 * t) * std::sin((t * d - s) * (2 * kPi) / p) + c + b;
}
inline double InOutElastic(double t, double b = 0, double c = 1, double d = 1) {
  if (t == 0) return b;
  t /= d / 2;
  // Time now runs from 0 to 2, so the end is 2 here and not 1 as in the other elastic curves.
  if (t == 2) return b + c;
  const double p = d * (0.3 * 1.5);
  const double s = p / 4;
  t -= 1;
  if (t < 0) return -0.5 * (c * std::pow(2, 10 * t) * std::sin((t * d - s) * (2 * kPi) / p)) + b;
  return c * std::pow(2, -10 * t) * std::sin((t * d - s) * (2 * kPi) / p) * 0.5 + c + b;
}

inline double OutBounce(double t, double b = 0, double c = 1, double d = 1) {
  t /= d;
  if (t < 1 / 2.75) return c * (7.5625 * t * t) + b;
  if (t < 2 / 2.75) {
    t -= 1.5 / 2.75;
    return c * (7.5625 * t * t + 0.75) + b;
  }
  if (t < 2.5 / 2.75) {
    t -= 2.25 / 2.75;
    return c * (7.5625 * t * t + 0.9375) + b;
  }
  t -= 2.625 / 2.75;
  return c * (7.5625 * t * t + 0.984375) + b;
}
inline double InBounce(double t, double b = 0, double c = 1, double d = 1) {
  // The out bounce run backwards in time and flipped. It is called with a start of 0 so that b is
  // added only once.
  return c - OutBounce(d - t, 0, c, d) + b;
}
inline double InOutBounce(double t, double b = 0, double c = 1, double d = 1) {
  if (t < d / 2) return InBounce(t * 2, 0, c, d) * 0.5 + b;
  // For t = 0.75 this is half of OutBounce(0.5) plus a half: 0.3828125 + 0.5 = 0.8828125.
  return OutBounce(t * 2 - d, 0, c, d) * 0.5 + c * 0.5 + b;
}

}  // namespace penner
